#pragma once

#include "output/quote.h"
#include "results/list_file.h"
#include "results/result_table.h"
#include "support/result_rows.h"

#include <QList>

#include <initializer_list>
#include <utility>

namespace pixtally::test {

// The quote of the table's rows with these widths, totals, customer and
// note, its headings and the print settings of `settings`.
Quote QuoteOf(const ResultTable &table, const Settings &settings, const ColumnWidths &widths,
              const Totals &totals, const QString &customer = {}, const QString &note = {});

// A result table with default headings (centimetres) holding the rows.
struct ExportTable
{
    explicit ExportTable(const QList<ResultRow> &rows);
    Settings settings;
    ResultTable table;

    Quote quote(const ColumnWidths &widths, const Totals &totals, const QString &customer = {},
                const QString &note = {}) const
    {
        return QuoteOf(table, settings, widths, totals, customer, note);
    }
};

// Two priced rows of a scan; the second file's name looks like a number.
QList<ResultRow> TwoScannedRows();

} // namespace pixtally::test
