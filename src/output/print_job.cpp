/*
 * Lays out and draws the printed quote, with every length in tenths of a millimetre. The job is
 * filled through its add and set methods. beginPrinting() then measures rows on the surface, takes
 * column widths, fonts and headings from FitTable, and works out how many rows each page holds;
 * the result is kept as a PageGeometry. printPage() reads only that geometry. The first page gets
 * the title band with the customer and times lines, and every page gets its headings, cells and
 * grid. The trailing footer rows are drawn across the page without rules, so beginPrinting() must
 * run for a surface before its pages are drawn.
 */
#include "output/print_job.h"

#include "output/quote_texts.h"

#include <algorithm>

namespace pixtally {

namespace {

// The text whose height sets a measured row height.
const QString kRowHeightSample = QStringLiteral("行高测试");

// Rounds a length in dots to tenths of a millimetre.
int DotsToTenthsOfMillimetre(int dots, int dotsPerInch)
{
    // Adding 0.5 before truncating rounds to the nearest tenth: 4961 dots at 600 dpi are 2100.66
    // tenths, which gives 2100, the width of A4.
    return int(double(dots) * 254.0 / dotsPerInch + 0.5);
}

class PrintLayoutTexts
{
    Q_DECLARE_TR_FUNCTIONS(PrintLayoutTexts)
};

// "2024-03-05 09:07:03"
QString Stamp(const QDateTime &moment)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    // Every field is zero-padded, so 9:07:03 on 5 March prints as 03-05 09:07:03.
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", date.year(), date.month(), date.day(),
                             time.hour(), time.minute(), time.second());
}

// Rows of height `rowHeight` that fit between `top` and `bottom` below a
// heading row; negative room counts as none.
int RowsThatFit(int top, int bottom, int headingRowHeight, int rowHeight)
{
    // Example: top 230, bottom 2890, a heading of 60 and rows of 55 leave 2600, which holds 47
    // rows; the integer division drops a part row.
    const int room = bottom - top - headingRowHeight;
    return room > 0 ? room / rowHeight : 0;
}

} // namespace

// Printed times come from the system clock until setClock() replaces it.
PrintJob::PrintJob() : clock_([] { return QDateTime::currentDateTime(); }) {}

void PrintJob::setMargins(int left, int right, int top, int bottom)
{
    margins_ = PrintMargins{left, right, top, bottom};
}

void PrintJob::addTitleItem(const QString &text, int size, const QString &face, int format)
{
    table_.addTitleItem(PrintTitleItem{text, face, size, format});
}

int PrintJob::addColumn(const QString &heading, int format, int width, ColumnKind kind)
{
    return table_.addColumn(heading, format, width, kind);
}

int PrintJob::addRow(const QString &firstCell)
{
    return table_.addRow(firstCell);
}

void PrintJob::setCell(int row, int column, const QString &text)
{
    table_.setCell(row, column, text);
}

PrintFont PrintJob::headingFont()
{
    return PrintFont{QStringLiteral("宋体"), 105};
}

PrintFont PrintJob::bodyFont()
{
    return PrintFont{QStringLiteral("宋体"), 105};
}

QString PrintJob::TimesLine(const QDateTime &scanned, const QDateTime &printed)
{
    return QuoteTexts::tr("扫描：%1  打印：%2")
        .arg(Stamp(scanned.isValid() ? scanned : printed), Stamp(printed));
}

QString PrintJob::layoutNotice() const
{
    return geometry_.tableIntoMargin ? PrintLayoutTexts::tr("表格太宽，已超出页边距。") : QString();
}

