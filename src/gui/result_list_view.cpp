/*
 * Implements the result table view and its in-place cell editor. The delegate opens a plain line
 * edit and, instead of writing into the model, hands the finished text with its row and column to
 * the view's cell edit store; without a store the view opens no editor at all. Column widths live
 * in the view's own array and are pushed onto the header when widths are set and on each model
 * reset, width 0 meaning hidden, while widths the operator drags are recorded back. A running edit
 * is committed on scrolling, on mouse presses and on any wheel turn in the view's window.
 */
#include "gui/result_list_view.h"

#include "results/result_table.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace pixtally {

QWidget *CellEditorDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                          const QModelIndex &) const
{
    auto *editor = new QLineEdit(parent);
    editor->setFrame(true);
    // Remembered so commitAndClose can end the edit from outside; being a QPointer, it reads null
    // once Qt deletes the editor.
    editor_ = editor;
    return editor;
}

void CellEditorDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *line = static_cast<QLineEdit *>(editor);
    line->setText(index.data(Qt::EditRole).toString());
    // The whole text is selected so typing replaces it.
    line->selectAll();
}

void CellEditorDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                      const QModelIndex &index) const
{
    // The view's store keeps the text as typed and recomputes the row as its
    // column asks.
    Q_UNUSED(model);
    // The view creates the delegate with itself as parent, so parent() leads back to the view;
    // with no view or no store the typed text is dropped.
    auto *view = qobject_cast<ResultListView *>(parent());
    if (view && view->cellEditStore())
        view->cellEditStore()(index.row(), index.column(), static_cast<QLineEdit *>(editor)->text());
}

void CellEditorDelegate::commitAndClose()
{
    QWidget *editor = editor_;
    if (!editor)
        return;
    // Cleared before the signals go out, so a second call while the editor closes finds nothing to
    // do.
    editor_ = nullptr;
    // commitData makes the view call setModelData, which hands the text to the store; closeEditor
    // then removes the editor.
    Q_EMIT commitData(editor);
    Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
}

ResultListView::ResultListView(QWidget *parent) : QTableView(parent), delegate_(new CellEditorDelegate(this))
{
    setItemDelegate(delegate_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Sets the edit triggers through the same method the window uses later.
    setCellEditingAllowed(true);
    // Tab moves focus out of the list instead of between cells.
    setTabKeyNavigation(false);
    setShowGrid(true);
    setWordWrap(false);
    setAlternatingRowColors(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height follows the font with 22 pixels as the least: a 16-pixel font gives 22, a
    // 20-pixel one 26.
    verticalHeader()->setDefaultSectionSize(qMax(22, fontMetrics().height() + 6));
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(false);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        // Widths set by applyColumnWidths, those of hidden columns and zero widths are ignored, so
        // only the operator's drags overwrite the stored width.
        if (applyingWidths_ || column < 0 || column >= kResultColumnCount ||
            horizontalHeader()->isSectionHidden(column) || width <= 0)
            return;
        widths_[column] = width;
    });
}

void ResultListView::setResultTable(ResultTable *table)
{
    table_ = table;
    setModel(table);
    // A reset lays the header out afresh; the widths are the view's own.
    connect(table, &QAbstractItemModel::modelReset, this, &ResultListView::applyColumnWidths);
    applyColumnWidths();
}

void ResultListView::setColumnWidths(const ColumnWidths &widths)
{
    widths_ = widths;
    applyColumnWidths();
}

int ResultListView::columnWidthOf(int column) const
{
    // A column out of range reads as 0, the same as a hidden one.
    return column >= 0 && column < kResultColumnCount ? widths_[column] : 0;
}

void ResultListView::setColumnWidthOf(int column, int width)
{
    if (column < 0 || column >= kResultColumnCount)
        return;
    widths_[column] = width;
    applyColumnWidths();
}

