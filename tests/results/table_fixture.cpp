/*
 * Helpers that fill and read a ResultTable in tests. They batch-append a QList, collect one
 * column's texts, and list the rows whose file-name cell has a background.
 */
#include "table_fixture.h"

#include <QColor>

namespace pixtally::test {

void AppendRows(ResultTable &table, const QList<ResultRow> &rows)
{
    table.appendRows(std::vector<ResultRow>(rows.cbegin(), rows.cend()));
}

QStringList ColumnTexts(const ResultTable &table, int column)
{
    QStringList texts;
    for (int row = 0; row < table.rowCount(); ++row)
        texts.append(table.cell(row, column));
    return texts;
}

QList<int> MarkedRows(const ResultTable &table)
{
    QList<int> marked;
    for (int row = 0; row < table.rowCount(); ++row) {
        // Only the file-name column is looked at, and any valid background counts, whatever its
        // colour.
        const QVariant background = table.index(row, ColumnFileName).data(Qt::BackgroundRole);
        if (background.isValid())
            marked.append(row);
    }
    return marked;
}

} // namespace pixtally::test
