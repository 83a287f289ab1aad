#pragma once

#include <QStringList>

class QWidget;

namespace pixtally::test {

// Every text a window shows the operator, one line each as "where: text":
// its title, tool tips, labels, buttons, group titles, combo box items, tab
// captions, placeholder texts, the text of read-only text boxes (the scan
// log), the headings of item views and the top level of tree views, and
// the texts of its actions and menus. What the operator typed or the list
// holds (line edits, the list's cells, folders below the tree's top) is
// data, not the window's words, and is left out. `where` names the widget
// by its class and object name.
QStringList ShownTexts(QWidget *window);

} // namespace pixtally::test
