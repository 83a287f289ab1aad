#pragma once

#include "app/settings.h"
#include "results/result_columns.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>

#include <functional>
#include <memory>
#include <vector>

namespace pixtally {

// The three numbers of the totals line under the tab pages: file count (the
// sum of the quantities), total area and total amount, as shown.
struct Totals
{
    QString files = QStringLiteral("0");
    QString area = QStringLiteral("0");
    QString amount = QStringLiteral("0");

    friend bool operator==(const Totals &, const Totals &) = default;
};

// The result list: rows of fifteen cell texts, the column headings and
// widths, the totals line and the alert marks.
//
// The table keeps a reference to the main window's settings record and reads
// the length unit, the decimals, the alert switch and threshold and the merge
// options at the moment of each operation, so nobody can hand it a stale copy.
// The record must outlive the table.
//
// Selection belongs to the view; operations on "the selected rows" take the
// row positions as an argument.
class ResultTable : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ResultTable(const Settings &settings, QObject *parent = nullptr);
    ~ResultTable() override;

    const Settings &settings() const { return *settings_; }

    // The light magenta that marks rows below the resolution threshold.
    static QColor alertColour() { return QColor(255, 180, 255); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // An edit from the view's editor: stores the text and recomputes what the
    // column sets off (StoreCellEdit).
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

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

    // Columns. Width 0 hides a column; hidden columns are left out of every
    // output.
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);
    bool isColumnHidden(int column) const { return columnWidth(column) <= 0; }
    QString columnHeading(int column) const;
    void setColumnHeading(int column, const QString &heading);
    // Headings of columns 3 and 4 for the settings' length unit.
    void applyUnitHeadings();

    // Cell 0 of every row := its 1-based position.
    void RenumberRows();

    // Recomputes the totals line from the cells as shown and rebuilds the
    // alert marks; returns the new totals, which are also kept and announced.
    Totals UpdateTotals();
    // Rebuilds the alert marks alone.
    void UpdateAlertMarks();
    const Totals &totals() const { return totals_; }
    // Shows totals texts that were not computed here (a list file's).
    void setTotals(const Totals &totals);

    // The row colour map: colours by row position. Marks stay on their
    // positions when rows move; UpdateTotals rebuilds them.
    void SetRowColour(int position, const QColor &colour);
    void ClearRowColours();
    // The colour stored for a position; invalid when there is none.
    QColor rowColour(int position) const;

Q_SIGNALS:
    void totalsChanged(const pixtally::Totals &totals);
    void columnWidthChanged(int column, int width);

private:
    bool isCell(int row, int column) const;
    void removeRange(int first, int last);
    void replaceRowColours(QHash<int, QRgb> colours);
    QHash<int, QRgb> alertMarks() const;

    const Settings *settings_;
    // Rows live on the heap so that deleting and merging move pointers, not
    // fifteen strings per row.
    std::vector<std::unique_ptr<ResultRow>> rows_;
    std::array<QString, kColumnCount> headings_;
    std::array<int, kColumnCount> widths_;
    QHash<int, QRgb> rowColours_;
    Totals totals_;
};

} // namespace pixtally
