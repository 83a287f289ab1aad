#pragma once

#include "common/file_error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The program's own text files (settings, customers, list files, exports) are
// GB18030 with CR LF line ends. GB18030 writes every text GBK can hold byte for
// byte as GBK, so files from older Windows installations read back unchanged,
// and it holds any other character a Linux file name may carry.

namespace pixtally {

QByteArray EncodeGb18030(const QString &text);
QString DecodeGb18030(const QByteArray &bytes);

// What a CR that is not followed by LF is: part of its line (the program's
// list and customer files), or a line end of its own (old Mac line ends, for
// files whose lines can never hold a CR).
enum class LoneCr { InLine, EndsLine };

// Splits file contents into lines: every LF ends a line and a CR just before
// it is dropped; a last line without LF is kept; an empty file has no lines.
QStringList SplitLines(const QString &contents, LoneCr loneCr = LoneCr::InLine);

// Reads a whole file's bytes; nullopt when it cannot be opened or read.
std::optional<QByteArray> ReadFileBytes(const QString &path);

// Reads a whole GB18030 file; nullopt when it cannot be opened or read.
std::optional<QString> ReadTextFile(const QString &path);

// Reads a whole GB18030 file into lines; nullopt when it cannot be opened.
std::optional<QStringList> ReadTextLines(const QString &path, LoneCr loneCr = LoneCr::InLine);

// Writes lines, each ended by CR LF, in GB18030, replacing the file
// atomically: a crash or a full disk never leaves half a file behind.
// Returns why when the file could not be written; the old file is then
// untouched.
[[nodiscard]] std::optional<FileError> WriteTextLines(const QString &path, const QStringList &lines);

// Replaces a file atomically with the given bytes; returns why when it could
// not be written.
[[nodiscard]] std::optional<FileError> WriteFileAtomically(const QString &path, const QByteArray &bytes);

} // namespace pixtally
