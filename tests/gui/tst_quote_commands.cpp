/*
 * Drives the main window's list-file, export and customer commands end to end through the Window
 * fixture, and answers each question through its scripted prompter. A test queues answers in
 * fileAnswers and yesNoAnswers, then either calls choose with a button's object name and an item's
 * text or triggers an action found by CommandNamed. It then checks the table, the files written
 * under out_ and the texts the prompter kept in shown. Each of those texts is a title and a
 * message joined by a bar, and error messages carry an error: prefix. scanThree fills the window
 * with three generated images. init gives each test a new data home, while the user home, the
 * images and the output folder last for the whole run.
 */
#include "gui/customer_box.h"
#include "gui/customer_dialog.h"
#include "gui/result_list_view.h"
#include "main_window_fixture.h"
#include "pricing/customer_store.h"
#include "results/job_side_file.h"
#include "results/list_file.h"
#include "results/result_table.h"
#include "support/child_process.h"
#include "support/test_support.h"
#include "support/workbook_reader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace pixtally;
using namespace pixtally::test;

namespace {

// The commands the tables below name.
QAction *CommandNamed(const WindowActions &actions, const QString &name)
{
    // Maps the command names used in the data tables to the window's actions; the names must match
    // these keys exactly.
    const QHash<QString, QAction *> byName = {{"saveList", actions.saveList},
                                              {"importList", actions.importList},
                                              {"exportText", actions.exportText},
                                              {"exportExcel", actions.exportExcel}};
    // QHash::value returns nullptr for a name that is not a key.
    return byName.value(name);
}

} // namespace

// The quote leaving the window: list files, customers and both exports,
// driven through the real window with scripted answers.
class QuoteCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all tests, so every test sees the same documents folder.
    void initTestCase();
    // Runs before each test function and before each data row of a data-driven test.
    void init();
    void saveClearImportGivesTheSameList();
    void saveRefusals_data();
    void saveRefusals();
    void saveAddsTheExtension_data();
    void saveAddsTheExtension();
    void importWithoutSideFile();
    void saveWithoutSideFileSaysSo();
    void choosersAddTheExtension_data();
    void choosersAddTheExtension();
    void unreadableImportChangesNothing();
    void declinedImportChangesNothing();
    void textExportNamesTheCustomer();
    void workbookExport();
    void failedExportsSaySo_data();
    void failedExportsSaySo();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void pickingACustomerPricesAllRows();
    void addCustomerItemOpensTheDialog();
    void choosersOpenWhereTheLastFileWasChosen_data();
    void choosersOpenWhereTheLastFileWasChosen();

private:
    // A scanned window of three images, one of them hidden behind the unit.
    void scanThree(Window &w);

    std::unique_ptr<ScopedUserHome> user_; // its documents folder is where choosers first open
    // Replaced before every test, so customers and settings written by one test never reach the
    // next.
    std::unique_ptr<ScopedDataHome> home_;
    // Shared by all tests: the three images are made once and scanned again by each test.
    QTemporaryDir photos_;
    // Shared by all tests, so files written here remain for later tests; each test uses its own
    // file names.
    QTemporaryDir out_;
};

void QuoteCommandsTest::initTestCase()
{
    // Created once and kept for the run; the paths that choosers propose are compared against its
    // documents folder.
    user_ = std::make_unique<ScopedUserHome>();
}

void QuoteCommandsTest::init()
{
    // The old data home is destroyed before the new one is made, so two of them never exist at the
    // same time.
    home_.reset();
    home_ = std::make_unique<ScopedDataHome>();
}

void QuoteCommandsTest::scanThree(Window &w)
{
    // Each image is made only once, on the first call.
    const QString folder = photos_.filePath("job");
    // c.png is written last, so if it exists, all three images are there.
    if (!QFile::exists(folder + "/c.png")) {
        // Three sizes and resolutions, so the rows differ in every measured column; 3000 x 2000 at
        // 300 dpi, 1200 x 1800 at 150 dpi and 800 x 600 at 72 dpi.
        MakePng(folder + "/a.png", 3000, 2000, 300);
        MakePng(folder + "/b.png", 1200, 1800, 150);
        MakePng(folder + "/c.png", 800, 600, 72);
    }
    QVERIFY(w.scan(folder, false));
    // Later tests read rows 0 to 2 and expect exactly three.
    QCOMPARE(w->table().rowCount(), 3);
}

