/*
 * Builds and runs a MenuButton's drop-down on each click. A fresh QMenu is made from items_, and
 * the two merge commands get check marks read from the settings. The menu is shown modally under
 * the button while the button is drawn held down. After exec() returns, the command number is read
 * from the chosen action's data and emitted through a queued call.
 */
#include "controls/menu_button_widget.h"

#include "app/settings.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <optional>

namespace pixtally {

MenuButton::MenuButton(QWidget *parent) : FlatButton(parent)
{
    connect(this, &QAbstractButton::clicked, this, &MenuButton::showMenu);
}

MenuButton::MenuButton(const QIcon &icon, const QString &text, QWidget *parent) : MenuButton(parent)
{
    setIcon(icon);
    setText(text);
}

void MenuButton::setMenuItems(const QList<MenuItem> &items)
{
    items_ = items;
    setDropDownArrow(!items_.isEmpty());
}

void MenuButton::showMenu()
{
    // menuOpen_ stops a second click from opening another menu while exec() is still running.
    if (items_.isEmpty() || menuOpen_)
        return;

    // Built afresh at every opening, so the marks always follow the settings.
    auto *menu = new QMenu(this);
    for (const MenuItem &item : items_) {
        QAction *action = menu->addAction(item.text);
        action->setData(int(item.command));
        if (item.command == Command::MergeSameSize) {
            action->setCheckable(true);
            action->setChecked(settings_ && settings_->imenucheck1);
        } else if (item.command == Command::MergeSameFolder) {
            action->setCheckable(true);
            action->setChecked(settings_ && settings_->imenucheck2);
        }
    }

    // exec() runs a nested event loop in which the button may be deleted; the QPointer shows
    // afterwards whether it was.
    QPointer<MenuButton> self(this);
    menuOpen_ = true;
    setHeldDown(true);
    QAction *chosen = menu->exec(mapToGlobal(QPoint(0, height())));
    if (!self)
        return; // the window went away while the menu was open

    std::optional<Command> command;
    // Read before the menu, which owns the action, is deleted.
    if (chosen)
        command = Command(chosen->data().toInt());
    menuOpen_ = false;
    delete menu;
    setHeldDown(false);
    clearHot();

    if (command) {
        QMetaObject::invokeMethod(
            this, [this, chosenCommand = *command] { Q_EMIT commandChosen(chosenCommand); },
            Qt::QueuedConnection);
    }
}

} // namespace pixtally
