/*
 * Moves keyboard focus between a window's areas on F6 and Shift+F6. The focusChanged handler keeps
 * lastFocused_, one guarded pointer per area, on the widget last focused inside that area. step
 * finds the current area, and focusArea then walks the areas in the step's direction until one
 * yields a widget to focus. lastFocused_ is sized to areas_ in the constructor, so the two lists
 * share indices.
 */
#include "gui/focus_areas.h"

#include <QApplication>
#include <QShortcut>
#include <QWidget>

namespace pixtally {

namespace {

bool Holds(const QWidget *area, const QWidget *widget)
{
    // A null widget is never held by any area.
    return widget && (widget == area || area->isAncestorOf(widget));
}

// The area's first widget that takes the keyboard, in its Tab order.
QWidget *FirstTabStop(QWidget *area)
{
    // The holder itself is the stop when it takes Tab focus and is visible and enabled.
    if ((area->focusPolicy() & Qt::TabFocus) && area->isVisible() && area->isEnabled())
        return area;
    // Walks the window's focus chain from the holder until it comes round again, skipping widgets
    // outside the area and any with a focus proxy.
    for (QWidget *next = area->nextInFocusChain(); next && next != area; next = next->nextInFocusChain()) {
        if (!area->isAncestorOf(next))
            continue;
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled() &&
            !next->focusProxy())
            return next;
    }
    return nullptr;
}

} // namespace

FocusAreas::FocusAreas(QWidget *window, QList<Area> areas)
    : QObject(window), areas_(std::move(areas)), lastFocused_(areas_.size())
{
    auto *next = new QShortcut(QKeySequence(Qt::Key_F6), window);
    next->setObjectName(QStringLiteral("nextAreaKey"));
    connect(next, &QShortcut::activated, this, [this] { step(1); });
    auto *previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), window);
    previous->setObjectName(QStringLiteral("previousAreaKey"));
    connect(previous, &QShortcut::activated, this, [this] { step(-1); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { noteFocus(now); });
}

int FocusAreas::currentArea() const
{
    const QWidget *focused = QApplication::focusWidget();
    for (int i = 0; i < areas_.size(); ++i) {
        if (Holds(areas_[i].holder, focused))
            return i;
    }
    return -1;
}

void FocusAreas::noteFocus(QWidget *now)
{
    for (int i = 0; i < areas_.size(); ++i) {
        // Areas may nest, so every area holding the widget records it, not only the first.
        if (Holds(areas_[i].holder, now))
            lastFocused_[i] = now;
    }
}

void FocusAreas::focusArea(int index, int direction)
{
    const int count = int(areas_.size());
    // An area with nothing to take the keyboard (a page of buttons only,
    // all greyed) is passed over.
    for (int tried = 0; tried < count; ++tried) {
        // The double modulo keeps negative indices in range: with 3 areas, -1 gives ((-1 % 3) + 3)
        // % 3 = 2.
        const int at = ((index + direction * tried) % count + count) % count;
        const auto usable = [&](QWidget *widget) {
            return widget && widget->isVisible() && widget->isEnabled() && Holds(areas_[at].holder, widget);
        };
        // The remembered widget is tried first; a QPointer to a deleted widget reads null and so
        // fails usable.
        QWidget *target = lastFocused_[at];
        if (!usable(target)) {
            QWidget *entry = areas_[at].entry ? areas_[at].entry() : nullptr;
            target = FirstTabStop(usable(entry) ? entry : areas_[at].holder);
        }
        if (target) {
            target->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

void FocusAreas::step(int by)
{
    const int current = currentArea();
    // With no area focused, a forward step starts at the first area and a backward step at the
    // last.
    focusArea(current < 0 ? (by > 0 ? 0 : int(areas_.size()) - 1) : current + by, by);
}

} // namespace pixtally
