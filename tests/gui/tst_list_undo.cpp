/*
 * Drives the main window through operator actions and checks the list history: each step is
 * recorded once, is named in the undo and redo actions, and is taken back or done again to the
 * exact prior state. WindowSnapshot turns everything a step may change into one byte string, so
 * before and after can be compared exactly. Folders makes the pictures and the list file the steps
 * work on. EditCell, Key and WithSettingsDialog act as the operator does, through the cell editor,
 * the keyboard and the settings dialog. Most tests scan a folder, take a snapshot, act, take
 * another snapshot, then undo and redo by key or action and compare.
 */
#include "gui/customer_box.h"
#include "gui/list_history.h"
#include "gui/main_window.h"
#include "gui/result_list_view.h"
#include "gui/thumbnail_page.h"
#include "gui/window_actions.h"
#include "main_window_fixture.h"
#include "results/list_file.h"
#include "support/test_support.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QtTest>

#include <functional>

using namespace pixtally;
using namespace pixtally::test;

namespace {

// Everything a step may change, as one text: the list as 保存清单 writes
// it (cells, order, unit price, totals), the alert marks, the boxes, the
// scan time and the unit and decimals.
QByteArray WindowSnapshot(Window &w)
{
    // A row counts as marked when its row colour is valid; marks lists the row numbers, so one
    // marked third row gives "2,".
    ResultTable &table = w->table();
    QByteArray marks;
    for (int row = 0; row < table.rowCount(); ++row) {
        if (table.rowColour(row).isValid())
            marks += QByteArray::number(row) + ',';
    }
    const Settings &s = w->settings();
    // The list bytes come from the same encoder that saving uses, and the other state is appended
    // with labels so that a difference anywhere shows in the comparison.
    return EncodeListFile(table, w->resultList()->columnWidths(), w->unitPriceText(), table.totals()) +
           "|marks " + marks + "|customer " + w->customerBox()->customerText().toUtf8() + "|note " +
           w.child<QLineEdit>("noteBox")->text().toUtf8() + "|unit " + QByteArray::number(int(s.lengthUnit)) +
           ' ' + QByteArray::number(s.areaDecimals) + ' ' + QByteArray::number(s.amountDecimals) +
           "|heading " + table.columnHeading(ColumnWidth).toUtf8() + "|scanned " +
           w->scanTime().toString(Qt::ISODateWithMs).toUtf8();
}

// Types `text` into a cell as the operator does.
void EditCell(Window &w, int row, int column, const QString &text)
{
    ResultListView *list = w->resultList();
    // edit opens the inline editor, and the QLineEdit found in the viewport is that editor.
    list->edit(w->table().index(row, column));
    auto *editor = list->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(text);
    // Return commits the text as typing does; the wait lets the editor close and the change reach
    // the history before the caller takes a snapshot.
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!list->isEditingCell());
}

// A key as the operator presses it: into the window in front, at its focus.
void Key(Window &w, QKeyCombination key)
{
    // The offscreen platform does not hand activation back when a popup
    // menu closes.
    QApplication::setActiveWindow(w.window.get());
    // Waiting for activation makes sure the key goes to this window rather than being dropped.
    QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
    // A closed popup menu leaves no focus on the offscreen platform.
    if (!QApplication::focusWidget())
        w->resultList()->setFocus();
    // The key goes to whatever has focus, so a focused text box gets its own undo and the focused
    // list gets the list history's undo.
    QWidget *target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, key.key(), key.keyboardModifiers());
}

// Temporary pictures and a list file for the undo tests; one instance lives for one test.
struct Folders
{
    // dir must stay the first member, because the paths below are built from it in declaration
    // order.
    QTemporaryDir dir;
    QString first = dir.filePath("first");
    QString second = dir.filePath("second");
    QString list = dir.filePath("job[2026-01-02_030405].vlf");

