/*
 * Builds Quote values from settings or from a table. It also works out which columns a quote shows
 * and prints, and which total sits under a column.
 */
#include "output/quote.h"

#include "results/list_file.h"

namespace pixtally {

QuotePrintSettings PrintSettingsOf(const Settings &settings)
{
    return QuotePrintSettings{settings.printTitle, settings.printFooter, settings.printRowHeight,
                              settings.printTimes};
}

Quote MakeQuote(JobState job, const Settings &settings)
{
    // This takes the default headings for the settings' length unit, while QuoteOfTable takes the
    // table's own headings.
    return Quote{std::move(job), DefaultColumnHeadings(settings.lengthUnit), PrintSettingsOf(settings)};
}

Quote QuoteOfTable(const ResultTable &table, const ColumnWidths &widths, const JobFields &fields,
                   const Settings &settings)
{
    return Quote{JobOfTable(table, widths, fields), table.columnHeadings(), PrintSettingsOf(settings)};
}

QList<int> Quote::shownColumns() const
{
    return ShownColumns(widths());
}

QList<int> Quote::printedColumns() const
{
    QList<int> columns = shownColumns();
    columns.removeIf([](int column) { return column == ColumnWidthCm || column == ColumnHeightCm; });
    return columns;
}

std::optional<QString> TotalUnderColumn(const Totals &totals, int column)
{
    switch (column) {
    case ColumnQuantity:
        return totals.files;
    case ColumnArea:
        return totals.area;
    case ColumnAmount:
        return totals.amount;
    // Every other column, 序号 and the name columns among them, has no total; BuildPrintJob prints
    // these empty through value_or.
    default:
        return std::nullopt;
    }
}

} // namespace pixtally
