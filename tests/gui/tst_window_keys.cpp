/*
 * Tests that the main window's keys, mnemonics, focus order, clipboard copy, saved placement and
 * row menu behave as an operator expects. Most tests build a Window fixture, scan the three
 * pictures that initTestCase makes once, and send keys through Press, which delivers them to
 * whatever widget holds the keyboard in the activated window. The fixture's prompter stands in for
 * dialogs: it records what would be shown in `shown` and `chooserFolders` and answers from its
 * queues. Each test starts under a new ScopedDataHome, so the restart tests build a second Window
 * inside one test to read what the first left behind.
 */
#include "desktop_recorder.h"
#include "gui/controls/tab_host.h"
#include "gui/customer_box.h"
#include "gui/print_preview_frame.h"
#include "gui/quote_command_texts.h"
#include "gui/result_list_view.h"
#include "main_window_fixture.h"
#include "results/list_file.h"
#include "results/result_columns.h"
#include "support/test_support.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QMimeData>
#include <QSplitter>
#include <QTemporaryDir>

#include <functional>

using namespace pixtally;
using namespace pixtally::test;

namespace {

// A key as the operator presses it: into the active window, at its focus.
void Press(QWidget *window, QKeyCombination key)
{
    // Key events go to the application's focus widget, and that is this window's widget only once
    // this window is active, so activation must come first and be waited for.
    QApplication::setActiveWindow(window);
    // A failing QVERIFY here returns from Press only; the calling test goes on and fails on its
    // own later check.
    QVERIFY(QTest::qWaitForWindowActive(window));
    QWidget *target = QApplication::focusWidget();
    QVERIFY(target);
    // keyClick takes the key and its modifiers apart, so the combination is split; Ctrl+Shift+Tab,
    // for example, arrives as Key_Backtab with Shift.
    QTest::keyClick(target, key.key(), key.keyboardModifiers());
}

using Check = std::function<void(Window &)>;

// The desktop while a table row runs.
DesktopRecorder *desktopSeen = nullptr;

// A text box that wants every key for its own editing, as a line edit does
// with Ctrl+E under an Emacs-like key scheme.
class GreedyBox : public QLineEdit
{
protected:
    // Accepting ShortcutOverride tells Qt that the focused widget will handle the key itself, so
    // no window shortcut fires for it; returning true stops the event here.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        return QLineEdit::event(event);
    }
};

} // namespace

// Lets a std::function be a QTest data column, so each keysDoTheirCommand row carries its own
// check.
Q_DECLARE_METATYPE(Check)

class WindowKeysTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void keysDoTheirCommand_data();
    void keysDoTheirCommand();
    void escapeStopsTheScanAndTheScanHoldsTheList();
    void copiedRowsReachBothClipboardForms();
    void labelsTakeTheKeyboardToTheirFields_data();
    void labelsTakeTheKeyboardToTheirFields();
    void tabRunsAsTheEyeReads();
    void f6MovesBetweenTheAreas();
    void listTakesTheKeyboardAfterAScan_data();
    void listTakesTheKeyboardAfterAScan();
    void windowKeysBeatATextBoxThatClaimsThem();
    void buttonTooltipsNameTheirKeys();
    void windowPlacementSurvivesRestart();
    void placementOffEveryScreenComesBack();
    void newWindowFitsASmallScreen();
    void folderChooserStartsWhereTheLastFolderWasChosen();
    void rowMenuOffTheRowsLeavesOpenFileUsable();

private:
    // Held by pointer so init can end the old home before the new one is made.
    std::unique_ptr<ScopedDataHome> home_;
    // Lives for the whole test case, so the pictures under three_ are made once and shared by
    // every test.
    QTemporaryDir photos_;
    QString three_;
};

void WindowKeysTest::initTestCase()
{
    // Three pictures, a, b and c, give the three rows most tests work on; after a scan, row 1 is
    // b.png.
    three_ = photos_.filePath("three");
    MakePng(three_ + "/a.png", 300, 200, 100);
    MakePng(three_ + "/b.png", 600, 300, 100);
    MakePng(three_ + "/c.png", 900, 600, 300);
}

