/*
 * A table view over a ResultTable whose cells are edited in a line edit. The delegate remembers
 * the one open editor so the view can commit and close it before scrolling or handling a click.
 * Column widths flow both ways: applyColumnWidths copies the table's widths into the header and
 * hides zero-width columns, while a section the user resizes writes its width back to the table.
 * The applyingWidths_ flag keeps the view's own resizing from echoing back. Selection is read as
 * sorted row positions, and clicks and context menus are passed on as row signals.
 */
#include "results/result_list_view.h"

#include "results/result_table.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>

namespace pixtally {

QWidget *CellEditorDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                          const QModelIndex &) const
{
    auto *editor = new QLineEdit(parent);
    editor->setFrame(true);
    // Only the latest editor is remembered; commitAndClose acts on this pointer alone.
    editor_ = editor;
    return editor;
}

void CellEditorDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *line = static_cast<QLineEdit *>(editor);
    // Selecting all means that typing replaces the whole cell text instead of adding to it.
    line->setText(index.data(Qt::EditRole).toString());
    line->selectAll();
}

void CellEditorDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                      const QModelIndex &index) const
{
    // Hands the edited text to the model's setData in the edit role; whether it is kept depends on
    // the model.
    model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
}

void CellEditorDelegate::commitAndClose()
{
    QWidget *editor = editor_;
    if (!editor)
        return;
    // Cleared before the signals go out, so a second call, for example from the next scroll step,
    // finds no editor and returns at once.
    editor_ = nullptr;
    // commitData asks the view to pass the text on through setModelData first; only then is the
    // editor closed.
    Q_EMIT commitData(editor);
    Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
}

ResultListView::ResultListView(QWidget *parent) : QTableView(parent), delegate_(new CellEditorDelegate(this))
{
    setItemDelegate(delegate_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked);
    setShowGrid(true);
    setWordWrap(false);
    setAlternatingRowColors(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows keep one fixed height: the font height plus 6, but never under 22 pixels.
    verticalHeader()->setDefaultSectionSize(qMax(22, fontMetrics().height() + 6));
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(false);
    // A width the user drags is stored in the table. This is skipped while applyColumnWidths is
    // setting widths, and for hidden or zero-width sections, so hiding a column never stores a
    // width of 0.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (applyingWidths_ || !table_ || horizontalHeader()->isSectionHidden(column) || width <= 0)
            return;
        table_->setColumnWidth(column, width);
    });
}

void ResultListView::setResultTable(ResultTable *table)
{
    table_ = table;
    setModel(table);
    // Whenever the table's widths change or the model is reset, the header is brought back in line
    // with the table.
    connect(table, &ResultTable::columnWidthChanged, this, [this] { applyColumnWidths(); });
    connect(table, &QAbstractItemModel::modelReset, this, &ResultListView::applyColumnWidths);
    applyColumnWidths();
}

void ResultListView::applyColumnWidths()
{
    if (!table_)
        return;
    applyingWidths_ = true;
    for (int column = 0; column < table_->columnCount(); ++column) {
        const int width = table_->columnWidth(column);
        // A stored width of 0 or less hides the column rather than sizing it.
        if (width <= 0) {
            setColumnHidden(column, true);
        } else {
            setColumnHidden(column, false);
            // The width is set only when it differs, which avoids needless sectionResized signals.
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
    // selectedRows gives one index per fully selected row. Sorting turns the selection order into
    // ascending positions.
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
    // Returns -1 when no row is selected.
    return rows.isEmpty() ? -1 : rows.first();
}

void ResultListView::CommitCellEdit()
{
    delegate_->commitAndClose();
}

void ResultListView::scrollContentsBy(int dx, int dy)
{
    // Commits a pending edit first, so the editor does not stay over a cell that the scroll moves
    // away.
    CommitCellEdit();
    QTableView::scrollContentsBy(dx, dy);
}

void ResultListView::mousePressEvent(QMouseEvent *event)
{
    // Commits an open edit before the press moves the selection or starts another edit.
    CommitCellEdit();
    QTableView::mousePressEvent(event);
    // A left click below the last row hits no index, so rowClicked is emitted with -1.
    if (event->button() == Qt::LeftButton)
        Q_EMIT rowClicked(indexAt(event->position().toPoint()).row());
}

void ResultListView::contextMenuEvent(QContextMenuEvent *event)
{
    const int row = indexAt(event->pos()).row();
    // Right clicks outside any row are dropped. The base handler is never called.
    if (row >= 0)
        Q_EMIT rowContextMenuRequested(row, event->globalPos());
}

} // namespace pixtally
