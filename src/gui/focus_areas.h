#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace pixtally {

// F6 and Shift+F6 move the keyboard focus from one area of a window to the
// next or previous one (the toolbar's fields, the page, the list), as
// desktop programs do: into the area's widget that last had the focus, else
// its entry, else its first widget that takes the keyboard.
class FocusAreas : public QObject
{
    Q_OBJECT

public:
    struct Area
    {
        QWidget *holder; // the area: a widget holding others
        // Where the focus first goes (or into the first widget in it that
        // takes the keyboard); null: the first in the area that does.
        std::function<QWidget *()> entry;
    };

    // `areas` in the order F6 visits them. The keys work anywhere in `window`.
    FocusAreas(QWidget *window, QList<Area> areas);

    // The area holding the focus now; -1 when none does.
    int currentArea() const;
    // Gives the focus to area `index` (taken modulo the areas' count); an
    // area with nothing to take it is passed over in `direction` (1 or -1).
    void focusArea(int index, int direction = 1);

private:
    void step(int by);
    void noteFocus(QWidget *now);

    QList<Area> areas_;
    QList<QPointer<QWidget>> lastFocused_;
};

} // namespace pixtally