    Folders()
    {
        // Sizes that repeat, so a merge folds some; 72 ppi rows are marked.
        MakePng(first + "/1.png", 1200, 1800, 300);
        MakePng(first + "/2.png", 1800, 1200, 300);
        MakePng(first + "/3.png", 600, 600, 72);
        MakePng(first + "/4.png", 3000, 2000, 300);
        MakePng(second + "/5.png", 1200, 1800, 300);
        MakePng(second + "/6.png", 800, 800, 72);
        // The list to import holds one row, numbered 7 and named imported.png, with a unit price
        // of 33 and its own totals.
        ResultTable other{Settings()};
        other.appendRow(QStringLiteral("7"));
        other.setCell(0, ColumnFileName, QStringLiteral("imported.png"));
        // The check passes only when SaveListFile returns a value that tests false.
        QVERIFY(!SaveListFile(list, other, DefaultColumnWidths(), QStringLiteral("33"),
                              Totals{"1", "2.0000", "3.00"}));
    }
};

using Operation = std::function<void(Window &, Folders &)>;

// Runs `chosen` on the settings dialog once it is open, then closes it.
void WithSettingsDialog(Window &w, const std::function<void(QDialog &)> &chosen)
{
    // The timer is queued before the action fires, so it is already pending when the dialog opens;
    // chosen is copied into the lambda.
    QTimer::singleShot(0, [&w, chosen] {
        auto *dialog = w->findChild<QDialog *>(QStringLiteral("settingsDialog"));
        QVERIFY(dialog);
        chosen(*dialog);
        // accept closes the dialog with an accepted result, so its choices take effect.
        dialog->accept();
    });
    w->actions().settings->trigger();
}

void ChooseUnit(QDialog &dialog, const char *box, int index)
{
    auto *combo = dialog.findChild<QComboBox *>(QLatin1String(box));
    QVERIFY(combo);
    combo->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so the
    // signal is emitted here to act as the operator's pick.
    Q_EMIT combo->activated(index);
}

} // namespace

// Lets Operation be stored in a QTest data column.
Q_DECLARE_METATYPE(Operation)

class ListUndoTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        home_.reset(); // the old one puts back the variable it found
        home_ = std::make_unique<ScopedDataHome>();
    }
    void everyStepUndoneAndRedone_data();
    void everyStepUndoneAndRedone();
    void keysInsideTextBoxesUndoTyping();
    void menuOffersUndoOnEmptySpaceAndDisablesWhenNothingLeft();
    void scanBlocksUndo();
    void stoppedScanIsOneStep();
    void savingKeepsTheHistory();
    void settingsChosenAgain_data();
    void settingsChosenAgain();
    void marksFollowTheAlertSettingAfterUndo();
    void oldestStepsGoPastTheMemoryLimit();

private:
    std::unique_ptr<ScopedDataHome> home_;
};