void QuoteCommandsTest::saveClearImportGivesTheSameList()
{
    Window w;
    scanThree(w);
    // A unit price applied to every row, so the amounts differ from the starting price and must
    // come back from the file.
    w.child<QLineEdit>("unitPriceBox")->setText("35.5");
    w->actions().applyToAllRows->trigger();
    w->resultList()->setColumnWidthOf(ColumnPixelSize, 0);
    // The blanks around the name are deliberate: the proposed file name uses the trimmed name, but
    // the side file must restore the text exactly as typed.
    w->customerBox()->setCustomerText("  A-Photo ");
    w.child<QLineEdit>("noteBox")->setText("加急");
    const QDateTime scanned = w->scanTime();
    QVERIFY(scanned.isValid());
    QList<ResultRow> before;
    for (int row = 0; row < 3; ++row)
        before << w->table().row(row);
    const Totals totals = w->table().totals();
    const ColumnWidths widths = w->resultList()->columnWidths();

    const QString path = out_.filePath("A-Photo[2026-12-13_101500].vlf");
    // The save chooser takes this path as its answer.
    w.prompter->fileAnswers.enqueue(path);
    w.choose("saveButton", "保存清单");
    QVERIFY(QFile::exists(path));
    // The last message is the success note, so the save did not stop at a question.
    QVERIFY(w.prompter->shown.last().endsWith("清单已经保存成功！如果要重新打开清单，请选择【导入清单】。"));
    // The proposed name is the trimmed customer and the time, in the
    // documents folder.
    QVERIFY(w.prompter->shown.at(w.prompter->shown.size() - 2)
                .startsWith("保存清单|" + user_->documents() + "/A-Photo["));

    // Every value below is changed after clearing, so the import has to bring back each one
    // itself.
    w->actions().clearTable->trigger();
    // Clearing the table also clears the scan time.
    QVERIFY(!w->scanTime().isValid());
    w.child<QLineEdit>("unitPriceBox")->setText("1");
    w->resultList()->setColumnWidthOf(ColumnPixelSize, 90);
    w->customerBox()->setCustomerText("someone else");
    w.child<QLineEdit>("noteBox")->setText("another job's note");

    // No yes/no answer is queued: the table is empty now, so no question about replacing rows is
    // expected.
    w.prompter->fileAnswers.enqueue(path);
    w.choose("saveButton", "导入清单");
    QCOMPARE(w->table().rowCount(), 3);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(w->table().row(row), before[row]);
    QCOMPARE(w->table().totals(), totals);
    // The window's totals display shows the file count, area and amount joined by bars, and must
    // match the table's totals.
    QCOMPARE(w.totals(), totals.files + "|" + totals.area + "|" + totals.amount);
    QCOMPARE(w->resultList()->columnWidths(), widths);
    QVERIFY(w->resultList()->isColumnHidden(ColumnPixelSize));
    QCOMPARE(w.child<QLineEdit>("unitPriceBox")->text(), QStringLiteral("35.5"));
    // The side file saved with the list brings back what the boxes held.
    QCOMPARE(w->customerBox()->customerText(), QStringLiteral("  A-Photo "));
    QCOMPARE(w.child<QLineEdit>("noteBox")->text(), QStringLiteral("加急"));
    // The scan time comes back from the side file as it was, not from the file's modification
    // time.
    QCOMPARE(w->scanTime(), scanned);
}

// A list without a side file (saved elsewhere, or by an older version)
// brings the customer its name carries and no note: the note of the job on
// screen belongs to another customer. Its scan time is the file's.
void QuoteCommandsTest::importWithoutSideFile()
{
    Window w;
    scanThree(w);
    // A one-row table written straight to disk, without the window, so no side file is written
    // beside it.
    ResultTable other{Settings()};
    other.appendRow(QStringLiteral("1"));
    const QString path = out_.filePath("王记[2026-12-13_101500].vlf");
    // SaveListFile's result tests false when the write succeeds.
    QVERIFY(!SaveListFile(path, other, DefaultColumnWidths(), QStringLiteral("33"), Totals{"1", "0", "0"}));
    w.child<QLineEdit>("noteBox")->setText("another job's note");
    w.prompter->fileAnswers.enqueue(path);
    // Yes to the question about replacing the three scanned rows.
    w.prompter->yesNoAnswers.enqueue(true);
    w.choose("saveButton", "导入清单");
    QCOMPARE(w->table().rowCount(), 1);
    // The customer is the part of the file name before the bracket.
    QCOMPARE(w->customerBox()->customerText(), QStringLiteral("王记"));
    QCOMPARE(w.child<QLineEdit>("noteBox")->text(), QString());
    QCOMPARE(w->scanTime(), QFileInfo(path).lastModified());
}