void WindowKeysTest::init()
{
    home_.reset(); // restores the environment before the next home takes over
    home_ = std::make_unique<ScopedDataHome>();
}

void WindowKeysTest::keysDoTheirCommand_data()
{
    QTest::addColumn<QString>("focus"); // the widget that has the keyboard
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<Check>("check");

    // Expects the key's command to have shown exactly one prompt, with this text.
    const auto shown = [](const QString &expected) {
        return Check([expected](Window &w) { QCOMPARE(w.prompter->shown, QStringList{expected}); });
    };
    const auto rows = [](int count) {
        return Check([count](Window &w) { QCOMPARE(w->table().rowCount(), count); });
    };
    // Choosers and questions are cancelled: the key is seen by what its
    // command asks first.
    QTest::newRow("Ctrl+O imports a list")
        << "resultList" << QKeyCombination(Qt::CTRL | Qt::Key_O) << Check([](Window &w) {
               // Only the first recorded prompt matters: it must be the import chooser, named by
               // its leading text.
               QCOMPARE(w.prompter->shown.size(), 1);
               QVERIFY(w.prompter->shown.first().startsWith("导入清单|"));
           });
    QTest::newRow("Ctrl+S saves the list") << "noteBox" << QKeyCombination(Qt::CTRL | Qt::Key_S)
                                           << shown("确认|" + SaveWithoutCustomerQuestion());
    // Ctrl+E counts as a window key even while a text box has the keyboard, unlike Delete and
    // Ctrl+A below, which the note box keeps.
    QTest::newRow("Ctrl+E exports a workbook, from a text box too")
        << "noteBox" << QKeyCombination(Qt::CTRL | Qt::Key_E) << Check([](Window &w) {
               QCOMPARE(w.prompter->shown.size(), 1);
               QVERIFY(w.prompter->shown.first().endsWith("Excel文件 (*.xlsx)"));
           });
    QTest::newRow("Ctrl+Shift+E exports text")
        << "resultList" << QKeyCombination(Qt::CTRL | Qt::SHIFT | Qt::Key_E) << Check([](Window &w) {
               QCOMPARE(w.prompter->shown.size(), 1);
               QVERIFY(w.prompter->shown.first().endsWith("*.txt (*.txt)"));
           });
    QTest::newRow("Ctrl+P previews the print")
        << "resultList" << QKeyCombination(Qt::CTRL | Qt::Key_P) << Check([](Window &w) {
               QVERIFY(w->printPreview());
               w->printPreview()->close();
           });
    // Row 1 is selected by keysDoTheirCommand, so Delete takes the three rows down to two.
    QTest::newRow("Delete in the list deletes the selected row")
        << "resultList" << QKeyCombination(Qt::Key_Delete) << rows(2);
    // The note reads "note" with the cursor at 0, so Delete removes the n and leaves "ote" while
    // all three rows stay.
    QTest::newRow("Delete in the note box deletes a letter")
        << "noteBox" << QKeyCombination(Qt::Key_Delete) << Check([](Window &w) {
               QCOMPARE(w->table().rowCount(), 3);
               QCOMPARE(w.child<QLineEdit>("noteBox")->text(), QStringLiteral("ote"));
           });
    QTest::newRow("Ctrl+A in the list selects every row")
        << "resultList" << QKeyCombination(Qt::CTRL | Qt::Key_A) << Check([](Window &w) {
               QCOMPARE(w->resultList()->selectedRowPositions(), (QList<int>{0, 1, 2}));
           });
    QTest::newRow("Ctrl+A in the note box selects its text")
        << "noteBox" << QKeyCombination(Qt::CTRL | Qt::Key_A) << Check([](Window &w) {
               QCOMPARE(w.child<QLineEdit>("noteBox")->selectedText(), QStringLiteral("note"));
               // The list's selection is untouched: only row 1 is still selected.
               QCOMPARE(w->resultList()->selectedRowPositions(), QList<int>{1});
           });
    QTest::newRow("Ctrl+C in the list copies the rows")
        << "resultList" << QKeyCombination(Qt::CTRL | Qt::Key_C) << Check([](Window &) {
               const QString copied = QGuiApplication::clipboard()->text();
               // Only row 1 is selected, so the copy holds the heading line and b.png's line, each
               // ended by CRLF.
               QCOMPARE(copied.count(QLatin1String("\r\n")), 2); // headings and one row
               QVERIFY(copied.contains(QLatin1String("b.png")));
           });
    QTest::newRow("F2 edits the current cell")
        << "resultList" << QKeyCombination(Qt::Key_F2) << Check([](Window &w) {
               QVERIFY(w->resultList()->isEditingCell());
               // Ends the edit the key opened.
               w->resultList()->commitCellEdit();
           });
    QTest::newRow("Enter edits the current cell")
        << "resultList" << QKeyCombination(Qt::Key_Return) << Check([](Window &w) {
               QVERIFY(w->resultList()->isEditingCell());
               w->resultList()->commitCellEdit();
           });
    // The folder box still holds the folder just scanned, so F5 first asks whether to scan it
    // again.
    QTest::newRow("F5 scans the folder box")
        << "noteBox" << QKeyCombination(Qt::Key_F5)
        << shown(QStringLiteral("提示|此文件夹已经扫描过，是否继续扫描？"));
    QTest::newRow("Ctrl+Tab turns to the next page")
        << "resultList" << QKeyCombination(Qt::CTRL | Qt::Key_Tab)
        << Check([](Window &w) { QCOMPARE(w->tabHost()->currentIndex(), 1); });
    // The host starts on its first page, so going back wraps to index 2, the last page.
    QTest::newRow("Ctrl+Shift+Tab turns back, round to the last page")
        << "resultList" << QKeyCombination(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)
        << Check([](Window &w) { QCOMPARE(w->tabHost()->currentIndex(), 2); });
    QTest::newRow("F1 opens the README") << "noteBox" << QKeyCombination(Qt::Key_F1) << Check([](Window &) {
        // desktopSeen points at the recorder keysDoTheirCommand made for this row, which records
        // what would be opened.
        QCOMPARE(desktopSeen->opened.size(), 1);
        QVERIFY(desktopSeen->opened.first().endsWith("/README.md"));
    });
    QTest::newRow("Escape without a scan closes nothing")
        << "resultList" << QKeyCombination(Qt::Key_Escape) << Check([](Window &w) {
               QVERIFY(w->isVisible());
               QCOMPARE(w->table().rowCount(), 3);
           });
    QTest::newRow("Ctrl+Q closes the window") << "noteBox" << QKeyCombination(Qt::CTRL | Qt::Key_Q)
                                              << Check([](Window &w) { QVERIFY(!w->isVisible()); });
}

