/*
 * Creates an empty hidden sibling beside a file's resolved target with O_EXCL under a random name.
 * A library writes to that sibling by path, and commit() then fsyncs it and renames it over the
 * target. The constructor sets path_ on success or openReason_ on failure. commit() and fail()
 * clear path_, so the destructor removes only a sibling that was never committed.
 */
#include "common/sibling_file.h"

#include "common/text_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace pixtally {

namespace {

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes what the kernel still holds of the file to the disk, so the rename
// can never put a file in place whose contents are not there yet.
bool SyncToDisk(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace

SiblingFile::SiblingFile(const QString &target) : target_(target)
{
    const QFileInfo info(target);
    resolved_ = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
    const QFileInfo resolved(resolved_);
    const QString stem =
        resolved.absolutePath() + QStringLiteral("/.") + resolved.fileName() + QLatin1Char('.');
    // Made with the permissions any new file gets (0666 less the umask).
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Example: for /data/book.xlsx a candidate is /data/.book.xlsx.<random number in base
        // 36>.part.
        const QString candidate =
            stem + QString::number(QRandomGenerator::global()->generate(), 36) + QStringLiteral(".part");
        const int fd =
            ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            path_ = candidate;
            return;
        }
        // Only a name clash is retried, up to 100 times; any other error stops at once. After 100
        // clashes the clash itself becomes the reason.
        if (errno != EEXIST) {
            openReason_ = SystemReason(errno);
            return;
        }
    }
    openReason_ = SystemReason(EEXIST);
}

SiblingFile::~SiblingFile()
{
    if (!path_.isEmpty())
        QFile::remove(path_);
}

std::optional<FileError> SiblingFile::openError() const
{
    if (!path_.isEmpty())
        return std::nullopt;
    return FileError{target_, openReason_};
}

std::optional<FileError> SiblingFile::commit()
{
    if (path_.isEmpty())
        return openError();
    if (!SyncToDisk(path_))
        return fail(SystemReason(errno));
    // A target that does not exist yet has no permissions to copy, so the sibling keeps those it
    // was created with.
    if (QFile::exists(resolved_))
        QFile::setPermissions(path_, QFile::permissions(resolved_));
    if (::rename(QFile::encodeName(path_).constData(), QFile::encodeName(resolved_).constData()) != 0)
        return fail(SystemReason(errno));
    // Cleared so the destructor has nothing to remove after the rename.
    path_.clear();
    return std::nullopt;
}

std::optional<FileError> SiblingFile::fail(const QString &reason)
{
    QFile::remove(path_);
    path_.clear();
    return FileError{target_, reason};
}

} // namespace pixtally
