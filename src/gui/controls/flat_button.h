#pragma once

#include <QAbstractButton>
#include <QStyle>

class QAction;
class QPainter;

namespace pixtally {

// The push button of every toolbar and page: no frame at rest, an icon left
// of the caption, a raised look while the pointer is over it and a sunken one
// while it is held down. A click also takes the keyboard focus, and Enter or
// Return clicks the focused button as the space bar does. The focused button
// shows the style's focus frame as Qt's own buttons do: under Fusion only
// while the focus came from the keyboard (Tab, Shift+Tab, a shortcut), so a
// click leaves no frame behind.
class FlatButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit FlatButton(QWidget *parent = nullptr);
    FlatButton(const QIcon &icon, const QString &text, QWidget *parent = nullptr);
    // The button of a command: the action's icon and text, its tooltip and
    // its enabled state as they change, and a click triggers it.
    FlatButton(QAction *action, QWidget *parent);

    // Under the pointer (and drawn raised).
    bool isHot() const { return hot_; }

    // A small triangle after the caption, for buttons that drop a menu down.
    void setDropDownArrow(bool on);
    bool hasDropDownArrow() const { return dropDownArrow_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // Drawn pressed even without the mouse holding it, e.g. while its menu is open.
    void setHeldDown(bool held);
    // Back to the resting look, as after a menu or other mode ends.
    void clearHot() { setHot(false); }

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setHot(bool hot);
    int arrowWidth() const;
    void drawFocusFrame(QPainter &painter) const;

    bool hot_ = false;
    bool heldDown_ = false;
    bool dropDownArrow_ = false;
};

} // namespace pixtally
