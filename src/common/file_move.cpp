/*
 * Moves a file by rename. Only when the rename fails because the two paths lie on different file
 * systems does it copy through a QSaveFile and then remove the original. The copy keeps the
 * source's modification time.
 */
#include "common/file_move.h"

#include "common/save_file_commit.h"
#include "common/text_file.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pixtally {

namespace {

std::optional<FileError> CopyReplacing(const QString &from, const QString &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return FileError{to, source.errorString()};
    const QDateTime modified = QFileInfo(source).lastModified();
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly))
        return FileError{to, target.errorString()};
    // Reads in 1 MiB chunks until a read comes back empty. A read error or a short write discards
    // the partial target, so `to` keeps whatever it held before.
    for (;;) {
        const QByteArray chunk = source.read(1 << 20);
        if (source.error() != QFileDevice::NoError || target.write(chunk) != chunk.size()) {
            const QString reason =
                source.error() != QFileDevice::NoError ? source.errorString() : target.errorString();
            DiscardSaveFile(target);
            return FileError{to, reason};
        }
        if (chunk.isEmpty())
            break;
    }
    if (const std::optional<QString> reason = CommitSaveFile(target))
        return FileError{to, *reason};
    // The time says when the file was last written, not when it moved.
    QFile copy(to);
    if (copy.open(QIODevice::ReadWrite))
        copy.setFileTime(modified, QFileDevice::FileModificationTime);
    return std::nullopt;
}

} // namespace

std::optional<FileError> MoveFileReplacing(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (std::rename(source.constData(), target.constData()) == 0)
        return std::nullopt;
    const int error = errno;
    // Only EXDEV falls back to copying; any other rename error is returned with the system's
    // reason.
    if (error != EXDEV)
        return FileError{to, QString::fromLocal8Bit(std::strerror(error))};
    if (std::optional<FileError> error = CopyReplacing(from, to))
        return error;
    // The original is removed only once the copy has been committed.
    QFile::remove(from);
    return std::nullopt;
}

} // namespace pixtally
