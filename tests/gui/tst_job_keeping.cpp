#include "gui/customer_box.h"
#include "gui/job_keeper.h"
#include "gui/list_history.h"
#include "gui/result_list_view.h"
#include "gui/startup_arguments.h"
#include "main_window_fixture.h"
#include "results/job_side_file.h"
#include "results/kept_lists.h"
#include "results/list_file.h"
#include "results/recovery_file.h"
#include "results/result_table.h"
#include "support/result_rows.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>

#include <csignal>

using namespace pixtally;
using namespace pixtally::test;

namespace {

QStringList KeptListFiles()
{
    return QDir(KeptListsFolder()).entryList({QStringLiteral("*.vlf")}, QDir::Files, QDir::Name);
}

QStringList RecoveryLists()
{
    return QDir(RecoveryFolder()).entryList({QStringLiteral("*.vlf")}, QDir::Files);
}

} // namespace

// The list kept when the window closes, 恢复上次清单, the recovery file that
// outlives a crash, and a list file given at start, driven through the real
// window with scripted answers and through the real program in a process.
class JobKeepingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void closingKeepsTheListAsSaveWould();
    void closingWithoutRowsKeepsNothing_data();
    void closingWithoutRowsKeepsNothing();
    void twoWindowsClosingKeepTwoLists();
    void restoreAsksBeforeReplacingRows_data();
    void restoreAsksBeforeReplacingRows();
    void restoreWithoutLastListChangesNothing();
    void closingWhenTheListCannotBeKept_data();
    void closingWhenTheListCannotBeKept();
    void recoveryFileFollowsTheList();
    void recoveryFailureToldOncePerSpell();
    void writeTakesRowsAndTotalsOfOneMoment();
    void killedProgramIsOfferedAtStart_data();
    void killedProgramIsOfferedAtStart();
    void restoredAfterACrashWithItsNote();
    void endSignalsKeepTheList_data();
    void endSignalsKeepTheList();
    void startupArgument_data();
    void startupArgument();

private:
    // The two rows of fill() saved as a list at `path`; returns the path.
    static QString saveList(const QString &path);
    // The real program on `list`, offscreen, in this test's data folder;
    // returns once its recovery file holds the list.
    bool startProgram(QProcess &program, const QString &list);
    // A window holding two priced rows, a unit price, a customer and a
    // hidden column: everything a list file keeps.
    static void fill(Window &w);
    static QList<ResultRow> rows(const Window &w);

    std::unique_ptr<ScopedDataHome> home_;
    QTemporaryDir out_;
};

void JobKeepingTest::init()
{
    home_.reset();
    home_ = std::make_unique<ScopedDataHome>();
}

void JobKeepingTest::fill(Window &w)
{
    const QList<ResultRow> scanned = ScannedRows(QStringLiteral("IMG_0002.JPG"));
    w->table().appendRows(std::vector<ResultRow>(scanned.begin(), scanned.end()));
    w->table().updateTotals();
    w.child<QLineEdit>("unitPriceBox")->setText(QStringLiteral("50.00"));
    w->customerBox()->setCustomerText(QStringLiteral(" 王先生 "));
    w->resultList()->setColumnWidthOf(ColumnPixelSize, 0);
}

QList<ResultRow> JobKeepingTest::rows(const Window &w)
{
    QList<ResultRow> cells;
    for (int row = 0; row < w->table().rowCount(); ++row)
        cells << w->table().row(row);
    return cells;
}

