/*
 * Gathers each text a window shows the operator into labelled lines, so tests can check its
 * wording. ShownTexts visits the window and then every descendant widget through AddWidget.
 * AddWidget reads the texts common to all widgets, then those of the first widget kind that
 * matches, and hands item views to AddHeadings for header captions and top tree rows. Descendant
 * actions go through AddAction last. All of them feed one TextList, which drops blank texts and
 * prefixes the rest with the object's class, object name and kind of text.
 */
#include "widget_texts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>
#include <QWidget>

namespace pixtally::test {

namespace {

// Keeps the lines in the order they are added, with no sorting or removal of duplicates.
class TextList
{
public:
    void add(const QObject *object, const char *kind, const QString &text)
    {
        // Blank or whitespace-only texts add no line, so unset tool tips and empty placeholders
        // vanish.
        if (text.trimmed().isEmpty())
            return;
        // For example, a QPushButton named ok with text Save gives "QPushButton#ok text: Save"; an
        // unnamed object leaves nothing between # and the space.
        const QString where = QString::fromLatin1(object->metaObject()->className()) + QLatin1Char('#') +
                              object->objectName() + QLatin1Char(' ') + QLatin1String(kind);
        texts_.append(where + QStringLiteral(": ") + text);
    }
    QStringList texts() const { return texts_; }

private:
    QStringList texts_;
};

void AddHeadings(TextList &list, const QAbstractItemView *view)
{
    const QAbstractItemModel *model = view->model();
    if (!model)
        return;
    const auto *table = qobject_cast<const QTableView *>(view);
    const auto *tree = qobject_cast<const QTreeView *>(view);
    // Only table and tree views have their header read here, so other item views give no headings.
    const QHeaderView *header = table ? table->horizontalHeader() : tree ? tree->header() : nullptr;
    // A hidden header's captions are not shown, so they are skipped.
    if (header && !header->isHidden()) {
        for (int column = 0; column < model->columnCount(); ++column)
            list.add(view, "heading", model->headerData(column, Qt::Horizontal).toString());
    }
    if (tree) {
        // Only the top: below it are folders and volumes, whose names are
        // the machine's.
        for (int row = 0; row < model->rowCount(tree->rootIndex()); ++row)
            list.add(view, "top item", model->index(row, 0, tree->rootIndex()).data().toString());
    }
}

void AddWidget(TextList &list, QWidget *widget)
{
    if (widget->isWindow())
        list.add(widget, "title", widget->windowTitle());
    list.add(widget, "tool tip", widget->toolTip());
    list.add(widget, "status tip", widget->statusTip());
    list.add(widget, "what's this", widget->whatsThis());
    // The first matching kind wins; QPlainTextEdit does not derive from QTextEdit, so each needs
    // its own branch.
    if (auto *label = qobject_cast<QLabel *>(widget))
        list.add(label, "text", label->text());
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        list.add(button, "text", button->text());
    else if (auto *group = qobject_cast<QGroupBox *>(widget))
        list.add(group, "title", group->title());
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        list.add(edit, "placeholder", edit->placeholderText());
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget)) {
        list.add(plain, "placeholder", plain->placeholderText());
        // An editable box holds what the operator typed, so only read-only text counts as the
        // window's words.
        if (plain->isReadOnly())
            list.add(plain, "text", plain->toPlainText());
    } else if (auto *rich = qobject_cast<QTextEdit *>(widget)) {
        list.add(rich, "placeholder", rich->placeholderText());
        if (rich->isReadOnly())
            list.add(rich, "text", rich->toPlainText());
    } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        for (int i = 0; i < combo->count(); ++i)
            list.add(combo, "item", combo->itemText(i));
        list.add(combo, "placeholder", combo->placeholderText());
    } else if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
        for (int i = 0; i < tabs->count(); ++i) {
            list.add(tabs, "tab", tabs->tabText(i));
            list.add(tabs, "tab tool tip", tabs->tabToolTip(i));
        }
    } else if (auto *menu = qobject_cast<QMenu *>(widget))
        list.add(menu, "menu title", menu->title());
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget))
        list.add(spin, "special value", spin->specialValueText());
    // This check sits outside the chain above, so an item view adds its headings after its common
    // texts.
    if (auto *view = qobject_cast<QAbstractItemView *>(widget))
        AddHeadings(list, view);
}

void AddAction(TextList &list, const QAction *action)
{
    list.add(action, "action", action->text());
    // Qt makes the tool tip from the text when none is set.
    if (action->toolTip() != QString(action->text()).remove(QLatin1Char('&')))
        list.add(action, "action tool tip", action->toolTip());
    list.add(action, "action status tip", action->statusTip());
}

} // namespace

QStringList ShownTexts(QWidget *window)
{
    TextList list;
    AddWidget(list, window);
    // findChildren searches recursively, so widgets at any depth are visited after the window
    // itself.
    for (QWidget *widget : window->findChildren<QWidget *>())
        AddWidget(list, widget);
    // Actions are collected after all widgets, so their lines come last.
    for (const QAction *action : window->findChildren<QAction *>())
        AddAction(list, action);
    return list.texts();
}

} // namespace pixtally::test
