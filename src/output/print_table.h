#pragma once

#include <QList>
#include <QString>

namespace pixtally {

// A text of the title band at the top of the first page, with its own font
// (face, size in tenths of a point) and TextFormat.
struct PrintTitleItem
{
    QString text;
    QString face;
    int size = 0;
    int format = 0;
};

// One printed column: its heading, its width in tenths of a millimetre and
// the TextFormat of its cells.
struct PrintColumn
{
    QString heading;
    int width = 0;
    int format = 0;
};

// The table on paper: columns, rows of cell texts, and the title items.
// A row is added with the text of its first cell; the other cells are set
// one by one. A row's first cell is also what a free-text row (the note, a
// footer line) prints across the page, so rows exist even in a table that
// has no columns.
class PrintTable
{
public:
    int addColumn(const QString &heading, int format, int width);
    // Returns the new row's index (the row count before the call).
    int addRow(const QString &firstCell);
    // Sets a cell of an existing row; column 0 is the first cell. Cells never
    // set are empty.
    void setCell(int row, int column, const QString &text);

    void addTitleItem(const PrintTitleItem &item) { titleItems_.append(item); }

    int columnCount() const { return int(columns_.size()); }
    const PrintColumn &column(int index) const { return columns_[index]; }
    // The sum of the column widths.
    int width() const;

    int rowCount() const { return int(firstCells_.size()); }
    // Empty outside the table.
    QString cell(int row, int column) const;
    // What a free-text row prints, whether or not the table has columns.
    const QString &firstCell(int row) const { return firstCells_[row]; }

    const QList<PrintTitleItem> &titleItems() const { return titleItems_; }

private:
    QList<PrintColumn> columns_;
    QList<QString> firstCells_;
    // Cells of columns 1 and up, one list per column, indexed by row; a list
    // may be shorter than the table when its last cells were never set.
    QList<QList<QString>> otherCells_;
    QList<PrintTitleItem> titleItems_;
};

} // namespace pixtally
