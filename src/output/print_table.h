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

// What a column holds, and so what the page layout does when its texts are
// wider than the column: a column of figures (a number, a size, an amount)
// is made wide enough for every one of them, whole; a column of names (a
// folder, a file, a path) keeps its share of the page and shortens a name
// too long for it in the middle.
enum class ColumnKind { Figures, Names };

// One printed column: its heading, its width in tenths of a millimetre, the
// TextFormat of its cells and what it holds.
struct PrintColumn
{
    QString heading;
    int width = 0;
    int format = 0;
    ColumnKind kind = ColumnKind::Figures;
};

// The table on paper: columns, rows of cell texts, and the title items.
// A row is added with the text of its first cell; the other cells are set
// one by one. A row's first cell is also what a free-text row (the note, a
// footer line) prints across the page, so rows exist even in a table that
// has no columns.
class PrintTable
{
public:
    int addColumn(const QString &heading, int format, int width, ColumnKind kind = ColumnKind::Figures);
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
