#include "job_fixture.h"
#include "results/job_side_file.h"
#include "results/recovery_file.h"
#include "support/child_process.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QtTest>

using namespace pixtally;
using namespace pixtally::test;

namespace {

QStringList FilesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QString LockOf(const QString &listPath)
{
    QString lock = listPath;
    lock.chop(4); // ".vlf"
    return lock + QStringLiteral(".lock");
}

// A window in a child process: it claims a recovery file, does `work` with
// it and hands back its path, then lives on holding the lock until killed.
std::unique_ptr<WaitingChild> ChildWindow(const std::function<void(RecoveryFile &)> &work)
{
    return std::make_unique<WaitingChild>([work] {
        static RecoveryFile recovery; // held for as long as the child lives
        if (recovery.claim())
            return QByteArray();
        work(recovery);
        return recovery.path().toUtf8();
    });
}

QString PathFrom(WaitingChild &child)
{
    return child.waitForOutput() ? QString::fromUtf8(child.output()) : QString();
}

QStringList OrphanPaths(const std::vector<RecoveryFile> &orphans)
{
    QStringList paths;
    for (const RecoveryFile &orphan : orphans)
        paths.append(orphan.path());
    return paths;
}

enum class Leftover { EmptyList, NothingWritten, SideFileOnly, KilledSaveCopy };

} // namespace

Q_DECLARE_METATYPE(Leftover)

// Each window keeps its list in a recovery file of its own; a start finds
// those whose window is gone, and only those of this host.
class RecoveryFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void claimWriteRemove();
    void claimsNeverShareAName();
    void claimWithoutFolder();
    void killedWindowLeavesAnOrphan();
    void twoStartsNeverTakeTheSameOrphan();
    void windowThatClosedWithoutRemoving();
    void orphanLeftoversRemovedSilently_data();
    void orphanLeftoversRemovedSilently();
    void otherHostsAreNeverLookedAt();
    void hostFolderName_data();
    void hostFolderName();
};

void RecoveryFileTest::claimWriteRemove()
{
    ScopedDataHome home;
    RecoveryFile recovery;
    QVERIFY(!recovery.isHeld());
    QCOMPARE(ErrorMessage(recovery.claim()), QString());
    QVERIFY(recovery.isHeld());

    const QFileInfo list(recovery.path());
    QCOMPARE(list.absolutePath(), RecoveryFolder());
    QVERIFY(RecoveryFolder().startsWith(home.path() + "/recovery/"));
    QVERIFY2(list.fileName().startsWith("window-") && list.fileName().endsWith(".vlf"),
             qPrintable(list.fileName()));
    // Claimed, locked, nothing written yet.
    QCOMPARE(FilesIn(RecoveryFolder()), QStringList{QFileInfo(LockOf(recovery.path())).fileName()});

    const JobState job = SampleJob("王记", "加急", 3);
    QCOMPARE(ErrorMessage(recovery.write(job)), QString());
    QVERIFY(QFileInfo::exists(recovery.path()));
    QVERIFY(QFileInfo::exists(JobSideFilePath(recovery.path())));
    QCOMPARE(recovery.rowCount(), std::optional<qsizetype>(3));
    const JobReading reading = recovery.read();
    QVERIFY(reading.job.has_value());
    QVERIFY(*reading.job == job);

    // A killed save's complete copy beside the list goes with it.
    WriteBytes(recovery.path() + ".Ab12Cd", "copy");
    recovery.remove();
    QVERIFY(!recovery.isHeld());
    QCOMPARE(FilesIn(RecoveryFolder()), QStringList());
}

void RecoveryFileTest::claimsNeverShareAName()
{
    ScopedDataHome home;
    constexpr int kEach = 20;
    // Two windows in other processes and this one, all in the same second.
    const auto claimAll = [](std::vector<RecoveryFile> &held) {
        QStringList paths;
        for (RecoveryFile &recovery : held) {
            if (!recovery.claim())
                paths.append(recovery.path());
        }
        return paths.join('\n').toUtf8();
    };
    const auto childClaims = [&] {
        static std::vector<RecoveryFile> held(kEach); // held until the child is killed
        return claimAll(held);
    };
    WaitingChild first(childClaims);
    WaitingChild second(childClaims);
    std::vector<RecoveryFile> own(kEach);
    QStringList paths = QString::fromUtf8(claimAll(own)).split('\n');
    QVERIFY(first.waitForOutput());
    QVERIFY(second.waitForOutput());
    paths += QString::fromUtf8(first.output()).split('\n');
    paths += QString::fromUtf8(second.output()).split('\n');

    QCOMPARE(paths.size(), 3 * kEach);
    QCOMPARE(QSet<QString>(paths.cbegin(), paths.cend()).size(), 3 * kEach);
    for (const QString &path : std::as_const(paths))
        QVERIFY2(QFileInfo::exists(LockOf(path)), qPrintable(path));
}

