#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace pixtally {

// The name of a kept list without its extension: the name 保存清单 would
// propose for the customer and time, the customer cleaned for a file name.
// Characters no file name may hold ("/", NUL), that would start a second
// line in a listing (control characters, line and paragraph separators) or
// that network shares refuse (\ : * ? " < > |) become "_", as does a
// leading "." (a hidden file); a long customer is cut to 120 bytes of
// UTF-8, so the whole name stays well within what file systems allow. The
// customer itself travels unchanged in the side file.
QString KeptListBaseName(const QString &customer, const QDateTime &time);

// Reserves "<base>.vlf" in the folder, else "<base> (2).vlf", "<base>
// (3).vlf", …: the first name free, made as an empty file with an exclusive
// create, so two windows closing at once with the same name each get their
// own file. Nothing when no name could be made.
std::optional<QString> ReserveKeptListPath(const QString &folder, const QString &base);

} // namespace pixtally
