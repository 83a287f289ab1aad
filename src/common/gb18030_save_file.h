#pragma once

#include "common/file_error.h"

#include <QSaveFile>
#include <QString>
#include <QStringView>

#include <optional>

namespace pixtally {

// A GB18030 text file written piece by piece and put in place of the old one
// only when complete (QSaveFile). Text is encoded in pieces of about a
// quarter of a million characters, so a long list never lies in memory once
// as text and once more as bytes. Pieces are cut where the caller wrote, so a
// character is never split.
class Gb18030SaveFile
{
public:
    explicit Gb18030SaveFile(const QString &path);

    void write(QStringView text);

    // Writes what is left, syncs and renames the file into place. Returns why
    // when anything failed; the old file is then untouched and no new one is
    // left behind.
    [[nodiscard]] std::optional<FileError> commit();

private:
    void flush();

    QString path_;
    QSaveFile file_;
    QString pending_;
    QString error_;
};

} // namespace pixtally
