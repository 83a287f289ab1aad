/*
 * Checks, through a real main window with scripted prompter answers, three things: the list
 * written to the data home when the window closes, restoring that list, and a path handed over at
 * start. init gives each test a fresh ScopedDataHome, so lastList() points into an empty folder
 * unless the test writes it. fill puts a window into a state with rows, a price, a customer and a
 * hidden column. rows copies the table out so that two windows can be compared. A kept list is
 * carried across by closing one window and opening another in the same home, and prompts are read
 * back from the strings recorded in prompter->shown.
 */
#include "gui/customer_box.h"
#include "gui/result_list_view.h"
#include "gui/startup_arguments.h"
#include "main_window_fixture.h"
#include "results/list_file.h"
#include "results/result_table.h"
#include "support/result_rows.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

using namespace pixtally;
using namespace pixtally::test;

// The list kept when the window closes, 恢复上次清单, and a list file given
// at start, driven through the real window with scripted answers.
class LastListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void closingKeepsTheListAsSaveWould();
    void closingWithoutRowsLeavesTheLastList_data();
    void closingWithoutRowsLeavesTheLastList();
    void restoreAsksBeforeReplacingRows_data();
    void restoreAsksBeforeReplacingRows();
    void restoreWithoutLastListChangesNothing();
    void closingWhenTheListCannotBeKept_data();
    void closingWhenTheListCannotBeKept();
    void startupArgument_data();
    void startupArgument();

private:
    // Path of the kept list inside the current data home; it follows home_, which init replaces
    // before every test.
    QString lastList() const { return home_->file(QStringLiteral("上次清单.vlf")); }
    // A window holding two priced rows, a unit price, a customer and a
    // hidden column: everything a list file keeps.
    static void fill(Window &w);
    static QList<ResultRow> rows(const Window &w);

    std::unique_ptr<ScopedDataHome> home_;
    // Folder for lists saved on purpose, kept apart from the data home so that the home's *.vlf
    // listing sees only the kept list.
    QTemporaryDir out_;
};

void LastListTest::init()
{
    // Resetting first undoes the previous home before the new one is made; a plain assignment
    // would build the new one first and destroy the old one after it.
    home_.reset();
    home_ = std::make_unique<ScopedDataHome>();
}

void LastListTest::fill(Window &w)
{
    // fill leaves two rows in the table, which later checks rely on: rowCount 2, row 0 named
    // IMG_0001.JPG and row 1 named IMG_0002.JPG.
    const QList<ResultRow> scanned = ScannedRows(QStringLiteral("IMG_0002.JPG"));
    w->table().appendRows(std::vector<ResultRow>(scanned.begin(), scanned.end()));
    // Totals are recomputed after the append so that a saved list carries totals matching its
    // rows.
    w->table().updateTotals();
    w.child<QLineEdit>("unitPriceBox")->setText(QStringLiteral("50.00"));
    w->customerBox()->setCustomerText(QStringLiteral(" 王先生 "));
    // A zero width hides the pixel-size column, so column widths become part of what must survive
    // the round trip.
    w->resultList()->setColumnWidthOf(ColumnPixelSize, 0);
}

QList<ResultRow> LastListTest::rows(const Window &w)
{
    // Copies every row so that the state can be compared after the window that held it is gone.
    QList<ResultRow> cells;
    for (int row = 0; row < w->table().rowCount(); ++row)
        cells << w->table().row(row);
    return cells;
}

