#include "gui/controls/tab_host.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QToolTip>

namespace pixtally {

namespace {

// Tab images are 16 × 16 pixels.
constexpr QSize kTabIconSize(16, 16);
// Space between the control's edge and the first tab, and the right edge
// where tabs are cut off.
constexpr int kRowInset = 2;

bool IsEscape(QEvent *event)
{
    return static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
}

} // namespace

TabHost::TabHost(QWidget *parent) : QWidget(parent)
{
    // The host never keeps the focus itself: a press on a tab, or focus
    // given to the host, lands on the current page. Staying out of the Tab
    // chain keeps Shift+Tab from bouncing between host and page.
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    relayout();
}

TabHost::~TabHost()
{
    if (dragging_)
        qApp->removeEventFilter(this);
}

int TabHost::addTab(QWidget *page, const QString &caption, const QIcon &icon)
{
    if (!page)
        return -1;
    if (const int existing = indexOf(page); existing >= 0)
        return existing;
    if (page->parentWidget() != this)
        page->setParent(this);
    page->hide();
    tabs_.append(Tab{page, caption, icon, QRect()});
    relayout();
    if (!current_)
        setCurrentPage(page);
    update();
    return int(tabs_.size()) - 1;
}

QWidget *TabHost::pageAt(int position) const
{
    if (position < 0 || position >= tabs_.size())
        return nullptr;
    return tabs_.at(position).page;
}

int TabHost::indexOf(QWidget *page) const
{
    if (!page)
        return -1;
    for (int i = 0; i < tabs_.size(); ++i) {
        if (tabs_.at(i).page == page)
            return i;
    }
    return -1;
}

QString TabHost::captionAt(int position) const
{
    if (position < 0 || position >= tabs_.size())
        return QString();
    return tabs_.at(position).caption;
}

QRect TabHost::tabRect(int position) const
{
    if (position < 0 || position >= tabs_.size())
        return QRect();
    return tabs_.at(position).rect;
}

void TabHost::setCurrentPage(QWidget *page)
{
    if (page == current_ || indexOf(page) < 0)
        return;
    QWidget *previous = current_;
    current_ = page;
    page->setGeometry(pageRect());
    page->show();
    if (previous)
        previous->hide();
    update();
    Q_EMIT currentPageChanged(page);
}

QSize TabHost::sizeHint() const
{
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    int width = 2 * kRowInset;
    for (const Tab &tab : tabs_)
        width += tab.rect.width();
    int pageHeight = 0;
    for (const Tab &tab : tabs_) {
        const QSize hint = tab.page->sizeHint();
        width = qMax(width, hint.width() + 2 * frame);
        pageHeight = qMax(pageHeight, hint.height());
    }
    return QSize(width, rowHeight_ + pageHeight + 2 * frame);
}

QSize TabHost::minimumSizeHint() const
{
    // Tabs are cut off rather than squeezed, so the row asks for no width.
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    return QSize(2 * rowHeight_, rowHeight_ + 2 * frame + 1);
}

// Layout

QSize TabHost::naturalTabSize(const Tab &tab) const
{
    QStyleOptionTab option;
    option.initFrom(this);
    option.shape = QTabBar::RoundedNorth;
    option.text = tab.caption;
    option.icon = tab.icon;
    option.iconSize = kTabIconSize;
    const int hSpace = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this);
    const int vSpace = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this);
    const QFontMetrics metrics = fontMetrics();
    const int iconWidth = tab.icon.isNull() ? 0 : kTabIconSize.width() + 4;
    const QSize contents(metrics.size(Qt::TextSingleLine, tab.caption).width() + iconWidth + hSpace,
                         qMax(metrics.height(), kTabIconSize.height()) + vSpace);
    return style()->sizeFromContents(QStyle::CT_TabBarTab, &option, contents, this);
}

void TabHost::relayout()
{
    int height = naturalTabSize(Tab{}).height();
    QList<QSize> sizes;
    sizes.reserve(tabs_.size());
    for (const Tab &tab : tabs_) {
        sizes.append(naturalTabSize(tab));
        height = qMax(height, sizes.last().height());
    }
    rowHeight_ = height;
    int x = kRowInset;
    for (int i = 0; i < tabs_.size(); ++i) {
        tabs_[i].rect = QRect(x, 0, sizes.at(i).width(), height);
        x += sizes.at(i).width();
    }
    if (current_ && current_->geometry() != pageRect())
        current_->setGeometry(pageRect());
}

QRect TabHost::rowRect() const
{
    return QRect(kRowInset, 0, qMax(0, width() - 2 * kRowInset), rowHeight_);
}

