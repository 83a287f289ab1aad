#include "common/file_write_lock.h"
#include "support/child_process.h"
#include "support/test_support.h"

#include <QElapsedTimer>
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
    void missingFolderIsToldAtOnce();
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

    QElapsedTimer clock;
    clock.start();
    {
        const FileWriteLock lock(path);
        QCOMPARE(lock.error(), std::nullopt);
        QVERIFY2(clock.elapsed() < 1000, "a dead writer's lock is not waited for");
    }
    QVERIFY(!QFile::exists(FileWriteLock::lockPath(path)));
}

void FileWriteLockTest::missingFolderIsToldAtOnce()
{
    ScopedDataHome home;
    const QString path = home.file("missing/Config.dat");
    QElapsedTimer clock;
    clock.start();
    const FileWriteLock lock(path);
    QVERIFY(lock.error().has_value());
    QVERIFY2(lock.error()->contains(path), qPrintable(*lock.error()));
    QVERIFY(clock.elapsed() < 1000);
}

QTEST_GUILESS_MAIN(FileWriteLockTest)
#include "tst_file_write_lock.moc"
