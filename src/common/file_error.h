#pragma once

#include <QString>

namespace pixtally {

// Why a file could not be written: the file (or folder) and the system's
// reason, kept apart so that each window can say it in its own words, and
// message() says it as every write error is said.
struct FileError
{
    QString path;
    QString reason;

    // "无法写入文件：<path>（<reason>）"
    QString message() const;

    friend bool operator==(const FileError &, const FileError &) = default;
};

} // namespace pixtally
