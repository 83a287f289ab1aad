/*
 * Builds the quotes that export tests compare: a table holding given rows under default settings,
 * and its quote with caller-chosen widths, customer, note and totals.
 */
#include "export_fixture.h"

#include <vector>

namespace pixtally::test {

// The table is built from settings, so settings must stay declared before table in ExportTable.
ExportTable::ExportTable(const QList<ResultRow> &rows) : table(settings)
{
    table.appendRows(std::vector<ResultRow>(rows.cbegin(), rows.cend()));
}

Quote QuoteOf(const ResultTable &table, const Settings &settings, const ColumnWidths &widths,
              const Totals &totals, const QString &customer, const QString &note)
{
    Quote quote = QuoteOfTable(table, widths, JobFields{QString(), customer, note, {}}, settings);
    // Overwrites whatever totals QuoteOfTable set, so a case can state totals apart from the rows.
    quote.job.list.totals = totals;
    return quote;
}

QList<ResultRow> TwoScannedRows()
{
    return ScannedRows(QStringLiteral("0815.png"));
}

} // namespace pixtally::test