void RecoveryFileTest::claimWithoutFolder()
{
    ScopedDataHome home;
    // The data folder is a file: no folder can be made in it.
    WriteBytes(home.file("data"), "not a folder");
    qputenv("PIXTALLY_HOME", QFile::encodeName(home.file("data")));
    RecoveryFile recovery;
    const std::optional<FileError> error = recovery.claim();
    QVERIFY(error.has_value());
    QVERIFY2(error->message().contains(RecoveryFolder()), qPrintable(error->message()));
    QVERIFY(!recovery.isHeld());
}

void RecoveryFileTest::killedWindowLeavesAnOrphan()
{
    ScopedDataHome home;
    const JobState job = SampleJob("王记", "第一行\n第二行", 3);
    auto child = ChildWindow([job](RecoveryFile &recovery) { (void)recovery.write(job); });
    const QString childPath = PathFrom(*child);
    QVERIFY(QFileInfo::exists(childPath));

    // This window's own file, alive too.
    RecoveryFile own;
    QCOMPARE(ErrorMessage(own.claim()), QString());
    QCOMPARE(ErrorMessage(own.write(SampleJob("自己"))), QString());

    // While both windows live, neither file is an orphan.
    QCOMPARE(OrphanPaths(RecoveryFile::takeOrphans()), QStringList());

    child->kill();
    std::vector<RecoveryFile> orphans = RecoveryFile::takeOrphans();
    QCOMPARE(OrphanPaths(orphans), QStringList{childPath});
    RecoveryFile &orphan = orphans.front();
    QVERIFY(orphan.isHeld());
    QCOMPARE(orphan.rowCount(), std::optional<qsizetype>(3));
    const JobReading reading = orphan.read();
    QVERIFY(reading.job.has_value());
    QVERIFY(*reading.job == job);

    // Its lock is now this window's: nobody else takes it.
    QCOMPARE(OrphanPaths(RecoveryFile::takeOrphans()), QStringList());
    QLockFile lock(LockOf(childPath));
    lock.setStaleLockTime(0);
    QVERIFY(!lock.tryLock(0));

    orphan.remove();
    const QString ownName = QFileInfo(own.path()).fileName();
    QCOMPARE(FilesIn(RecoveryFolder()),
             (QStringList{QFileInfo(LockOf(own.path())).fileName(), ownName, ownName + "info"}));
    own.remove();
    QCOMPARE(FilesIn(RecoveryFolder()), QStringList());
}

void RecoveryFileTest::twoStartsNeverTakeTheSameOrphan()
{
    ScopedDataHome home;
    auto window = ChildWindow([](RecoveryFile &recovery) { (void)recovery.write(SampleJob("王记")); });
    const QString path = PathFrom(*window);
    QVERIFY(QFileInfo::exists(path));
    window->kill();

    // Two windows start at once and look for orphans; each holds what it
    // took for as long as it lives.
    const auto start = [] {
        static std::vector<RecoveryFile> taken;
        taken = RecoveryFile::takeOrphans();
        return OrphanPaths(taken).join('\n').toUtf8();
    };
    WaitingChild first(start);
    WaitingChild second(start);
    QVERIFY(first.waitForOutput());
    QVERIFY(second.waitForOutput());
    const QStringList found =
        QStringList{QString::fromUtf8(first.output()), QString::fromUtf8(second.output())};
    QVERIFY2(found.count(path) == 1 && found.count(QString()) == 1, qPrintable(found.join(" | ")));

    // Both die: the file is an orphan again.
    first.kill();
    second.kill();
    QCOMPARE(OrphanPaths(RecoveryFile::takeOrphans()), QStringList{path});
}

void RecoveryFileTest::windowThatClosedWithoutRemoving()
{
    ScopedDataHome home;
    QString path;
    {
        RecoveryFile recovery;
        QCOMPARE(ErrorMessage(recovery.claim()), QString());
        QCOMPARE(ErrorMessage(recovery.write(SampleJob("王记"))), QString());
        path = recovery.path();
    }
    // The lock went with the window, the list stayed: an orphan.
    QVERIFY(!QFileInfo::exists(LockOf(path)));
    QCOMPARE(OrphanPaths(RecoveryFile::takeOrphans()), QStringList{path});
}