void WindowKeysTest::keysDoTheirCommand()
{
    QFETCH(QString, focus);
    QFETCH(QKeyCombination, key);
    QFETCH(Check, check);

    DesktopRecorder desktop;
    // Set before the window is made and read only while check runs; the recorder dies when this
    // function returns.
    desktopSeen = &desktop;
    Window w;
    QVERIFY(w.scan(three_, false));
    // Drops what the scan itself prompted, so the check sees only what the key caused.
    w.prompter->shown.clear();
    auto *note = w.child<QLineEdit>("noteBox");
    note->setText("note");
    // With the cursor at the start, Delete removes the first letter.
    note->setCursorPosition(0);
    ResultListView *list = w->resultList();
    list->selectRow(1);
    // Makes the quantity cell of row 1 current, which is the cell F2 and Enter edit.
    list->setCurrentIndex(w->table().index(1, ColumnQuantity));
    // Object names are looked up as Latin-1 C strings.
    w.child<QWidget>(focus.toLatin1().constData())->setFocus();
    Press(w.window.get(), key);
    check(w);
}

// While a scan runs, Esc stops it, and the commands on the list wait.
void WindowKeysTest::escapeStopsTheScanAndTheScanHoldsTheList()
{
    const QString many = photos_.filePath("many");
    // Four hundred small pictures keep the scan running long enough to press keys during it.
    for (int i = 0; i < 400; ++i)
        MakePng(QStringLiteral("%1/%2.png").arg(many).arg(i), 8, 8, 72);
    Window w;
    QVERIFY(w.scan(three_, false));
    w.child<QLineEdit>("folderBox")->setText(many);
    w->resultList()->setFocus();
    Press(w.window.get(), Qt::Key_F5);
    // Clears any queued answers so none answers a question that comes later.
    w.prompter->yesNoAnswers.clear();
    QVERIFY(w->scanPage()->isScanning());
    // Nothing of this reaches the list while the scan holds it.
    w->resultList()->selectRow(0);
    w->actions().clearTable->trigger();
    Press(w.window.get(), Qt::CTRL | Qt::Key_O);
    QVERIFY(w.prompter->shown.isEmpty());
    Press(w.window.get(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!w->scanPage()->isScanning(), 20000);
    QVERIFY(w->isVisible());
    // At least the three earlier rows survive the ignored clear, and fewer than 403 (three plus
    // four hundred) shows that Escape stopped the scan before it finished.
    QVERIFY(w->table().rowCount() >= 3);
    QVERIFY(w->table().rowCount() < 403);
    QVERIFY(w->scanPage()->logText().contains(QStringLiteral("（已停止）")));
    // Once stopped, Stop is greyed and the list's commands come back.
    QVERIFY(!w->actions().stopScan->isEnabled());
    QVERIFY(w->actions().clearTable->isEnabled());
}

void WindowKeysTest::copiedRowsReachBothClipboardForms()
{
    Window w;
    QVERIFY(w.scan(three_, false));
    ResultListView *list = w->resultList();
    // Hidden columns stay behind; a text with a tab stays one cell.
    for (int column = 0; column < kResultColumnCount; ++column) {
        // Columns narrowed to width 0 count as hidden and are left out of the copy, leaving file
        // name, quantity and amount.
        if (column != ColumnFileName && column != ColumnQuantity && column != ColumnAmount)
            list->setColumnWidthOf(column, 0);
    }
    // A tab and angle brackets in a name: the text form must quote the cell so the tab stays
    // inside it, and the HTML form must escape the brackets.
    w->table().setCell(2, ColumnFileName, QStringLiteral("c\t<1>.png"));
    list->selectRow(2);
    // Row 0 is added after row 2, yet it comes out first: copied rows follow the table's order,
    // not the order they were selected in.
    list->selectionModel()->select(w->table().index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->setFocus();
    Press(w.window.get(), Qt::CTRL | Qt::Key_C);

    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied);
    QCOMPARE(copied->text(), QStringLiteral("文件名\t数量\t金额\r\n"
                                            "a.png\t1\t%1\r\n"
                                            "\"c\t<1>.png\"\t1\t%2\r\n")
                                 .arg(w->table().cell(0, ColumnAmount), w->table().cell(2, ColumnAmount)));
    QVERIFY(copied->hasHtml());
    const QString html = copied->html();
    // Each amount cell carries number-format attributes with the format 0.00, so spreadsheets
    // pasting the HTML read two decimals.
    const QString amount =
        QStringLiteral("<td sdnum=\"1033;0;0.00\" style=\"mso-number-format:'0.00'\">%1</td>");
    QVERIFY2(html.contains(QStringLiteral("<tr><th>文件名</th><th>数量</th><th>金额</th></tr>\n"
                                          "<tr><td>a.png</td><td>1</td>%1</tr>\n"
                                          "<tr><td>c\t&lt;1&gt;.png</td><td>1</td>%2</tr>\n</table>")
                               .arg(amount.arg(w->table().cell(0, ColumnAmount)),
                                    amount.arg(w->table().cell(2, ColumnAmount)))),
             qPrintable(html));
    // The plain text MIME data must be the UTF-8 bytes of the same text.
    QCOMPARE(copied->data(QStringLiteral("text/plain")), copied->text().toUtf8());
}

void WindowKeysTest::labelsTakeTheKeyboardToTheirFields_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("field");
    QTest::newRow("folder") << "文件夹(&F)：" << QKeyCombination(Qt::ALT | Qt::Key_F) << "folderBox";
    QTest::newRow("unit price") << "单价(&P)：" << QKeyCombination(Qt::ALT | Qt::Key_P) << "unitPriceBox";
    QTest::newRow("customer") << "客户(&C)" << QKeyCombination(Qt::ALT | Qt::Key_C) << "customerBox";
    // The note label's leading space is part of its text, and the match is exact.
    QTest::newRow("note") << " 备注(&N)" << QKeyCombination(Qt::ALT | Qt::Key_N) << "noteBox";
}

