/*
 * Drives the main window end to end through the Window fixture. Each test makes images with
 * MakePng (pixel width, height and dots per inch), scans a folder, and checks several things: the
 * result table's cells, the totals string, the log, the prompts the scripted prompter recorded,
 * and Config.dat in the data home. Totals are three '|'-separated fields: summed quantity, area
 * and amount. Tests that need only the quantity read the first field with section. Prompts are
 * recorded as title and text joined by '|', with an "error:" prefix for error prompts. Answers are
 * queued before the call that asks. Persistence is tested by letting one Window go out of scope
 * and building another that reads the same data home.
 */
#include "desktop_recorder.h"
#include "gui/controls/menu_button.h"
#include "gui/main_window.h"
#include "gui/result_list_view.h"
#include "gui/scan_page.h"
#include "gui/window_actions.h"
#include "main_window_fixture.h"
#include "results/result_columns.h"
#include "support/image_fixtures.h"
#include "support/native_names.h"
#include "support/scripted_prompter.h"
#include "support/test_support.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDialog>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace pixtally;
using namespace pixtally::test;

class MainWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void scanFillsTableLogAndStatus();
    void scanAgainAsksFirst_data();
    void scanAgainAsksFirst();
    void emptyFolderTextAsksForAFolder();
    void startupPathIsScannedOnceShown();
    void editingCommands();
    void inPlaceEditRecomputesAndEnterKeepsWindow();
    void pricingSelectedAndAllRows();
    void mergeOptionsShowChecksAndPersist();
    void unwritableSettingsToldOnce();
    void alertColourMarksLowResolutionRows();
    void columnWidthsSurviveRestart();
    void previewFollowsClickedRow();
    void droppedFolderIsScanned();
    void gbkFolderKeepsItsName_data();
    void gbkFolderKeepsItsName();
    void openingTheFileOfARow_data();
    void openingTheFileOfARow();
    void rowCommandsWaitForTheScan();
    void unitHeadingsFollowSettings();
    void aboutBoxFromHelpMenu();

private:
    // Rebuilt in init, so each test function and each data row starts with an empty data home and
    // no Config.dat of its own unless the test writes one.
    std::unique_ptr<test::ScopedDataHome> home_;
    // Made once for the whole test object and never emptied between tests, which is why every test
    // scans a subfolder with a name no other test uses.
    QTemporaryDir photos_;
};

// Qt runs this before every test function and before every row of a data-driven one.
void MainWindowTest::init()
{
    home_.reset(); // restores the environment before the next home takes over
    home_ = std::make_unique<test::ScopedDataHome>();
}

void MainWindowTest::scanFillsTableLogAndStatus()
{
    // At 300 dpi, 3000 x 2000 pixels is 10 x 6.667 inches, that is 25.40 x 16.93 cm; 0.254 m x
    // 0.1693 m gives 0.0430 m², and at the default unit price of 50 the amount is 2.15.
    const QString order = photos_.filePath("order1");
    MakePng(order + "/a.png", 3000, 2000, 300);
    // 1181 pixels at 300 dpi is 9.999 cm a side, so its area rounds to 0.0100 and its amount to
    // 0.50, bringing the totals to 0.0530 and 2.65; the nested folder is scanned too, while the
    // text file yields no row.
    MakePng(order + "/big/b.png", 1181, 1181, 300);
    test::WriteBytes(order + "/notes.txt", "not an image");

    Window w;
    QVERIFY(w.scan(order, true));
    ResultTable &table = w->table();
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(table.cell(0, ColumnFolderName), QStringLiteral("order1"));
    QCOMPARE(table.cell(0, ColumnFileName), QStringLiteral("a.png"));
    QCOMPARE(table.cell(0, ColumnWidth), QStringLiteral("25.40"));
    QCOMPARE(table.cell(0, ColumnArea), QStringLiteral("0.0430"));
    QCOMPARE(table.cell(0, ColumnAmount), QStringLiteral("2.15"));
    // A subfolder's row names it relative to the scanned folder's parent, while the path column
    // holds the full path.
    QCOMPARE(table.cell(1, ColumnFolderName), QStringLiteral("order1/big"));
    QCOMPARE(table.cell(1, ColumnFolderPath), order + "/big");
    QCOMPARE(w.totals(), QStringLiteral("2|0.0530|2.65"));
    QCOMPARE(w->statusText(), QStringLiteral("状态：就绪"));
    // The log must hold both the start message with the folder path and the end message with the
    // file count.
    const QString log = w.child<QPlainTextEdit>("logBox")->toPlainText();
    QVERIFY2(log.contains(QStringLiteral("正在扫描文件夹：%1，请稍候...").arg(order)), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("共2个文件，扫描完毕。")), qPrintable(log));
}

