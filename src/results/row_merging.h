#pragma once

#include "results/result_table.h"
#include "settings/settings.h"

// A print shop prices copies, not files: rows of one printed size fold into
// the earliest of them, whose quantity, area and amount grow.

namespace pixtally {

// Folds every row whose width and height texts equal those of an earlier row
// (directly or crosswise, so portrait and landscape prints of one format
// meet) into the earliest such row, then renumbers and recomputes the totals.
// Each folded row adds 1 to the quantity whatever its own quantity; the area
// becomes the quantity times the area of the last row folded in, the amount
// that area times the surviving row's unit price.
Totals MergeSameSize(ResultTable &table, const Settings &settings);

// The same, but only rows of the same folder path meet.
Totals MergeSameSizeSameFolder(ResultTable &table, const Settings &settings);

// The step that ends every scan or add batch, over the whole table: merge by
// size when that option is on, else by size within folders when that one is,
// else just the totals.
Totals FinishBatch(ResultTable &table, const Settings &settings);

// The two merge options of the 合并 menu.
enum class MergeOption { SameSize, WithinFolder };

// The two options exclude each other: choosing one flips it and turns the
// other off. Only the record changes; the table is merged from the next
// batch on, and the caller writes the options to Config.dat.
void ToggleMergeOption(Settings &settings, MergeOption option);

} // namespace pixtally
