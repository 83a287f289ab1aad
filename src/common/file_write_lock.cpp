#include "common/file_write_lock.h"

#include "common/text_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace pixtally {

namespace {

class FileLockTexts
{
    Q_DECLARE_TR_FUNCTIONS(FileLockTexts)
};

// Long enough for a writer on a slow network share to finish, short enough
// that a window closing never seems to hang.
constexpr int kWaitMs = 3000;

// A writer on another workstation cannot be asked whether it still runs
// (its process id means nothing here), so its lock counts as left behind
// once it is this old. Ours on this machine are taken over as soon as the
// process that made them has gone.
constexpr int kStaleMs = 30000;

} // namespace

QString FileWriteLock::lockPath(const QString &path)
{
    return path + QStringLiteral(".lock");
}

namespace {

// The lock lies beside the file; its folder is made first, as the first
// write into a data folder not made yet needs it.
QString LockBesideFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return FileWriteLock::lockPath(path);
}

} // namespace

FileWriteLock::FileWriteLock(const QString &path) : lock_(LockBesideFile(path))
{
    lock_.setStaleLockTime(kStaleMs);
    if (lock_.tryLock(kWaitMs))
        return;
    switch (lock_.error()) {
    case QLockFile::LockFailedError:
        error_ = FileError{path, FileLockTexts::tr("另一个窗口正在写入此文件，请稍后再试")};
        break;
    case QLockFile::PermissionError:
        error_ = FileError{path, FileLockTexts::tr("无法创建锁文件 %1").arg(lockPath(path))};
        break;
    case QLockFile::NoError:
    case QLockFile::UnknownError:
        error_ = FileError{path, FileLockTexts::tr("无法锁定文件 %1").arg(lockPath(path))};
        break;
    }
}

} // namespace pixtally