int PrintJob::beginPrinting(PrintSurface &surface)
{
    // Switches the surface to tenths of a millimetre, the unit of every length worked out below.
    surface.setMetricMapping();
    PageGeometry geometry;
    const QSize paper = surface.paperSizeInDots();
    // A surface that reports no resolution keeps the A4 size PageGeometry starts with, instead of
    // dividing by zero.
    if (surface.dotsPerInchX() > 0 && surface.dotsPerInchY() > 0) {
        geometry.paperWidth = DotsToTenthsOfMillimetre(paper.width(), surface.dotsPerInchX());
        geometry.paperHeight = DotsToTenthsOfMillimetre(paper.height(), surface.dotsPerInchY());
    }

    const int measuredHeading = surface.textHeight(kRowHeightSample, headingFont()) + 2 * kCellInset;
    const int measuredBody = surface.textHeight(kRowHeightSample, bodyFont()) + 2 * kCellInset;
    // Measured heights are one sample line in the row's font plus kCellInset above and below.
    geometry.headingRowHeight = headingRowHeight_ == kMeasuredHeight ? measuredHeading : headingRowHeight_;
    // A row height of zero or less would leave no room for any row: such a
    // job is printed with measured rows instead, as is one whose rows are
    // taller than a page.
    geometry.bodyRowHeight = bodyRowHeight_ > 0 ? bodyRowHeight_ : measuredBody;

    const int printableWidth = geometry.paperWidth - margins_.left - margins_.right;
    // FitTable gets the count of rows above the footer rows only; the footer text is not set in
    // columns.
    const TableFit fitted =
        FitTable(table_, table_.rowCount() - footerRowCount_,
                 TableFrame{margins_.left, printableWidth, geometry.paperWidth, geometry.headingRowHeight,
                            kCellInset, headingFont(), bodyFont()},
                 surface);
    geometry.columnWidths = fitted.columnWidths;
    geometry.tableLeft = fitted.left;
    geometry.tableWidth = fitted.width;
    geometry.tableFont = fitted.bodyFont;
    geometry.headings = fitted.headings;
    geometry.tableIntoMargin = fitted.intoMargin;
    // The customer line and the times share one line when their widths together fit over the
    // table. Otherwise the times go a line lower, and firstTop, like tableTop(1), moves the first
    // page's table down by that height.
    if (printTimes_) {
        const PrintFont font = surface.currentFont();
        const QString times = TimesLine(scanTime_, clock_());
        if (surface.textWidth(customerLine_, font) + surface.textWidth(times, font) > geometry.tableWidth)
            geometry.timesLineHeight = surface.textHeight(times, font);
    }

    const int bottom = geometry.paperHeight - margins_.bottom;
    const int firstTop = margins_.top + kTitleBandHeight + kTitleGap + geometry.timesLineHeight;
    const int laterTop = margins_.top + kTitleGap;
    const auto fit = [&] {
        geometry.rowsOnFirstPage =
            RowsThatFit(firstTop, bottom, geometry.headingRowHeight, geometry.bodyRowHeight);
        geometry.rowsPerLaterPage =
            RowsThatFit(laterTop, bottom, geometry.headingRowHeight, geometry.bodyRowHeight);
    };
    fit();
    // A set row height that leaves a page without a row is replaced by the measured height, and
    // the pages are fitted again. A measured height already in use is not retried.
    if ((geometry.rowsOnFirstPage < 1 || geometry.rowsPerLaterPage < 1) &&
        geometry.bodyRowHeight != measuredBody) {
        geometry.bodyRowHeight = measuredBody;
        fit();
    }
    // Paper too small even for measured rows: one row a page, running past
    // the bottom margin, so that the job still ends.
    geometry.rowsOnFirstPage = std::max(geometry.rowsOnFirstPage, 1);
    geometry.rowsPerLaterPage = std::max(geometry.rowsPerLaterPage, 1);

    const int rows = table_.rowCount();
    // Footer rows are counted too. Example: 100 rows, 47 on the first page and 49 on later ones
    // leave 53, which need two more pages: 3 pages, with 4 rows on the last.
    if (rows > geometry.rowsOnFirstPage) {
        const int rest = rows - geometry.rowsOnFirstPage;
        geometry.pageCount =
            1 + rest / geometry.rowsPerLaterPage + (rest % geometry.rowsPerLaterPage ? 1 : 0);
    } else {
        // When everything fits on one page, the first page's count becomes the real row count, so
        // rowsOnPage(1) reports no empty places.
        geometry.rowsOnFirstPage = rows;
        geometry.pageCount = 1;
    }
    geometry_ = geometry;
    return geometry_.pageCount;
}