void WindowKeysTest::labelsTakeTheKeyboardToTheirFields()
{
    QFETCH(QString, label);
    QFETCH(QKeyCombination, key);
    QFETCH(QString, field);
    Window w;
    QLabel *shown = nullptr;
    // Finds the label by its exact text; if several matched, the last one wins.
    for (QLabel *candidate : w->findChildren<QLabel *>()) {
        if (candidate->text() == label)
            shown = candidate;
    }
    QVERIFY(shown);
    QWidget *target = w.child<QWidget>(field.toLatin1().constData());
    QCOMPARE(shown->buddy(), target);
    // Moving the keyboard away first means the field's focus afterwards can only come from the Alt
    // key.
    w->resultList()->setFocus();
    Press(w.window.get(), key);
    QVERIFY(target->hasFocus());
}

void WindowKeysTest::tabRunsAsTheEyeReads()
{
    Window w;
    QApplication::setActiveWindow(w.window.get());
    QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
    w.child<QWidget>("noteBox")->setFocus();
    QStringList visited;
    // Presses Tab up to 40 times, stopping as soon as the list is reached.
    for (int i = 0; i < 40 && !visited.contains(QLatin1String("resultList")); ++i) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        // A combo box's text field stands for the box.
        while (focus->objectName().isEmpty() && focus->parentWidget())
            focus = focus->parentWidget();
        // Repeats are collapsed, so a box whose parts take several Tabs appears once.
        if (visited.isEmpty() || visited.last() != focus->objectName())
            visited << focus->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    const QStringList order = {"noteBox", "customerBox", "folderBox", "unitPriceBox", "resultList"};
    int previous = -1;
    for (const QString &name : order) {
        // Other widgets may come between the named ones; only their order counts. A name never
        // reached gives -1, which fails because it is not above previous.
        const int at = visited.indexOf(name);
        QVERIFY2(at > previous, qPrintable(visited.join(QLatin1Char(' '))));
        previous = at;
    }
}