void JobKeepingTest::closingKeepsTheListAsSaveWould()
{
    QList<ResultRow> before;
    Totals totals;
    ColumnWidths widths{};
    {
        Window w;
        fill(w);
        w.child<QLineEdit>("noteBox")->setText(QStringLiteral("加急\n明天取"));
        before = rows(w);
        totals = w->table().totals();
        widths = w->resultList()->columnWidths();
        // The same list saved by the operator, for comparison.
        const QString saved = out_.filePath(QStringLiteral("王先生[2026-01-02_030405].vlf"));
        w.prompter->fileAnswers.enqueue(saved);
        w.choose("saveButton", QStringLiteral("保存清单"));
        QVERIFY(QFile::exists(saved));

        w.prompter->shown.clear();
        QVERIFY(w->close());
        QVERIFY(!w->isVisible());
        QCOMPARE(w.prompter->shown, QStringList()); // closing asks nothing
        const QStringList kept = KeptListFiles();
        QCOMPARE(kept.size(), 1);
        QVERIFY2(kept.first().startsWith(QStringLiteral("王先生[")), qPrintable(kept.first()));
        QCOMPARE(FileBytes(KeptListsFolder() + '/' + kept.first()), FileBytes(saved));
        QCOMPARE(RecoveryLists(), QStringList()); // a clean close leaves no recovery file
    }

    Window w;
    w.prompter->rowAnswers.enqueue(0);
    w.choose("saveButton", QStringLiteral("恢复上次清单"));
    QCOMPARE(w.prompter->shown.first(), QStringLiteral("恢复清单|关闭时间|客户名称|文件数|总金额|恢复"));
    QCOMPARE(w.prompter->chooserRows.size(), 1);
    QVERIFY(w.prompter->chooserRows.first().endsWith(QStringLiteral("| 王先生 |") + totals.files + '|' +
                                                     totals.amount));
    QCOMPARE(rows(w), before);
    QCOMPARE(w->table().totals(), totals);
    QCOMPARE(w.totals(), totals.files + "|" + totals.area + "|" + totals.amount);
    QCOMPARE(w->resultList()->columnWidths(), widths);
    QCOMPARE(w.child<QLineEdit>("unitPriceBox")->text(), QStringLiteral("50.00"));
    // The customer and the note come back exactly as they were typed.
    QCOMPARE(w->customerBox()->customerText(), QStringLiteral(" 王先生 "));
    QCOMPARE(w.child<QLineEdit>("noteBox")->text(), QStringLiteral("加急\n明天取"));
    QCOMPARE(w->history().undoAction()->text(), QStringLiteral("撤销恢复清单"));
    w->history().stack().undo();
    QCOMPARE(w->table().rowCount(), 0);
    QCOMPARE(w->customerBox()->customerText(), QString());
}

void JobKeepingTest::closingWithoutRowsKeepsNothing_data()
{
    QTest::addColumn<bool>("clearedFirst");
    QTest::newRow("never had rows") << false;
    QTest::newRow("rows cleared") << true;
}

void JobKeepingTest::closingWithoutRowsKeepsNothing()
{
    QFETCH(bool, clearedFirst);
    Window w;
    if (clearedFirst) {
        fill(w);
        w->actions().clearTable->trigger();
        QCOMPARE(w->table().rowCount(), 0);
    }
    QVERIFY(w->close());
    QCOMPARE(KeptListFiles(), QStringList());
    QCOMPARE(RecoveryLists(), QStringList());
}

// Two customers served side by side, both named alike, closed in the same
// second: two lists, neither over the other.
void JobKeepingTest::twoWindowsClosingKeepTwoLists()
{
    Window first;
    Window second;
    fill(first);
    fill(second);
    second->table().setCell(0, ColumnFileName, QStringLiteral("second.jpg"));
    QVERIFY(first->close());
    QVERIFY(second->close());
    const QStringList kept = KeptListFiles();
    QCOMPARE(kept.size(), 2);
    QByteArray both;
    for (const QString &name : kept)
        both += FileBytes(KeptListsFolder() + '/' + name);
    QVERIFY(both.contains("second.jpg"));
    QCOMPARE(both.count("IMG_0001.JPG"), 1);
}

void JobKeepingTest::restoreAsksBeforeReplacingRows_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes replaces the rows") << true;
    QTest::newRow("no keeps them") << false;
}

void JobKeepingTest::restoreAsksBeforeReplacingRows()
{
    QFETCH(bool, answer);
    {
        Window kept;
        fill(kept);
        QVERIFY(kept->close());
    }
    Window w;
    w->table().appendRows({RowWith({{ColumnNumber, "1"}, {ColumnFileName, "other.jpg"}})});
    w.prompter->rowAnswers.enqueue(0);
    w.prompter->yesNoAnswers.enqueue(answer);
    w.choose("saveButton", QStringLiteral("恢复上次清单"));
    QCOMPARE(w.prompter->shown.last(),
             QStringLiteral("提示|当前清单中已有数据，导入新清单将会清空已有的数据，是否继续导入?"));
    QCOMPARE(w->table().rowCount(), answer ? 2 : 1);
    QCOMPARE(w->table().cell(0, ColumnFileName), answer ? QStringLiteral("IMG_0001.JPG") : "other.jpg");
}