int PrintJob::firstRowOfPage(int page) const
{
    if (page <= 1)
        return 0;
    // Example: with 47 rows on the first page and 49 on each later one, page 3 starts at row 96.
    return geometry_.rowsOnFirstPage + (page - 2) * geometry_.rowsPerLaterPage;
}

int PrintJob::rowsOnPage(int page) const
{
    if (page < 1 || page > geometry_.pageCount)
        return 0;
    if (page == 1)
        return geometry_.rowsOnFirstPage;
    // The last page holds whatever is left, which can be fewer than rowsPerLaterPage.
    if (page == geometry_.pageCount)
        return table_.rowCount() - firstRowOfPage(page);
    return geometry_.rowsPerLaterPage;
}

int PrintJob::tableTop(int page) const
{
    // Uses the same sums as firstTop and laterTop in beginPrinting(), so rows are drawn where the
    // page count assumed they would be.
    return margins_.top + (page == 1 ? kTitleBandHeight + geometry_.timesLineHeight : 0) + kTitleGap;
}

void PrintJob::printPage(PrintSurface &surface, int page) const
{
    // Nothing is laid out before beginPrinting().
    if (page < 1 || page > geometry_.pageCount || geometry_.columnWidths.size() != table_.columnCount() ||
        geometry_.headings.size() != table_.columnCount())
        return;
    // Set again so that this surface takes tenths of a millimetre even when it is not the one
    // beginPrinting() was given.
    surface.setMetricMapping();
    if (page == 1)
        printTitleBand(surface);
    // The footer lines may spill onto a last page of their own, which then
    // shows neither headings nor grid.
    const bool footerOnly = page == geometry_.pageCount && page != 1 && rowsOnPage(page) <= footerRowCount_;
    printRows(surface, page, footerOnly);
    if (!footerOnly)
        printGrid(surface, page);
}

void PrintJob::printTitleBand(PrintSurface &surface) const
{
    const int printableWidth = geometry_.paperWidth - margins_.left - margins_.right;
    const QRect band(margins_.left, margins_.top, printableWidth, kTitleBandHeight);
    const PrintFont before = surface.currentFont();
    for (const PrintTitleItem &item : table_.titleItems()) {
        surface.selectFont(PrintFont{item.face, item.size});
        surface.drawText(item.text, band, item.format);
    }
    surface.selectFont(before);

    // Customer and times share the gap between the band and the table, over
    // the table's width, in whatever font the surface has.
    const int top = margins_.top + kTitleBandHeight;
    // The gap runs from the band's bottom to the table's top. When the times line is split off,
    // the gap already includes timesLineHeight, and the times are drawn that far down.
    const QRect gap(geometry_.tableLeft, top, geometry_.tableWidth, tableTop(1) - top);
    surface.drawText(customerLine_, gap, TextFormat::Plain);
    if (printTimes_)
        surface.drawText(TimesLine(scanTime_, clock_()), gap.adjusted(0, geometry_.timesLineHeight, 0, 0),
                         TextFormat::Right);
}