// A side file that cannot be written leaves the list saved, and the
// message says what was not.
void QuoteCommandsTest::saveWithoutSideFileSaysSo()
{
    Window w;
    scanThree(w);
    w->customerBox()->setCustomerText("A");
    const QString path = out_.filePath("A.vlf");
    // A folder at the side file's path, so the side file cannot be written as a file while the
    // list itself still can.
    QVERIFY(QDir().mkpath(JobSideFilePath(path)));
    w.prompter->fileAnswers.enqueue(path);
    w.choose("saveButton", "保存清单");
    // All three rows reached the list file even though its side file failed.
    QCOMPARE(ReadListFile(path).list->rows.size(), size_t(3));
    const QString told = w.prompter->shown.last();
    QVERIFY2(told.startsWith("提示|清单已经保存成功，但客户名称和备注未能保存：\n") &&
                 told.contains(JobSideFilePath(path)),
             qPrintable(told));
}

// Every save chooser adds its kind's extension to a name typed without one,
// before anything is asked about the file.
void QuoteCommandsTest::choosersAddTheExtension_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("list") << "saveButton"
                          << "保存清单"
                          << "vlf";
    QTest::newRow("text") << "exportButton"
                          << "导出数据为txt文件"
                          << "txt";
    QTest::newRow("workbook") << "exportButton"
                              << "导出数据为Excel文件"
                              << "xlsx";
}

void QuoteCommandsTest::choosersAddTheExtension()
{
    QFETCH(QString, button);
    QFETCH(QString, item);
    QFETCH(QString, suffix);
    Window w;
    scanThree(w);
    w->customerBox()->setCustomerText("A");
    // The name is typed without any extension.
    w.prompter->fileAnswers.enqueue(out_.filePath("job1"));
    // The list save asks no such question, so in the list row this answer is left unused.
    w.prompter->yesNoAnswers.enqueue(false); // do not open an export
    w.choose(button.toLatin1().constData(), item);
    // lastDefaultSuffix holds the suffix the chooser was last given.
    QCOMPARE(w.prompter->lastDefaultSuffix, suffix);
    QVERIFY(QFileInfo(out_.filePath("job1." + suffix)).size() > 0);
    // Nothing was written under the bare name.
    QVERIFY(!QFile::exists(out_.filePath("job1")));
}

void QuoteCommandsTest::saveRefusals_data()
{
    QTest::addColumn<bool>("rows");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("expectedLast");
    QTest::newRow("nothing to save") << false << "A"
                                     << "提示|没有需要保存的数据！";
    QTest::newRow("no customer, declined") << true << "   "
                                           << "确认|未设置客户名，是否以没有客户名保存当前清单？";
}

void QuoteCommandsTest::saveRefusals()
{
    QFETCH(bool, rows);
    QFETCH(QString, customer);
    QFETCH(QString, expectedLast);
    Window w;
    if (rows)
        scanThree(w);
    w->customerBox()->setCustomerText(customer);
    // No is the answer to the confirmation about saving without a customer.
    w.prompter->yesNoAnswers.enqueue(false);
    w.prompter->fileAnswers.enqueue(out_.filePath("never.vlf"));
    // Only the messages of this command are kept, so the comparison below sees exactly one.
    w.prompter->shown.clear();
    w.choose("saveButton", "保存清单");
    // A single text, with no chooser entry after it, shows that the command stopped before any
    // file was chosen.
    QCOMPARE(w.prompter->shown, QStringList{expectedLast});
    QVERIFY(!QFile::exists(out_.filePath("never.vlf")));
}

void QuoteCommandsTest::saveAddsTheExtension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    // The rows show that the check is case-sensitive: job.VLF gets .vlf added, job.vlf.bak is
    // written as it is, and job gets .vlf.
    QTest::newRow("upper-case extension is not ours") << "job.VLF"
                                                      << "job.VLF.vlf";
    QTest::newRow(".vlf inside the name") << "job.vlf.bak"
                                          << "job.vlf.bak";
    QTest::newRow("no extension") << "job"
                                  << "job.vlf";
}