void MainWindowTest::scanAgainAsksFirst_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("rows");
    // With yes the same folder is scanned again and its one image is added a second time, giving
    // two rows; with no the first scan's row stays alone.
    QTest::newRow("yes scans again") << true << 2;
    QTest::newRow("no keeps the table") << false << 1;
}

void MainWindowTest::scanAgainAsksFirst()
{
    QFETCH(bool, answer);
    QFETCH(int, rows);
    const QString folder = photos_.filePath("again");
    MakePng(folder + "/a.png", 600, 400, 200);
    Window w;
    QVERIFY(w.scan(folder, false));
    // Queued before the repeated scan so the prompter can answer the question that scan asks.
    w.prompter->yesNoAnswers.enqueue(answer);
    // Its result is not checked, because a no answer cancels the scan.
    w.scan(folder, false);
    QCOMPARE(w.prompter->shown, QStringList{QStringLiteral("提示|此文件夹已经扫描过，是否继续扫描？")});
    QCOMPARE(w->table().rowCount(), rows);
    // Each row has quantity 1, so the totals' first field equals the row count.
    QCOMPARE(w.totals().section('|', 0, 0), QString::number(rows));
}

void MainWindowTest::emptyFolderTextAsksForAFolder()
{
    Window w;
    // An empty folder text is refused with a prompt before any scan starts, and the table stays
    // empty.
    QVERIFY(!w.scan(QString(), false));
    QCOMPARE(w.prompter->shown, QStringList{QStringLiteral("提示|请先输入或选择要扫描的文件夹。")});
    QCOMPARE(w->table().rowCount(), 0);
}

void MainWindowTest::startupPathIsScannedOnceShown()
{
    const QString folder = photos_.filePath("startup");
    MakePng(folder + "/x.png", 300, 300, 100);
    MakePng(folder + "/y.png", 300, 600, 100);
    // A path given to the constructor fills the folder box and is scanned after the window is
    // shown, while events run; hence the timed waits rather than direct checks.
    Window w(folder);
    QCOMPARE(w.child<QLineEdit>("folderBox")->text(), folder);
    QTRY_COMPARE_WITH_TIMEOUT(w->table().rowCount(), 2, 20000);
    QTRY_VERIFY(!w->scanPage()->isScanning());
    QCOMPARE(w.totals().section('|', 0, 0), QStringLiteral("2"));

    // Without a startup path, running pending events starts no scan.
    Window empty;
    QCoreApplication::processEvents();
    QCOMPARE(empty->table().rowCount(), 0);
    QVERIFY(!empty->scanPage()->isScanning());
}