void PrintJob::printRows(PrintSurface &surface, int page, bool footerOnly) const
{
    const int top = tableTop(page);
    const int headingHeight = geometry_.headingRowHeight;
    const int rowHeight = geometry_.bodyRowHeight;
    const int first = firstRowOfPage(page);
    const int count = rowsOnPage(page);
    const int firstFooterRow = table_.rowCount() - footerRowCount_;
    // The caller's font is kept and restored at the end, since headings and cells select their
    // own.
    const PrintFont before = surface.currentFont();

    if (!footerOnly)
        printHeadings(surface, top);

    const PrintFont font = geometry_.tableFont;
    surface.selectFont(font);
    int left = geometry_.tableLeft;
    for (int column = 0; column < table_.columnCount(); ++column) {
        const PrintColumn &cells = table_.column(column);
        const int width = geometry_.columnWidths.at(column);
        // Figures always fit their column; a name too long for its own is
        // shortened in the middle, where names that tell files apart
        // rarely differ.
        const int room = width - 2 * kCellInset;
        // Cells stop at the first footer row. Example: 100 rows with 2 footer rows, and a page
        // starting at row 96 with 4 rows: rows 96 and 97 are drawn as cells, and rows 98 and 99
        // are left to the free text loop below.
        for (int i = 0; i < count && first + i < firstFooterRow; ++i) {
            const QRect rect(left, top + headingHeight + i * rowHeight, width, rowHeight);
            QString text = table_.cell(first + i, column);
            if (cells.kind == ColumnKind::Names && surface.textWidth(text, font) > room)
                text = surface.elidedText(text, font, room);
            surface.drawText(text, rect, cells.format);
        }
        left += width;
    }
    // Free text rows run across the whole printable width.
    const int printableWidth = geometry_.paperWidth - margins_.left - margins_.right;
    // The index counts within the page. Rows above the footer are skipped, and a page that starts
    // inside the footer begins at 0.
    for (int i = std::max(0, firstFooterRow - first); i < count; ++i) {
        const QRect rect(margins_.left, top + headingHeight + i * rowHeight, printableWidth, rowHeight);
        surface.drawText(table_.firstCell(first + i), rect, TextFormat::Footer);
    }
    surface.selectFont(before);
}

void PrintJob::printHeadings(PrintSurface &surface, int top) const
{
    const int height = geometry_.headingRowHeight;
    PrintFont selected = headingFont();
    surface.selectFont(selected);
    int left = geometry_.tableLeft;
    for (int column = 0; column < table_.columnCount(); ++column) {
        const int width = geometry_.columnWidths.at(column);
        const PrintedHeading &heading = geometry_.headings.at(column);
        // A font is selected only when a heading's font differs from the one last selected.
        if (heading.font != selected) {
            selected = heading.font;
            surface.selectFont(selected);
        }
        if (heading.secondLine.isEmpty()) {
            surface.drawText(heading.firstLine, QRect(left, top, width, height), TextFormat::Centred);
        } else {
            // A two-line heading splits the row between its lines; with an odd height such as 61,
            // the upper line gets 30 and the lower 31.
            const int half = height / 2;
            surface.drawText(heading.firstLine, QRect(left, top, width, half), TextFormat::CentredAbove);
            surface.drawText(heading.secondLine, QRect(left, top + half, width, height - half),
                             TextFormat::CentredBelow);
        }
        left += width;
    }
}

void PrintJob::printGrid(PrintSurface &surface, int page) const
{
    const int top = tableTop(page);
    const int first = firstRowOfPage(page);
    const int count = rowsOnPage(page);
    const int rows = table_.rowCount();
    // Only table rows are ruled: when the free text starts on this page or
    // earlier, the grid stops above it. One ruled row at the least.
    int ruled = count;
    // The footer starts on this page or earlier when the rows after this page are no more than the
    // footer rows. Example: 100 rows, 2 footer rows, and a page starting at 96 with 4 rows leave 0
    // rows after it, so 2 rows are ruled.
    if (footerRowCount_ >= rows - first - count)
        ruled = rows - footerRowCount_ - first;
    ruled = std::max(ruled, 1);

    const int left = geometry_.tableLeft;
    const int right = left + geometry_.tableWidth;
    const int headingBottom = top + geometry_.headingRowHeight;
    const int bottom = headingBottom + ruled * geometry_.bodyRowHeight;
    surface.drawLine(QPoint(left, top), QPoint(right, top));
    // Draws ruled plus one lines under the heading, one at each row boundary, besides the line at
    // the top.
    for (int i = 0; i <= ruled; ++i) {
        const int y = headingBottom + i * geometry_.bodyRowHeight;
        surface.drawLine(QPoint(left, y), QPoint(right, y));
    }
    int x = left;
    // Vertical rules run from the heading's top to the last ruled row: the left edge, then one
    // after each column.
    surface.drawLine(QPoint(x, top), QPoint(x, bottom));
    for (int column = 0; column < table_.columnCount(); ++column) {
        x += geometry_.columnWidths.at(column);
        surface.drawLine(QPoint(x, top), QPoint(x, bottom));
    }
}

} // namespace pixtally
