#pragma once

#include "results/result_columns.h"
#include "settings/settings.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>

#include <functional>
#include <memory>
#include <vector>

namespace pixtally {

class TableChange;

// The three numbers of the totals line under the tab pages: file count (the
// sum of the quantities), total area and total amount, as shown.
struct Totals
{
    QString files = QStringLiteral("0");
    QString area = QStringLiteral("0");
    QString amount = QStringLiteral("0");

    friend bool operator==(const Totals &, const Totals &) = default;
};

// Row positions sorted ascending, each once, positions outside a table of
// `rowCount` rows dropped: how every operation on "the selected rows" reads
// the view's selection.
QList<int> ValidRowPositions(QList<int> positions, int rowCount);

// A row with a printed size but neither pixel size nor resolution, as a page
// of a designer's file is: it has no resolution to fall short of, so the
// low-resolution alert never marks it. A blank row is marked as any other.
bool HasNoResolution(const ResultRow &row);

// The result list: rows of fifteen cell texts, the column headings, the
// totals line and the alert marks. Column widths are the view's.
//
// The table keeps a reference to its owner's settings record and reads the
// length unit (headings), the decimals (totals) and the alert switch and
// threshold (marks) at the moment of each operation, so nobody can hand it a
// stale copy. The record must outlive the table. The operations on rows take
// the settings they need from their caller, not from the table.
//
// Selection belongs to the view; operations on "the selected rows" take the
// row positions as an argument.
class ResultTable : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ResultTable(const Settings &settings, QObject *parent = nullptr);
    ~ResultTable() override;

    // The light magenta that marks rows below the resolution threshold.
    static QColor alertColour() { return QColor(255, 180, 255); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Cells of the editable columns are marked editable. An edit is stored
    // with StoreCellEdit (results/row_editing.h), which recomputes what the
    // column sets off; the model itself takes no edits.
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Cell texts. Like the list control the program grew up with, reading
    // outside the table gives an empty text and writing there does nothing.
    const QString &cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    const ResultRow &row(int position) const { return *rows_[position]; }

    // Appends a row whose cell 0 is `firstCell` and whose other cells are
    // empty; returns its position.
    int appendRow(const QString &firstCell);
    // Appends whole rows in one step (a scan adds its rows in batches).
    void appendRows(std::vector<ResultRow> rows);

    void deleteRow(int position);
    // Deletes the rows at the given positions; order and repeats do not
    // matter, positions outside the table are ignored.
    void deleteRows(QList<int> positions);
    void deleteAllRows();

    // Lets `rewrite` change the cells of rows first…last in place, then tells
    // the views once. For operations that rewrite many rows.
    void rewriteRows(int first, int last, const std::function<void(int position, ResultRow &row)> &rewrite);

    QString columnHeading(int column) const;
    const ColumnHeadings &columnHeadings() const { return headings_; }
    void setColumnHeading(int column, const QString &heading);
    // Headings of columns 3 and 4 for the settings' length unit.
    void applyUnitHeadings();

    // Cell 0 of every row := its 1-based position.
    void renumberRows();

    // Recomputes the totals line from the cells as shown and rebuilds the
    // alert marks; returns the new totals, which are also kept and announced.
    Totals updateTotals();
    // Rebuilds the alert marks alone.
    void updateAlertMarks();
    const Totals &totals() const { return totals_; }
    // Shows totals texts that were not computed here (a list file's).
    void setTotals(const Totals &totals);

    // The row colour map: colours by row position. Marks stay on their
    // positions when rows move; updateTotals rebuilds them.
    void setRowColour(int position, const QColor &colour);
    void clearRowColours();
    // The colour stored for a position; invalid when there is none.
    QColor rowColour(int position) const;

    // While a change is set, every change to the rows, cells, totals and
    // marks is recorded into it (see TableChangeRecording); null stops.
    void setRecorder(TableChange *change) { recorder_ = change; }
    bool isRecording() const { return recorder_ != nullptr; }

Q_SIGNALS:
    void totalsChanged(const pixtally::Totals &totals);

private:
    // Undo and redo move rows and texts back and forth without recording.
    friend class TableChange;
    using RowPointers = std::vector<std::unique_ptr<ResultRow>>;
    // Moves the rows at the ascending, valid `positions` out of the table.
    RowPointers takeRows(const std::vector<int> &positions);
    // Puts rows back so that they stand at the ascending `positions`.
    void putRows(const std::vector<int> &positions, RowPointers rows);
    void appendRowPointers(RowPointers rows);
    RowPointers takeLastRows(int count);
    // Tells the views that cells of rows first…last changed.
    void announceRows(int first, int last);

    bool isCell(int row, int column) const;
    void replaceRowColours(QHash<int, QRgb> colours);
    QHash<int, QRgb> alertMarks() const;

    const Settings *settings_;
    // Rows live on the heap so that deleting and merging move pointers, not
    // fifteen strings per row.
    std::vector<std::unique_ptr<ResultRow>> rows_;
    ColumnHeadings headings_;
    QHash<int, QRgb> rowColours_;
    Totals totals_;
    TableChange *recorder_ = nullptr;
};

} // namespace pixtally
