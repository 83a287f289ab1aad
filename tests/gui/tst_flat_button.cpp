#include "gui/controls/flat_button.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace pixtally;

namespace {

// Two buttons between two line edits, in this keyboard order.
struct Fixture
{
    Fixture()
    {
        auto *layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        button = new FlatButton(QIcon(), QStringLiteral("删除"), &window);
        next = new FlatButton(QIcon(), QStringLiteral("清空"), &window);
        after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(button);
        layout->addWidget(next);
        layout->addWidget(after);
    }

    bool show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    QWidget window;
    QLineEdit *before = nullptr;
    FlatButton *button = nullptr;
    FlatButton *next = nullptr;
    QLineEdit *after = nullptr;
};

void Enter(QWidget *widget)
{
    const QPointF pos = widget->rect().center();
    QEnterEvent event(pos, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
}

void Leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

} // namespace

class FlatButtonTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keysThatClick_data();
    void keysThatClick();
    void clickTakesFocus();
    void hotUnderPointerOnly_data();
    void hotUnderPointerOnly();
    void disablingFocusedButtonMovesFocusOn();
};

void FlatButtonTest::keysThatClick_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("clicks");
    QTest::newRow("space bar") << Qt::Key_Space << Qt::KeyboardModifiers() << 1;
    QTest::newRow("Return") << Qt::Key_Return << Qt::KeyboardModifiers() << 1;
    QTest::newRow("Enter on the keypad") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier) << 1;
    QTest::newRow("Ctrl+Return") << Qt::Key_Return << Qt::KeyboardModifiers(Qt::ControlModifier) << 0;
    QTest::newRow("Escape") << Qt::Key_Escape << Qt::KeyboardModifiers() << 0;
    QTest::newRow("a letter") << Qt::Key_A << Qt::KeyboardModifiers() << 0;
}

void FlatButtonTest::keysThatClick()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, clicks);

    Fixture f;
    QVERIFY(f.show());
    f.button->setFocus();
    QSignalSpy clicked(f.button, &QAbstractButton::clicked);
    QTest::keyClick(f.button, key, modifiers);
    QCOMPARE(clicked.count(), clicks);
}

void FlatButtonTest::clickTakesFocus()
{
    Fixture f;
    QVERIFY(f.show());
    f.before->setFocus();
    // Taken by the time the owner hears of the click, whatever started it.
    QWidget *focusWhenClicked = nullptr;
    connect(f.button, &QAbstractButton::clicked, this, [&] { focusWhenClicked = f.window.focusWidget(); });
    f.button->click();
    QCOMPARE(focusWhenClicked, f.button);
}

void FlatButtonTest::hotUnderPointerOnly_data()
{
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("hot");
    QTest::newRow("pointer entered") << "" << true;
    QTest::newRow("pointer left") << "leave" << false;
    QTest::newRow("button disabled") << "disable" << false;
    QTest::newRow("focus lost") << "focus out" << false;
    QTest::newRow("another window active") << "deactivate" << false;
}

void FlatButtonTest::hotUnderPointerOnly()
{
    QFETCH(QString, after);
    QFETCH(bool, hot);

    Fixture f;
    QVERIFY(f.show());
    f.button->setFocus();
    QVERIFY(!f.button->isHot());
    Enter(f.button);
    QVERIFY(f.button->isHot());

    std::unique_ptr<QWidget> other;
    if (after == "leave") {
        Leave(f.button);
    } else if (after == "disable") {
        f.button->setEnabled(false);
    } else if (after == "focus out") {
        f.after->setFocus();
    } else if (after == "deactivate") {
        other = std::make_unique<QWidget>();
        other->show();
        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other.get()));
    }
    QCOMPARE(f.button->isHot(), hot);
}

void FlatButtonTest::disablingFocusedButtonMovesFocusOn()
{
    Fixture f;
    QVERIFY(f.show());
    f.button->setFocus();
    f.button->setEnabled(false);
    QCOMPARE(QApplication::focusWidget(), f.next);
}

QTEST_MAIN(FlatButtonTest)
#include "tst_flat_button.moc"