void ListUndoTest::everyStepUndoneAndRedone_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<Operation>("prepare"); // what the operator did before, not part of the step
    QTest::addColumn<Operation>("operation");
    // A prepare that does nothing, for steps that need no set-up.
    const Operation nothing = [](Window &, Folders &) {};
    // The price is typed before the snapshot, so only applying it counts as the step.
    const Operation typePrice = [](Window &w, Folders &) {
        w.child<QLineEdit>("unitPriceBox")->setText("80");
    };

    QTest::newRow("scan and its merge")
        << QStringLiteral("扫描") << nothing << Operation([](Window &w, Folders &f) {
               // Merge is chosen first and the second folder scanned after it; together they must
               // make a single 扫描 step.
               w.choose("mergeButton", QStringLiteral("尺寸相同合并数量"));
               QVERIFY(w.scan(f.second, false));
           });
    QTest::newRow("scan declined, merge alone")
        << QStringLiteral("扫描") << nothing << Operation([](Window &w, Folders &f) {
               w.choose("mergeButton", QStringLiteral("尺寸相同合并数量"));
               // The prompt the scan raises is answered no, so the merge alone is the 扫描 step, and
               // the scan's result is not checked.
               w.prompter->yesNoAnswers.enqueue(false);
               w.scan(f.first, false);
           });
    QTest::newRow("blank row") << QStringLiteral("添加空行") << nothing
                               << Operation([](Window &w, Folders &) {
                                      QTest::mouseClick(w.child<QWidget>("blankRowButton"), Qt::LeftButton);
                                  });
    QTest::newRow("delete") << QStringLiteral("删除") << nothing << Operation([](Window &w, Folders &) {
        // Row 1 of the four scanned rows is deleted.
        w->resultList()->selectRow(1);
        QTest::mouseClick(w.child<QWidget>("deleteButton"), Qt::LeftButton);
    });
    QTest::newRow("clear") << QStringLiteral("清空") << nothing << Operation([](Window &w, Folders &) {
        QTest::mouseClick(w.child<QWidget>("clearButton"), Qt::LeftButton);
    });
    QTest::newRow("cell edit") << QStringLiteral("修改") << nothing << Operation([](Window &w, Folders &) {
        // Row 2's quantity is set by typing through the editor.
        EditCell(w, 2, ColumnQuantity, "5");
    });
    QTest::newRow("price selected rows")
        << QStringLiteral("应用单价") << typePrice << Operation([](Window &w, Folders &) {
               w->resultList()->selectRow(0);
               w.choose("applyButton", QStringLiteral("应用于选中行"));
           });
    QTest::newRow("price all rows") << QStringLiteral("应用单价") << typePrice
                                    << Operation([](Window &w, Folders &) {
                                           w.choose("applyButton", QStringLiteral("应用于所有行"));
                                       });
    QTest::newRow("unit changed in settings")
        << QStringLiteral("更改设置") << nothing << Operation([](Window &w, Folders &) {
               WithSettingsDialog(w, [](QDialog &dialog) {
                   ChooseUnit(dialog, "unitBox", 2);
                   ChooseUnit(dialog, "areaDecimalsBox", 6);
               });
           });
    QTest::newRow("import a list") << QStringLiteral("导入清单") << Operation([](Window &w, Folders &) {
        // A customer typed before the import is part of the before snapshot, so undo must give it
        // back.
        w.child<QComboBox>("customerBox")->setEditText("B-Studio");
    }) << Operation([](Window &w, Folders &f) {
        w.prompter->fileAnswers.enqueue(f.list);
        // Yes answers the question about replacing the rows already scanned.
        w.prompter->yesNoAnswers.enqueue(true);
        w.choose("saveButton", QStringLiteral("导入清单"));
    });
    QTest::newRow("customer picked from the list")
        << QStringLiteral("选择客户")
        << Operation([](Window &w, Folders &) { w->customerBox()->setEditText(QStringLiteral("walk-in")); })
        << Operation([](Window &w, Folders &) {
               CustomerBox *box = w->customerBox();
               box->showPopup();
               // Return on the open popup picks its current entry, the A-Photo customer the test
               // wrote to CustomInfo.dat, and its price 30.00 comes with it.
               QTest::keyClick(box->view(), Qt::Key_Return);
               QCOMPARE(box->customerText(), QStringLiteral("A-Photo"));
               QCOMPARE(w->unitPriceText(), QStringLiteral("30.00"));
           });
    QTest::newRow("pictures added from thumbnails")
        << QStringLiteral("添加图片") << nothing << Operation([](Window &w, Folders &f) {
               ThumbnailPage *page = w->thumbnailPage();
               QSignalSpy listed(page, &ThumbnailPage::namesListed);
               // Listing and adding run in the background; each spy waits up to 20 seconds for its
               // signal.
               page->listImageFiles(f.second);
               QVERIFY(listed.wait(20000));
               page->thumbnailList()->selectAll();
               QSignalSpy added(page, &ThumbnailPage::imagesAdded);
               page->addSelectedImages();
               QVERIFY(added.wait(20000));
           });
}

