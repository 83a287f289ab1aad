#include "gui/controls/menu_button.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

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
    if (menu && !menu->parent())
        menu->setParent(this, menu->windowFlags());
    setDropDownArrow(menu != nullptr);
}

void MenuButton::showMenu()
{
    if (!menu_ || menuOpen_)
        return;

    QPointer<MenuButton> self(this);
    menuOpen_ = true;
    setHeldDown(true);
    QPointer<QAction> chosen = menu_->exec(mapToGlobal(QPoint(0, height())));
    if (!self)
        return; // the window went away while the menu was open

    menuOpen_ = false;
    setHeldDown(false);
    clearHot();

    if (chosen) {
        QMetaObject::invokeMethod(
            this,
            [this, chosen] {
                if (chosen)
                    Q_EMIT actionChosen(chosen);
            },
            Qt::QueuedConnection);
    }
}

} // namespace pixtally