QRect TabHost::frameRect() const
{
    const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
    const int top = qMax(0, rowHeight_ - overlap);
    return QRect(0, top, width(), qMax(0, height() - top));
}

QRect TabHost::pageRect() const
{
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const QRect area =
        QRect(0, rowHeight_, width(), height() - rowHeight_).adjusted(frame, 0, -frame, -frame);
    return area.isValid() ? area : QRect(frame, rowHeight_, 0, 0);
}

int TabHost::tabAt(const QPoint &pos) const
{
    if (!rowRect().contains(pos))
        return -1;
    for (int i = 0; i < tabs_.size(); ++i) {
        if (tabs_.at(i).rect.contains(pos))
            return i;
    }
    return -1;
}

void TabHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void TabHost::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
        relayout();
        updateGeometry();
        update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

// Drawing

void TabHost::initTabOption(QStyleOptionTab *option, int position) const
{
    option->initFrom(this);
    // The focus never rests on the row and the style's own hover marking is
    // replaced by ours.
    option->state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    option->rect = tabs_.at(position).rect;
    option->text = tabs_.at(position).caption;
    option->icon = tabs_.at(position).icon;
    option->iconSize = kTabIconSize;
    option->shape = QTabBar::RoundedNorth;
    option->documentMode = false;
    const int current = currentIndex();
    if (position == current)
        option->state |= QStyle::State_Selected;
    if (position == hovered_)
        option->state |= QStyle::State_MouseOver;
    const int last = int(tabs_.size()) - 1;
    if (last == 0)
        option->position = QStyleOptionTab::OnlyOneTab;
    else if (position == 0)
        option->position = QStyleOptionTab::Beginning;
    else if (position == last)
        option->position = QStyleOptionTab::End;
    else
        option->position = QStyleOptionTab::Middle;
    if (current >= 0 && current == position - 1)
        option->selectedPosition = QStyleOptionTab::PreviousIsSelected;
    else if (current >= 0 && current == position + 1)
        option->selectedPosition = QStyleOptionTab::NextIsSelected;
    else
        option->selectedPosition = QStyleOptionTab::NotAdjacent;
}

void TabHost::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int current = currentIndex();

    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.rect = frameRect();
    frame.shape = QTabBar::RoundedNorth;
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    frame.tabBarRect = rowRect();
    frame.tabBarSize = rowRect().size();
    if (current >= 0)
        frame.selectedTabRect = tabs_.at(current).rect.intersected(rowRect());
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);

    // Tabs running past the right edge are cut off there; nothing of a tab
    // reaches below the row into the page.
    painter.setClipRect(rowRect());
    const auto drawTab = [&](int position) {
        QStyleOptionTab option;
        initTabOption(&option, position);
        style()->drawControl(QStyle::CE_TabBarTab, &option, &painter, this);
        if (position == hovered_ && position != current) {
            // A light wash of the selection colour marks the tab under the pointer.
            QColor wash = palette().color(QPalette::Highlight);
            wash.setAlpha(48);
            painter.fillRect(option.rect.adjusted(2, 4, -2, -1), wash);
        }
    };
    for (int i = 0; i < tabs_.size(); ++i) {
        if (i != current)
            drawTab(i);
    }
    // The current tab last, so that it overlaps its neighbours and the frame.
    if (current >= 0)
        drawTab(current);
}

bool TabHost::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        // A tab cut off at the right edge shows its whole caption.
        const auto *help = static_cast<QHelpEvent *>(event);
        const int position = tabAt(help->pos());
        if (position >= 0) {
            const QRect whole = tabs_.at(position).rect;
            const QRect visible = whole.intersected(rowRect());
            if (visible.width() < whole.width()) {
                QToolTip::showText(help->globalPos(), tabs_.at(position).caption.trimmed(), this, visible);
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    case QEvent::WindowDeactivate:
        // Another window took over: the mouse is no longer ours.
        endDrag(true);
        break;
    case QEvent::ChildRemoved:
        // A page deleted or moved elsewhere takes its tab with it.
        removePage(static_cast<QChildEvent *>(event)->child());
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

// Selecting a tab

void TabHost::setHovered(int position)
{
    if (position == hovered_)
        return;
    hovered_ = position;
    if (position >= 0)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    update(QRect(0, 0, width(), rowHeight_ + 2));
}

void TabHost::leaveEvent(QEvent *event)
{
    setHovered(-1);
    QWidget::leaveEvent(event);
}

void TabHost::focusInEvent(QFocusEvent *)
{
    handFocusToPage();
}

void TabHost::handFocusToPage()
{
    QWidget *page = current_;
    if (!page)
        return;
    // The control that had the focus when the page was last left, else the
    // page's first control that takes the focus, else the page itself.
    QWidget *target = page->focusWidget();
    if (!target || !page->isAncestorOf(target) || !target->isEnabled() || !target->isVisibleTo(page)) {
        target = nullptr;
        for (QWidget *w = page->nextInFocusChain(); w && w != page && page->isAncestorOf(w);
             w = w->nextInFocusChain()) {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(page)) {
                target = w;
                break;
            }
        }
    }
    (target ? target : page)->setFocus(Qt::OtherFocusReason);
}

void TabHost::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && !dragging_) {
        const int position = tabAt(pos);
        if (position >= 0) {
            QWidget *page = tabs_.at(position).page;
            setCurrentPage(page);
            pressedPage_ = page;
            pressPos_ = pos;
        }
    }
    handFocusToPage();
    event->accept();
}