void JobKeepingTest::restoreWithoutLastListChangesNothing()
{
    Window w;
    fill(w);
    const QList<ResultRow> before = rows(w);
    w.choose("saveButton", QStringLiteral("恢复上次清单"));
    QCOMPARE(w.prompter->shown, QStringList{QStringLiteral("提示|没有可以恢复的上次清单！")});
    QCOMPARE(rows(w), before);
    QCOMPARE(w.child<QLineEdit>("unitPriceBox")->text(), QStringLiteral("50.00"));
}

void JobKeepingTest::closingWhenTheListCannotBeKept_data()
{
    QTest::addColumn<bool>("closeAnyway");
    QTest::newRow("yes closes") << true;
    QTest::newRow("no stays open") << false;
}

void JobKeepingTest::closingWhenTheListCannotBeKept()
{
    QFETCH(bool, closeAnyway);
    // A file where the folder of kept lists should be: nothing can go in.
    WriteBytes(KeptListsFolder(), "not a folder");
    QString recovery;
    {
        Window w;
        fill(w);
        recovery = w->keeper().recoveryPath();
        w.prompter->yesNoAnswers.enqueue(closeAnyway);
        QCOMPARE(w->close(), closeAnyway);
        QCOMPARE(w->isVisible(), !closeAnyway);
        QCOMPARE(w.prompter->shown.size(), 1);
        const QString asked = w.prompter->shown.first();
        QVERIFY2(asked.endsWith(QStringLiteral("当前清单未能保存为上次清单，仍然关闭吗？"
                                               "选择“否”可以先用【保存清单】另存当前清单。")),
                 qPrintable(asked));
        QCOMPARE(w->table().rowCount(), 2);
        // Whatever the answer, the list on screen is in the recovery file.
        QCOMPARE(ReadListFile(recovery).list->rows.size(), size_t(2));
        if (!closeAnyway)
            QFile::remove(KeptListsFolder()); // the window closes after all
    }
    if (closeAnyway) {
        // The next start offers what could not be kept.
        QFile::remove(KeptListsFolder());
        Window next;
        QTRY_COMPARE(next.prompter->shown,
                     QStringList{QStringLiteral("提示|程序上次未正常退出，是否恢复当时的清单（共2行）？")});
    } else {
        QCOMPARE(RecoveryLists(), QStringList());
        QCOMPARE(KeptListFiles().size(), 1);
    }
}

