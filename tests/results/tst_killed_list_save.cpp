#include "common/text_file.h"
#include "results/list_file.h"
#include "results/result_table.h"
#include "support/result_rows.h"
#include "support/test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pixtally;
using namespace pixtally::test;

namespace {

constexpr int kRows = 100000;
constexpr int kKills = 200;

// A list of `kRows` rows as a large scan leaves them; `variant` changes
// every file name, so two variants differ all through the file.
void FillTable(ResultTable &table, const QString &variant)
{
    const QList<ResultRow> pattern = ScannedRows(QStringLiteral("IMG_0002.JPG"));
    std::vector<ResultRow> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        ResultRow row = pattern[i % 2];
        row[ColumnNumber] = QString::number(i + 1);
        row[ColumnFileName] = QStringLiteral("%1_%2.JPG").arg(variant).arg(i, 6, 10, QLatin1Char('0'));
        rows.push_back(std::move(row));
    }
    table.appendRows(std::move(rows));
    table.updateTotals();
}

// Whether a stopped process holds a file of `folder` open: it is writing
// the list (or its temporary file) there.
bool HoldsFileIn(pid_t pid, const QString &folder)
{
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    const QStringList entries = QDir(fds).entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files);
    for (const QString &fd : entries) {
        if (QFile::symLinkTarget(fds + QLatin1Char('/') + fd).startsWith(folder + QLatin1Char('/')))
            return true;
    }
    return false;
}

// Which of the two lists the file holds byte for byte: 0 the first, 1 the
// second, -1 neither. Compared in place, without copying the file.
int WhichList(const QString &path, const QByteArray &first, const QByteArray &second)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const qint64 size = file.size();
    const uchar *bytes = size > 0 ? file.map(0, size) : nullptr;
    if (!bytes)
        return -1;
    const QByteArrayView held(bytes, size);
    return held == first ? 0 : held == second ? 1 : -1;
}

// In a forked child: a file this process writes may not grow past `bytes`;
// the write that would go further ends the process there and then, as a
// kill would, and leaves no core behind.
void EndWhenAFileGrowsPast(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::prctl(PR_SET_DUMPABLE, 0);
    const rlimit limit{bytes, bytes};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        ::_exit(2);
}

} // namespace

// A save of a long list killed at any moment leaves the old list or the new
// one, never a mixture or half a file, and the next save still works.
class KilledListSaveTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void endedWhileWritingLeavesTheOldList_data();
    void endedWhileWritingLeavesTheOldList();
    void killedSaveLeavesOldOrNewList();

private:
    std::optional<FileError> save() const
    {
        return SaveListFile(path_, *newTable_, widths_, QStringLiteral("35"), newTable_->totals());
    }
    // Forks a child that saves the new list over the file and ends; `prepare`
    // runs in the child first.
    pid_t startSave(const std::function<void()> &prepare = {}) const
    {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (prepare)
                prepare();
            ::_exit(save() ? 1 : 0);
        }
        return pid;
    }
    // The files beside the list other than those named in `known`.
    QStringList filesBeside(const QStringList &known) const
    {
        QStringList others = QDir(folder_).entryList(QDir::Files | QDir::Hidden | QDir::System);
        others.removeOne(QStringLiteral("job.vlf"));
        for (const QString &name : known)
            others.removeOne(name);
        return others;
    }

    Settings settings_;
    ColumnWidths widths_ = WidthsHiding({});
    QByteArray oldBytes_;
    QByteArray newBytes_;
    std::unique_ptr<ResultTable> newTable_;
    QTemporaryDir dir_;
    QString folder_;
    QString path_;
};

void KilledListSaveTest::initTestCase()
{
    {
        // Only its bytes are needed: the smaller this process, the quicker
        // each child is forked.
        ResultTable oldTable(settings_);
        FillTable(oldTable, QStringLiteral("OLD"));
        oldBytes_ = EncodeListFile(oldTable, widths_, QStringLiteral("30"), oldTable.totals());
    }
    newTable_ = std::make_unique<ResultTable>(settings_);
    FillTable(*newTable_, QStringLiteral("NEW"));
    newBytes_ = EncodeListFile(*newTable_, widths_, QStringLiteral("35"), newTable_->totals());
    QVERIFY(oldBytes_ != newBytes_);
    QVERIFY(dir_.isValid());
    folder_ = QDir(dir_.path()).canonicalPath();
    path_ = folder_ + QStringLiteral("/job.vlf");
}

void KilledListSaveTest::endedWhileWritingLeavesTheOldList_data()
{
    QTest::addColumn<qint64>("written"); // bytes of the new list written when the save ends
    const qint64 size = newBytes_.size();
    QTest::newRow("before its first byte") << qint64(0);
    QTest::newRow("after a few bytes") << qint64(1000);
    QTest::newRow("a third of the way") << size / 3;
    QTest::newRow("half way") << size / 2;
    QTest::newRow("all but the last byte") << size - 1;
}