void TabHost::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double-click is a press like any other.
    mousePressEvent(event);
}

void TabHost::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (pressedPage_ && (event->buttons() & Qt::LeftButton)) {
        if (!dragging_) {
            // A small wobble of the hand during a click is not a drag.
            const bool inStartSquare = pos.x() >= pressPos_.x() - 3 && pos.x() <= pressPos_.x() + 2 &&
                                       pos.y() >= pressPos_.y() - 3 && pos.y() <= pressPos_.y() + 2;
            if (!inStartSquare)
                beginDrag();
        }
        if (dragging_)
            dragTo(pos);
    } else if (pressedPage_) {
        // The release never reached us: the mouse went to someone else.
        endDrag(true);
    }
    setHovered(tabAt(pos));
    event->accept();
}

void TabHost::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        endDrag(false);
    event->accept();
}

// Dragging a tab

void TabHost::beginDrag()
{
    dragging_ = true;
    orderBeforeDrag_ = tabs_;
    // While the mouse belongs to the row, Escape may be delivered anywhere:
    // watch the keyboard of the whole application until the drag ends.
    qApp->installEventFilter(this);
}

void TabHost::dragTo(const QPoint &pos)
{
    const int dragged = indexOf(pressedPage_);
    const int over = tabAt(pos);
    if (dragged < 0 || over < 0 || over == dragged)
        return;
    // Only the part of the other tab as wide as the dragged one is active,
    // so that a narrow tab dragged across a wide one does not swap back and
    // forth under a still pointer.
    const QRect target = tabs_.at(over).rect;
    const int draggedWidth = tabs_.at(dragged).rect.width();
    const bool moves = over < dragged ? pos.x() < target.left() + draggedWidth
                                      : pos.x() >= target.left() + target.width() - draggedWidth;
    if (!moves)
        return;
    tabs_.move(dragged, over);
    relayout();
    update();
}

void TabHost::endDrag(bool restoreOrder)
{
    pressedPage_ = nullptr;
    if (!dragging_)
        return;
    dragging_ = false;
    qApp->removeEventFilter(this);
    if (restoreOrder)
        tabs_ = orderBeforeDrag_;
    orderBeforeDrag_.clear();
    hovered_ = -1;
    relayout();
    update();
}

bool TabHost::eventFilter(QObject *watched, QEvent *event)
{
    if (!dragging_)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claim Escape so no shortcut acts on it while a tab is dragged.
        if (IsEscape(event)) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
        // Escape cancels the drag and goes no further: it must not also
        // close the window the row sits in.
        if (IsEscape(event)) {
            endDrag(true);
            return true;
        }
        break;
    case QEvent::Show:
        // A popup that opens takes the mouse away from the row.
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->windowType() == Qt::Popup)
            endDrag(true);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TabHost::hideEvent(QHideEvent *event)
{
    endDrag(true);
    QWidget::hideEvent(event);
}

void TabHost::removePage(QObject *child)
{
    int position = -1;
    for (int i = 0; i < tabs_.size(); ++i) {
        if (tabs_.at(i).page == child)
            position = i;
    }
    if (position < 0)
        return;
    QWidget *page = tabs_.at(position).page;
    if (pressedPage_ == page)
        endDrag(false);
    for (int i = 0; i < orderBeforeDrag_.size(); ++i) {
        if (orderBeforeDrag_.at(i).page == page) {
            orderBeforeDrag_.removeAt(i);
            break;
        }
    }
    tabs_.removeAt(position);
    hovered_ = -1;
    if (current_ == page) {
        current_ = nullptr;
        if (!tabs_.isEmpty())
            setCurrentPage(tabs_.at(qMin(position, int(tabs_.size()) - 1)).page);
        else
            Q_EMIT currentPageChanged(nullptr);
    }
    relayout();
    update();
}

} // namespace pixtally