// F6 and Shift+F6 go round the toolbar's fields, the page and the list,
// each time back to where the area last had the keyboard; Alt+S reaches
// 扫描子文件夹 like the other labelled fields.
void WindowKeysTest::f6MovesBetweenTheAreas()
{
    Window w;
    QWidget *window = w.window.get();
    QWidget *page = w->scanPage();
    // The page's keyboard lands on one of its children, so an area counts as focused when it holds
    // the focus widget anywhere inside it.
    const auto focusIn = [](QWidget *area) {
        QWidget *focus = QApplication::focusWidget();
        return focus && (focus == area || area->isAncestorOf(focus));
    };
    w.child<QWidget>("noteBox")->setFocus();
    // Forward F6 goes note box (toolbar), page, list, then wraps to the toolbar.
    Press(window, Qt::Key_F6);
    QVERIFY(focusIn(page));
    Press(window, Qt::Key_F6);
    QVERIFY(w->resultList()->hasFocus());
    Press(window, Qt::Key_F6);
    QVERIFY(w.child<QWidget>("noteBox")->hasFocus());
    // From the toolbar, Shift+F6 goes backwards round to the list.
    Press(window, Qt::SHIFT | Qt::Key_F6);
    QVERIFY(w->resultList()->hasFocus());

    // Back where the page last had the keyboard.
    w.child<QWidget>("recursiveBox")->setFocus();
    w->resultList()->setFocus();
    Press(window, Qt::SHIFT | Qt::Key_F6);
    QVERIFY(w.child<QWidget>("recursiveBox")->hasFocus());

    auto *recursive = w.child<QCheckBox>("recursiveBox");
    QCOMPARE(recursive->text(), QStringLiteral("扫描子文件夹(&S)"));
    const bool checked = recursive->isChecked();
    w->resultList()->setFocus();
    Press(window, Qt::ALT | Qt::Key_S);
    // Waited for, since the toggle may land after the key returns.
    QTRY_COMPARE(recursive->isChecked(), !checked);
}

