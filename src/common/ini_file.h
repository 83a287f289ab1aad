#pragma once

#include "common/file_error.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace pixtally {

// An INI file kept as its lines, so that writing one key leaves every other
// line — keys the program does not know, other sections, comments, blank
// lines — exactly as it was. Files are GB18030 with CR LF line ends, so a
// file an older Windows installation wrote in GBK reads back unchanged.
//
// The syntax follows what the Windows profile functions accept:
// - Lines end at LF, CR LF or a CR alone: the writer never leaves a CR in a
//   line, so a file with old Mac line ends still reads key by key.
// - "[name]" starts a section; blanks around the name are ignored.
// - "name=value" is a key; blanks around the name and the value are ignored.
//   A line without "=" or with an empty name is no key.
// - A line whose first non-blank character is ";" is a comment.
// - Section and key names are compared without regard to case; the first
//   occurrence of a key counts.
// - A value enclosed in a matching pair of double or single quotes is read
//   without them. The writer adds such a pair when a value would otherwise
//   lose blanks at either end or a pair of quotes of its own, so every value
//   reads back as it was written.
class IniFile
{
public:
    IniFile() = default;

    // Splits file contents into lines.
    static IniFile fromText(const QString &contents);

    // Reads a file; nullopt when it cannot be opened or read.
    static std::optional<IniFile> load(const QString &path);

    // The value of a key, nullopt when the section or key is missing.
    std::optional<QString> value(const QString &section, const QString &key) const;

    // Replaces the key's value where the key stands (keeping the spelling of
    // its name), else adds the key at the end of the section, else adds the
    // section at the end of the file. A value is always one line: a CR or LF
    // inside it is written as a blank, so it can never end the line early
    // and start a key of its own.
    void setValue(const QString &section, const QString &key, const QString &value);

    const QStringList &lines() const { return lines_; }

    // Writes the lines with CR LF in GB18030, replacing the file atomically.
    // Returns why when it could not be written; the old file is then
    // untouched.
    [[nodiscard]] std::optional<FileError> save(const QString &path) const;

private:
    explicit IniFile(QStringList lines) : lines_(std::move(lines)) {}

    QStringList lines_;
};

} // namespace pixtally
