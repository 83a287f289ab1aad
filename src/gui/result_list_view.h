#pragma once

#include "settings/settings.h"

#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>

namespace pixtally {

class ResultTable;

// Edits one cell in place. Enter stores the text and Escape drops it; either
// ends the edit and nothing else (the window never closes on them).
class CellEditorDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    bool isEditing() const { return !editor_.isNull(); }
    // Stores what the editor holds and closes it; does nothing when no edit runs.
    void commitAndClose();

private:
    mutable QPointer<QWidget> editor_;
};

// The result list: whole rows selected, several at once, grid lines, the
// alert colour behind marked rows. A double click, F2 or Enter edits the
// current cell of an editable column. Any scrolling, and a wheel turn
// anywhere in the list's window, first stores a running cell edit; Tab leaves
// the list. The view holds the column widths (width 0 hides a column); the
// window loads and saves them, and outputs leave hidden columns out.
class ResultListView : public QTableView
{
    Q_OBJECT

public:
    explicit ResultListView(QWidget *parent = nullptr);
    using QTableView::edit;

    void setResultTable(ResultTable *table);
    ResultTable *resultTable() const { return table_; }

    ColumnWidths columnWidths() const { return widths_; }
    void setColumnWidths(const ColumnWidths &widths);
    // One column's width; 0 when it is hidden.
    int columnWidthOf(int column) const;
    void setColumnWidthOf(int column, int width);

    // Positions of the selected rows, ascending.
    QList<int> selectedRowPositions() const;
    int firstSelectedRow() const;

    // Ends a running in-place edit, storing its text.
    void commitCellEdit();
    // No cell can be edited while not allowed (a scan is adding rows); a
    // running edit is stored.
    void setCellEditingAllowed(bool allowed);
    bool isEditingCell() const { return delegate_->isEditing(); }

    // Stores the text of a finished edit (the window makes each edit one
    // undoable step and recomputes the row with its settings). Without a
    // store no cell can be edited.
    using CellEditStore = std::function<void(int row, int column, const QString &text)>;
    void setCellEditStore(CellEditStore store) { cellEditStore_ = std::move(store); }
    const CellEditStore &cellEditStore() const { return cellEditStore_; }

Q_SIGNALS:
    // A left click; row is -1 below the last row.
    void rowClicked(int row);
    // A right click anywhere in the list; row is -1 off the rows.
    void contextMenuRequested(int row, const QPoint &globalPos);

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void applyColumnWidths();
    // While an edit runs, every widget of the window reports its wheel turns.
    void watchWindowWheel(bool watch);

    ResultTable *table_ = nullptr;
    CellEditorDelegate *delegate_;
    ColumnWidths widths_ = DefaultColumnWidths();
    bool applyingWidths_ = false;
    CellEditStore cellEditStore_;
    QList<QPointer<QWidget>> wheelWatched_;
};

} // namespace pixtally