void ResultListView::applyColumnWidths()
{
    if (!table_)
        return;
    // Keeps the sectionResized handler from echoing these widths back into widths_.
    applyingWidths_ = true;
    for (int column = 0; column < kResultColumnCount; ++column) {
        const int width = widths_[column];
        if (width <= 0) {
            setColumnHidden(column, true);
        } else {
            setColumnHidden(column, false);
            // Only changed widths are set, so no needless resize goes out.
            if (columnWidth(column) != width)
                setColumnWidth(column, width);
        }
    }
    applyingWidths_ = false;
}

QList<int> ResultListView::selectedRowPositions() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    // selectedRows reports rows in selection order, not row order, hence the sort below.
    const QModelIndexList selected = selectionModel()->selectedRows();
    rows.reserve(selected.size());
    for (const QModelIndex &index : selected)
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

int ResultListView::firstSelectedRow() const
{
    const QList<int> rows = selectedRowPositions();
    return rows.isEmpty() ? -1 : rows.first();
}

void ResultListView::commitCellEdit()
{
    delegate_->commitAndClose();
}

void ResultListView::setCellEditingAllowed(bool allowed)
{
    // A running edit is stored before the triggers are taken away.
    if (!allowed)
        commitCellEdit();
    setEditTriggers(allowed ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            : QAbstractItemView::NoEditTriggers);
}

bool ResultListView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Without a store no editor opens, whatever the trigger.
    if (!cellEditStore_)
        return false;
    const bool edited = QTableView::edit(index, trigger, event);
    // Starts watching only when an editor actually opened and no watch is already in place.
    if (edited && state() == EditingState && wheelWatched_.isEmpty())
        watchWindowWheel(true);
    return edited;
}

void ResultListView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    watchWindowWheel(false);
}

void ResultListView::watchWindowWheel(bool watch)
{
    // Every widget watched before is released first, skipping those already deleted, so filters
    // never pile up.
    for (const QPointer<QWidget> &widget : std::as_const(wheelWatched_)) {
        if (widget)
            widget->removeEventFilter(this);
    }
    wheelWatched_.clear();
    if (!watch)
        return;
    // Takes the window and all widgets in it as they are when the edit starts; widgets created
    // later are not watched.
    QWidget *top = window();
    wheelWatched_.append(top);
    for (QWidget *widget : top->findChildren<QWidget *>())
        wheelWatched_.append(widget);
    for (const QPointer<QWidget> &widget : std::as_const(wheelWatched_))
        widget->installEventFilter(this);
}

bool ResultListView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel && isEditingCell()) {
        // Only wheel turns in this view's window commit, and the edit's text is stored, not
        // dropped.
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->window() == window())
            commitCellEdit();
    }
    // The wheel event is not swallowed here; it goes on to the base filter.
    return QTableView::eventFilter(watched, event);
}

void ResultListView::keyPressEvent(QKeyEvent *event)
{
    // Enter edits as F2 does; on a column that cannot be edited it does what
    // it does in any list.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Any modifier other than the keypad one, or a false from edit (a column that cannot be
    // edited, or no store), lets Enter fall through to the usual handling.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && state() != EditingState &&
        edit(currentIndex(), EditKeyPressed, event))
        return;
    QTableView::keyPressEvent(event);
}

void ResultListView::scrollContentsBy(int dx, int dy)
{
    // Commits before the contents move, so a scroll never leaves an edit running.
    commitCellEdit();
    QTableView::scrollContentsBy(dx, dy);
}

void ResultListView::mousePressEvent(QMouseEvent *event)
{
    // Commits before the press is handled, so clicking elsewhere stores the edit first.
    commitCellEdit();
    QTableView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT rowClicked(indexAt(event->position().toPoint()).row());
}

void ResultListView::contextMenuEvent(QContextMenuEvent *event)
{
    // The base handler is not called; the owner builds the menu from the row and position.
    Q_EMIT contextMenuRequested(indexAt(event->pos()).row(), event->globalPos());
}

} // namespace pixtally
