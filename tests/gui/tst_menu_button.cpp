/*
 * Tests MenuButton, a button that drops down a QMenu of checkable actions, using a small window
 * modelled on the main window's merge button. The menu runs an event loop of its own while it is
 * open. So WhenMenuOpens queues a zero-delay timer that fires inside that loop, records what the
 * open menu shows into an OpenMenu, and then acts on it with Escape, a click or arrow keys. Once
 * the opening click returns, each test compares that record with the button's state, the actions'
 * triggered signals and the button's clicked signal.
 */
#include "gui/controls/menu_button.h"

#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

using namespace pixtally;

namespace {

// The main window's merge button, beside a line edit that holds the focus
// at the start, with its two checkable actions.
struct Fixture
{
    Fixture()
    {
        auto *layout = new QVBoxLayout(&window);
        button = new MenuButton(window.style()->standardIcon(QStyle::SP_FileDialogListView),
                                QStringLiteral("合并"), &window);
        // The menu is made without a parent and given to the button through setDropDownMenu.
        auto *menu = new QMenu;
        sameSize = menu->addAction(QStringLiteral("尺寸相同合并数量"));
        sameFolder = menu->addAction(QStringLiteral("仅合并路同路径下的文件"));
        sameSize->setCheckable(true);
        sameFolder->setCheckable(true);
        button->setDropDownMenu(menu);
        layout->addWidget(button);
        // Holds the focus at the start, so a test can tell when a click moved it to the button.
        outside = new QLineEdit(&window);
        layout->addWidget(outside);
        layout->addStretch();
        window.resize(400, 300);
    }

    // Returns false if the window never becomes active or the line edit cannot take focus; popups
    // and key clicks need an active window, so each test checks this first.
    bool show()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        outside->setFocus();
        return outside->hasFocus();
    }

    QWidget window;
    MenuButton *button = nullptr;
    QAction *sameSize = nullptr;
    QAction *sameFolder = nullptr;
    QLineEdit *outside = nullptr;
};

// What the test saw of the menu while it was open.
struct OpenMenu
{
    // Stays false when no popup was up as the timer fired, as with no menu at all.
    bool opened = false;
    // Global screen position of the menu's top-left corner.
    QPoint topLeft;
    // Whether the button reported its menu as open while the menu was up.
    bool buttonShownOpen = false;
    // Action texts and check states, one entry per action in menu order.
    QStringList texts;
    QList<bool> checked;
};

// Runs `act` on the menu from inside the menu's own event loop, once the
// button has opened it, and records what the menu looked like.
void WhenMenuOpens(OpenMenu *seen, MenuButton *button, const std::function<void(QMenu *)> &act)
{
    // The button is the timer's context; the opening click does not return until the menu closes,
    // so the timer fires while the menu is up.
    QTimer::singleShot(0, button, [seen, button, act] {
        // With no popup up, nothing is recorded and act is not run.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        seen->opened = true;
        seen->topLeft = menu->geometry().topLeft();
        seen->buttonShownOpen = button->isMenuOpen();
        const QList<QAction *> actions = menu->actions();
        for (QAction *action : actions) {
            seen->texts.append(action->text());
            seen->checked.append(action->isChecked());
        }
        act(menu);
    });
}

void CloseWithEscape(QMenu *menu)
{
    QTest::keyClick(menu, Qt::Key_Escape);
}

void ClickButton(MenuButton *button)
{
    // A click at the centre, where the whole button reacts, not only its arrow.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

} // namespace

class MenuButtonTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensUnderButton_data();
    void opensUnderButton();
    void checkMarksFollowActionsAtEachOpening_data();
    void checkMarksFollowActionsAtEachOpening();
    void chosenActionIsTriggeredOnceMenuHasGone_data();
    void chosenActionIsTriggeredOnceMenuHasGone();
    void dismissalTriggersNothing_data();
    void dismissalTriggersNothing();
    void enabledAndTipFollowMenuActions();
    void withoutMenuIsPlainButton();
};