void QuoteCommandsTest::saveAddsTheExtension()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    Window w;
    scanThree(w);
    w->customerBox()->setCustomerText("A");
    QTemporaryDir dir;
    w.prompter->fileAnswers.enqueue(dir.filePath(chosen));
    w.choose("saveButton", "保存清单");
    QVERIFY(QFile::exists(dir.filePath(written)));

    // Saving again over it asks first; No leaves the file as it was.
    const QByteArray first = FileBytes(dir.filePath(written));
    // The table is changed so that a second save would write different bytes from the first file.
    w->actions().deleteRows->trigger();
    w->table().setCell(0, ColumnFileName, "changed.png");
    w.prompter->fileAnswers.enqueue(dir.filePath(chosen));
    // No to the overwrite question.
    w.prompter->yesNoAnswers.enqueue(false);
    w.choose("saveButton", "保存清单");
    QCOMPARE(w.prompter->shown.last(), "文件覆盖询问|" + dir.filePath(written) + " 已经存在，要替换它吗？");
    // The file keeps the bytes of the first save.
    QCOMPARE(FileBytes(dir.filePath(written)), first);
}

void QuoteCommandsTest::unreadableImportChangesNothing()
{
    Window w;
    scanThree(w);
    const ResultRow first = w->table().row(0);
    // A folder where the list should be: it cannot be read as a file.
    QTemporaryDir dir;
    w.prompter->fileAnswers.enqueue(dir.path());
    // Yes is queued in case the replace question comes first, so only the failed read can keep the
    // rows.
    w.prompter->yesNoAnswers.enqueue(true);
    w.choose("saveButton", "导入清单");
    // The failure is shown as an error message that names the path.
    QVERIFY(w.prompter->shown.last().startsWith("error:提示|"));
    QVERIFY(w.prompter->shown.last().contains(dir.path()));
    QCOMPARE(w->table().rowCount(), 3);
    QCOMPARE(w->table().row(0), first);
}

void QuoteCommandsTest::declinedImportChangesNothing()
{
    Window w;
    scanThree(w);
    // A small list file, with CRLF line ends, that could be imported if the answer were yes.
    const QString path = WriteBytes(out_.filePath("other.vlf"), "9\r\n1\r\n0.1\r\n9\r\n");
    w.prompter->fileAnswers.enqueue(path);
    // No to the question about replacing the rows already on screen.
    w.prompter->yesNoAnswers.enqueue(false);
    w.choose("saveButton", "导入清单");
    QCOMPARE(w.prompter->shown.last(),
             "提示|当前清单中已有数据，导入新清单将会清空已有的数据，是否继续导入?");
    QCOMPARE(w->table().rowCount(), 3);
}

void QuoteCommandsTest::textExportNamesTheCustomer()
{
    Window w;
    scanThree(w);
    w->customerBox()->setCustomerText("王先生");
    w->resultList()->setColumnWidthOf(ColumnFolderPath, 0);
    const QString path = out_.filePath("quote.txt");
    w.prompter->fileAnswers.enqueue(path);
    // No to the offer to open the exported file.
    w.prompter->yesNoAnswers.enqueue(false); // do not open it
    w.choose("exportButton", "导出数据为txt文件");
    const QByteArray raw = FileBytes(path);
    // The raw bytes are compared, so both the customer line and its encoding are fixed, ending
    // with a blank line in CRLF.
    QVERIFY(raw.startsWith(
        QByteArray("\xbf\xcd\xbb\xa7\xc3\xfb\xb3\xc6\xa3\xba\xcd\xf5\xcf\xc8\xc9\xfa\r\n\r\n")));
    QVERIFY(!raw.contains(photos_.filePath("job").toUtf8()));
    QCOMPARE(w.prompter->shown.last(), QStringLiteral("提示|导出成功，是否现在查看导出内容？"));
}

void QuoteCommandsTest::workbookExport()
{
    // The workbook is a zip archive, so the unzip tool is needed to read back the sheet.
    if (QStandardPaths::findExecutable("unzip").isEmpty())
        QSKIP("unzip (scripts/setup) reads the workbook back");
    Window w;
    scanThree(w);
    const QString path = out_.filePath("quote.xlsx");
    w.prompter->fileAnswers.enqueue(path);
    w.prompter->yesNoAnswers.enqueue(false);
    w.choose("exportButton", "导出数据为Excel文件");
    QCOMPARE(w.prompter->shown.last(), QStringLiteral("提示|数据已成功导出到Excel表格中！是否现在查看?"));
    const QByteArray sheet = Unzip(path, "xl/worksheets/sheet1.xml");
    // Three list rows after the headings, then the totals row.
    QVERIFY(sheet.contains("<row r=\"5\""));
    QVERIFY(!sheet.contains("<row r=\"6\""));
}