// Within two seconds of a change the recovery file holds the list as 保存清单
// would write it, with the customer and the note beside it.
void JobKeepingTest::recoveryFileFollowsTheList()
{
    Window w;
    const QString recovery = w->keeper().recoveryPath();
    QVERIFY(recovery.startsWith(RecoveryFolder() + '/'));
    fill(w);
    w.child<QLineEdit>("noteBox")->setText(QStringLiteral("note"));
    const QByteArray expected = EncodeListFile(w->table(), w->resultList()->columnWidths(),
                                               QStringLiteral("50.00"), w->table().totals());
    QTRY_COMPARE_WITH_TIMEOUT(FileBytes(recovery), expected, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(ReadJobSideFile(recovery).value_or(JobTexts()).note, QStringLiteral("note"),
                              5000);
    QCOMPARE(ReadJobSideFile(recovery)->customer, QStringLiteral(" 王先生 "));

    w->actions().clearTable->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(ReadListFile(recovery).list->rows.size(), size_t(0), 5000);
}

// A recovery file that cannot be written is told once a spell of failures,
// with a warning beside the status for as long as it lasts; every change
// tries again, and a write that succeeds ends the spell.
void JobKeepingTest::recoveryFailureToldOncePerSpell()
{
    QLoggingCategory::setFilterRules(QStringLiteral("pixtally.session=true"));
    const auto filterRules = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
    static int failedWrites = 0;
    failedWrites = 0;
    static QtMessageHandler previous = nullptr;
    previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            if (text.startsWith(QStringLiteral("recovery file not written")))
                ++failedWrites;
            else if (previous)
                previous(type, context, text);
        });
    const auto handler = qScopeGuard([] { qInstallMessageHandler(previous); });

    Window w;
    fill(w);
    const QString recovery = w->keeper().recoveryPath();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(recovery), 5000);
    auto *warning = w.child<QLabel>("protectionWarning");
    QVERIFY(warning && warning->isHidden());
    // A folder where the recovery file goes: every write fails.
    QVERIFY(QFile::remove(recovery));
    QVERIFY(QDir().mkdir(recovery));
    auto *note = w.child<QLineEdit>("noteBox");
    note->setText(QStringLiteral("a"));
    QTRY_COMPARE_WITH_TIMEOUT(w.prompter->shown.size(), 1, 5000);
    const QString told = w.prompter->shown.first();
    QVERIFY2(told.startsWith(QStringLiteral("error:提示|无法写入恢复文件：%1（").arg(recovery)) &&
                 told.endsWith(QStringLiteral("）。程序意外退出时，当前清单可能会丢失。")),
             qPrintable(told));
    QVERIFY(warning->isVisible());
    QVERIFY(!w->keeper().isProtected());

    // Still failing: tried again at the next change, and nothing more is said.
    const int failedSoFar = failedWrites;
    note->setText(QStringLiteral("ab"));
    QTRY_VERIFY_WITH_TIMEOUT(failedWrites > failedSoFar, 5000);
    QCOMPARE(w.prompter->shown.size(), 1);

    // Writable again: the next change is written and the warning goes.
    QVERIFY(QDir().rmdir(recovery));
    note->setText(QStringLiteral("abc"));
    QTRY_VERIFY_WITH_TIMEOUT(ReadJobSideFile(recovery).value_or(JobTexts()).note == QStringLiteral("abc"),
                             5000);
    QTRY_VERIFY(w->keeper().isProtected());
    QVERIFY(warning->isHidden());

    // A new spell is told again.
    QVERIFY(QFile::remove(recovery));
    QVERIFY(QDir().mkdir(recovery));
    note->setText(QStringLiteral("abcd"));
    QTRY_COMPARE_WITH_TIMEOUT(w.prompter->shown.size(), 2, 5000);
    QVERIFY(warning->isVisible());
    QVERIFY(QDir().rmdir(recovery));
}

// A write while the rows are copied again after a change takes rows and
// totals of one moment: the last complete copy with the totals taken with
// it, never the new totals with the old rows.
void JobKeepingTest::writeTakesRowsAndTotalsOfOneMoment()
{
    Window w;
    // More rows than one slice of the copy takes.
    const QList<ResultRow> pair = ScannedRows(QStringLiteral("IMG_0002.JPG"));
    std::vector<ResultRow> rows;
    for (int i = 0; i < 9000; ++i) {
        ResultRow row = pair[i % 2];
        row[ColumnFileName] = QStringLiteral("IMG_%1.JPG").arg(i);
        rows.push_back(row);
    }
    w->table().appendRows(std::move(rows));
    w->table().updateTotals();
    JobKeeper &keeper = w->keeper();
    QTRY_VERIFY(keeper.hasCompleteCopy());
    const Totals before = w->table().totals();

    w->resultList()->selectRow(0);
    w->actions().deleteRows->trigger();
    QVERIFY(w->table().totals() != before);
    // The new copy has not begun its first slice yet.
    const JobState job = keeper.jobToWrite();
    QCOMPARE(job.list.rows.size(), size_t(9000));
    QCOMPARE(job.list.totals, before);
    // Once copied, the rows and totals after the delete go together.
    const QString recovery = keeper.recoveryPath();
    QTRY_VERIFY_WITH_TIMEOUT(ReadListFile(recovery).list.value_or(ListFile()).rows.size() == 8999, 10000);
    QCOMPARE(ReadListFile(recovery).list->totals, w->table().totals());
}

QString JobKeepingTest::saveList(const QString &path)
{
    Window saver;
    fill(saver);
    saver.prompter->fileAnswers.enqueue(path);
    saver.choose("saveButton", QStringLiteral("保存清单"));
    saver->actions().clearTable->trigger(); // closing keeps no list
    return path;
}

