#pragma once

#include "output/print_job.h"
#include "output/quote.h"

namespace pixtally {

// The quote on paper: every printed column of the list (column widths in
// pixels as the list shows them), every row, the totals row, the note row
// when the note is not empty and the footer lines, under the title and the
// customer's name.
//
// Each printed row takes its cells from the shown columns only, so a hidden
// 序号 column moves every row's first text under the first shown heading.
// The folder name, file name and folder path are columns of names, every
// other column one of figures. The times line names the job's scan time,
// when it has one.
PrintJob BuildPrintJob(const Quote &quote);

// A list column of `pixels` on screen is this wide on paper, in tenths of a
// millimetre: 2.5 per pixel, the fraction dropped. A width wider than any
// list column can be (from a damaged file) prints as the widest.
int PrintedColumnWidth(int pixels);

} // namespace pixtally
