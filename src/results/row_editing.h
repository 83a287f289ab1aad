#pragma once

#include "results/result_table.h"

#include <QList>
#include <QString>

// The operator's hands on the result list, without the window: what deleting,
// clearing, a blank row, an in-place edit and pricing do to the table. The
// window owns the selection and the unit-price box and passes them in.

namespace pixtally {

// Deletes the rows at `selected` (the view's selected positions), then
// recomputes the totals and renumbers. Nothing selected still does both.
Totals DeleteSelectedRows(ResultTable &table, const QList<int> &selected);

// Deletes every row and recomputes the totals.
Totals ClearTable(ResultTable &table);

// Appends a row to fill in by hand: its number, quantity 1 and the unit price
// text, every other cell empty. No totals: the row counts from the next
// recomputation on. Returns its position.
int AddBlankRow(ResultTable &table, const QString &unitPrice);

// Stores the text of a finished in-place edit unchanged (no trimming, no
// check that it is a number), then: a width, height, quantity or unit price
// recomputes the row and the totals; an amount recomputes the totals and
// stands until the row is next recomputed; names change nothing else.
// Ignores positions outside the table and columns that cannot be edited.
void StoreCellEdit(ResultTable &table, int row, int column, const QString &text, const Settings &settings);

// Prices the `selected` rows with the unit-price text: cell 10 takes the text
// unchanged and the amount is the area as shown times its value, with
// `amountDecimals`. Then the totals, also when nothing is selected.
Totals ApplyPriceToSelectedRows(ResultTable &table, const QList<int> &selected, const QString &unitPrice,
                                int amountDecimals);

// The same for every row.
Totals ApplyPriceToAllRows(ResultTable &table, const QString &unitPrice, int amountDecimals);

} // namespace pixtally
