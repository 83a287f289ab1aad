#include "results/row_editing.h"

#include "common/numbers.h"
#include "measure/row_arithmetic.h"

#include <algorithm>

namespace pixtally {

namespace {

void PriceRow(ResultRow &row, const QString &unitPrice, double price, int je)
{
    // The area cell already holds all copies of the row; the quantity is not
    // applied again.
    row[ColumnUnitPrice] = unitPrice;
    row[ColumnAmount] = FormatAmount(ParseNumber(row[ColumnArea]) * price, je);
}

} // namespace

bool IsEditableColumn(int column)
{
    switch (column) {
    case ColumnFolderName:
    case ColumnFileName:
    case ColumnWidth:
    case ColumnHeight:
    case ColumnQuantity:
    case ColumnUnitPrice:
    case ColumnAmount:
        return true;
    default:
        return false;
    }
}

Totals DeleteSelectedRows(ResultTable &table, const QList<int> &selected)
{
    table.deleteRows(selected);
    const Totals totals = table.UpdateTotals();
    table.RenumberRows();
    return totals;
}

Totals ClearTable(ResultTable &table)
{
    table.deleteAllRows();
    return table.UpdateTotals();
}

int AddBlankRow(ResultTable &table, const QString &unitPrice)
{
    ResultRow row;
    row[ColumnNumber] = QString::number(table.rowCount() + 1);
    row[ColumnQuantity] = QStringLiteral("1");
    row[ColumnUnitPrice] = unitPrice;
    std::vector<ResultRow> rows;
    rows.push_back(std::move(row));
    table.appendRows(std::move(rows));
    return table.rowCount() - 1;
}

void StoreCellEdit(ResultTable &table, int row, int column, const QString &text)
{
    if (row < 0 || row >= table.rowCount() || !IsEditableColumn(column))
        return;
    table.setCell(row, column, text);
    switch (column) {
    case ColumnWidth:
    case ColumnHeight:
    case ColumnQuantity:
    case ColumnUnitPrice:
        RecomputeRow(table, row);
        table.UpdateTotals();
        break;
    case ColumnAmount:
        table.UpdateTotals();
        break;
    default:
        break;
    }
}

Totals ApplyPriceToSelectedRows(ResultTable &table, const QList<int> &selected, const QString &unitPrice)
{
    QList<int> rows = selected;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.removeIf([&table](int row) { return row < 0 || row >= table.rowCount(); });
    if (!rows.isEmpty()) {
        const double price = ParseNumber(unitPrice);
        const int je = table.settings().je;
        // One rewrite over the span of the selection tells the views once,
        // however many rows are selected.
        auto next = rows.cbegin();
        table.rewriteRows(rows.first(), rows.last(), [&](int position, ResultRow &cells) {
            if (next != rows.cend() && *next == position) {
                PriceRow(cells, unitPrice, price, je);
                ++next;
            }
        });
    }
    return table.UpdateTotals();
}

Totals ApplyPriceToAllRows(ResultTable &table, const QString &unitPrice)
{
    const double price = ParseNumber(unitPrice);
    const int je = table.settings().je;
    table.rewriteRows(0, table.rowCount() - 1,
                      [&](int, ResultRow &cells) { PriceRow(cells, unitPrice, price, je); });
    return table.UpdateTotals();
}

} // namespace pixtally