void QuoteCommandsTest::failedExportsSaySo_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("item");
    QTest::newRow("list") << "saveButton"
                          << "保存清单";
    QTest::newRow("text") << "exportButton"
                          << "导出数据为txt文件";
    QTest::newRow("workbook") << "exportButton"
                              << "导出数据为Excel文件";
}

void QuoteCommandsTest::failedExportsSaySo()
{
    QFETCH(QString, button);
    QFETCH(QString, item);
    Window w;
    scanThree(w);
    w->customerBox()->setCustomerText("A");
    // The parent folder does not exist, so any write fails; the name has no extension, so each
    // command adds its own.
    const QString path = out_.filePath("missing-folder/quote");
    w.prompter->fileAnswers.enqueue(path);
    // Earlier messages are dropped, so the checks below see only this command's messages.
    w.prompter->shown.clear();
    w.choose(button.toLatin1().constData(), item);
    QVERIFY(!w.prompter->shown.isEmpty());
    QVERIFY2(w.prompter->shown.last().startsWith("error:提示|"), qPrintable(w.prompter->shown.last()));
    QVERIFY(w.prompter->shown.last().contains(out_.filePath("missing-folder")));
    // No message reports success, not even one shown before the error.
    QVERIFY(!w.prompter->shown.join('\n').contains("成功"));
}

void QuoteCommandsTest::fullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    QTest::newRow("list") << "saveList"
                          << "job.vlf";
    QTest::newRow("text") << "exportText"
                          << "quote.txt";
    QTest::newRow("workbook") << "exportExcel"
                              << "quote.xlsx";
}

void QuoteCommandsTest::fullDiskKeepsTheOldFile()
{
    QFETCH(QString, command);
    QFETCH(QString, name);
    Window w;
    // The action is looked up before the child runs; the child then triggers it on its own copy of
    // the window.
    QAction *action = CommandNamed(w->actions(), command);
    scanThree(w);
    w->customerBox()->setCustomerText("A");
    QTemporaryDir dir;
    // 16 bytes, below the 100-byte limit, so the old file is complete when the export begins.
    const QByteArray old = "an older quote\r\n";
    const QString path = WriteBytes(dir.filePath(name), old);
    w.prompter->fileAnswers.enqueue(path);
    // Yes to the overwrite question.
    w.prompter->yesNoAnswers.enqueue(true); // replace the list that is there
    w.prompter->shown.clear();

    // The command runs in a child whose files cannot grow past 100 bytes,
    // as on a full disk; it hands back what the operator was shown.
    const ChildResult child = RunWithFileSizeLimit(100, [&] {
        action->trigger();
        // The prompter's texts are packed into the output, since the child's changes do not reach
        // this process.
        return test::PackTexts(w.prompter->shown);
    });
    // The child ended without being cut short, so its output is complete.
    QVERIFY(child.finished);
    const QStringList shown = UnpackTexts(child.output);
    QVERIFY(!shown.isEmpty());
    QVERIFY2(shown.last().startsWith("error:提示|"), qPrintable(shown.join('\n')));
    QVERIFY2(shown.last().contains(path), qPrintable(shown.last()));
    QVERIFY(!shown.join('\n').contains("成功"));
    // The failed write left the earlier file byte for byte as it was.
    QCOMPARE(FileBytes(path), old);
    // No temporary or partial file is left behind; hidden and system files are listed too, so
    // leftovers with a leading dot still count.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{name});
}