void WindowKeysTest::listTakesTheKeyboardAfterAScan_data()
{
    QTest::addColumn<bool>("movedMeanwhile");
    QTest::newRow("focus left on the scan page") << false;
    QTest::newRow("operator moved it meanwhile") << true;
}

// When a scan ends, the list has the keyboard with its first row current,
// unless the operator put the keyboard elsewhere while it ran.
void WindowKeysTest::listTakesTheKeyboardAfterAScan()
{
    QFETCH(bool, movedMeanwhile);
    // A new folder of its own, so F5 starts at once without asking whether it was scanned before.
    QTemporaryDir photos;
    for (int i = 0; i < 3; ++i)
        MakePng(photos.filePath(QStringLiteral("%1.png").arg(i)), 600, 400, 300);
    Window w;
    QApplication::setActiveWindow(w.window.get());
    QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
    auto *folder = w.child<QLineEdit>("folderBox");
    folder->setText(photos.path());
    folder->setFocus();
    Press(w.window.get(), Qt::Key_F5);
    QVERIFY(w->scanPage()->isScanning());
    if (movedMeanwhile)
        w.child<QWidget>("noteBox")->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(!w->scanPage()->isScanning(), 20000);
    QCOMPARE(w->table().rowCount(), 3);
    if (movedMeanwhile) {
        QVERIFY(w.child<QWidget>("noteBox")->hasFocus());
    } else {
        QVERIFY(w->resultList()->hasFocus());
        QCOMPARE(w->resultList()->currentIndex().row(), 0);
    }
}

void WindowKeysTest::windowKeysBeatATextBoxThatClaimsThem()
{
    // A bare widget with only WindowActions, so the key's outcome depends on the actions and the
    // box alone.
    QWidget window;
    WindowActions actions(&window);
    auto *greedy = new GreedyBox;
    // Parented to the window, which deletes it.
    greedy->setParent(&window);
    QSignalSpy exported(actions.exportExcel, &QAction::triggered);
    window.show();
    greedy->setFocus();
    Press(&window, Qt::CTRL | Qt::Key_E);
    QCOMPARE(exported.count(), 0); // the box took it

    // After this call the window's keys reach their actions even from the greedy box.
    actions.keepWindowKeysFrom({greedy});
    Press(&window, Qt::CTRL | Qt::Key_E);
    QCOMPARE(exported.count(), 1);
    greedy->setText("abc");
    // Ctrl+A is not a window key, so the box still keeps it and selects its own text.
    Press(&window, Qt::CTRL | Qt::Key_A); // not a window key: the box keeps it
    QCOMPARE(greedy->selectedText(), QStringLiteral("abc"));
}

void WindowKeysTest::buttonTooltipsNameTheirKeys()
{
    Window w;
    QCOMPARE(w.child<QWidget>("printButton")->toolTip(), QStringLiteral("打印 (Ctrl+P)"));
    QCOMPARE(w.child<QWidget>("deleteButton")->toolTip(), QStringLiteral("删除 (Del)"));
    // The save button lists three commands; the last one has no key, so no key is named after it.
    QCOMPARE(w.child<QWidget>("saveButton")->toolTip(),
             QStringLiteral("保存清单 (Ctrl+S)\n导入清单 (Ctrl+O)\n恢复上次清单"));
    QCOMPARE(w.child<QWidget>("exportButton")->toolTip(),
             QStringLiteral("导出数据为txt文件 (Ctrl+Shift+E)\n导出数据为Excel文件 (Ctrl+E)"));
}

