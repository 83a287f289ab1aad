/*
 * Runs the lock holder as a SideChild. Its callback takes the QLockFile at FileWriteLock's lock
 * path, notes the file's bytes and calls ready. It then holds for kHoldMs or until the let-go mark
 * appears, compares the bytes, writes the gave-back mark and unlocks. The two marks, named from
 * the data path, are the only signals between the processes.
 */
#include "support/write_lock_holder.h"

#include "common/file_write_lock.h"
#include "support/test_support.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>

namespace pixtally::test {

namespace {

constexpr int kHoldMs = 700;
// How long a child told to wait waits at most, so a test that fails before
// telling it cannot leave it behind.
constexpr int kLongestWaitMs = 60000;

} // namespace

WriteLockHolder::WriteLockHolder(const QString &path, LetGo letGo)
    : gaveBackMark_(path + QStringLiteral(".gave-back")), letGoMark_(path + QStringLiteral(".let-go"))
{
    // Marks left from an earlier run would make gaveBack() true at once or free a WhenTold child
    // early.
    QFile::remove(gaveBackMark_);
    QFile::remove(letGoMark_);
    child_ = std::make_unique<SideChild>([path, letGo, gaveBackMark = gaveBackMark_,
                                          letGoMark = letGoMark_](const std::function<void()> &ready) {
        QLockFile lock(FileWriteLock::lockPath(path));
        if (!lock.tryLock(5000))
            return QByteArray("the child could not take the lock");
        const QByteArray held = FileBytes(path);
        ready();
        if (letGo == LetGo::AfterAWhile) {
            QThread::msleep(kHoldMs);
        } else {
            const QDeadlineTimer deadline(kLongestWaitMs);
            while (!QFileInfo::exists(letGoMark) && !deadline.hasExpired())
                QThread::msleep(5);
        }
        QByteArray problems;
        if (FileBytes(path) != held)
            problems = "the file was written while the child held the lock";
        // Written before unlock: the other way round, a write could finish between the two and
        // seem to have ended under the lock.
        WriteBytes(gaveBackMark, QByteArray());
        lock.unlock();
        return problems;
    });
}

WriteLockHolder::~WriteLockHolder()
{
    QFile::remove(gaveBackMark_);
    QFile::remove(letGoMark_);
}

bool WriteLockHolder::gaveBack() const
{
    return QFileInfo::exists(gaveBackMark_);
}

ChildResult WriteLockHolder::finish()
{
    WriteBytes(letGoMark_, QByteArray());
    return child_->finish();
}

} // namespace pixtally::test
