#include "gui/controls/flat_button.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace pixtally {

namespace {

constexpr int kHorizontalMargin = 6;
constexpr int kVerticalMargin = 4;
constexpr int kIconTextGap = 4;
// The arrow is 7 pixels wide, centred 5 pixels right of the caption's end.
constexpr int kArrowOffset = 5;
constexpr int kArrowHalfWidth = 3;
// The focus frame lies in the margins, this far inside the button's edge.
constexpr int kFocusFrameInset = 3;

} // namespace

FlatButton::FlatButton(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Connected before any owner can connect, so the focus has moved by the
    // time the owner hears of the click.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (isEnabled() && isVisible())
            setFocus(Qt::OtherFocusReason);
    });
}

FlatButton::FlatButton(const QIcon &icon, const QString &text, QWidget *parent) : FlatButton(parent)
{
    setIcon(icon);
    setText(text);
}

FlatButton::FlatButton(QAction *action, QWidget *parent) : FlatButton(action->icon(), action->text(), parent)
{
    const auto follow = [this, action] {
        setEnabled(action->isEnabled());
        setToolTip(action->toolTip());
    };
    follow();
    connect(action, &QAction::changed, this, follow);
    connect(this, &QAbstractButton::clicked, action, &QAction::trigger);
}

void FlatButton::setDropDownArrow(bool on)
{
    if (dropDownArrow_ == on)
        return;
    dropDownArrow_ = on;
    updateGeometry();
    update();
}

void FlatButton::setHeldDown(bool held)
{
    if (heldDown_ == held)
        return;
    heldDown_ = held;
    repaint();
}

void FlatButton::setHot(bool hot)
{
    if (hot_ == hot)
        return;
    hot_ = hot;
    update();
}

int FlatButton::arrowWidth() const
{
    // Drawn with the caption: a button without one shows no arrow.
    return dropDownArrow_ && !text().isEmpty() ? kArrowOffset + kArrowHalfWidth + 2 : 0;
}

QSize FlatButton::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    const QSize icons = icon().isNull() ? QSize(0, 0) : iconSize();
    int width = icons.width();
    if (!text().isEmpty()) {
        if (width > 0)
            width += kIconTextGap;
        width += metrics.horizontalAdvance(text()) + arrowWidth();
    }
    const int height = qMax(icons.height(), metrics.height());
    // One more pixel each way for the shift of a pressed button.
    return QSize(width + 2 * kHorizontalMargin + 1, height + 2 * kVerticalMargin + 1);
}

QSize FlatButton::minimumSizeHint() const
{
    return sizeHint();
}

void FlatButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool pressed = isDown() || heldDown_;

    QStyleOptionToolButton panel;
    panel.initFrom(this);
    // The focus is shown by its own frame below; the hot state is ours, not
    // the style's guess from the pointer position.
    panel.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    panel.state |= QStyle::State_AutoRaise;
    if (isEnabled() && pressed)
        panel.state |= QStyle::State_Sunken;
    else if (isEnabled() && hot_)
        panel.state |= QStyle::State_MouseOver | QStyle::State_Raised;
    if (isEnabled() && (pressed || hot_))
        style()->drawPrimitive(QStyle::PE_PanelButtonTool, &panel, &painter, this);
    if (hasFocus())
        drawFocusFrame(painter);

    const QFontMetrics metrics = fontMetrics();
    const QSize icons = icon().isNull() ? QSize(0, 0) : iconSize();
    const int textWidth = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    const int gap = icons.width() > 0 && textWidth > 0 ? kIconTextGap : 0;
    const int contentWidth = icons.width() + gap + textWidth + (textWidth > 0 ? arrowWidth() : 0);

    QRect content(0, 0, contentWidth, qMax(icons.height(), metrics.height()));
    content.moveCenter(rect().center());
    content.moveLeft(qMax(kHorizontalMargin, (width() - contentWidth) / 2));
    if (pressed)
        content.translate(1, 1);

    if (!icon().isNull()) {
        const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled : hot_ ? QIcon::Active : QIcon::Normal;
        const QPixmap pixmap = icon().pixmap(icons, devicePixelRatio(), mode);
        const QRect iconRect(content.left(), content.center().y() - icons.height() / 2 + 1, icons.width(),
                             icons.height());
        style()->drawItemPixmap(&painter, iconRect, Qt::AlignCenter, pixmap);
    }
    if (textWidth == 0)
        return;

    QRect textRect(content.left() + icons.width() + gap, content.top(), textWidth, content.height());
    style()->drawItemText(&painter, textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextHideMnemonic,
                          palette(), isEnabled(), text(), QPalette::ButtonText);

    if (arrowWidth() > 0) {
        // Rows of 7, 5, 3 and 1 pixels under the middle of the caption line.
        const QColor colour =
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
        const int centreX = textRect.right() + 1 + kArrowOffset;
        const int top = textRect.center().y() - 1;
        for (int row = 0; row < 4; ++row) {
            const int half = kArrowHalfWidth - row;
            painter.fillRect(QRect(centreX - half, top + row, 2 * half + 1, 1), colour);
        }
    }
}

void FlatButton::drawFocusFrame(QPainter &painter) const
{
    // As the style frames a focused tool button: inside the margins, under
    // the icon and caption (Fusion tints what it frames). The style decides
    // whether focus taken by a click shows: Fusion frames only focus in a
    // window where it has moved by the keyboard.
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.rect = rect().adjusted(kFocusFrameInset, kFocusFrameInset, -kFocusFrameInset, -kFocusFrameInset);
    frame.backgroundColor = palette().color(QPalette::Button);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

void FlatButton::enterEvent(QEnterEvent *event)
{
    // A button entered with the left button already down (a drag from
    // elsewhere) does not light up.
    if (!(QApplication::mouseButtons() & Qt::LeftButton))
        setHot(true);
    QAbstractButton::enterEvent(event);
}

void FlatButton::leaveEvent(QEvent *event)
{
    setHot(false);
    QAbstractButton::leaveEvent(event);
}

void FlatButton::focusOutEvent(QFocusEvent *event)
{
    setHot(false);
    QAbstractButton::focusOutEvent(event);
}

void FlatButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        setHot(false);
    else if (event->type() == QEvent::FontChange)
        updateGeometry();
    QAbstractButton::changeEvent(event);
}

bool FlatButton::event(QEvent *event)
{
    if (event->type() == QEvent::WindowDeactivate)
        setHot(false);
    return QAbstractButton::event(event);
}

void FlatButton::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat() &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace pixtally