void QuoteCommandsTest::pickingACustomerPricesAllRows()
{
    // The customer file holds name and price lines in pairs, with CRLF line ends.
    WriteBytes(home_->file("CustomInfo.dat"), "A-Photo\r\n30.00\r\nB\r\n12\r\n");
    Window w;
    scanThree(w);
    CustomerBox *box = w->customerBox();
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    // After the stored customers comes the item for adding a new customer.
    QCOMPARE(items, (QStringList{"A-Photo", "B", "添加新客户..."}));
    // No customer is chosen when the window opens.
    QCOMPARE(box->currentIndex(), -1);

    // Chosen from the open list, which opens on its first item.
    box->showPopup();
    // One step down from the first item lands on B.
    QTest::keyClick(box->view(), Qt::Key_Down);
    QTest::keyClick(box->view(), Qt::Key_Return);
    QCOMPARE(box->customerText(), QStringLiteral("B"));
    // The price is copied as stored, so 12 stays 12, both in the box and in each row.
    QCOMPARE(w.child<QLineEdit>("unitPriceBox")->text(), QStringLiteral("12"));
    for (int row = 0; row < 3; ++row)
        QCOMPARE(w->table().cell(row, ColumnUnitPrice), QStringLiteral("12"));
}

void QuoteCommandsTest::addCustomerItemOpensTheDialog()
{
    Window w;
    bool opened = false;
    // A zero-delay timer runs inside the event loop of the modal dialog, because the key click
    // below does not return while the dialog is open.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<CustomerDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        opened = true;
        dialog->findChild<QLineEdit *>("nameBox")->setText("新客户");
        dialog->findChild<QLineEdit *>("priceBox")->setText("25");
        dialog->add();
        dialog->reject(); // Escape: still stored
    });
    CustomerBox *box = w->customerBox();
    box->setCustomerText("王先生");
    box->showPopup();
    // The fresh data home has no customers, so the add-customer item is the only one.
    QTest::keyClick(box->view(), Qt::Key_Return); // the only item
    QVERIFY(opened);
    // The new customer is now the first item.
    QCOMPARE(box->itemText(0), QStringLiteral("新客户"));
    // The customer of the quote is still the one typed before.
    QCOMPARE(box->customerText(), QStringLiteral("王先生"));
    // The price entered as 25 is stored with two decimals.
    QCOMPARE(CustomerStore().findPrice("新客户").value_or(QString()), QStringLiteral("25.00"));
}

void QuoteCommandsTest::choosersOpenWhereTheLastFileWasChosen_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("shared"); // the second opens where a file was chosen for the first
    QTest::newRow("list saved, then imported") << "saveList"
                                               << "importList" << true;
    QTest::newRow("list imported, then saved") << "importList"
                                               << "saveList" << true;
    QTest::newRow("text, then workbook") << "exportText"
                                         << "exportExcel" << false;
    QTest::newRow("workbook, then text") << "exportExcel"
                                         << "exportText" << false;
    QTest::newRow("list, then text") << "saveList"
                                     << "exportText" << false;
    QTest::newRow("workbook, then list imported") << "exportExcel"
                                                  << "importList" << false;
}

// A chooser first opens in the documents folder, then in the folder of the
// file last chosen for its kind, even when nothing came of that file (the
// import is declined here). A cancelled chooser changes nothing.
void QuoteCommandsTest::choosersOpenWhereTheLastFileWasChosen()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, shared);
    Window w;
    scanThree(w);
    w->customerBox()->setCustomerText("A");
    const QString documents = user_->documents();
    // A nested folder with a non-ASCII name, created so the chooser can open in it later.
    const QString picked = out_.filePath("报价/第一次");
    QVERIFY(QDir().mkpath(picked));
    // The folders the choosers of one command opened in; an empty answer cancels.
    const auto run = [&](const QString &command, const QString &answer) {
        // Only the folders recorded during this one command are returned.
        w.prompter->chooserFolders.clear();
        w.prompter->fileAnswers.enqueue(answer);
        CommandNamed(w->actions(), command)->trigger();
        return w.prompter->chooserFolders;
    };
    // Trace: the first chooser opens in the documents folder, and cancelling it remembers nothing.
    QCOMPARE(run(first, QString()), QStringList{documents});
    // The chooser still opens in the documents folder, but the answer sets picked as the folder
    // for this kind.
    QCOMPARE(run(first, picked + "/chosen"), QStringList{documents});
    // The next time it opens in picked, even if the chosen file had no result.
    QCOMPARE(run(first, QString()), QStringList{picked});
    // The second command opens in picked only if it shares the first command's memory; otherwise
    // it opens in the documents folder.
    QCOMPARE(run(second, QString()), QStringList{shared ? picked : documents});
    // Cancelling the second command left the first command's folder as it was.
    QCOMPARE(run(first, QString()), QStringList{picked});
}

QTEST_MAIN(QuoteCommandsTest)
#include "tst_quote_commands.moc"
