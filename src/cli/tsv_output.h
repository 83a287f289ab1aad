#pragma once

#include "results/result_columns.h"
#include "results/result_table.h"

#include <QByteArray>

#include <cstdio>

namespace pixtally {
struct Quote;
} // namespace pixtally

namespace pixtally::cli {

// The machine format, on standard output unless another stream is given:
// tab-separated UTF-8, a tab or line break inside a cell written as a space.
// All fifteen headings, one line per row, then "合计" and the three totals.
void PrintTsvTable(const Quote &quote, std::FILE *out = stdout);

// The same lines written one at a time, for a table too long to hold:
// headings first, then the rows, then the totals. The lines reach the stream
// in large pieces, the last when the writer goes.
class TsvTableWriter
{
public:
    explicit TsvTableWriter(std::FILE *out = stdout);
    ~TsvTableWriter();
    TsvTableWriter(const TsvTableWriter &) = delete;
    TsvTableWriter &operator=(const TsvTableWriter &) = delete;

    void writeHeadings(const ColumnHeadings &headings);
    void writeRow(const ResultRow &row);
    void writeTotals(const Totals &totals);

private:
    static constexpr qsizetype kPiece = 256 * 1024;

    template <typename Cells> void writeLine(const Cells &cells);
    void appendCell(const QString &cell);
    void flush();

    std::FILE *out_;
    QByteArray bytes_;
};

} // namespace pixtally::cli
