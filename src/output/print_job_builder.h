#pragma once

#include "output/print_job.h"
#include "results/result_table.h"
#include "settings/settings.h"

#include <QString>

namespace pixtally {

// The quote the 打印 command puts on paper: every shown column of the list
// (column widths in pixels as the list shows them, 0 for a hidden column),
// every row, the totals row, the note row when `note` is not empty and the
// footer lines of the settings, under the title of the settings and the
// customer's name. The print settings are read from the table's settings.
//
// Each printed row takes its cells from the shown columns only, so a hidden
// 序号 column moves every row's first text under the first shown heading.
PrintJob BuildPrintJob(const ResultTable &table, const ColumnWidths &widths, const QString &customer,
                       const QString &note);

// A list column of `pixels` on screen is this wide on paper, in tenths of a
// millimetre: 2.5 per pixel, the fraction dropped. A width wider than any
// list column can be (from a damaged file) prints as the widest.
int PrintedColumnWidth(int pixels);

} // namespace pixtally