void MainWindowTest::editingCommands()
{
    const QString folder = photos_.filePath("edit");
    MakePng(folder + "/1.png", 3000, 2000, 300);
    MakePng(folder + "/2.png", 1200, 1200, 300);
    MakePng(folder + "/3.png", 600, 600, 300);
    Window w;
    QVERIFY(w.scan(folder, false));
    QCOMPARE(w->table().rowCount(), 3);

    // Typed before the blank row is added, so the new row takes this price; the same text prices
    // the later scan below.
    w.child<QLineEdit>("unitPriceBox")->setText("40");
    QTest::mouseClick(w.child<QWidget>("blankRowButton"), Qt::LeftButton);
    QCOMPARE(w->table().rowCount(), 4);
    QCOMPARE(w->table().cell(3, ColumnNumber), QStringLiteral("4"));
    QCOMPARE(w->table().cell(3, ColumnQuantity), QStringLiteral("1"));
    QCOMPARE(w->table().cell(3, ColumnUnitPrice), QStringLiteral("40"));
    QCOMPARE(w.totals().section('|', 0, 0), QStringLiteral("3")); // a blank row waits for the next totals

    // Deleting renumbers the remaining rows; the quantity total stays 3 because it now counts
    // 1.png, 3.png and the blank row, each with quantity 1.
    w->resultList()->selectRow(1);
    QTest::mouseClick(w.child<QWidget>("deleteButton"), Qt::LeftButton);
    QCOMPARE(w->table().rowCount(), 3);
    QCOMPARE(w->table().cell(1, ColumnFileName), QStringLiteral("3.png"));
    QCOMPARE(w->table().cell(1, ColumnNumber), QStringLiteral("2"));
    QCOMPARE(w.totals().section('|', 0, 0), QStringLiteral("3"));

    // Clearing empties the table and zeroes all three totals.
    QTest::mouseClick(w.child<QWidget>("clearButton"), Qt::LeftButton);
    QCOMPARE(w->table().rowCount(), 0);
    QCOMPARE(w.totals(), QStringLiteral("0|0.0000|0.00"));

    // The next scan prices its rows with the unit price as typed.
    const QString next = photos_.filePath("edit-next");
    MakePng(next + "/4.png", 600, 600, 300);
    QVERIFY(w.scan(next, false));
    QCOMPARE(w->table().rowCount(), 1);
    QCOMPARE(w->table().cell(0, ColumnUnitPrice), QStringLiteral("40"));
}

