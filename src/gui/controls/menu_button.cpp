/*
 * Opens the attached menu under the button on each click and keeps the button's enabled state and
 * tooltip in step with the menu's actions. setDropDownMenu connects each action present at that
 * moment to followMenuActions, and the menu's aboutToHide to comeToRest, so the held-down look set
 * in showMenu ends as the menu closes.
 */
#include "gui/controls/menu_button.h"

#include <QAction>
#include <QMenu>
#include <QStringList>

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

void MenuButton::setDropDownMenu(QMenu *menu)
{
    menu_ = menu;
    // Passing the menu's own window flags keeps it a popup window, since setParent with only a
    // parent resets the flags.
    if (menu && !menu->parent())
        menu->setParent(this, menu->windowFlags());
    setDropDownArrow(menu != nullptr);
    if (!menu)
        return;
    for (QAction *action : menu->actions())
        connect(action, &QAction::changed, this, &MenuButton::followMenuActions);
    followMenuActions();
    // The menu triggers the chosen action as it closes: the button is back
    // at rest by then.
    connect(menu, &QMenu::aboutToHide, this, &MenuButton::comeToRest);
}

void MenuButton::comeToRest()
{
    menuOpen_ = false;
    setHeldDown(false);
    clearHot();
}

void MenuButton::followMenuActions()
{
    bool anyEnabled = false;
    QStringList tips;
    for (QAction *action : menu_->actions()) {
        if (action->isSeparator())
            continue;
        anyEnabled = anyEnabled || action->isEnabled();
        tips << action->toolTip();
    }
    setEnabled(anyEnabled);
    setToolTip(tips.join(QLatin1Char('\n')));
}

void MenuButton::showMenu()
{
    if (!menu_ || menuOpen_)
        return;

    menuOpen_ = true;
    setHeldDown(true);
    // exec blocks until the menu closes; the menu opens at the button's bottom-left corner.
    menu_->exec(mapToGlobal(QPoint(0, height())));
}

} // namespace pixtally
