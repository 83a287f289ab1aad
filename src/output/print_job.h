#pragma once

#include "output/print_surface.h"
#include "output/print_table.h"
#include "output/table_fit.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace pixtally {

// Page margins in tenths of a millimetre.
struct PrintMargins
{
    int left = 150;
    int right = 150;
    int top = 80;
    int bottom = 80;
};

// What begin printing works out for one surface; lengths in tenths of a
// millimetre.
struct PageGeometry
{
    int paperWidth = 2100;
    int paperHeight = 2970;
    int headingRowHeight = 0;
    int bodyRowHeight = 0;
    int rowsOnFirstPage = 0;
    int rowsPerLaterPage = 0;
    int pageCount = 1;
    // The table as printed (see FitTable): its columns, where it starts,
    // how wide it is, the font of its cells and how its headings are set.
    QList<int> columnWidths;
    int tableLeft = 0;
    int tableWidth = 0;
    PrintFont tableFont;
    QList<PrintedHeading> headings;
    // The figures need more than the room between the margins even in the
    // smallest font, and the table runs into the margins.
    bool tableIntoMargin = false;
    // The times line goes below the customer line when the two do not fit
    // side by side over the table's width; the first page's table then
    // starts lower by this height. 0 when they share the line.
    int timesLineHeight = 0;
};

// The printed quote: a ruled table under a title band on the first page,
// the customer line and the scan and print times between the two, and free
// text rows (the note, the footer lines) at the end of the table, drawn
// across the page without a grid.
//
// The job is filled once, then laid out for a surface by beginPrinting(),
// which every preview and every print run calls again for its own printer;
// printPage() only reads the job.
class PrintJob
{
public:
    // A row height that is measured: the height of a line of text in the
    // row's font plus an inset above and below.
    static constexpr int kMeasuredHeight = -1;
    static constexpr int kTitleBandHeight = 100;
    static constexpr int kTitleGap = 50;
    static constexpr int kCellInset = 10;

    PrintJob();

    void setMargins(int left, int right, int top, int bottom);
    const PrintMargins &margins() const { return margins_; }

    // A height of 0 or less other than kMeasuredHeight is measured too.
    void setBodyRowHeight(int height) { bodyRowHeight_ = height; }

    void addTitleItem(const QString &text, int size, const QString &face, int format);
    int addColumn(const QString &heading, int format, int width, ColumnKind kind = ColumnKind::Figures);
    int addRow(const QString &firstCell);
    void setCell(int row, int column, const QString &text);
    const PrintTable &table() const { return table_; }

    void setCustomerLine(const QString &text) { customerLine_ = text; }
    const QString &customerLine() const { return customerLine_; }
    // The scan and print times under the title band.
    void setPrintTimes(bool on) { printTimes_ = on; }
    // When the list was scanned; an invalid time when that is not known, and
    // the print time then stands for both.
    void setScanTime(const QDateTime &scanned) { scanTime_ = scanned; }
    // The trailing rows of the table that are free text.
    void setFooterRowCount(int count) { footerRowCount_ = count; }
    int footerRowCount() const { return footerRowCount_; }
    // Where the printed times come from; the system clock unless replaced.
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    static PrintFont headingFont();
    static PrintFont bodyFont();

    // Lays the job out for the surface's paper; returns the page count.
    int beginPrinting(PrintSurface &surface);
    const PageGeometry &geometry() const { return geometry_; }
    int pageCount() const { return geometry_.pageCount; }
    // What the operator is told about the layout: that the table runs into
    // the margins; empty when all is well.
    QString layoutNotice() const;

    // Page numbers count from 1; pages outside the job draw nothing.
    void printPage(PrintSurface &surface, int page) const;

    // Where page `page` starts and how many rows it holds, after beginPrinting().
    int firstRowOfPage(int page) const;
    int rowsOnPage(int page) const;
    // The top of the table on a page: below the title band on the first.
    int tableTop(int page) const;

    // "扫描：… 打印：…": when the list was scanned and when it is printed; the
    // print time for both when the scan time is invalid.
    static QString TimesLine(const QDateTime &scanned, const QDateTime &printed);
    // Both times the same moment.
    static QString TimesLine(const QDateTime &moment) { return TimesLine(moment, moment); }

private:
    void printTitleBand(PrintSurface &surface) const;
    void printRows(PrintSurface &surface, int page, bool footerOnly) const;
    void printHeadings(PrintSurface &surface, int top) const;
    void printGrid(PrintSurface &surface, int page) const;

    PrintMargins margins_;
    int headingRowHeight_ = kMeasuredHeight;
    int bodyRowHeight_ = 55;
    PrintTable table_;
    QString customerLine_;
    bool printTimes_ = true;
    QDateTime scanTime_;
    int footerRowCount_ = 0;
    std::function<QDateTime()> clock_;
    PageGeometry geometry_;
};

} // namespace pixtally