void LastListTest::closingKeepsTheListAsSaveWould()
{
    QList<ResultRow> before;
    Totals totals;
    ColumnWidths widths{};
    {
        // This window lives only in the enclosing block; leaving it destroys the window before the
        // home folder is listed.
        Window w;
        fill(w);
        before = rows(w);
        totals = w->table().totals();
        widths = w->resultList()->columnWidths();
        // The same list saved by the operator, for comparison.
        const QString saved = out_.filePath(QStringLiteral("王先生[2026-01-02_030405].vlf"));
        w.prompter->fileAnswers.enqueue(saved);
        w.choose("saveButton", QStringLiteral("保存清单"));
        QVERIFY(QFile::exists(saved));

        // Cleared so that only prompts raised by close are left to check.
        w.prompter->shown.clear();
        QVERIFY(w->close());
        QVERIFY(!w->isVisible());
        QCOMPARE(w.prompter->shown, QStringList()); // closing asks nothing
        // Byte equality with an ordinary save shows that close writes the same format.
        QCOMPARE(FileBytes(lastList()), FileBytes(saved));
    }
    // Only the kept list is in the home, because the compared save went to out_; Hidden makes a
    // stray hidden list show up too.
    QCOMPARE(QDir(home_->path()).entryList({"*.vlf"}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("上次清单.vlf")});

    // A second window in the same home reads what the first one kept.
    Window w;
    w.choose("saveButton", QStringLiteral("恢复上次清单"));
    QCOMPARE(rows(w), before);
    QCOMPARE(w->table().totals(), totals);
    // The window's totals line joins files, area and amount with a bar.
    QCOMPARE(w.totals(), totals.files + "|" + totals.area + "|" + totals.amount);
    QCOMPARE(w->resultList()->columnWidths(), widths);
    QCOMPARE(w.child<QLineEdit>("unitPriceBox")->text(), QStringLiteral("50.00"));
    // The customer travels in a list's file name; this one names none.
    QCOMPARE(w->customerBox()->customerText(), QString());
}

void LastListTest::closingWithoutRowsLeavesTheLastList_data()
{
    QTest::addColumn<bool>("clearedFirst");
    QTest::newRow("never had rows") << false;
    QTest::newRow("rows cleared") << true;
}

void LastListTest::closingWithoutRowsLeavesTheLastList()
{
    QFETCH(bool, clearedFirst);
    const QByteArray job = "50.00\r\n1\r\n0.0155\r\n0.77\r\n";
    // A kept list from an earlier run, in raw bytes; closing with no rows must leave it byte for
    // byte.
    WriteBytes(lastList(), job);
    Window w;
    if (clearedFirst) {
        fill(w);
        // Filling and then clearing covers a window that had rows, while the false data row covers
        // one that never had any.
        w->runCommand(Command::ClearTable);
        QCOMPARE(w->table().rowCount(), 0);
    }
    QVERIFY(w->close());
    QCOMPARE(FileBytes(lastList()), job);
}

void LastListTest::restoreAsksBeforeReplacingRows_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes replaces the rows") << true;
    QTest::newRow("no keeps them") << false;
}

void LastListTest::restoreAsksBeforeReplacingRows()
{
    QFETCH(bool, answer);
    {
        Window kept;
        // Closing a filled window writes the kept list that the next window restores.
        fill(kept);
        QVERIFY(kept->close());
    }
    Window w;
    // One row already in the table makes restore ask before replacing it.
    w->table().appendRows({RowWith({{ColumnNumber, "1"}, {ColumnFileName, "other.jpg"}})});
    w.prompter->yesNoAnswers.enqueue(answer);
    w.choose("saveButton", QStringLiteral("恢复上次清单"));
    QCOMPARE(w.prompter->shown.last(),
             QStringLiteral("提示|当前清单中已有数据，导入新清单将会清空已有的数据，是否继续导入?"));
    // Yes gives the two kept rows; no leaves the single row added above.
    QCOMPARE(w->table().rowCount(), answer ? 2 : 1);
    QCOMPARE(w->table().cell(0, ColumnFileName), answer ? QStringLiteral("IMG_0001.JPG") : "other.jpg");
}

void LastListTest::restoreWithoutLastListChangesNothing()
{
    Window w;
    fill(w);
    const QList<ResultRow> before = rows(w);
    // The fresh home from init holds no kept list, so restore only reports that and creates no
    // file.
    w.choose("saveButton", QStringLiteral("恢复上次清单"));
    QCOMPARE(w.prompter->shown, QStringList{QStringLiteral("提示|没有可以恢复的上次清单！")});
    QCOMPARE(rows(w), before);
    QCOMPARE(w.child<QLineEdit>("unitPriceBox")->text(), QStringLiteral("50.00"));
    QVERIFY(!QFile::exists(lastList()));
}

void LastListTest::closingWhenTheListCannotBeKept_data()
{
    QTest::addColumn<bool>("closeAnyway");
    QTest::newRow("yes closes") << true;
    QTest::newRow("no stays open") << false;
}