void MenuButtonTest::opensUnderButton_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::newRow("mouse click") << "mouse";
    QTest::newRow("space bar") << "space";
    QTest::newRow("Return") << "return";
    QTest::newRow("Enter on the keypad") << "enter";
}

void MenuButtonTest::opensUnderButton()
{
    QFETCH(QString, trigger);

    Fixture f;
    QVERIFY(f.show());
    QSignalSpy clicked(f.button, &QAbstractButton::clicked);
    OpenMenu seen;
    // Set up before the trigger, since the menu blocks until it closes.
    WhenMenuOpens(&seen, f.button, CloseWithEscape);
    if (trigger == "mouse") {
        ClickButton(f.button);
    } else {
        f.button->setFocus();
        if (trigger == "space")
            QTest::keyClick(f.button, Qt::Key_Space);
        else if (trigger == "return")
            QTest::keyClick(f.button, Qt::Key_Return);
        else
            QTest::keyClick(f.button, Qt::Key_Enter, Qt::KeypadModifier);
    }

    QVERIFY(seen.opened);
    // The menu's top-left must be the button's bottom-left corner, both in global coordinates.
    QCOMPARE(seen.topLeft, f.button->mapToGlobal(QPoint(0, f.button->height())));
    QVERIFY(seen.buttonShownOpen);
    QCOMPARE(seen.texts,
             QStringList({QStringLiteral("尺寸相同合并数量"), QStringLiteral("仅合并路同路径下的文件")}));
    // After Escape the button no longer reports its menu as open.
    QVERIFY(!f.button->isMenuOpen());
    // The click took the focus (the window gets it back when it is active again).
    QCOMPARE(f.window.focusWidget(), f.button);
    // Opening the menu still counts as one click of the button.
    QCOMPARE(clicked.count(), 1);
}

void MenuButtonTest::checkMarksFollowActionsAtEachOpening_data()
{
    QTest::addColumn<bool>("sameSize");
    QTest::addColumn<bool>("sameFolder");
    QTest::newRow("merge same size") << true << false;
    QTest::newRow("merge within a folder") << false << true;
    QTest::newRow("both off") << false << false;
    QTest::newRow("both on") << true << true;
}

void MenuButtonTest::checkMarksFollowActionsAtEachOpening()
{
    QFETCH(bool, sameSize);
    QFETCH(bool, sameFolder);

    Fixture f;
    QVERIFY(f.show());
    f.sameSize->setChecked(sameSize);
    f.sameFolder->setChecked(sameFolder);
    OpenMenu first;
    WhenMenuOpens(&first, f.button, CloseWithEscape);
    ClickButton(f.button);
    QVERIFY(first.opened);
    // The menu shows the marks the actions held at the moment it opened.
    QCOMPARE(first.checked, QList<bool>({sameSize, sameFolder}));

    // The owner changes the marks between two openings: the next opening shows it.
    f.sameSize->setChecked(!sameSize);
    f.sameFolder->setChecked(!sameFolder);
    OpenMenu second;
    WhenMenuOpens(&second, f.button, CloseWithEscape);
    ClickButton(f.button);
    QVERIFY(second.opened);
    QCOMPARE(second.checked, QList<bool>({!sameSize, !sameFolder}));
}

void MenuButtonTest::chosenActionIsTriggeredOnceMenuHasGone_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("byKeyboard");
    QTest::newRow("first item by mouse") << 0 << false;
    QTest::newRow("second item by mouse") << 1 << false;
    QTest::newRow("second item by keyboard") << 1 << true;
}

