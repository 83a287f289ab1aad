#pragma once

#include "results/result_table.h"
#include "settings/settings.h"

// A print shop prices copies, not files: rows of one printed size fold into
// the earliest of them, whose quantity, area and amount grow.

namespace pixtally {

// Folds every row whose width and height texts equal those of an earlier row
// (directly or crosswise, so portrait and landscape prints of one format
// meet) into the earliest such row, then renumbers and recomputes the totals.
// Each folded row adds its own quantity (the integer its quantity starts
// with, at least 1); the area becomes the new quantity times the area of one
// piece of the last row folded in (its area over its quantity), the amount
// that area times the surviving row's unit price. Rows of quantity 1 fold as
// they always did.
Totals MergeSameSize(ResultTable &table, const Settings &settings);

// The same, but only rows of the same folder path meet.
Totals MergeSameSizeSameFolder(ResultTable &table, const Settings &settings);

// The step that ends every scan or add batch, over the whole table: merge by
// size when that option is on, else by size within folders when that one is,
// else just the totals.
Totals FinishBatch(ResultTable &table, const Settings &settings);

// Whether two rows have one printed size as merging sees it: width and height
// texts equal, directly or crosswise.
bool HaveSameSize(const ResultRow &a, const ResultRow &b);

// Makes `row` stand for `quantity` pieces of `pieceArea` m² each: its
// quantity, its area (all pieces) and its amount at its own unit price, as
// a merge leaves a row that others were folded into.
void SetQuantityOfPieces(ResultRow &row, int quantity, double pieceArea, const Settings &settings);

// The two merge options of the 合并 menu.
enum class MergeOption { SameSize, WithinFolder };

// The two options exclude each other: choosing one flips it and turns the
// other off. Only the record changes; the table is merged from the next
// batch on, and the caller writes the options to Config.dat.
void ToggleMergeOption(Settings &settings, MergeOption option);

} // namespace pixtally