void LastListTest::closingWhenTheListCannotBeKept()
{
    QFETCH(bool, closeAnyway);
    // A folder where the list should go: it cannot be replaced.
    QVERIFY(QDir().mkpath(lastList()));
    Window w;
    fill(w);
    w.prompter->yesNoAnswers.enqueue(closeAnyway);
    // close returns the answer to the prompt: true closes the window, false keeps it shown.
    QCOMPARE(w->close(), closeAnyway);
    QCOMPARE(w->isVisible(), !closeAnyway);
    QCOMPARE(w.prompter->shown.size(), 1);
    const QString asked = w.prompter->shown.first();
    QVERIFY2(asked.startsWith(QStringLiteral("提示|无法写入文件：") + lastList()), qPrintable(asked));
    QVERIFY(asked.endsWith(QStringLiteral("当前清单未能保存为上次清单，仍然关闭吗？"
                                          "选择“否”可以先用【保存清单】另存当前清单。")));
    QVERIFY(QFileInfo(lastList()).isDir());
    // The rows stay in the window either way; the failed write clears nothing.
    QCOMPARE(w->table().rowCount(), 2);
}

void LastListTest::startupArgument_data()
{
    QTest::addColumn<QString>("name");  // in a temporary folder
    QTest::addColumn<QString>("make");  // what is made there: list, folder, file or nothing
    QTest::addColumn<bool>("asUri");    // handed over as a file manager does
    QTest::addColumn<QString>("start"); // what the window does: import or scan

    // Going by these rows, a list is imported only for a lower-case .vlf name that is not a
    // folder, and a missing list still takes the import path and reports an error.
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

void LastListTest::startupArgument()
{
    QFETCH(QString, name);
    QFETCH(QString, make);
    QFETCH(bool, asUri);
    QFETCH(QString, start);

    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (make == QLatin1String("list")) {
        // The list is made by a real save, so its bytes are exactly what the program writes.
        Window saver;
        fill(saver);
        saver.prompter->fileAnswers.enqueue(path);
        saver.choose("saveButton", QStringLiteral("保存清单"));
        QVERIFY(QFileInfo::exists(path));
    } else if (make == QLatin1String("folder")) {
        // One picture, so scanning the folder gives exactly one row.
        MakePng(path + "/a.png", 300, 300, 100);
    } else if (make == QLatin1String("file")) {
        // List-like lines under an upper-case extension; the window scans this path instead and
        // finds no rows.
        WriteBytes(path, "50.00\r\n1\r\n");
    }

    // The URI form percent-encodes spaces, # and non-ASCII letters, as in the "my job #1.vlf" and
    // "照片 1" rows.
    const QString argument = asUri ? QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) : path;
    // The list mirrors argv, with the program name first and the path second.
    Window w(StartupPathFromArguments({QStringLiteral("pixtally"), argument}));
    if (start == QLatin1String("import") && make == QLatin1String("nothing")) {
        // The error prompt names the local path, and neither rows nor a scan log appear.
        QTRY_COMPARE(w.prompter->shown, QStringList{"error:提示|无法打开清单文件：" + path});
        QCOMPARE(w->table().rowCount(), 0);
        QCOMPARE(w->scanPage()->logText(), QString());
    } else if (start == QLatin1String("import")) {
        // QTRY polls with the event loop running, so the start action may complete after the
        // window is built.
        QTRY_COMPARE(w->table().rowCount(), 2);
        QCOMPARE(w->table().cell(1, ColumnFileName), QStringLiteral("IMG_0002.JPG"));
        QCOMPARE(w.child<QLineEdit>("unitPriceBox")->text(), QStringLiteral("50.00"));
        // The customer comes from the file name, as 导入清单 takes it.
        QCOMPARE(w->customerBox()->customerText(), CustomerFromListFileName(path));
        QCOMPARE(w.prompter->shown, QStringList());
        QCOMPARE(w->scanPage()->logText(), QString()); // nothing was scanned
    } else {
        QCOMPARE(w.child<QLineEdit>("folderBox")->text(), path);
        QTRY_VERIFY(w->scanPage()->logText().contains(path));
        // Up to 20 seconds are allowed for the scan to end before the row count is read.
        QTRY_VERIFY_WITH_TIMEOUT(!w->scanPage()->isScanning(), 20000);
        // The folder holds one picture; a plain file handed over as a path adds no rows.
        QCOMPARE(w->table().rowCount(), make == QLatin1String("folder") ? 1 : 0);
    }
}

QTEST_MAIN(LastListTest)
#include "tst_last_list.moc"