bool JobKeepingTest::startProgram(QProcess &program, const QString &list)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PIXTALLY_HOME"), home_->path());
    program.setProcessEnvironment(env);
    program.start(qEnvironmentVariable("PIXTALLY_PROGRAM"), {list});
    if (!program.waitForStarted())
        return false;
    // The list and the side file that tells its customer are both written.
    return QTest::qWaitFor(
        [] {
            const QStringList lists = RecoveryLists();
            if (lists.size() != 1)
                return false;
            const QString path = RecoveryFolder() + '/' + lists.first();
            return ReadListFile(path).list->rows.size() == 2 && ReadJobSideFile(path).has_value();
        },
        20000);
}

void JobKeepingTest::killedProgramIsOfferedAtStart_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes restores it") << true;
    QTest::newRow("no keeps it all the same") << false;
}

// A crash or a power cut: the program is killed with the list on screen.
// The next start offers it; either way it joins the kept lists.
void JobKeepingTest::killedProgramIsOfferedAtStart()
{
    QFETCH(bool, answer);
    QTemporaryDir dir;
    const QString list = saveList(dir.filePath(QStringLiteral("客户甲[2026-01-02_030405].vlf")));
    QProcess program;
    QVERIFY(startProgram(program, list));
    program.kill();
    QVERIFY(program.waitForFinished());
    const QStringList orphan = RecoveryLists();
    QCOMPARE(orphan.size(), 1);

    Window w;
    w.prompter->yesNoAnswers.enqueue(answer);
    QTRY_COMPARE(w.prompter->shown,
                 QStringList{QStringLiteral("提示|程序上次未正常退出，是否恢复当时的清单（共2行）？")});
    QTRY_COMPARE(KeptListFiles().size(), 1);
    QVERIFY2(KeptListFiles().first().startsWith(QStringLiteral("王先生[")),
             qPrintable(KeptListFiles().first()));
    QVERIFY(!RecoveryLists().contains(orphan.first())); // it moved to the kept lists
    if (answer) {
        QCOMPARE(w->table().rowCount(), 2);
        QCOMPARE(w->table().cell(1, ColumnFileName), QStringLiteral("IMG_0002.JPG"));
        QCOMPARE(w->customerBox()->customerText(), QStringLiteral(" 王先生 "));
        QCOMPARE(w->history().undoAction()->text(), QStringLiteral("撤销恢复清单"));
    } else {
        QCOMPARE(w->table().rowCount(), 0);
    }
}

// The note travels with the list through a crash: the program killed with
// rows, a customer and a note on screen, the next start answered Yes shows
// all three again.
void JobKeepingTest::restoredAfterACrashWithItsNote()
{
    QTemporaryDir dir;
    const QString list = saveList(dir.filePath(QStringLiteral("客户丙[2026-01-02_030405].vlf")));
    const QString customer = QStringLiteral("丙公司");
    const QString note = QStringLiteral("加急，周五取件");
    // Beside the list, as beside the program's own: the program shows them.
    const JobTexts texts{customer, note, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC)};
    QCOMPARE(WriteJobSideFile(list, texts), std::nullopt);
    const std::vector<ResultRow> listed = ReadListFile(list).list->rows;
    QProcess program;
    QVERIFY(startProgram(program, list));
    const QString recovery = RecoveryFolder() + '/' + RecoveryLists().first();
    QTRY_COMPARE_WITH_TIMEOUT(ReadJobSideFile(recovery).value_or(JobTexts()), texts, 20000);
    program.kill();
    QVERIFY(program.waitForFinished());

    Window w;
    w.prompter->yesNoAnswers.enqueue(true);
    QTRY_COMPARE(w.prompter->shown,
                 QStringList{QStringLiteral("提示|程序上次未正常退出，是否恢复当时的清单（共2行）？")});
    QTRY_COMPARE(w->table().rowCount(), 2);
    QCOMPARE(rows(w), QList<ResultRow>(listed.begin(), listed.end()));
    QCOMPARE(w->customerBox()->customerText(), customer);
    QCOMPARE(w.child<QLineEdit>("noteBox")->text(), note);
}

void JobKeepingTest::endSignalsKeepTheList_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM (shutdown)") << int(SIGTERM);
    QTest::newRow("SIGHUP (session gone)") << int(SIGHUP);
    QTest::newRow("SIGINT (Ctrl+C)") << int(SIGINT);
}

