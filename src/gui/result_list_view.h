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
// alert colour behind marked rows, and any scrolling first stores a running
// cell edit. The view holds the column widths (width 0 hides a column); the
// window loads and saves them, and outputs leave hidden columns out.
class ResultListView : public QTableView
{
    Q_OBJECT

public:
    explicit ResultListView(QWidget *parent = nullptr);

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
    bool isEditingCell() const { return delegate_->isEditing(); }

    // Storing a finished edit runs inside this wrapper when one is set (the
    // window makes each edit one undoable step).
    using CellEditStep = std::function<void(const std::function<void()> &store)>;
    void setCellEditStep(CellEditStep step) { cellEditStep_ = std::move(step); }
    const CellEditStep &cellEditStep() const { return cellEditStep_; }

Q_SIGNALS:
    // A left click; row is -1 below the last row.
    void rowClicked(int row);
    // A right click anywhere in the list; row is -1 off the rows.
    void contextMenuRequested(int row, const QPoint &globalPos);

protected:
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void applyColumnWidths();

    ResultTable *table_ = nullptr;
    CellEditorDelegate *delegate_;
    ColumnWidths widths_ = DefaultColumnWidths();
    bool applyingWidths_ = false;
    CellEditStep cellEditStep_;
};

} // namespace pixtally
