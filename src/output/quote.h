#pragma once

#include "results/job_state.h"
#include "results/result_columns.h"
#include "results/result_table.h"
#include "settings/settings.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace pixtally {

// What the printed page takes from the settings.
struct QuotePrintSettings
{
    QString title;
    QString footer; // "[回车]" starts a new line
    int rowHeight = 55;
    bool times = true;
};

QuotePrintSettings PrintSettingsOf(const Settings &settings);

// The quote a shop hands its customer, as every copy of it shows it: the job
// (rows, column widths, unit price, totals, customer, note), the headings the
// list shows and what the printed page takes from the settings. The text
// export, the workbook, the printed page and the PDF all read this one value;
// the window and the command-line tool each build it once.
struct Quote
{
    JobState job;
    ColumnHeadings headings;
    QuotePrintSettings print;

    const std::vector<ResultRow> &rows() const { return job.list.rows; }
    const ColumnWidths &widths() const { return job.list.widths; }
    const Totals &totals() const { return job.list.totals; }

    // The columns every copy shows: those of width above 0, in list order.
    QList<int> shownColumns() const;
    // The printed page shows the same columns but never the centimetre ones.
    QList<int> printedColumns() const;
};

// A quote of `job` as the settings show it: their unit's headings and their
// print settings.
Quote MakeQuote(JobState job, const Settings &settings);

// The quote of what a table shows with these column widths and fields: its
// rows (the texts shared, not copied), its totals and its headings.
Quote QuoteOfTable(const ResultTable &table, const ColumnWidths &widths, const JobFields &fields,
                   const Settings &settings);

// What a totals row holds under `column`: the file count under 数量, the
// area under 面积, the amount under 金额; no total under other columns.
std::optional<QString> TotalUnderColumn(const Totals &totals, int column);

} // namespace pixtally
