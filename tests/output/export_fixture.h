#pragma once

#include "results/list_file.h"
#include "results/result_table.h"

#include <QList>

#include <initializer_list>
#include <utility>

namespace pixtally::test {

// A row holding the given cells, every other cell empty.
ResultRow Row(std::initializer_list<std::pair<int, QString>> cells);

// Widths as a fresh window has them (the centimetre columns hidden), with
// the given columns hidden as well.
ColumnWidths WidthsHiding(std::initializer_list<int> hidden);

// Widths showing only the given columns.
ColumnWidths WidthsShowing(std::initializer_list<int> shown);

// A result table with default headings (centimetres) holding the rows.
struct ExportTable
{
    explicit ExportTable(const QList<ResultRow> &rows);
    Settings settings;
    ResultTable table;
};

// Two priced rows of a scan, in Chinese folders.
QList<ResultRow> TwoScannedRows();

} // namespace pixtally::test