// The save ends at a byte of the new list chosen beforehand, whatever the
// machine's speed: the old list stays whole, and nothing is left beside it.
void KilledListSaveTest::endedWhileWritingLeavesTheOldList()
{
    QFETCH(qint64, written);
    QCOMPARE(ErrorMessage(WriteFileAtomically(path_, oldBytes_)), QString());
    const pid_t pid = startSave([written] { EndWhenAFileGrowsPast(rlim_t(written)); });
    QVERIFY(pid > 0);
    int status = 0;
    QCOMPARE(::waitpid(pid, &status, 0), pid);
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ, "the save ended while it wrote");
    QCOMPARE(WhichList(path_, oldBytes_, newBytes_), 0);
    QCOMPARE(filesBeside({}), QStringList());
}

void KilledListSaveTest::killedSaveLeavesOldOrNewList()
{
    // How long a whole save takes in a child, so the kills can be spread
    // over it (the middle one of three). Where each kill lands depends on the
    // machine's load; every one of them must leave a whole list.
    QList<qint64> saveTimes;
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(ErrorMessage(WriteFileAtomically(path_, oldBytes_)), QString());
        QElapsedTimer clock;
        clock.start();
        const pid_t pid = startSave();
        QVERIFY(pid > 0);
        int status = 0;
        QCOMPARE(::waitpid(pid, &status, 0), pid);
        saveTimes.append(clock.nsecsElapsed());
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QCOMPARE(FileBytes(path_), newBytes_);
    }
    std::sort(saveTimes.begin(), saveTimes.end());
    const qint64 saveNanoseconds = saveTimes[1];

    const quint32 seed = qEnvironmentVariableIsSet("PIXTALLY_KILL_SEED")
                             ? quint32(qEnvironmentVariableIntValue("PIXTALLY_KILL_SEED"))
                             : QRandomGenerator::system()->generate();
    QRandomGenerator random(seed);
    qInfo("seed %u (set PIXTALLY_KILL_SEED to repeat), one save takes %lld ms", seed,
          saveNanoseconds / 1000000);

    int before = 0;
    int during = 0;
    int after = 0;
    QStringList leftOver;
    bool oldInPlace = false; // the timed saves left the new list
    for (int kill = 0; kill < kKills; ++kill) {
        if (!oldInPlace) {
            QFile file(path_);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(file.write(oldBytes_), oldBytes_.size());
        }
        // Anywhere from before the save begins to about when it ends.
        const qint64 delay = qint64(random.bounded(double(saveNanoseconds)));
        const pid_t pid = startSave();
        QVERIFY(pid > 0);
        QThread::usleep(quint64(delay / 1000));

        // Stopped first, so where it was can be seen, then killed there.
        ::kill(pid, SIGSTOP);
        int status = 0;
        QCOMPARE(::waitpid(pid, &status, WUNTRACED), pid);
        if (WIFEXITED(status)) {
            ++after;
        } else {
            QVERIFY(WIFSTOPPED(status));
            if (HoldsFileIn(pid, folder_))
                ++during;
            else if (WhichList(path_, oldBytes_, newBytes_) == 1)
                ++after;
            else
                ++before;
            ::kill(pid, SIGKILL);
            QCOMPARE(::waitpid(pid, &status, 0), pid);
            QVERIFY(WIFSIGNALED(status));
        }

        const int left = WhichList(path_, oldBytes_, newBytes_);
        QVERIFY2(left >= 0,
                 qPrintable(QStringLiteral("seed %1, kill %2: the file holds neither list (%3 bytes)")
                                .arg(seed)
                                .arg(kill + 1)
                                .arg(QFileInfo(path_).size())));
        oldInPlace = left == 0;
        // The save writes into a file without a name and names it only once
        // it is complete, just before renaming it over the list; a kill
        // between the two leaves that complete copy behind. Never a part of
        // a list, and never in the way of the next save.
        const QStringList others = filesBeside(leftOver);
        QVERIFY2(others.size() <= 1, qPrintable(QStringLiteral("seed %1, kill %2 left %3")
                                                    .arg(seed)
                                                    .arg(kill + 1)
                                                    .arg(others.join(QStringLiteral(", ")))));
        for (const QString &name : std::as_const(others)) {
            QVERIFY2(WhichList(folder_ + QLatin1Char('/') + name, oldBytes_, newBytes_) == 1,
                     qPrintable(QStringLiteral("seed %1, kill %2 left part of a list: %3")
                                    .arg(seed)
                                    .arg(kill + 1)
                                    .arg(name)));
        }
        leftOver += others;
    }
    qInfo("kills before the save wrote: %d, while it wrote: %d, after it was done: %d; %d kill(s) left a "
          "complete copy of the new list beside it",
          before, during, after, int(leftOver.size()));

    // The next save is not tripped by anything a killed one left.
    QCOMPARE(ErrorMessage(WriteFileAtomically(path_, oldBytes_)), QString());
    QCOMPARE(ErrorMessage(save()), QString());
    QCOMPARE(FileBytes(path_), newBytes_);
}

QTEST_GUILESS_MAIN(KilledListSaveTest)
#include "tst_killed_list_save.moc"
