#pragma once

#include "app/command.h"
#include "controls/flat_button_widget.h"

#include <QList>
#include <QString>

namespace pixtally {

struct Settings;

// One entry of a button's drop-down menu.
struct MenuItem
{
    Command command;
    QString text;
};

// A flat button that drops a menu of commands down under itself when
// clicked (by the mouse, the space bar, Enter or Return). The chosen command
// is posted: commandChosen() arrives once the event loop runs again, after
// the menu has closed, as any other command would. Dismissing the menu posts
// nothing. Without menu items it is a plain flat button.
class MenuButton : public FlatButton
{
    Q_OBJECT

public:
    explicit MenuButton(QWidget *parent = nullptr);
    MenuButton(const QIcon &icon, const QString &text, QWidget *parent = nullptr);

    // Replaces the menu; an empty list leaves the button without one.
    void setMenuItems(const QList<MenuItem> &items);
    QList<MenuItem> menuItems() const { return items_; }
    bool hasMenu() const { return !items_.isEmpty(); }

    // The merge options' check marks are read from these settings each time
    // the menu opens, so a change shows at the next opening. The settings
    // must outlive the button; without them the marks are off.
    void setSettings(const Settings *settings) { settings_ = settings; }

    bool isMenuOpen() const { return menuOpen_; }

Q_SIGNALS:
    void commandChosen(pixtally::Command command);

private:
    void showMenu();

    QList<MenuItem> items_;
    const Settings *settings_ = nullptr;
    bool menuOpen_ = false;
};

} // namespace pixtally
