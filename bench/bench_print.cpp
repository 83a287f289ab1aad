// Measures printing at scale, side by side in one run: how long the print
// preview of a long list takes to show its first page, ours (pages drawn as
// they come into sight) against Qt's QPrintPreviewWidget (every page drawn
// when it opens), and how long writing the quote as a PDF takes per page.
//
//   QT_QPA_PLATFORM=offscreen bench_print [rows] [runs]   (default 10000, 3)
//
// Prints the median of `runs` for each figure and the ratios between them.
// Times are wall-clock on whatever else the machine is doing.

#include "common/prompter.h"
#include "gui/print_page_view.h"
#include "gui/print_preview_frame.h"
#include "output/pdf_export.h"
#include "output/quote_pages.h"
#include "results/result_table.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace pixtally;

namespace {

class SilentPrompter : public Prompter
{
public:
    bool askYesNo(const QString &, const QString &) override { return false; }
    Answer askYesNoCancel(const QString &, const QString &) override { return Answer::Cancel; }
    void inform(const QString &, const QString &) override {}
    void showError(const QString &, const QString &) override {}
    QString chooseFolder(const QString &, const QString &) override { return {}; }
    QString chooseSaveFile(const QString &, const QString &, const QString &, const QString &, bool) override
    {
        return {};
    }
    QString chooseOpenFile(const QString &, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    int chooseRow(const QString &, const QStringList &, const QList<QStringList> &, const QString &) override
    {
        return -1;
    }
};

// A scanned order: the cells a scan writes, a dozen print sizes.
void FillTable(ResultTable &table, int rows)
{
    static const char *const sizes[][6] = {
        {"25.40", "16.93", "3000×2000", "300", "0.0430", "2.15"},
        {"16.93", "25.40", "2000×3000", "300", "0.0430", "2.15"},
        {"15.24", "10.16", "1800×1200", "300", "0.0155", "0.77"},
        {"33.87", "50.80", "4000×6000", "300", "0.1721", "8.60"},
        {"10.00", "10.00", "1181×1181", "300", "0.0100", "0.50"},
        {"21.00", "29.70", "2480×3508", "300", "0.0624", "3.12"},
    };
    std::vector<ResultRow> cells;
    cells.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        const auto &size = sizes[i % 6];
        ResultRow row;
        row[ColumnNumber] = QString::number(i + 1);
        row[ColumnFolderName] = QStringLiteral("婚纱照/第%1组").arg(i / 200 + 1);
        row[ColumnFileName] = QStringLiteral("IMG_%1.jpg").arg(i + 1, 5, 10, QLatin1Char('0'));
        row[ColumnWidth] = QString::fromUtf8(size[0]);
        row[ColumnHeight] = QString::fromUtf8(size[1]);
        row[ColumnQuantity] = QStringLiteral("1");
        row[ColumnPixelSize] = QString::fromUtf8(size[2]);
        row[ColumnResolution] = QString::fromUtf8(size[3]);
        row[ColumnColorDepth] = QStringLiteral("24位");
        row[ColumnArea] = QString::fromUtf8(size[4]);
        row[ColumnUnitPrice] = QStringLiteral("50.00");
        row[ColumnFolderPath] = QStringLiteral("/home/studio/订单/婚纱照");
        row[ColumnAmount] = QString::fromUtf8(size[5]);
        cells.push_back(row);
    }
    table.appendRows(std::move(cells));
    table.updateTotals();
}

// Columns as a shop narrows them to fit A4 (180 mm between the margins).
ColumnWidths A4Widths()
{
    ColumnWidths widths{};
    const int pixels[] = {50, 90, 120, 55, 55, 40, 70, 40, 0, 65, 75, 0, 60};
    std::copy(std::begin(pixels), std::end(pixels), widths.begin());
    return widths;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds from building the preview window to its first page on screen.
double OurPreview(const PrintJob &job, Prompter &prompter, int &pages)
{
    QElapsedTimer timer;
    timer.start();
    auto *frame = new PrintPreviewFrame(job, nullptr, prompter);
    frame->resize(1000, 800);
    frame->show();
    const QPixmap shown = frame->grab();
    const double ms = timer.nsecsElapsed() / 1e6;
    if (frame->pageView()->pagesPainted() < 1 || shown.isNull())
        std::fprintf(stderr, "our preview painted no page\n");
    pages = frame->pageCount();
    delete frame;
    return ms;
}

// The same with QPrintPreviewWidget, which draws every page into a picture
// when it opens.
double QtPreview(const PrintJob &job, int &pages)
{
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<QPrinter> printer = PreviewPrinter();
    PrintJob copy = job;
    auto *widget = new QPrintPreviewWidget(printer.get());
    QObject::connect(widget, &QPrintPreviewWidget::paintRequested, widget,
                     [&](QPrinter *target) { PaintPrintJob(copy, *target); });
    widget->resize(1000, 800);
    widget->show();
    const QPixmap shown = widget->grab();
    const double ms = timer.nsecsElapsed() / 1e6;
    pages = widget->pageCount();
    if (shown.isNull())
        std::fprintf(stderr, "QPrintPreviewWidget showed nothing\n");
    delete widget;
    return ms;
}

double WritePdf(const PrintJob &job, const QString &path, int &pages)
{
    PrintJob copy = job;
    QElapsedTimer timer;
    timer.start();
    const PdfExportResult result = ExportPrintJobPdf(copy, path);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!result.ok)
        std::fprintf(stderr, "PDF not written: %s\n", qPrintable(result.error));
    pages = result.pages;
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    Settings settings;
    settings.printTitle = QStringLiteral("星光影楼 冲印报价单");
    settings.printFooter = QStringLiteral("地址：人民路88号[回车]谢谢惠顾");
    ResultTable table(settings);
    table.applyUnitHeadings();
    FillTable(table, rows);

    QElapsedTimer timer;
    timer.start();
    // As the window builds it: the quote copied off the table, then the pages.
    const PrintJob job = BuildPrintJob(QuoteOfTable(
        table, A4Widths(),
        JobFields{QStringLiteral("50.00"), QStringLiteral("张三影楼"), QStringLiteral("加急"), {}},
        settings));
    const double buildMs = timer.nsecsElapsed() / 1e6;

    SilentPrompter prompter;
    QTemporaryDir dir;
    std::vector<double> ours, qt, pdf;
    int ourPages = 0, qtPages = 0, pdfPages = 0;
    for (int run = 0; run < runs; ++run) {
        ours.push_back(OurPreview(job, prompter, ourPages));
        qt.push_back(QtPreview(job, qtPages));
        pdf.push_back(WritePdf(job, dir.filePath(QStringLiteral("quote.pdf")), pdfPages));
    }
    const double our = Median(ours);
    const double theirs = Median(qt);
    const double written = Median(pdf);

    std::printf("rows: %d, medians of %d runs\n", rows, runs);
    std::printf("build the print job:                 %8.1f ms\n", buildMs);
    std::printf("our preview, first page shown:       %8.1f ms (%d pages)\n", our, ourPages);
    std::printf("QPrintPreviewWidget, first page:     %8.1f ms (%d pages), %.1f x ours\n", theirs, qtPages,
                theirs / our);
    std::printf(
        "PDF of every page:                   %8.1f ms (%d pages), %.2f ms a page, %.1f x our preview\n",
        written, pdfPages, written / std::max(pdfPages, 1), written / our);
    return 0;
}
