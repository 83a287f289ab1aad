#pragma once

#include "gui/controls/flat_button.h"

#include <QMenu>
#include <QPointer>

class QAction;
class QMenu;

namespace pixtally {

// A flat button that drops a menu down under itself when clicked (by the
// mouse, the space bar, Enter or Return). The owner hands it a menu of
// actions and keeps their texts and check marks up to date; the button shows
// the menu as it is at each opening. The chosen action is posted:
// actionChosen() arrives once the event loop runs again, after the menu has
// closed, as any other command would. Dismissing the menu posts nothing.
// Without a menu it is a plain flat button.
class MenuButton : public FlatButton
{
    Q_OBJECT

public:
    explicit MenuButton(QWidget *parent = nullptr);
    MenuButton(const QIcon &icon, const QString &text, QWidget *parent = nullptr);

    // The button's menu; null leaves the button without one. A menu without
    // a parent becomes the button's child.
    void setDropDownMenu(QMenu *menu);
    QMenu *dropDownMenu() const { return menu_; }
    bool hasMenu() const { return !menu_.isNull(); }

    bool isMenuOpen() const { return menuOpen_; }

Q_SIGNALS:
    void actionChosen(QAction *action);

private:
    void showMenu();

    QPointer<QMenu> menu_;
    bool menuOpen_ = false;
};

} // namespace pixtally
