#pragma once

#include "gui/controls/flat_button.h"

#include <QMenu>
#include <QPointer>

class QAction;
class QMenu;

namespace pixtally {

// A flat button that drops a menu of commands down under itself when clicked
// (by the mouse, the space bar, Enter or Return). The chosen action is
// triggered once the menu has gone. The button is enabled while any of the
// menu's actions is, and its tooltip lists the actions' tooltips (with their
// keys). Without a menu it is a plain flat button.
class MenuButton : public FlatButton
{
    Q_OBJECT

public:
    explicit MenuButton(QWidget *parent = nullptr);
    MenuButton(const QIcon &icon, const QString &text, QWidget *parent = nullptr);

    // The button's menu; null leaves the button without one. A menu without
    // a parent becomes the button's child. Actions are added to the menu
    // before it is handed over.
    void setDropDownMenu(QMenu *menu);
    QMenu *dropDownMenu() const { return menu_; }
    bool hasMenu() const { return !menu_.isNull(); }

    bool isMenuOpen() const { return menuOpen_; }

private:
    void showMenu();
    void followMenuActions();
    void comeToRest();

    QPointer<QMenu> menu_;
    bool menuOpen_ = false;
};

} // namespace pixtally
