/*
 * Checks how closed windows' jobs are kept in the kept-lists folder. KeepJob names each list from
 * a cleaned customer and the close time, adds " (2)", " (3)" when a name is taken, writes the side
 * file beside it and prunes old lists. ListKeptLists reports the kept lists newest first,
 * including LastListPath. KeepRecoveryFile moves an orphan recovery file and its side file in with
 * their modification time. Failures are reported on the result: a folder that cannot be made keeps
 * nothing, while a side file that cannot be written still keeps the list. Each test works under
 * its own ScopedDataHome.
 */
#include "job_fixture.h"
#include "results/job_side_file.h"
#include "results/kept_list_name.h"
#include "results/kept_lists.h"
#include "results/list_file.h"
#include "results/recovery_file.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

using namespace pixtally;
using namespace pixtally::test;

namespace {

// The close time shared by the fixed names below; it appears bracketed in each expected name.
const QDateTime kCloseTime(QDate(2015, 3, 1), QTime(14, 25, 30));

// The file must be open for setFileTime; a failing QVERIFY here only leaves this helper, though
// the test is still marked failed.
void SetModified(const QString &path, const QDateTime &time)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

QStringList KeptNames()
{
    // Hidden is included so side files are counted whether or not they are hidden.
    return QDir(KeptListsFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A job whose totals say which it is.
JobState NumberedJob(const QString &customer, int number)
{
    // The files count, the amount and the note all follow the number, so any two jobs compare
    // unequal and the listing can tell them apart.
    JobState job = SampleJob(customer, QStringLiteral("备注%1").arg(number));
    job.list.totals.files = QString::number(number);
    job.list.totals.amount = QStringLiteral("%1.00").arg(number);
    return job;
}

} // namespace

// Every closed window keeps its list in a folder of kept lists, never over
// another's; old ones go only when there are many newer.
class KeptListsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameCustomerSameSecond();
    void windowsClosingAtOnce();
    void cleanedNames_data();
    void cleanedNames();
    void prune_data();
    void prune();
    void keepingPrunes();
    void listing();
    void keepingAnOrphanMovesIt();
    void keepingFails();
    void keptWithoutItsSideFile();
    void orphanSideFileThatCannotMoveStays();
};

void KeptListsTest::sameCustomerSameSecond()
{
    ScopedDataHome home;
    QStringList paths;
    for (int i = 1; i <= 3; ++i) {
        // The blanks are trimmed from the name but not from the side file, since the read-back job
        // must equal one built with " 王记 ".
        const KeptListWriting kept = KeepJob(NumberedJob(" 王记 ", i), kCloseTime);
        QCOMPARE(ErrorMessage(kept.error), QString());
        paths.append(kept.path);
    }
    const QString folder = KeptListsFolder();
    // The first list takes the plain name; later ones with the same customer and second get "
    // (2)", " (3)" before the extension.
    QCOMPARE(paths, (QStringList{folder + "/王记[2015-03-01_142530].vlf",
                                 folder + "/王记[2015-03-01_142530] (2).vlf",
                                 folder + "/王记[2015-03-01_142530] (3).vlf"}));
    for (int i = 1; i <= 3; ++i) {
        const JobReading reading = ReadJob(paths[i - 1]);
        QVERIFY(reading.job.has_value());
        QVERIFY(*reading.job == NumberedJob(" 王记 ", i));
    }
}

void KeptListsTest::windowsClosingAtOnce()
{
    ScopedDataHome home;
    constexpr int kEach = 10;
    // Two threads each keep ten jobs with the same customer and close time, so every name clashes;
    // twenty distinct paths and twenty distinct notes show that none was written over another.
    const auto close = [](int first) {
        QStringList paths;
        for (int i = first; i < first + kEach; ++i)
            paths.append(KeepJob(NumberedJob("王记", i), kCloseTime).path);
        return paths;
    };
    QFuture<QStringList> one = QtConcurrent::run(close, 0);
    QFuture<QStringList> other = QtConcurrent::run(close, kEach);
    const QStringList paths = one.result() + other.result();

    QCOMPARE(QSet<QString>(paths.cbegin(), paths.cend()).size(), 2 * kEach);
    QSet<QString> notes;
    for (const QString &path : paths) {
        const JobReading reading = ReadJob(path);
        QVERIFY2(reading.job.has_value(), qPrintable(path));
        notes.insert(reading.job->note);
    }
    QCOMPARE(notes.size(), 2 * kEach);
    // Forty files: twenty lists and twenty side files.
    QCOMPARE(KeptNames().size(), 4 * kEach); // each list with its side file
}

void KeptListsTest::cleanedNames_data()
{
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("name");

    QTest::newRow("plain") << "A-Photo"
                           << "A-Photo[2015-03-01_142530]";
    QTest::newRow("slashes") << "王记/二楼\\三号"
                             << "王记_二楼_三号[2015-03-01_142530]";
    QTest::newRow("control characters") << "王记\n二楼\t\x01\x7f"
                                        << "王记_二楼___[2015-03-01_142530]";
    QTest::newRow("what network shares refuse") << "a:b*c?d\"e<f>g|h"
                                                << "a_b_c_d_e_f_g_h[2015-03-01_142530]";
    QTest::newRow("line separator") << "a\u2028b\u2029c"
                                    << "a_b_c[2015-03-01_142530]";
    QTest::newRow("hidden file") << ".王记"
                                 << "_王记[2015-03-01_142530]";
    QTest::newRow("dots and brackets inside stay") << "a.b [1]"
                                                   << "a.b [1][2015-03-01_142530]";
    QTest::newRow("blanks around") << "  王记 \t"
                                   << "王记[2015-03-01_142530]";
    QTest::newRow("no customer") << ""
                                 << "[2015-03-01_142530]";
    QTest::newRow("beyond the basic plane") << "😀𠀀"
                                            << "😀𠀀[2015-03-01_142530]";
    // A lone surrogate cannot be encoded, so it becomes an underscore like the other refused
    // characters.
    QTest::newRow("a lone surrogate") << QString("a") + QChar(0xD800) << "a_[2015-03-01_142530]";
    // 120 bytes of UTF-8: forty of these, each of three bytes.
    QTest::newRow("long") << QString(100, QChar(0x738B))
                          << QString(40, QChar(0x738B)) + "[2015-03-01_142530]";
    // Worked: one byte for "a" plus 39 characters of 3 bytes is 118 bytes; a 40th character would
    // make 121, over 120, so it is dropped whole.
    QTest::newRow("long, not split inside a character")
        << "a" + QString(50, QChar(0x738B)) << "a" + QString(39, QChar(0x738B)) + "[2015-03-01_142530]";
}

void KeptListsTest::cleanedNames()
{
    QFETCH(QString, customer);
    QFETCH(QString, name);

    // KeptListBaseName gives the name without ".vlf", and KeepJob must use it unchanged when
    // nothing clashes.
    QCOMPARE(KeptListBaseName(customer, kCloseTime), name);

    // The name is cleaned; the customer in the side file is not.
    ScopedDataHome home;
    const KeptListWriting kept = KeepJob(SampleJob(customer), kCloseTime);
    QCOMPARE(ErrorMessage(kept.error), QString());
    QCOMPARE(QFileInfo(kept.path).fileName(), name + ".vlf");
    QCOMPARE(ReadJobTexts(kept.path).customer, customer);
}

void KeptListsTest::prune_data()
{
    QTest::addColumn<int>("lists");
    QTest::addColumn<int>("old");
    QTest::addColumn<int>("oldDays");
    QTest::addColumn<int>("removed");

    // Columns: lists kept, how many of the oldest are made old, how many days back, and how many
    // should go. In the second row, indexes 25 to 39 are old, but only 30 to 39 fall outside the
    // newest thirty, so 10 go.
    QTest::newRow("the oldest ten of forty, old") << 40 << 10 << 31 << 10;
    QTest::newRow("old ones among the newest thirty stay") << 40 << 15 << 31 << 10;
    QTest::newRow("fewer than thirty lists, old ones stay") << 20 << 10 << 31 << 0;
    QTest::newRow("exactly thirty") << 30 << 10 << 100 << 0;
    // 29 days plus at most 39 minutes is still under thirty days, so nothing goes.
    QTest::newRow("not older than thirty days") << 40 << 10 << 29 << 0;
    QTest::newRow("nothing old") << 35 << 0 << 0 << 0;
}

void KeptListsTest::prune()
{
    QFETCH(int, lists);
    QFETCH(int, old);
    QFETCH(int, oldDays);
    QFETCH(int, removed);

    ScopedDataHome home;
    const QDateTime now = QDateTime::currentDateTime();
    QStringList newestFirst;
    for (int i = 0; i < lists; ++i) {
        // Close times one minute apart give distinct names with no suffix, and newestFirst in
        // order of age.
        const KeptListWriting kept = KeepJob(NumberedJob("客户", i), now.addSecs(-60 * i));
        QCOMPARE(ErrorMessage(kept.error), QString());
        newestFirst.append(kept.path);
    }
    for (int i = 0; i < lists; ++i) {
        const bool isOld = i >= lists - old;
        // Pruning goes by modification time. Old lists are set back by oldDays but keep their
        // minute offset, so the order of age stays the same.
        SetModified(newestFirst[i], isOld ? now.addDays(-oldDays).addSecs(-60 * i) : now.addSecs(-60 * i));
    }

    PruneKeptLists(now);
    for (int i = 0; i < lists; ++i) {
        // The last `removed` entries of newestFirst must be gone together with their side files;
        // all others must stay.
        const bool gone = i >= lists - removed;
        QVERIFY2(QFileInfo::exists(newestFirst[i]) != gone, qPrintable(newestFirst[i]));
        QVERIFY2(QFileInfo::exists(JobSideFilePath(newestFirst[i])) != gone, qPrintable(newestFirst[i]));
    }
    QCOMPARE(KeptNames().size(), 2 * (lists - removed));
}

void KeptListsTest::keepingPrunes()
{
    ScopedDataHome home;
    const QDateTime now = QDateTime::currentDateTime();
    QStringList paths;
    // All 31 share one close time, so the names take suffixes; only the last is made forty days
    // old.
    for (int i = 0; i < 31; ++i)
        paths.append(KeepJob(NumberedJob("客户", i), now).path);
    SetModified(paths.last(), now.addDays(-40));

    // Keeping a 32nd list leaves one old list outside the newest thirty, so keeping removes it,
    // leaving 31 lists and 31 side files.
    const KeptListWriting kept = KeepJob(NumberedJob("客户", 99), now);
    QCOMPARE(ErrorMessage(kept.error), QString());
    QVERIFY(!QFileInfo::exists(paths.last()));
    QVERIFY(!QFileInfo::exists(JobSideFilePath(paths.last())));
    QCOMPARE(KeptNames().size(), 2 * 31);
}

void KeptListsTest::listing()
{
    ScopedDataHome home;
    const QDateTime now = QDateTime::currentDateTime();
    const KeptListWriting a = KeepJob(NumberedJob("王记/二楼", 1), now);
    const KeptListWriting b = KeepJob(NumberedJob("李家", 2), now);
    const KeptListWriting c = KeepJob(NumberedJob("赵氏", 3), now);
    // Modification times give the order b, c, a, newest first.
    SetModified(a.path, now.addSecs(-3 * 3600));
    SetModified(b.path, now.addSecs(-1 * 3600));
    SetModified(c.path, now.addSecs(-2 * 3600));
    // Without its side file the customer is the one the name carries.
    QFile::remove(JobSideFilePath(c.path));
    // A list an older version kept at closing.
    QVERIFY(SaveListFile(LastListPath(), NumberedJob(QString(), 4).list) == std::nullopt);
    SetModified(LastListPath(), now.addSecs(-1800));
    // A name reserved by a window writing its list just now.
    WriteBytes(KeptListsFolder() + "/钱[2015-03-01_142530].vlf", QByteArray());

    const std::vector<KeptList> lists = ListKeptLists();
    QCOMPARE(lists.size(), size_t(4));
    // Newest first by modification time, which is also reported as the close time to the second.
    // The customer for a comes from its side file uncleaned, slash included.
    const QStringList paths{LastListPath(), b.path, c.path, a.path};
    const QStringList customers{"", "李家", "赵氏", "王记/二楼"};
    const QStringList files{"4", "2", "3", "1"};
    const QDateTime times[] = {now.addSecs(-1800), now.addSecs(-3600), now.addSecs(-7200),
                               now.addSecs(-10800)};
    for (size_t i = 0; i < lists.size(); ++i) {
        QCOMPARE(lists[i].path, paths[qsizetype(i)]);
        QCOMPARE(lists[i].customer, customers[qsizetype(i)]);
        QCOMPARE(lists[i].totals.files, files[qsizetype(i)]);
        QCOMPARE(lists[i].totals.amount, files[qsizetype(i)] + ".00");
        QCOMPARE(lists[i].closeTime.toSecsSinceEpoch(), times[i].toSecsSinceEpoch());
    }
}

void KeptListsTest::keepingAnOrphanMovesIt()
{
    ScopedDataHome home;
    const JobState job = SampleJob("王记/二楼", "加急\n两份", 3);
    const QDateTime crashed(QDate(2015, 3, 1), QTime(9, 8, 7));
    QByteArray listBytes;
    QByteArray sideBytes;
    {
        // The window claims a recovery file and writes the job; leaving the block drops the object
        // without removing its file, as a crash would.
        RecoveryFile window;
        QCOMPARE(ErrorMessage(window.claim()), QString());
        QCOMPARE(ErrorMessage(window.write(job)), QString());
        SetModified(window.path(), crashed);
        listBytes = FileBytes(window.path());
        sideBytes = FileBytes(JobSideFilePath(window.path()));
    } // gone without removing its file

    // takeOrphans returns the recovery files no live window holds; here it finds exactly the one
    // left above.
    std::vector<RecoveryFile> orphans = RecoveryFile::takeOrphans();
    QCOMPARE(orphans.size(), size_t(1));
    const KeptListWriting kept = KeepRecoveryFile(orphans.front());
    QCOMPARE(ErrorMessage(kept.error), QString());
    // The name is built from the cleaned customer and the file's modification time, the crash
    // time, not from now.
    QCOMPARE(kept.path, KeptListsFolder() + "/王记_二楼[2015-03-01_090807].vlf");
    QCOMPARE(FileBytes(kept.path), listBytes);
    QCOMPARE(FileBytes(JobSideFilePath(kept.path)), sideBytes);
    // The kept list keeps the orphan's modification time, so it still shows when the window was
    // last written.
    QCOMPARE(QFileInfo(kept.path).lastModified().toSecsSinceEpoch(), crashed.toSecsSinceEpoch());
    const JobReading reading = ReadJob(kept.path);
    QVERIFY(reading.job.has_value());
    QVERIFY(*reading.job == job);

    // Nothing is left of the recovery file, its lock included.
    QVERIFY(!orphans.front().isHeld());
    QCOMPARE(QDir(RecoveryFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(ListKeptLists().front().path, kept.path);
}

void KeptListsTest::keepingFails()
{
    ScopedDataHome home;
    // A plain file named data stands where the data home would be, so the kept-lists folder cannot
    // be created under it.
    WriteBytes(home.file("data"), "not a folder");
    qputenv("PIXTALLY_HOME", QFile::encodeName(home.file("data")));
    const KeptListWriting kept = KeepJob(SampleJob("王记"), kCloseTime);
    QVERIFY(kept.error.has_value());
    // The error names the folder, no path is returned, and kept() is false because nothing was
    // kept.
    QCOMPARE(kept.error->path, KeptListsFolder());
    QCOMPARE(kept.path, QString());
    QVERIFY(!kept.kept());
}

// A list whose side file cannot be written is kept all the same: its
// customer is read from its name, and the window need not ask whether to
// close without it.
void KeptListsTest::keptWithoutItsSideFile()
{
    ScopedDataHome home;
    const QString kept = KeptListsFolder() + "/王记[2015-03-01_142530].vlf";
    // A folder where the side file would go.
    QVERIFY(QDir().mkpath(JobSideFilePath(kept)));
    const KeptListWriting writing = KeepJob(SampleJob("王记", "加急"), kCloseTime);
    // kept() is true even though an error is reported, and that error names the side file.
    QVERIFY(writing.kept());
    QCOMPARE(writing.path, kept);
    QVERIFY(writing.error.has_value());
    QCOMPARE(writing.error->path, JobSideFilePath(kept));
    const JobReading reading = ReadJob(kept);
    QVERIFY(reading.job.has_value());
    QCOMPARE(reading.job->list, SampleJob("王记").list);
    QCOMPARE(reading.job->customer, QStringLiteral("王记"));
}

// Keeping an orphan whose side file cannot go along keeps its list and
// removes nothing that was not kept: the side file stays where it was.
void KeptListsTest::orphanSideFileThatCannotMoveStays()
{
    ScopedDataHome home;
    const QDateTime crashed(QDate(2015, 3, 1), QTime(9, 8, 7));
    QString side;
    QByteArray sideBytes;
    {
        RecoveryFile window;
        QCOMPARE(ErrorMessage(window.claim()), QString());
        QCOMPARE(ErrorMessage(window.write(SampleJob("王记", "加急"))), QString());
        SetModified(window.path(), crashed);
        side = JobSideFilePath(window.path());
        sideBytes = FileBytes(side);
    }
    const QString kept = KeptListsFolder() + "/王记[2015-03-01_090807].vlf";
    // A folder blocks the kept side file's path, so the orphan's side file cannot be moved there.
    QVERIFY(QDir().mkpath(JobSideFilePath(kept)));

    std::vector<RecoveryFile> orphans = RecoveryFile::takeOrphans();
    QCOMPARE(orphans.size(), size_t(1));
    const KeptListWriting writing = KeepRecoveryFile(orphans.front());
    QVERIFY(writing.kept());
    QCOMPARE(writing.path, kept);
    QVERIFY(writing.error.has_value());
    QCOMPARE(ReadJob(kept).job->list, SampleJob("王记").list);
    // The recovery side file is still in place with the same bytes, because only what was kept is
    // removed.
    QCOMPARE(FileBytes(side), sideBytes);
}

// GUI-less main: the tests need no GUI application, only a Qt core application.
QTEST_GUILESS_MAIN(KeptListsTest)
#include "tst_kept_lists.moc"