void RecoveryFileTest::orphanLeftoversRemovedSilently_data()
{
    QTest::addColumn<Leftover>("leftover");
    QTest::newRow("a list without rows") << Leftover::EmptyList;
    QTest::newRow("a window that died before it wrote") << Leftover::NothingWritten;
    QTest::newRow("a side file without its list") << Leftover::SideFileOnly;
    QTest::newRow("a killed save's copy beside a list without rows") << Leftover::KilledSaveCopy;
}

void RecoveryFileTest::orphanLeftoversRemovedSilently()
{
    QFETCH(Leftover, leftover);

    ScopedDataHome home;
    auto window = ChildWindow([leftover](RecoveryFile &recovery) {
        switch (leftover) {
        case Leftover::EmptyList:
            (void)recovery.write(SampleJob("王记", "备注", 0));
            break;
        case Leftover::NothingWritten:
            break;
        case Leftover::SideFileOnly:
            (void)recovery.write(SampleJob("王记"));
            QFile::remove(recovery.path());
            break;
        case Leftover::KilledSaveCopy:
            (void)recovery.write(SampleJob("王记", QString(), 0));
            WriteBytes(recovery.path() + ".Xy12Zw", FileBytes(recovery.path()));
            break;
        }
    });
    QVERIFY(!PathFrom(*window).isEmpty());
    window->kill();
    QVERIFY(!FilesIn(RecoveryFolder()).isEmpty());

    QCOMPARE(OrphanPaths(RecoveryFile::takeOrphans()), QStringList());
    QCOMPARE(FilesIn(RecoveryFolder()), QStringList());
}

void RecoveryFileTest::otherHostsAreNeverLookedAt()
{
    ScopedDataHome home;
    // Another computer's window on a shared data folder: its lock says
    // nothing here, so even a file without one is not ours to take.
    const QString other = home.file("recovery/other-host");
    QVERIFY(QDir().mkpath(other));
    QVERIFY(QDir().mkpath(RecoveryFolder()));
    const QString path = other + "/window-20150301-142530-4242-1-0badcafe.vlf";
    QCOMPARE(ErrorMessage(WriteJob(path, SampleJob("王记"))), QString());
    const QStringList before = FilesIn(other);

    OpenWatch watch(other);
    QVERIFY(watch.isWatching());
    QCOMPARE(OrphanPaths(RecoveryFile::takeOrphans()), QStringList());
    QVERIFY(!watch.wasOpened());
    QCOMPARE(FilesIn(other), before);
}

void RecoveryFileTest::hostFolderName_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("lookAlike"); // another host that must get another folder

    QTest::newRow("plain") << "shop-pc.local"
                           << "shop-pc_local";
    QTest::newRow("blank") << "shop pc"
                           << "shop_pc";
    QTest::newRow("slashes") << "a/../b"
                             << "a_.._b";
    QTest::newRow("dot") << "."
                         << "_";
    QTest::newRow("dot dot") << ".."
                             << "_.";
    QTest::newRow("empty") << ""
                           << "host";
    QTest::newRow("chinese") << "王记的电脑"
                             << "_____";
    QTest::newRow("long") << QString(300, 'h') << QString(64, 'h');
}

void RecoveryFileTest::hostFolderName()
{
    QFETCH(QString, host);
    QFETCH(QString, lookAlike);

    const QString name = HostFolderName(host);
    QVERIFY(!name.isEmpty());
    QVERIFY2(!name.startsWith('.') && name.size() <= 80, qPrintable(name));
    for (QChar c : name)
        QVERIFY2((c.isLetterOrNumber() && c.unicode() < 128) || c == '-' || c == '_' || c == '.',
                 qPrintable(name));
    QVERIFY2(name != HostFolderName(lookAlike), qPrintable(name));
    // A name that is safe as it is stays as it is.
    const bool safe =
        !host.isEmpty() && !host.startsWith('.') && host.size() <= 64 &&
        std::all_of(host.cbegin(), host.cend(), [](QChar c) {
            return (c.isLetterOrNumber() && c.unicode() < 128) || c == '-' || c == '_' || c == '.';
        });
    if (safe)
        QCOMPARE(name, host);
}

QTEST_GUILESS_MAIN(RecoveryFileTest)
#include "tst_recovery_file.moc"