void MainWindowTest::inPlaceEditRecomputesAndEnterKeepsWindow()
{
    const QString folder = photos_.filePath("inplace");
    MakePng(folder + "/p.png", 1200, 1800, 300); // 10.16 x 15.24 cm
    Window w;
    QVERIFY(w.scan(folder, false));
    ResultListView *list = w->resultList();

    // Opens the editor on the quantity cell without a double-click.
    list->edit(w->table().index(0, ColumnQuantity));
    auto *editor = list->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText("3");
    // Return commits: area becomes 3 x 0.1016 x 0.1524 = 0.0465 m² and amount 0.04645 x 50 = 2.32,
    // and the visibility check makes sure the key did not close the window.
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(w->table().cell(0, ColumnQuantity), QStringLiteral("3"));
    QCOMPARE(w->table().cell(0, ColumnArea), QStringLiteral("0.0465"));
    QCOMPARE(w->table().cell(0, ColumnAmount), QStringLiteral("2.32"));
    QCOMPARE(w.totals(), QStringLiteral("3|0.0465|2.32"));
    QVERIFY(w->isVisible());

    // Escape drops the typed text and leaves the window open.
    list->edit(w->table().index(0, ColumnFileName));
    editor = list->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText("changed.png");
    QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_VERIFY(!w->resultList()->isEditingCell());
    QCOMPARE(w->table().cell(0, ColumnFileName), QStringLiteral("p.png"));
    QVERIFY(w->isVisible());

    // Scrolling stores a running edit first.
    list->edit(w->table().index(0, ColumnWidth));
    editor = list->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText("20");
    // Without a range the bar is fixed at 0, so setValue would change nothing and signal nothing.
    list->horizontalScrollBar()->setRange(0, 100);
    list->horizontalScrollBar()->setValue(10);
    QCOMPARE(w->table().cell(0, ColumnWidth), QStringLiteral("20"));
    // Writing the width also fills the hidden centimetre column with the same text.
    QCOMPARE(w->table().cell(0, ColumnWidthCm), QStringLiteral("20"));

    // The mouse wheel anywhere in the window stores a running edit too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed editor goes
    // Without that deletion, findChild could still return the editor the scroll closed.
    list->edit(w->table().index(0, ColumnFolderName));
    editor = list->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText("wheeled");
    QWidget *noteBox = w.child<QLineEdit>("noteBox");
    // One notch downward (angle delta -120), sent to an unrelated field rather than to the list.
    QWheelEvent wheel(QPointF(5, 5), noteBox->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(noteBox, &wheel);
    QCOMPARE(w->table().cell(0, ColumnFolderName), QStringLiteral("wheeled"));

    // Columns that are computed cannot be edited.
    QVERIFY(!(w->table().flags(w->table().index(0, ColumnArea)) & Qt::ItemIsEditable));
}

void MainWindowTest::pricingSelectedAndAllRows()
{
    const QString folder = photos_.filePath("price");
    MakePng(folder + "/1.png", 3000, 2000, 300);
    MakePng(folder + "/2.png", 3000, 2000, 300);
    Window w;
    QVERIFY(w.scan(folder, false));
    w.child<QLineEdit>("unitPriceBox")->setText("100");
    w->resultList()->selectRow(1);
    // Only row 1 gets the typed price, and row 0 keeps the default 50.00, so the amount total is
    // 2.15 + 4.30 = 6.45.
    w.choose("applyButton", QStringLiteral("应用于选中行"));
    QCOMPARE(w->table().cell(0, ColumnUnitPrice), QStringLiteral("50.00"));
    QCOMPARE(w->table().cell(1, ColumnUnitPrice), QStringLiteral("100"));
    QCOMPARE(w->table().cell(1, ColumnAmount), QStringLiteral("4.30"));
    QCOMPARE(w.totals(), QStringLiteral("2|0.0860|6.45"));

    // A price that is not a number is kept in the cell as typed, and it prices the rows at 0.00
    // instead of being refused.
    w.child<QLineEdit>("unitPriceBox")->setText("abc");
    w.choose("applyButton", QStringLiteral("应用于所有行"));
    QCOMPARE(w->table().cell(0, ColumnUnitPrice), QStringLiteral("abc"));
    QCOMPARE(w->table().cell(0, ColumnAmount), QStringLiteral("0.00"));
    QCOMPARE(w.totals(), QStringLiteral("2|0.0860|0.00"));
}

void MainWindowTest::mergeOptionsShowChecksAndPersist()
{
    const QString folder = photos_.filePath("merge");
    MakePng(folder + "/1.png", 1200, 1800, 300);
    MakePng(folder + "/2.png", 1800, 1200, 300);
    MakePng(folder + "/3.png", 1200, 1800, 300);
    {
        Window w;
        // Check marks come back as "0" or "1" per menu item, in menu order.
        QCOMPARE(w.menuChecks("mergeButton"), (QStringList{"0", "0"}));
        w.choose("mergeButton", QStringLiteral("尺寸相同合并数量"));
        QVERIFY(w->settings().mergeSameSize);
        QCOMPARE(w.menuChecks("mergeButton"), (QStringList{"1", "0"}));
        // The choice is saved at once, before any close, as one imenucheck key per menu item.
        QFile file(home_->file("Config.dat"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY2(bytes.contains("imenucheck1=1") && bytes.contains("imenucheck2=0"), bytes.constData());

        QVERIFY(w.scan(folder, false));
        // 1200 x 1800 and 1800 x 1200 count as the same size, so all three images fold into one
        // row with quantity 3.
        QCOMPARE(w->table().rowCount(), 1);
        QCOMPARE(w->table().cell(0, ColumnQuantity), QStringLiteral("3"));
        QCOMPARE(w.totals(), QStringLiteral("3|0.0465|2.33"));

        // The two options exclude each other: choosing the second clears the first.
        w.choose("mergeButton", QStringLiteral("仅合并路同路径下的文件"));
        QCOMPARE(w.menuChecks("mergeButton"), (QStringList{"0", "1"}));
    }
    // Built after the first window is destroyed at the end of the block, so it reads only what was
    // saved.
    Window again;
    QVERIFY(!again->settings().mergeSameSize);
    QVERIFY(again->settings().mergeWithinFolder);
}

// Config.dat that cannot be written is told once, however many settings
// the operator changes; the window goes on with them.
void MainWindowTest::unwritableSettingsToldOnce()
{
    Window w;
    // A directory with the settings file's name makes every save fail; it is made after
    // construction so only the saves meet it.
    QVERIFY(QDir(home_->path()).mkdir(QStringLiteral("Config.dat")));
    w.choose("mergeButton", QStringLiteral("尺寸相同合并数量"));
    w.choose("mergeButton", QStringLiteral("仅合并路同路径下的文件"));
    // The menu still shows the last choice although neither choice was saved.
    QCOMPARE(w.menuChecks("mergeButton"), (QStringList{"0", "1"}));
    QCOMPARE(w.prompter->shown.size(), 1);
    QVERIFY2(w.prompter->shown.first().startsWith(QStringLiteral("提示|无法保存设置：") +
                                                  home_->file("Config.dat")),
             qPrintable(w.prompter->shown.first()));
    // Closing the window adds no second prompt.
    w->close();
    QCOMPARE(w.prompter->shown.size(), 1);
}

void MainWindowTest::alertColourMarksLowResolutionRows()
{
    // Written before the window is built, so the window starts with the alert colour on and a
    // threshold of 254.
    test::WriteBytes(home_->file("Config.dat"), "[Setting]\r\nblAlertColor=1\r\nAlertPix=254\r\n");
    const QString folder = photos_.filePath("alert");
    MakePng(folder + "/a72.png", 100, 100, 72);
    MakePng(folder + "/b254.png", 100, 100, 254);
    MakePng(folder + "/c300.png", 100, 100, 300);
    Window w;
    QVERIFY(w.scan(folder, false));
    const ResultTable &table = w->table();
    QCOMPARE(table.rowCount(), 3);
    // Rows follow file name order: only the 72 dpi image, below 254, is coloured, and 254 itself
    // is not.
    QCOMPARE(table.data(table.index(0, 3), Qt::BackgroundRole).value<QColor>(), QColor(255, 180, 255));
    QVERIFY(!table.data(table.index(1, 3), Qt::BackgroundRole).isValid());
    QVERIFY(!table.data(table.index(2, 3), Qt::BackgroundRole).isValid());
}

void MainWindowTest::columnWidthsSurviveRestart()
{
    {
        Window w;
        // The first window is closed normally and the second only destroyed; the third must see
        // widths from both.
        w->resultList()->horizontalHeader()->resizeSection(ColumnFileName, 321);
        w->resultList()->horizontalHeader()->resizeSection(ColumnAmount, 77);
        w->close();
    }
    {
        // Ended without a close, as when the session ends.
        Window w;
        w->resultList()->horizontalHeader()->resizeSection(ColumnHeight, 66);
    }
    Window again;
    QCOMPARE(again->resultList()->columnWidth(ColumnHeight), 66);
    QCOMPARE(again->resultList()->columnWidthOf(ColumnFileName), 321);
    QCOMPARE(again->resultList()->columnWidth(ColumnFileName), 321);
    QCOMPARE(again->resultList()->columnWidth(ColumnAmount), 77);
    // A column that was never resized keeps its default width of 50.
    QCOMPARE(again->resultList()->columnWidth(ColumnNumber), 50);
    // The centimetre column stays hidden across restarts.
    QVERIFY(again->resultList()->isColumnHidden(ColumnWidthCm));
}

void MainWindowTest::previewFollowsClickedRow()
{
    const QString folder = photos_.filePath("preview");
    MakePng(folder + "/a.png", 400, 300, 96);
    Window w;
    QVERIFY(w.scan(folder, false));
    ResultListView *list = w->resultList();
    const QRect cell = list->visualRect(w->table().index(0, ColumnFileName));
    // Clicks the centre of the file name cell so the view's own click handling picks the row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(w->previewPath(), folder + "/a.png");
    // The click records the preview path even while the preview pane is hidden.
    QVERIFY(!w.child<QWidget>("preview")->isVisible());

    w.child<QCheckBox>("previewSwitch")->setChecked(true);
    QVERIFY(w.child<QWidget>("preview")->isVisible());
    // Showing the pane makes it a sixth of the window's width, by integer division.
    QCOMPARE(w.child<QWidget>("preview")->width(), w->width() / 6);
    w.child<QCheckBox>("previewSwitch")->setChecked(false);
    // Turning the preview off also forgets the path.
    QVERIFY(w->previewPath().isEmpty());
}

void MainWindowTest::droppedFolderIsScanned()
{
    const QString folder = photos_.filePath("dropped");
    MakePng(folder + "/d.png", 200, 100, 100);
    Window w;
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(folder)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
    // Sent straight to the window, which takes the drag only for a local folder.
    QCoreApplication::sendEvent(w.window.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(w.window.get(), &drop);
    QCOMPARE(w.child<QLineEdit>("folderBox")->text(), folder);
    // The drop fills the box and starts a scan that runs on while events are processed.
    QTRY_VERIFY_WITH_TIMEOUT(!w->scanPage()->isScanning(), 20000);
    QCOMPARE(w->table().rowCount(), 1);

    // A file is not a folder to scan.
    QMimeData fileMime;
    fileMime.setUrls({QUrl::fromLocalFile(folder + "/d.png")});
    QDragEnterEvent fileEnter(QPoint(10, 10), Qt::CopyAction, &fileMime, Qt::LeftButton, {});
    // Cleared first because an event starts out accepted, so the check below would otherwise pass
    // on its own.
    fileEnter.setAccepted(false);
    QCoreApplication::sendEvent(w.window.get(), &fileEnter);
    QVERIFY(!fileEnter.isAccepted());
}

void MainWindowTest::gbkFolderKeepsItsName_data()
{
    QTest::addColumn<bool>("dropped"); // else chosen in the folder chooser
    QTest::newRow("dropped") << true;
    QTest::newRow("chosen") << false;
}

void MainWindowTest::gbkFolderKeepsItsName()
{
    QFETCH(bool, dropped);
    const GbkTree tree;
    // The tree may fail to be made on some file systems, and the test stops there.
    QVERIFY(tree.made);
    Window w;
    if (dropped) {
        QMimeData mime;
        // As a file manager writes the folder's bytes.
        mime.setUrls(
            {QUrl::fromEncoded("file://" + QUrl::toPercentEncoding(tree.root, "/") + "/%B6%A9%B5%A5")});
        // The drag must be accepted for the raw-byte URL as it is for a plain folder.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(w.window.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(w.window.get(), &drop);
    } else {
        // The chooser, like all of Qt, reads the GBK name as UTF-8.
        w.prompter->folderAnswers.enqueue(QFile::decodeName(NativePath(tree.root, kGbkOrder)));
        // Emitting linkActivated runs the same handler a click on the link would, and the queued
        // answer replies to the chooser.
        Q_EMIT w.child<QLabel>("chooseFolderLink")->linkActivated(QString());
        QVERIFY(w.scan(w.child<QLineEdit>("folderBox")->text(), false));
    }
    // Both ways must leave the same text in the box and the same file path in the scanned row.
    QCOMPARE(w.child<QLineEdit>("folderBox")->text(), tree.gbkFolder());
    QTRY_VERIFY_WITH_TIMEOUT(!w->scanPage()->isScanning(), 20000);
    QCOMPARE(w->table().rowCount(), 1);
    QCOMPARE(ImageFilePath(w->table().row(0)), tree.fileInGbkFolder());
}

void MainWindowTest::openingTheFileOfARow_data()
{
    QTest::addColumn<bool>("showFolder"); // 打开文件所在目录, else 打开文件
    QTest::addColumn<bool>("removed");    // the file is gone when the row is opened
    QTest::addColumn<QByteArray>("url");  // after the tree's own, percent-encoded; empty: none
    // The expected URL carries the file name's bytes percent-encoded as they are on disk.
    QTest::newRow("open a gbk name") << false << false << QByteArray("/%B2%E2%CA%D4.jpg");
    QTest::newRow("open a gone file") << false << true << QByteArray();
    QTest::newRow("show a gone file") << true << true << QByteArray();
}

void MainWindowTest::openingTheFileOfARow()
{
    QFETCH(bool, showFolder);
    QFETCH(bool, removed);
    QFETCH(QByteArray, url);
    ByteNamedTemporaryDir dir;
    const QString folder = dir.filePath("open");
    QVERIFY(QDir().mkpath(folder));
    // The file is created through its native byte path rather than through a QString name.
    const QByteArray native = NativePath(folder, kGbkTest + ".jpg");
    QVERIFY(WriteNativeFile(native, JpegBytes(JpegFixture())));
    Window w;
    QVERIFY(w.scan(folder, false));
    QCOMPARE(w->table().rowCount(), 1);
    if (removed)
        QCOMPARE(::unlink(native.constData()), 0);

    // Made just before the action, so only this open request is recorded.
    DesktopRecorder desktop;
    w->resultList()->selectRow(0);
    (showFolder ? w->actions().openFileFolder : w->actions().openFile)->trigger();
    // A gone file gives the same error prompt, with the decoded file name, whichever action ran,
    // and nothing is handed to the desktop.
    if (url.isEmpty()) {
        QVERIFY(desktop.opened.isEmpty());
        QCOMPARE(w.prompter->shown, QStringList{QStringLiteral("error:提示|无法打开文件：") + folder +
                                                QStringLiteral("/测试.jpg")});
    } else {
        // One URL is opened, built from the folder's path and the file's own bytes, and no prompt
        // is shown.
        QCOMPARE(desktop.opened, QList<QByteArray>{"file://" + QUrl::toPercentEncoding(folder, "/") + url});
        QVERIFY(w.prompter->shown.isEmpty());
    }
}

void MainWindowTest::rowCommandsWaitForTheScan()
{
    const QString folder = photos_.filePath("busy");
    MakePng(folder + "/a.png", 100, 100, 100);
    Window w;
    QList<bool> enabledWhileScanning;
    // Runs when scanning starts, the only time the disabled state can be seen, since the scan has
    // ended by the time w.scan returns.
    connect(w->scanPage(), &ScanPage::scanningChanged, this, [&](bool scanning) {
        if (scanning) {
            for (const char *name : {"deleteButton", "clearButton", "blankRowButton", "applyButton"})
                enabledWhileScanning << w.child<QWidget>(name)->isEnabled();
            // Editing counts as enabled whenever any edit trigger is set.
            enabledWhileScanning << (w->resultList()->editTriggers() != QAbstractItemView::NoEditTriggers);
        }
    });
    QVERIFY(w.scan(folder, false));
    // All four buttons and cell editing were off while the scan ran.
    QCOMPARE(enabledWhileScanning, (QList<bool>{false, false, false, false, false}));
    QVERIFY(w.child<QWidget>("clearButton")->isEnabled());
    // After the scan, clearing is back, but deleting still needs a selected row.
    QVERIFY(!w.child<QWidget>("deleteButton")->isEnabled()); // nothing selected
    w->resultList()->selectRow(0);
    QVERIFY(w.child<QWidget>("deleteButton")->isEnabled());
    QCOMPARE(w->resultList()->editTriggers(),
             QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
}

void MainWindowTest::unitHeadingsFollowSettings()
{
    // "米(m)" as an older installation wrote it, in GBK.
    test::WriteBytes(home_->file("Config.dat"), "[Setting]\r\ndw=\xC3\xD7(m)\r\nblPixWH=0\r\n");
    // blPixWH=0 hides the pixel size column, and the unit read from the older encoding heads both
    // the width and height columns.
    Window w;
    QCOMPARE(w->table().headerData(ColumnWidth, Qt::Horizontal).toString(), QStringLiteral("宽(m)"));
    QCOMPARE(w->table().headerData(ColumnHeight, Qt::Horizontal).toString(), QStringLiteral("高(m)"));
    QVERIFY(w->resultList()->isColumnHidden(ColumnPixelSize));
}

void MainWindowTest::aboutBoxFromHelpMenu()
{
    Window w;
    w.choose("helpButton", QStringLiteral("关于"));
    auto *about = w.child<QDialog>("aboutDialog");
    QVERIFY(about);
    QVERIFY(about->isVisible());
    QCOMPARE(about->windowTitle(), QStringLiteral("关于"));
    QVERIFY(about->findChild<QLabel *>() != nullptr);
    // Closing the dialog so it does not outlive the test.
    about->accept();
}

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
