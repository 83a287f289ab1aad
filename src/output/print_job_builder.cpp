#include "output/print_job_builder.h"

#include "settings/line_break_marker.h"

#include <algorithm>

namespace pixtally {

namespace {

// The list columns that can be printed; the centimetre columns never are.
constexpr int kPrintableColumns = ColumnAmount + 1;

// The widest a list column can be on screen (the largest section Qt's header
// takes). A width read from a list file or Config.dat may be any int; past
// this it prints no wider, and the sums of the page layout stay in range.
constexpr int kWidestListColumn = 1048575;

} // namespace

int PrintedColumnWidth(int pixels)
{
    return std::min(pixels, kWidestListColumn) * 5 / 2;
}

PrintJob BuildPrintJob(const ResultTable &table, const ColumnWidths &widths, const QString &customer,
                       const QString &note)
{
    const Settings &settings = table.settings();
    PrintJob job;
    job.setBodyRowHeight(settings.printRowHeight);
    job.setCustomerLine(QStringLiteral("客户名称：") + customer);
    job.setMargins(150, 150, 80, 80);
    job.addTitleItem(settings.printTitle, 220, QStringLiteral("黑体"), TextFormat::Centred);
    job.setPrintTimes(settings.printTimes);

    QList<int> shown;
    for (int column = 0; column < kPrintableColumns; ++column) {
        if (widths[column] > 0) {
            shown.append(column);
            job.addColumn(table.columnHeading(column), TextFormat::Centred,
                          PrintedColumnWidth(widths[column]));
        }
    }

    // A row whose first printed cell is `first`, the others from `cellOf`.
    const auto addRow = [&](const QString &first, const auto &cellOf) {
        const int row = job.addRow(first);
        for (int i = 1; i < shown.size(); ++i)
            job.setCell(row, i, cellOf(shown[i]));
    };

    for (int row = 0; row < table.rowCount(); ++row) {
        const ResultRow &cells = table.row(row);
        addRow(shown.isEmpty() ? cells[ColumnNumber] : cells[shown.first()],
               [&](int column) { return cells[column]; });
    }

    const Totals &totals = table.totals();
    addRow(QStringLiteral("合计:"), [&](int column) {
        switch (column) {
        case ColumnAmount:
            return totals.amount;
        case ColumnQuantity:
            return totals.files;
        case ColumnArea:
            return totals.area;
        default:
            return QString();
        }
    });

    const auto empty = [](int) { return QString(); };
    int footerRows = 0;
    if (!note.isEmpty()) {
        addRow(QStringLiteral("备注:") + note, empty);
        ++footerRows;
    }
    // Each "[回车]" starts a new footer line; the last line is printed even
    // when it is empty.
    const QStringList footerLines = settings.printFooter.split(LineBreakMarker());
    for (const QString &line : footerLines) {
        addRow(line, empty);
        ++footerRows;
    }
    job.setFooterRowCount(footerRows);
    return job;
}

} // namespace pixtally