// Told to end from outside, the program ends as closing does: the list kept,
// no recovery file left, nothing asked.
void JobKeepingTest::endSignalsKeepTheList()
{
    QFETCH(int, signalNumber);
    QTemporaryDir dir;
    const QString list = saveList(dir.filePath(QStringLiteral("客户乙[2026-01-02_030405].vlf")));
    QProcess program;
    QVERIFY(startProgram(program, list));
    ::kill(pid_t(program.processId()), signalNumber);
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(RecoveryLists(), QStringList());
    const QStringList kept = KeptListFiles();
    QCOMPARE(kept.size(), 1);
    QVERIFY(kept.first().startsWith(QStringLiteral("王先生[")));
    QCOMPARE(ReadListFile(KeptListsFolder() + '/' + kept.first()).list->rows.size(), size_t(2));
}

void JobKeepingTest::startupArgument_data()
{
    QTest::addColumn<QString>("name");  // in a temporary folder
    QTest::addColumn<QString>("make");  // what is made there: list, folder, file or nothing
    QTest::addColumn<bool>("asUri");    // handed over as a file manager does
    QTest::addColumn<QString>("start"); // what the window does: import or scan

    QTest::newRow("list file") << "王先生[2026-01-02_030405].vlf"
                               << "list" << false << "import";
    QTest::newRow("list file as URI") << "my job #1.vlf"
                                      << "list" << true << "import";
    QTest::newRow("missing list file") << "gone.vlf"
                                       << "nothing" << false << "import";
    QTest::newRow("folder") << "photos"
                            << "folder" << false << "scan";
    QTest::newRow("folder as URI") << "照片 1"
                                   << "folder" << true << "scan";
    QTest::newRow("upper-case extension is not ours") << "job.VLF"
                                                      << "file" << false << "scan";
    QTest::newRow("folder named like a list") << "photos.vlf"
                                              << "folder" << false << "scan";
}

void JobKeepingTest::startupArgument()
{
    QFETCH(QString, name);
    QFETCH(QString, make);
    QFETCH(bool, asUri);
    QFETCH(QString, start);

    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (make == QLatin1String("list")) {
        Window saver;
        fill(saver);
        saver.prompter->fileAnswers.enqueue(path);
        saver.choose("saveButton", QStringLiteral("保存清单"));
        QVERIFY(QFileInfo::exists(path));
    } else if (make == QLatin1String("folder")) {
        MakePng(path + "/a.png", 300, 300, 100);
    } else if (make == QLatin1String("file")) {
        WriteBytes(path, "50.00\r\n1\r\n");
    }

    const QString argument = asUri ? QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) : path;
    Window w(StartupPathFromArguments({QStringLiteral("pixtally"), argument}));
    if (start == QLatin1String("import") && make == QLatin1String("nothing")) {
        QTRY_COMPARE(w.prompter->shown, QStringList{"error:提示|无法打开清单文件：" + path});
        QCOMPARE(w->table().rowCount(), 0);
        QCOMPARE(w->scanPage()->logText(), QString());
    } else if (start == QLatin1String("import")) {
        QTRY_COMPARE(w->table().rowCount(), 2);
        QCOMPARE(w->table().cell(1, ColumnFileName), QStringLiteral("IMG_0002.JPG"));
        QCOMPARE(w.child<QLineEdit>("unitPriceBox")->text(), QStringLiteral("50.00"));
        // The customer comes from the side file 保存清单 wrote, as 导入清单
        // takes it.
        QCOMPARE(w->customerBox()->customerText(), QStringLiteral(" 王先生 "));
        QCOMPARE(w.prompter->shown, QStringList());
        QCOMPARE(w->scanPage()->logText(), QString()); // nothing was scanned
    } else {
        QCOMPARE(w.child<QLineEdit>("folderBox")->text(), path);
        QTRY_VERIFY(w->scanPage()->logText().contains(path));
        QTRY_VERIFY_WITH_TIMEOUT(!w->scanPage()->isScanning(), 20000);
        QCOMPARE(w->table().rowCount(), make == QLatin1String("folder") ? 1 : 0);
    }
}

QTEST_MAIN(JobKeepingTest)
#include "tst_job_keeping.moc"
