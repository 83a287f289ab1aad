#pragma once

#include "output/quote.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The plain-text copy of the result list a shop hands a customer, GB18030
// with CR LF:
//
//   客户名称：<customer>          + blank line
//   扫描结果：                              + blank line
//   共扫描<files>个文件，总面积<area>平方米，总金额<amount>元   + blank line
//   each shown heading followed by four spaces   + blank line
//   per row: each shown cell followed by three spaces
//
// Columns of width 0 or less are left out; nothing is padded or cut.

namespace pixtally {

QByteArray BuildTextExport(const Quote &quote);

// Writes that text atomically; returns the message naming the path when the
// file could not be written.
[[nodiscard]] std::optional<FileError> WriteTextExport(const QString &path, const Quote &quote);

} // namespace pixtally
