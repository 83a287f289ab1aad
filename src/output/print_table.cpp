/*
 * Keeps the printed table's cells by column: first cells in their own list, so free-text rows
 * exist even without columns, and one list per further column, grown only as cells are set.
 * Reading outside the table, or past a short list, gives an empty text.
 */
#include "output/print_table.h"

namespace pixtally {

int PrintTable::addColumn(const QString &heading, int format, int width, ColumnKind kind)
{
    columns_.append(PrintColumn{heading, width, format, kind});
    // Column 0's cells live in firstCells_, so only later columns get a list; otherCells_[c - 1]
    // belongs to column c.
    if (columns_.size() > 1)
        otherCells_.append(QList<QString>());
    return int(columns_.size()) - 1;
}

int PrintTable::addRow(const QString &firstCell)
{
    firstCells_.append(firstCell);
    return int(firstCells_.size()) - 1;
}

void PrintTable::setCell(int row, int column, const QString &text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    if (column == 0) {
        firstCells_[row] = text;
        return;
    }
    QList<QString> &cells = otherCells_[column - 1];
    // A row added after this column's last set cell lies past its list; resizing pads the gap with
    // empty texts.
    if (cells.size() <= row)
        cells.resize(row + 1);
    cells[row] = text;
}

int PrintTable::width() const
{
    int total = 0;
    for (const PrintColumn &column : columns_)
        total += column.width;
    return total;
}

QString PrintTable::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return QString();
    if (column == 0)
        return firstCells_[row];
    const QList<QString> &cells = otherCells_[column - 1];
    return row < cells.size() ? cells[row] : QString();
}

} // namespace pixtally
