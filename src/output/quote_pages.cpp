#include "output/quote_pages.h"

#include "output/quote_texts.h"
#include "settings/line_break_marker.h"

#include <algorithm>

namespace pixtally {

namespace {

// The widest a list column can be on screen (the largest section Qt's header
// takes). A width read from a list file or Config.dat may be any int; past
// this it prints no wider, and the sums of the page layout stay in range.
constexpr int kWidestListColumn = 1048575;

// Names are shortened to fit their column; everything else is a figure
// printed whole.
bool HoldsNames(int column)
{
    return column == ColumnFolderName || column == ColumnFileName || column == ColumnFolderPath;
}

} // namespace

int PrintedColumnWidth(int pixels)
{
    return std::min(pixels, kWidestListColumn) * 5 / 2;
}

PrintJob BuildPrintJob(const Quote &quote)
{
    const QuotePrintSettings &settings = quote.print;
    PrintJob job;
    job.setBodyRowHeight(settings.rowHeight);
    job.setCustomerLine(CustomerLine(quote.job.customer));
    job.setMargins(150, 150, 80, 80);
    job.addTitleItem(settings.title, 220, QStringLiteral("黑体"), TextFormat::Centred);
    job.setPrintTimes(settings.times);
    job.setScanTime(quote.job.scanTime);

    const QList<int> shown = quote.printedColumns();
    for (int column : shown)
        job.addColumn(quote.headings[column], TextFormat::Centred, PrintedColumnWidth(quote.widths()[column]),
                      HoldsNames(column) ? ColumnKind::Names : ColumnKind::Figures);

    // A row whose first printed cell is `first`, the others from `cellOf`.
    const auto addRow = [&](const QString &first, const auto &cellOf) {
        const int row = job.addRow(first);
        for (int i = 1; i < shown.size(); ++i)
            job.setCell(row, i, cellOf(shown[i]));
    };

    for (const ResultRow &cells : quote.rows())
        addRow(shown.isEmpty() ? cells[ColumnNumber] : cells[shown.first()],
               [&](int column) { return cells[column]; });

    addRow(QuoteTexts::tr("合计:"),
           [&](int column) { return TotalUnderColumn(quote.totals(), column).value_or(QString()); });

    const auto empty = [](int) { return QString(); };
    int footerRows = 0;
    if (!quote.job.note.isEmpty()) {
        addRow(QuoteTexts::tr("备注:%1").arg(quote.job.note), empty);
        ++footerRows;
    }
    // Each "[回车]" starts a new footer line; the last line is printed even
    // when it is empty.
    const QStringList footerLines = settings.footer.split(LineBreakMarker());
    for (const QString &line : footerLines) {
        addRow(line, empty);
        ++footerRows;
    }
    job.setFooterRowCount(footerRows);
    return job;
}

} // namespace pixtally