void MenuButtonTest::chosenActionIsTriggeredOnceMenuHasGone()
{
    QFETCH(int, item);
    QFETCH(bool, byKeyboard);

    Fixture f;
    QVERIFY(f.show());
    QAction *expected = item == 0 ? f.sameSize : f.sameFolder;
    QList<QAction *> received;
    bool menuGoneOnArrival = false;
    // Both actions are watched, so a wrong or repeated trigger shows up in received.
    for (QAction *action : {f.sameSize, f.sameFolder}) {
        QObject::connect(action, &QAction::triggered, f.button, [&, action] {
            received.append(action);
            // Passes only if neither the button nor the application still shows the popup when
            // triggered arrives.
            menuGoneOnArrival = !f.button->isMenuOpen() && !QApplication::activePopupWidget();
        });
    }

    OpenMenu seen;
    WhenMenuOpens(&seen, f.button, [item, byKeyboard](QMenu *menu) {
        QAction *action = menu->actions().at(item);
        if (byKeyboard) {
            // No item is active when the menu opens, so the first Down reaches item 0 and item + 1
            // presses reach the chosen one.
            for (int i = 0; i <= item; ++i)
                QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        }
    });
    ClickButton(f.button);
    QVERIFY(seen.opened);
    QCOMPARE(received, QList<QAction *>{expected});
    QVERIFY(menuGoneOnArrival);
    QVERIFY(!f.button->isMenuOpen());
}

void MenuButtonTest::dismissalTriggersNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << "escape";
    QTest::newRow("click elsewhere") << "elsewhere";
    QTest::newRow("click on the button itself") << "button";
}

void MenuButtonTest::dismissalTriggersNothing()
{
    QFETCH(QString, how);

    Fixture f;
    QVERIFY(f.show());
    // The menu's triggered signal fires for any of its actions.
    QSignalSpy chosen(f.button->dropDownMenu(), &QMenu::triggered);
    OpenMenu seen;
    WhenMenuOpens(&seen, f.button, [&](QMenu *menu) {
        if (how == "escape") {
            CloseWithEscape(menu);
            return;
        }
        // While a menu is open the window hands it every press.
        QWidget *target = how == "button" ? static_cast<QWidget *>(f.button) : f.outside;
        const QPoint global = target->mapToGlobal(target->rect().center());
        // The press goes to the menu at the target's centre, mapped from global into menu
        // coordinates.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->mapFromGlobal(global));
    });
    ClickButton(f.button);
    QVERIFY(seen.opened);

    // Two passes let events posted while the menu closed run before the checks.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(chosen.count(), 0);
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(!f.button->isMenuOpen());
    // The button must not be left drawn pressed or highlighted.
    QVERIFY(!f.button->isDown());
    QVERIFY(!f.button->isHot());
}

void MenuButtonTest::enabledAndTipFollowMenuActions()
{
    Fixture f;
    f.sameSize->setToolTip(QStringLiteral("尺寸相同合并数量 (Ctrl+M)"));
    QVERIFY(f.show());
    // Each action's tooltip takes a line; the second action has none set, so QAction's default,
    // its text, appears.
    QCOMPARE(f.button->toolTip(), QStringLiteral("尺寸相同合并数量 (Ctrl+M)\n仅合并路同路径下的文件"));
    f.sameSize->setEnabled(false);
    QVERIFY(f.button->isEnabled()); // one action is still there to choose
    f.sameFolder->setEnabled(false);
    // With every action disabled the button is disabled, and enabling one turns it back on.
    QVERIFY(!f.button->isEnabled());
    f.sameFolder->setEnabled(true);
    QVERIFY(f.button->isEnabled());
}

void MenuButtonTest::withoutMenuIsPlainButton()
{
    Fixture f;
    // Removed before showing, so the button is built as a plain button from the start.
    f.button->setDropDownMenu(nullptr);
    QVERIFY(f.show());
    QVERIFY(!f.button->hasDropDownArrow());
    QSignalSpy clicked(f.button, &QAbstractButton::clicked);
    QSignalSpy chosen(f.sameSize, &QAction::triggered);
    OpenMenu seen;
    WhenMenuOpens(&seen, f.button, CloseWithEscape);
    ClickButton(f.button);
    // With no menu the click returns at once, so the queued timer runs only here, finds no popup
    // and records nothing.
    QCoreApplication::processEvents();
    QVERIFY(!seen.opened);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(chosen.count(), 0);
}

QTEST_MAIN(MenuButtonTest)
#include "tst_menu_button.moc"