// Each step: Ctrl+Z gives back the state before it byte for byte,
// Ctrl+Shift+Z and Ctrl+Y the state after it.
void ListUndoTest::everyStepUndoneAndRedone()
{
    QFETCH(QString, step);
    QFETCH(Operation, prepare);
    QFETCH(Operation, operation);
    Folders f;
    // One saved customer, A-Photo at 30.00, for the customer row to pick.
    WriteBytes(home_->file(QStringLiteral("CustomInfo.dat")), "A-Photo\r\n30.00\r\n");
    Window w;
    // The four rows from the first folder are the starting list for every step.
    QVERIFY(w.scan(f.first, false));
    prepare(w, f);
    const QByteArray before = WindowSnapshot(w);
    // The depth is taken after prepare, so only the operation is counted.
    const int depth = w->history().stack().count();

    operation(w, f);
    const QByteArray after = WindowSnapshot(w);
    // The step must change the snapshot and add exactly one history entry.
    QVERIFY(after != before);
    QCOMPARE(w->history().stack().count(), depth + 1);
    QCOMPARE(w->history().undoAction()->text(), QStringLiteral("撤销") + step);
    QVERIFY(w->history().undoAction()->isEnabled());

    // Focus on the list makes the keys reach the list history rather than a text box.
    w->resultList()->setFocus();
    Key(w, Qt::CTRL | Qt::Key_Z);
    QCOMPARE(WindowSnapshot(w), before);
    QCOMPARE(w->history().redoAction()->text(), QStringLiteral("重做") + step);
    // Both redo keys are tried, each after an undo.
    Key(w, Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    QCOMPARE(WindowSnapshot(w), after);
    Key(w, Qt::CTRL | Qt::Key_Z);
    QCOMPARE(WindowSnapshot(w), before);
    Key(w, Qt::CTRL | Qt::Key_Y);
    QCOMPARE(WindowSnapshot(w), after);
}

void ListUndoTest::keysInsideTextBoxesUndoTyping()
{
    Folders f;
    Window w;
    QVERIFY(w.scan(f.first, false));
    // The clear is the list step that the text box keys must leave done.
    QTest::mouseClick(w.child<QWidget>("clearButton"), Qt::LeftButton);
    QCOMPARE(w->table().rowCount(), 0);

    auto *note = w.child<QLineEdit>("noteBox");
    note->setFocus();
    QTest::keyClicks(note, "abc");
    // With focus in the note box, Ctrl+Z takes back the typing and not the clear.
    Key(w, Qt::CTRL | Qt::Key_Z);
    QCOMPARE(note->text(), QString());
    QCOMPARE(w->table().rowCount(), 0); // the list step stays done
    Key(w, Qt::CTRL | Qt::Key_Y);
    QCOMPARE(w->table().rowCount(), 0);

    w->resultList()->setFocus();
    Key(w, Qt::CTRL | Qt::Key_Z);
    // With the list focused, the same key undoes the clear and gives back the four scanned rows.
    QCOMPARE(w->table().rowCount(), 4);
}

void ListUndoTest::menuOffersUndoOnEmptySpaceAndDisablesWhenNothingLeft()
{
    Folders f;
    Window w;
    QVERIFY(w.scan(f.first, false));
    QTest::mouseClick(w.child<QWidget>("clearButton"), Qt::LeftButton);

    QStringList seen;
    // The zero timer runs while the menu is open; it records each entry, adding (off) for a
    // disabled one, then takes the first.
    QTimer::singleShot(0, [&seen] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction *action : menu->actions()) {
            if (!action->isSeparator())
                seen << action->text() + (action->isEnabled() ? "" : " (off)");
        }
        // The operator takes the first entry.
        menu->setActiveAction(menu->actions().first());
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QWidget *viewport = w->resultList()->viewport();
    // The point is near the bottom of the viewport, over empty space, because the table was
    // cleared.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, viewport->height() - 5),
                            viewport->mapToGlobal(QPoint(20, viewport->height() - 5)));
    QCoreApplication::sendEvent(viewport, &event);
    QCOMPARE(seen, (QStringList{"撤销清空", "重做 (off)", "复制 (off)", "删除 (off)", "打开文件 (off)",
                                "打开文件所在目录 (off)"}));
    // Taking the first entry undid the clear.
    QCOMPARE(w->table().rowCount(), 4);
    QCOMPARE(w->history().undoAction()->text(), QStringLiteral("撤销扫描"));

    // Only the first scan is left, and after it nothing can be undone.
    w->history().stack().undo(); // the first scan
    QCOMPARE(w->table().rowCount(), 0);
    QVERIFY(!w->history().undoAction()->isEnabled());
    QCOMPARE(w->history().redoAction()->text(), QStringLiteral("重做扫描"));
}

