#pragma once

#include "results/result_table.h"

#include <QString>

namespace pixtally::cli {

// The table in a format other than pdf: tsv (all fifteen columns, on
// standard output unless `outputPath` is given), or the bytes the window
// writes for the same table with `widths`' hidden columns left out: txt
// (the text export, on standard output without a path), vlf (a list file)
// and xlsx (a workbook). Errors name `command` on standard error. Returns
// the exit status.
int WriteTableOutput(const char *command, const QString &format, const QString &outputPath,
                     const ResultTable &table, const ColumnWidths &widths, const QString &unitPrice,
                     const QString &customerText);

} // namespace pixtally::cli
