#pragma once

#include "results/list_file.h"
#include "results/result_table.h"
#include "support/result_rows.h"

#include <QList>

#include <initializer_list>
#include <utility>

namespace pixtally::test {

// A result table with default headings (centimetres) holding the rows.
struct ExportTable
{
    explicit ExportTable(const QList<ResultRow> &rows);
    Settings settings;
    ResultTable table;
};

// Two priced rows of a scan; the second file's name looks like a number.
QList<ResultRow> TwoScannedRows();

} // namespace pixtally::test
