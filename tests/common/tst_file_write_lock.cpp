#include "common/file_write_lock.h"
#include "support/child_process.h"
#include "support/test_support.h"

#include <QFile>
#include <QLockFile>
#include <QtTest>

using namespace pixtally;
using namespace pixtally::test;

// The lock that writers of one data file take turns by. How long a live
// writer's lock is waited for is shown by the stores' own tests.
class FileWriteLockTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lockLeftByAWriterThatDiedIsTakenOver();
    void folderIsMadeOrToldWithThePath();
};

void FileWriteLockTest::lockLeftByAWriterThatDiedIsTakenOver()
{
    ScopedDataHome home;
    const QString path = home.file("CustomInfo.dat");
    SideChild writer([&](const std::function<void()> &) {
        // Never given back: the process ends holding it, as on a crash.
        auto *lock = new QLockFile(FileWriteLock::lockPath(path));
        return lock->tryLock(0) ? QByteArray() : QByteArray("no lock");
    });
    const ChildResult child = writer.finish();
    QVERIFY(child.finished);
    QCOMPARE(child.output, QByteArray());
    QVERIFY(QFile::exists(FileWriteLock::lockPath(path)));

    {
        // Not stale by age yet: taken because its process is gone.
        const FileWriteLock lock(path);
        QCOMPARE(lock.error(), std::nullopt);
    }
    QVERIFY(!QFile::exists(FileWriteLock::lockPath(path)));
}

// A missing folder is made (the data folder on the first start); one that
// cannot be made is told with the file's path.
void FileWriteLockTest::folderIsMadeOrToldWithThePath()
{
    ScopedDataHome home;
    const FileWriteLock made(home.file("not-made-yet/Config.dat"));
    QCOMPARE(made.error(), std::nullopt);
    QVERIFY(QFile::exists(FileWriteLock::lockPath(home.file("not-made-yet/Config.dat"))));

    WriteBytes(home.file("blocked"), "a file where the folder should be");
    const QString path = home.file("blocked/Config.dat");
    const FileWriteLock lock(path);
    QVERIFY(lock.error().has_value());
    QVERIFY2(lock.error()->message().contains(path), qPrintable(lock.error()->message()));
}

QTEST_GUILESS_MAIN(FileWriteLockTest)
#include "tst_file_write_lock.moc"
