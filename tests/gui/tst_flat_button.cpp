/*
 * Tests FlatButton's keyboard clicks, focus on click, hot state under the pointer, focus handling
 * on disable, and the frame drawn for keyboard focus. The Fixture builds a window holding a line
 * edit, two buttons and another line edit, in that tab order. Enter and Leave send pointer events
 * straight to a widget, and Look and Differences compare grabs of a button pixel by pixel.
 */
#include "gui/controls/flat_button.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace pixtally;

namespace {

// Two buttons between two line edits, in this keyboard order.
struct Fixture
{
    // The widgets are children of `window`, so it deletes them. Their creation order sets the
    // default tab order: before, button, next, after.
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
        // Focus and keyboard events need an active window, so the tests stop when activation does
        // not happen in time.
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
    // The event is sent directly to the widget, so it looks entered without the real cursor
    // moving; the centre stands in for every position the event takes.
    const QPointF pos = widget->rect().center();
    QEnterEvent event(pos, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
}

void Leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

QImage Look(QWidget *widget)
{
    // Both grabs are converted to ARGB32, so pixel() returns values that can be compared directly.
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The pixels where two looks of one button differ.
QList<QPoint> Differences(const QImage &a, const QImage &b)
{
    // The scan covers the size of `a`; the callers always pass two grabs of the same button, so
    // the sizes match.
    QList<QPoint> points;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                points << QPoint(x, y);
        }
    }
    return points;
}

} // namespace

class FlatButtonTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void keysThatClick_data();
    void keysThatClick();
    void clickTakesFocus();
    void hotUnderPointerOnly_data();
    void hotUnderPointerOnly();
    void disablingFocusedButtonMovesFocusOn();
    void focusFrame_data();
    void focusFrame();
};

void FlatButtonTest::initTestCase()
{
    // The style whose focus frames the window shows; it frames only focus
    // that came from the keyboard.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

void FlatButtonTest::keysThatClick_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("clicks");
    // Space, Return and keypad Enter click once; Return with Ctrl held, Escape and a letter do not
    // click.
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
    // The spy counts `clicked` emissions caused by the single key click below.
    QSignalSpy clicked(f.button, &QAbstractButton::clicked);
    QTest::keyClick(f.button, key, modifiers);
    QCOMPARE(clicked.count(), clicks);
}

void FlatButtonTest::clickTakesFocus()
{
    Fixture f;
    QVERIFY(f.show());
    // Focus starts on another widget, so a move of focus to the button can be seen.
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
    // An empty `after` does nothing more, so the button should still be hot.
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
    // Having focus alone does not make the button hot; only the Enter below does.
    QVERIFY(!f.button->isHot());
    Enter(f.button);
    QVERIFY(f.button->isHot());

    // The other window is held here, so it stays alive and active until isHot is checked.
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
    // Focus moves forward in tab order to the second button, not back to the line edit before it.
    QCOMPARE(QApplication::focusWidget(), f.next);
}

void FlatButtonTest::focusFrame_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("framed");
    QTest::newRow("Tab") << "tab" << true;
    QTest::newRow("Shift+Tab") << "backtab" << true;
    QTest::newRow("mouse click") << "click" << false;
    QTest::newRow("given by the program") << "program" << false;
}

// A frame round the caption while the button holds focus that came from the
// keyboard; nothing when the focus came otherwise, and the resting look back
// once the focus has gone.
void FlatButtonTest::focusFrame()
{
    QFETCH(QString, how);
    QFETCH(bool, framed);

    Fixture f;
    // The icon is set before the resting grab, so both looks contain it and only the frame can
    // differ.
    f.button->setIcon(f.window.style()->standardIcon(QStyle::SP_TrashIcon));
    QVERIFY(f.show());
    // Focus is put on the last line edit so the resting grab shows the button without focus.
    f.after->setFocus();
    const QImage resting = Look(f.button);

    if (how == "tab") {
        f.before->setFocus();
        // Tab from the line edit before lands on the button.
        QTest::keyClick(f.before, Qt::Key_Tab);
    } else if (how == "backtab") {
        f.next->setFocus();
        // Backtab from the second button lands back on the button.
        QTest::keyClick(f.next, Qt::Key_Backtab, Qt::ShiftModifier);
    } else if (how == "click") {
        QTest::mouseClick(f.button, Qt::LeftButton);
        Leave(f.button); // the raised look under the pointer is not the focus
    } else {
        // Focus given by code with OtherFocusReason must draw no frame.
        f.button->setFocus(Qt::OtherFocusReason);
    }
    QCOMPARE(QApplication::focusWidget(), f.button);
    // A hot button is drawn raised, which would hide whether a frame was drawn.
    QVERIFY(!f.button->isHot());

    const QList<QPoint> changed = Differences(resting, Look(f.button));
    if (!framed) {
        QCOMPARE(changed, QList<QPoint>());
    } else {
        // The frame's four sides changed, at their middles, and nothing
        // outside the frame: it sits in the margin, 3 pixels in.
        const QRect frame = f.button->rect().adjusted(3, 3, -3, -3);
        // For an 80 by 30 button the frame runs from (3,3) to (76,26) and its centre is (39,14),
        // so the checked points are (39,3), (39,26), (3,14) and (76,14).
        const QPoint middle = frame.center();
        for (const QPoint side : {QPoint(middle.x(), frame.top()), QPoint(middle.x(), frame.bottom()),
                                  QPoint(frame.left(), middle.y()), QPoint(frame.right(), middle.y())})
            QVERIFY2(changed.contains(side), qPrintable(QStringLiteral("%1,%2").arg(side.x()).arg(side.y())));
        // QRect::contains includes the edges, so pixels on the frame line itself count as inside.
        for (const QPoint &point : changed)
            QVERIFY2(frame.contains(point),
                     qPrintable(QStringLiteral("%1,%2").arg(point.x()).arg(point.y())));
    }

    // Tabbing away moves focus on to the second button, and the look must then match the resting
    // grab exactly.
    QTest::keyClick(f.button, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.next);
    QCOMPARE(Look(f.button), resting);
}

QTEST_MAIN(FlatButtonTest)
#include "tst_flat_button.moc"
