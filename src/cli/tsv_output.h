#pragma once

#include <cstdio>

namespace pixtally {
struct Quote;
} // namespace pixtally

namespace pixtally::cli {

// The machine format, on standard output unless another stream is given:
// tab-separated UTF-8, a tab or line break inside a cell written as a space.
// All fifteen headings, one line per row, then "合计" and the three totals.
void PrintTsvTable(const Quote &quote, std::FILE *out = stdout);

} // namespace pixtally::cli