void WindowKeysTest::windowPlacementSurvivesRestart()
{
    QRect placed;
    QList<int> split;
    {
        Window w;
        w->setGeometry(40, 50, 760, 520);
        auto *splitter = w.child<QSplitter>("pagesAndList");
        const QList<int> sizes = splitter->sizes();
        // Moves 60 pixels from the first pane to the second, so the saved sizes differ from the
        // defaults.
        splitter->setSizes({sizes[0] - 60, sizes[1] + 60});
        placed = w->geometry();
        split = splitter->sizes();
        // Closing the window is what keeps its placement for the next one.
        w->close();
    }
    Window again;
    QCOMPARE(again->geometry(), placed);
    QCOMPARE(again.child<QSplitter>("pagesAndList")->sizes(), split);
    QVERIFY(!again->isMaximized());
    // Left maximized on close, the next window must open maximized instead of at the old
    // rectangle.
    again->showMaximized();
    again->close();

    Window third;
    QVERIFY(third->isMaximized());
}

void WindowKeysTest::placementOffEveryScreenComesBack()
{
    {
        Window w;
        // A point no screen covers; the next window must come back onto the screen it opens on.
        w->setGeometry(9000, 7000, 700, 500); // on a monitor since unplugged
        w->close();
    }
    Window again;
    const QRect screen = again->screen()->availableGeometry();
    QVERIFY2(screen.intersects(again->geometry()),
             qPrintable(QStringLiteral("%1,%2").arg(again->x()).arg(again->y())));
}

void WindowKeysTest::newWindowFitsASmallScreen()
{
    Window w;
    // A 1366 by 768 screen less 40 pixels for a panel: both the window's minimum and its opening
    // size must fit.
    const QSize smallScreen(1366, 768 - 40); // less a panel
    QVERIFY(w->minimumSizeHint().width() <= smallScreen.width());
    QVERIFY(w->minimumSizeHint().height() <= smallScreen.height());
    QVERIFY(w->width() <= smallScreen.width());
    QVERIFY(w->height() <= smallScreen.height());
}

// Across starts, and never in the working folder.
void WindowKeysTest::folderChooserStartsWhereTheLastFolderWasChosen()
{
    const ScopedUserHome user;
    const auto choose = [](Window &w, const QString &answer) {
        w.prompter->folderAnswers.enqueue(answer);
        // Emits the link's signal directly, as a click on it would.
        w.child<QLabel>("chooseFolderLink")->linkActivated(QStringLiteral("#"));
    };
    {
        Window w;
        choose(w, QString()); // cancelled
        choose(w, three_);
        // Neither the cancelled nor the answered chooser in a new home starts anywhere but the
        // documents folder, and a cancel leaves the start unchanged.
        QCOMPARE(w.prompter->chooserFolders, (QStringList{user.documents(), user.documents()}));
        QCOMPARE(w.child<QLineEdit>("folderBox")->text(), three_);
    }
    Window again;
    choose(again, QString());
    // The next window starts its chooser at the folder chosen in the last one.
    QCOMPARE(again.prompter->chooserFolders, QStringList{three_});
}

// The menu greys 打开文件 off the rows for itself only.
void WindowKeysTest::rowMenuOffTheRowsLeavesOpenFileUsable()
{
    Window w;
    QVERIFY(w.scan(three_, false));
    bool offered = true;
    // The timer fires while the context menu is up, because sending the event does not return
    // until the menu is closed.
    QTimer::singleShot(0, [&offered, &w] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        offered = w->actions().openFile->isEnabled();
        menu->close();
    });
    QWidget *viewport = w->resultList()->viewport();
    // Five pixels above the viewport's bottom, below the three rows, where no row is under the
    // pointer.
    const QPoint below(20, viewport->height() - 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, below, viewport->mapToGlobal(below));
    QCoreApplication::sendEvent(viewport, &event);
    QVERIFY(!offered);

    DesktopRecorder desktop;
    // With a row chosen again, the action greyed for that menu must work: one file is opened.
    w->resultList()->selectRow(0);
    w->actions().openFile->trigger();
    QCOMPARE(desktop.opened.size(), 1);
}

QTEST_MAIN(WindowKeysTest)
#include "tst_window_keys.moc"
