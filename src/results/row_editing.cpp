/*
 * Turns the operator's deletions, clears, blank rows, in-place edits and pricing into calls on
 * ResultTable, most of them ending in updateTotals so that the returned totals match the rows.
 * Changes that touch money go through RecomputeRow or AmountCell from row_arithmetic. Each pricing
 * call rewrites its rows through a single rewriteRows span.
 */
#include "results/row_editing.h"

#include "common/numbers.h"
#include "results/row_arithmetic.h"

namespace pixtally {

namespace {

void PriceRow(ResultRow &row, const QString &unitPrice, double price, int amountDecimals)
{
    // The area cell already holds all copies of the row; the quantity is not
    // applied again.
    row[ColumnUnitPrice] = unitPrice;
    // ParseNumber reads the area text as shown, so the amount uses the rounded area: an area cell
    // of 1.25 at a price of 50.00 gives 62.5 before the amount decimals are applied.
    row[ColumnAmount] = AmountCell(ParseNumber(row[ColumnArea]), price, amountDecimals);
}

} // namespace

Totals DeleteSelectedRows(ResultTable &table, const QList<int> &selected)
{
    table.deleteRows(selected);
    const Totals totals = table.updateTotals();
    table.renumberRows();
    return totals;
}

Totals ClearTable(ResultTable &table)
{
    table.deleteAllRows();
    return table.updateTotals();
}

int AddBlankRow(ResultTable &table, const QString &unitPrice)
{
    ResultRow row;
    // The number is one past the current count: with 3 rows the new row reads 4, and the position
    // returned is 3.
    row[ColumnNumber] = QString::number(table.rowCount() + 1);
    row[ColumnQuantity] = QStringLiteral("1");
    row[ColumnUnitPrice] = unitPrice;
    std::vector<ResultRow> rows;
    rows.push_back(std::move(row));
    table.appendRows(std::move(rows));
    return table.rowCount() - 1;
}

void StoreCellEdit(ResultTable &table, int row, int column, const QString &text, const Settings &settings)
{
    if (row < 0 || row >= table.rowCount() || !IsEditableColumn(column))
        return;
    table.setCell(row, column, text);
    switch (column) {
    case ColumnWidth:
    case ColumnHeight:
    case ColumnQuantity:
    case ColumnUnitPrice:
        RecomputeRow(table, row, settings);
        table.updateTotals();
        break;
    case ColumnAmount:
        table.updateTotals();
        break;
    default:
        break;
    }
}

Totals ApplyPriceToSelectedRows(ResultTable &table, const QList<int> &selected, const QString &unitPrice,
                                int amountDecimals)
{
    const QList<int> rows = ValidRowPositions(selected, table.rowCount());
    if (!rows.isEmpty()) {
        const double price = ParseNumber(unitPrice);
        // One rewrite over the span of the selection tells the views once,
        // however many rows are selected.
        auto next = rows.cbegin();
        table.rewriteRows(rows.first(), rows.last(), [&](int position, ResultRow &cells) {
            // `next` advances only on a match, so the walk expects the valid positions in
            // ascending order. Unselected rows inside the span pass through untouched.
            if (next != rows.cend() && *next == position) {
                PriceRow(cells, unitPrice, price, amountDecimals);
                ++next;
            }
        });
    }
    return table.updateTotals();
}

Totals ApplyPriceToAllRows(ResultTable &table, const QString &unitPrice, int amountDecimals)
{
    const double price = ParseNumber(unitPrice);
    table.rewriteRows(0, table.rowCount() - 1,
                      [&](int, ResultRow &cells) { PriceRow(cells, unitPrice, price, amountDecimals); });
    return table.updateTotals();
}

} // namespace pixtally
