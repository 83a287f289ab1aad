#pragma once

#include <QStringList>

namespace pixtally {
class ResultTable;
struct Totals;
} // namespace pixtally

namespace pixtally::cli {

// The machine format: tab-separated UTF-8, a tab or line break inside a cell
// written as a space.
void PrintTsvLine(const QStringList &cells);

// All fifteen headings, one line per row, then "合计" and the three totals.
void PrintTsvTable(const ResultTable &table, const Totals &totals);

} // namespace pixtally::cli