void ListUndoTest::scanBlocksUndo()
{
    Folders f;
    Window w;
    QVERIFY(w.scan(f.first, false));
    QSignalSpy changed(w->scanPage(), &ScanPage::scanningChanged);
    w.child<QLineEdit>("folderBox")->setText(f.second);
    // The second folder is scanned while the first folder's four rows are in the list.
    w->scanPage()->startScan();
    QVERIFY(w->scanPage()->isScanning());
    QVERIFY(!w->history().undoAction()->isEnabled());
    w->resultList()->setFocus();
    // Ctrl+Z pressed mid-scan takes nothing back, so the finished scan leaves 4 + 2 = 6 rows.
    Key(w, Qt::CTRL | Qt::Key_Z);
    QTRY_VERIFY(!w->scanPage()->isScanning());
    QCOMPARE(w->table().rowCount(), 6); // nothing was taken back meanwhile
    // Once the scan ends, undo is available again.
    QVERIFY(w->history().undoAction()->isEnabled());
}

// A scan stopped midway is one step like any other: Ctrl+Z takes back the
// rows it had added, and only those, and redo brings them back.
void ListUndoTest::stoppedScanIsOneStep()
{
    Folders f;
    // Enough pictures that the scan is still going when its first rows come.
    const QString many = f.dir.filePath("many");
    MakePng(many + "/0000.png", 300, 200, 150);
    const QByteArray picture = FileBytes(many + "/0000.png");
    // 2999 copies of the first picture, named 0001 to 2999 with four digits, make 3000 files in
    // all.
    for (int i = 1; i < 3000; ++i)
        WriteBytes(QStringLiteral("%1/%2.png").arg(many).arg(i, 4, 10, QLatin1Char('0')), picture);
    Window w;
    QVERIFY(w.scan(f.first, false));
    const QByteArray before = WindowSnapshot(w);
    const int rowsBefore = w->table().rowCount();
    const int depth = w->history().stack().count();

    // The operator stops the scan as soon as its first rows are in the list.
    QMetaObject::Connection firstRows;
    // The connection disconnects itself on the first rowsInserted, so the stop action fires once;
    // firstRows is declared first so that the lambda can reach it by reference.
    firstRows = connect(&w->table(), &QAbstractItemModel::rowsInserted, this, [&] {
        QObject::disconnect(firstRows);
        w->actions().stopScan->trigger();
    });
    w.child<QLineEdit>("folderBox")->setText(many);
    w->scanPage()->startScan();
    QVERIFY(w->scanPage()->isScanning());
    // Waits up to 20 seconds for the stopped scan to end.
    QTRY_VERIFY_WITH_TIMEOUT(!w->scanPage()->isScanning(), 20000);
    QVERIFY2(w->scanPage()->logText().contains(QStringLiteral("扫描完毕。（已停止）")),
             qPrintable(w->scanPage()->logText()));
    const int added = w->table().rowCount() - rowsBefore;
    QVERIFY(added > 0);
    qInfo("the stopped scan added %d of the 3000 rows", added);
    // The first new row follows the earlier rows and comes from the many folder.
    QCOMPARE(w->table().cell(rowsBefore, ColumnFolderPath), many);
    QCOMPARE(w->history().stack().count(), depth + 1);
    QCOMPARE(w->history().undoAction()->text(), QStringLiteral("撤销扫描"));
    const QByteArray after = WindowSnapshot(w);

    w->resultList()->setFocus();
    Key(w, Qt::CTRL | Qt::Key_Z);
    // Undo returns exactly to the earlier row count and snapshot, dropping every row the stopped
    // scan added.
    QCOMPARE(w->table().rowCount(), rowsBefore);
    QCOMPARE(WindowSnapshot(w), before);
    Key(w, Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    // Redo brings back the same number of rows and the same bytes as right after the stop.
    QCOMPARE(w->table().rowCount(), rowsBefore + added);
    QCOMPARE(WindowSnapshot(w), after);
}

void ListUndoTest::savingKeepsTheHistory()
{
    Folders f;
    Window w;
    QVERIFY(w.scan(f.first, false));
    w.child<QComboBox>("customerBox")->setEditText("A-Photo");
    w.prompter->fileAnswers.enqueue(f.dir.filePath("saved.vlf"));
    w.choose("saveButton", QStringLiteral("保存清单"));
    QVERIFY(QFileInfo::exists(f.dir.filePath("saved.vlf")));
    // Saving leaves the scan step on the stack.
    QVERIFY(w->history().undoAction()->isEnabled());
    QCOMPARE(w->history().undoAction()->text(), QStringLiteral("撤销扫描"));
}

void ListUndoTest::settingsChosenAgain_data()
{
    QTest::addColumn<std::function<void(QDialog &)>>("choose");
    QTest::addColumn<bool>("recomputed");
    // Per the row name, indices 0, 4 and 2 are the unit and decimals the rows already show.
    QTest::newRow("the same unit and decimals again") << std::function<void(QDialog &)>([](QDialog &dialog) {
        ChooseUnit(dialog, "unitBox", 0);
        ChooseUnit(dialog, "areaDecimalsBox", 4);
        ChooseUnit(dialog, "amountDecimalsBox", 2);
    }) << false;
    QTest::newRow("another unit and back") << std::function<void(QDialog &)>([](QDialog &dialog) {
        // Leaving the unit and coming back in the same visit still recomputes.
        ChooseUnit(dialog, "unitBox", 1);
        ChooseUnit(dialog, "unitBox", 0);
    }) << true;
}

// Choosing in 设置 what the rows already show recomputes nothing, so an
// amount typed by hand stays; a visit that did recompute them is one step
// that gives the typed amount back.
void ListUndoTest::settingsChosenAgain()
{
    QFETCH(std::function<void(QDialog &)>, choose);
    QFETCH(bool, recomputed);
    Folders f;
    Window w;
    QVERIFY(w.scan(f.first, false));
    // A hand-typed amount that a recompute would overwrite.
    EditCell(w, 0, ColumnAmount, "123.45");
    const QByteArray typed = WindowSnapshot(w);
    const int depth = w->history().stack().count();

    WithSettingsDialog(w, choose);
    // The typed amount survives exactly when nothing was recomputed.
    QCOMPARE(w->table().cell(0, ColumnAmount) == QStringLiteral("123.45"), !recomputed);
    QCOMPARE(w->history().stack().count(), depth + (recomputed ? 1 : 0));
    if (recomputed) {
        QCOMPARE(w->history().undoAction()->text(), QStringLiteral("撤销更改设置"));
        // Undoing the settings step restores the typed amount and everything else in the snapshot.
        w->history().undoAction()->trigger();
    }
    QCOMPARE(WindowSnapshot(w), typed);
}

// Undo and redo mark the rows for the alert setting as it is now, not as it
// was when the step was taken.
void ListUndoTest::marksFollowTheAlertSettingAfterUndo()
{
    Folders f;
    Window w;
    // Sets the alert box and threshold through the settings dialog.
    const auto alert = [&w](bool on, const QString &threshold) {
        WithSettingsDialog(w, [on, threshold](QDialog &dialog) {
            auto *box = dialog.findChild<QCheckBox *>(QStringLiteral("alertBox"));
            QVERIFY(box);
            box->setChecked(on);
            auto *pixels = dialog.findChild<QLineEdit *>(QStringLiteral("alertThreshold"));
            QVERIFY(pixels);
            pixels->setText(threshold);
        });
    };
    // Row numbers whose row colour is valid, in order.
    const auto marked = [&w] {
        QList<int> rows;
        for (int row = 0; row < w->table().rowCount(); ++row) {
            if (w->table().rowColour(row).isValid())
                rows << row;
        }
        return rows;
    };
    QVERIFY(w.scan(f.first, false));
    alert(true, "100");
    // Threshold 100 marks only row 2, the 72 ppi picture.
    QCOMPARE(marked(), QList<int>{2}); // the 72 ppi picture
    w->resultList()->selectRow(0);
    QTest::mouseClick(w.child<QWidget>("deleteButton"), Qt::LeftButton);
    // Deleting row 0 moves that mark up to row 1.
    QCOMPARE(marked(), QList<int>{1});
    alert(true, "50");
    QCOMPARE(marked(), QList<int>());
    // This undo takes back the delete, so the alert changes added no history step.
    w->history().undoAction()->trigger();
    QCOMPARE(w->table().rowCount(), 4);
    // The restored rows are marked for the current threshold 50, so none are.
    QCOMPARE(marked(), QList<int>());
    alert(true, "400");
    w->history().redoAction()->trigger();
    // Redone under threshold 400, every one of the three rows left is marked.
    QCOMPARE(marked(), (QList<int>{0, 1, 2}));
}

// Past the memory limit the oldest steps go (the newest always stays), and
// what stays is taken back and done again as before.
void ListUndoTest::oldestStepsGoPastTheMemoryLimit()
{
    Folders f;
    Window w;
    ListHistory &history = w->history();
    QVERIFY(w.scan(f.first, false));
    // History size with only the scan step.
    const qint64 scanned = history.byteSize();
    // A delete holds its row; a cell edit only the old text.
    w->resultList()->selectRow(0);
    QTest::mouseClick(w.child<QWidget>("deleteButton"), Qt::LeftButton);
    const QByteArray deleted = WindowSnapshot(w);
    const qint64 withDelete = history.byteSize();
    EditCell(w, 0, ColumnFileName, QStringLiteral("a.png"));
    const qint64 edit = history.byteSize() - withDelete;
    const qint64 deleteSize = withDelete - scanned;
    // The delete must be more than four times an edit, so room for half a delete fits two edits
    // but not the delete as well.
    QVERIFY2(deleteSize > 4 * edit, qPrintable(QStringLiteral("%1 %2").arg(deleteSize).arg(edit)));

    // Room for the scan and two edits, not for the delete besides.
    history.setMemoryLimit(scanned + 2 * edit + deleteSize / 2);
    EditCell(w, 1, ColumnFileName, QStringLiteral("b.png"));
    const QByteArray twoEdits = WindowSnapshot(w);
    // Two steps remain; the two undos below land on the state right after the delete, so those two
    // steps are the edits.
    QCOMPARE(history.stack().count(), 2);
    QVERIFY(history.byteSize() <= scanned + 2 * edit + deleteSize / 2);
    history.undoAction()->trigger();
    history.undoAction()->trigger();
    QCOMPARE(WindowSnapshot(w), deleted);
    // Nothing older remains to undo.
    QVERIFY(!history.undoAction()->isEnabled());
    history.redoAction()->trigger();
    history.redoAction()->trigger();
    QCOMPARE(WindowSnapshot(w), twoEdits);

    // A step larger than the limit on its own stays all the same.
    history.setMemoryLimit(1);
    w->resultList()->selectRow(0);
    QTest::mouseClick(w.child<QWidget>("deleteButton"), Qt::LeftButton);
    // Only the new delete stays, and the two edits are dropped.
    QCOMPARE(history.stack().count(), 1);
    QCOMPARE(history.undoAction()->text(), QStringLiteral("撤销删除"));
    history.undoAction()->trigger();
    // Undoing the delete returns to the state after both edits.
    QCOMPARE(WindowSnapshot(w), twoEdits);
}

QTEST_MAIN(ListUndoTest)
#include "tst_list_undo.moc"
