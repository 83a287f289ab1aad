#include "large_photos.h"
#include "support/metatypes.h"
#include "support/ui_language_scope.h"

#include "output/pdf_export.h"
#include "output/print_job.h"
#include "output/quote_pages.h"

#include <QImage>
#include <QPageLayout>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace pixtally;

namespace {

constexpr int kDotsPerInch = 150;
// Darker than this is a ruled line's core; any grey darker than kInk is ink.
constexpr int kRuleGrey = 128;
constexpr int kInk = 200;
// A ruled line is at least this long: longer than any stroke of a letter
// (the title's are under 8 mm), shorter than a heading and one row (11 mm).
constexpr int kShortestRule = 10 * kDotsPerInch * 10 / 254;
// Ink of a cell's text keeps this many pixels clear of the vertical rules
// (a third of a millimetre; cells keep a millimetre on each side).
constexpr int kClearOfSides = 2;

// A stretch of pixel rows or columns that a ruled line covers.
struct Band
{
    int first;
    int last;
};

// The ruled lines of a rendered page: the vertical ones left to right, the
// horizontal ones top to bottom.
struct Grid
{
    QList<Band> columns;
    QList<Band> rows;
};

// Consecutive indexes grouped into bands.
QList<Band> Bands(const QList<int> &indexes)
{
    QList<Band> bands;
    for (int index : indexes) {
        if (!bands.isEmpty() && bands.last().last == index - 1)
            bands.last().last = index;
        else
            bands.append(Band{index, index});
    }
    return bands;
}

// The grey of a pixel of a Grayscale8 page: 0 black, 255 white.
int Grey(const QImage &page, int x, int y)
{
    return page.constScanLine(y)[x];
}

bool IsRule(const QImage &page, int x, int y)
{
    return Grey(page, x, y) < kRuleGrey;
}

// The longest unbroken run of rule pixels along a line of the page.
int LongestRun(const QImage &page, int fixed, bool vertical)
{
    const int length = vertical ? page.height() : page.width();
    int longest = 0;
    int run = 0;
    for (int i = 0; i < length; ++i) {
        run = (vertical ? IsRule(page, fixed, i) : IsRule(page, i, fixed)) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// Widens a band by the faint pixels that smoothing left all along beside
// the line.
Band WithFringe(const QImage &page, Band band, bool vertical, int from, int to)
{
    const auto faint = [&](int at) {
        const int extent = vertical ? page.width() : page.height();
        if (at < 0 || at >= extent)
            return false;
        int grey = 0;
        for (int i = from; i <= to; ++i)
            grey += (vertical ? Grey(page, at, i) : Grey(page, i, at)) < 250 ? 1 : 0;
        return grey * 5 >= (to - from + 1) * 4;
    };
    while (faint(band.first - 1))
        --band.first;
    while (faint(band.last + 1))
        ++band.last;
    return band;
}

Grid FindGrid(const QImage &page)
{
    QList<int> xs;
    for (int x = 0; x < page.width(); ++x) {
        if (LongestRun(page, x, true) >= kShortestRule)
            xs << x;
    }
    QList<int> ys;
    for (int y = 0; y < page.height(); ++y) {
        if (LongestRun(page, y, false) >= kShortestRule)
            ys << y;
    }
    Grid grid{Bands(xs), Bands(ys)};
    if (grid.columns.size() < 2 || grid.rows.size() < 2)
        return grid;
    const int top = grid.rows.first().last + 1;
    const int bottom = grid.rows.last().first - 1;
    const int left = grid.columns.first().last + 1;
    const int right = grid.columns.last().first - 1;
    for (Band &band : grid.columns)
        band = WithFringe(page, band, true, top, bottom);
    for (Band &band : grid.rows)
        band = WithFringe(page, band, false, left, right);
    return grid;
}

// What a rendered cell holds: whether it has ink at all, and whether any of
// it comes near the vertical rules or touches the horizontal ones.
struct CellInk
{
    bool inked = false;
    bool nearSide = false;
    bool onTopOrBottom = false;
};

CellInk InkOfCell(const QImage &page, const Grid &grid, int column, int row)
{
    const int left = grid.columns[column].last + 1;
    const int right = grid.columns[column + 1].first - 1;
    const int top = grid.rows[row].last + 1;
    const int bottom = grid.rows[row + 1].first - 1;
    CellInk ink;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            if (Grey(page, x, y) >= kInk)
                continue;
            ink.inked = true;
            ink.nearSide = ink.nearSide || x < left + kClearOfSides || x > right - kClearOfSides;
            ink.onTopOrBottom = ink.onTopOrBottom || y == top || y == bottom;
        }
    }
    return ink;
}

// Renders page `page` of a PDF in grey at kDotsPerInch.
QImage RenderPage(const QString &pdf, int page, const QString &prefix)
{
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(kDotsPerInch),
                  QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                  QStringLiteral("-singlefile"), pdf, prefix});
    if (!render.waitForFinished(60000) || render.exitCode() != 0)
        return QImage();
    return QImage(prefix + QStringLiteral(".pgm")).convertToFormat(QImage::Format_Grayscale8);
}

// The pages of the job to render: all of them, or the first and the last.
QList<int> PagesToRender(int pageCount, bool firstAndLast)
{
    if (firstAndLast)
        return pageCount > 1 ? QList<int>{1, pageCount} : QList<int>{1};
    QList<int> pages;
    for (int page = 1; page <= pageCount; ++page)
        pages << page;
    return pages;
}

// Writes the wanted pages of the job to a PDF on this paper, through the
// painter surface as the PDF export and the printers draw them.
int WritePdf(PrintJob &job, const QString &path, const QPageSize &paper, bool landscape, bool firstAndLast)
{
    QPdfWriter writer(path);
    writer.setResolution(kPdfDotsPerInch);
    QPageLayout layout(paper, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
    layout.setMode(QPageLayout::FullPageMode);
    writer.setPageLayout(layout);
    return PaintPrintJob(job, writer,
                         [&](int page) { return !firstAndLast || page == 1 || page == job.pageCount(); });
}

ColumnWidths EveryColumnWide()
{
    ColumnWidths widths = DefaultColumnWidths();
    for (int column = 0; column < ColumnWidthCm; ++column)
        widths[column] = 300;
    return widths;
}

} // namespace

// The printed quote on paper, judged on its rendered pixels: the grid is
// the job's, every text leaves ink in its own cell and in no other, and no
// ruled line runs through a text.
class PrintRenderingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void noRuleCrossesAText_data();
    void noRuleCrossesAText();

private:
    QTemporaryDir dir_;
};

void PrintRenderingTest::initTestCase()
{

    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty(),
             "pdftoppm is missing: scripts/setup installs poppler-utils");
}

void PrintRenderingTest::noRuleCrossesAText_data()
{
    QTest::addColumn<QPageSize>("paper");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<ColumnWidths>("widths");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("unitPrice");
    QTest::addColumn<UiLanguage>("language");
    QTest::addColumn<bool>("firstAndLast"); // render only the first and last page

    const QPageSize a4(QPageSize::A4);
    const ColumnWidths fresh = DefaultColumnWidths();
    const QString price = QStringLiteral("50.00");
    const UiLanguage chinese = UiLanguage::Chinese;
    // A fresh installation's widths make 337.5 mm of columns, scaled to fit.
    QTest::newRow("150 large photos, fresh widths, A4")
        << a4 << false << fresh << 150 << price << chinese << false;
    QTest::newRow("A4 landscape") << a4 << true << fresh << 150 << price << chinese << false;
    QTest::newRow("Letter") << QPageSize(QPageSize::Letter) << false << fresh << 150 << price << chinese
                            << false;
    QTest::newRow("every column wide")
        << a4 << false << EveryColumnWide() << 150 << price << chinese << false;
    QTest::newRow("5 rows") << a4 << false << fresh << 5 << price << chinese << false;
    QTest::newRow("1,000 rows") << a4 << false << fresh << 1000 << price << chinese << false;
    QTest::newRow("100,000 rows, first and last page")
        << a4 << false << fresh << 100000 << price << chinese << true;
    QTest::newRow("totals of 7 digits")
        << a4 << false << fresh << 150 << QStringLiteral("9999.00") << chinese << false;
    QTest::newRow("English headings") << a4 << false << fresh << 150 << price << UiLanguage::English << false;
    QTest::newRow("English, A4 landscape, 7 digits")
        << a4 << true << fresh << 150 << QStringLiteral("9999.00") << UiLanguage::English << false;
}

void PrintRenderingTest::noRuleCrossesAText()
{
    QFETCH(QPageSize, paper);
    QFETCH(bool, landscape);
    QFETCH(ColumnWidths, widths);
    QFETCH(int, rows);
    QFETCH(QString, unitPrice);
    QFETCH(UiLanguage, language);
    QFETCH(bool, firstAndLast);

    const test::ScopedUiLanguage speaking(language);
    QVERIFY(speaking.loaded());
    PrintJob job = BuildPrintJob(test::LargePhotoQuote(rows, widths, unitPrice));
    const QString pdf = dir_.filePath(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()));
    QVERIFY(WritePdf(job, pdf, paper, landscape, firstAndLast) > 0);

    const PrintTable &table = job.table();
    const int tableRows = table.rowCount() - job.footerRowCount();
    const QList<int> pages = PagesToRender(job.pageCount(), firstAndLast);
    for (int i = 0; i < pages.size(); ++i) {
        const int page = pages[i];
        const QString where = QStringLiteral("page %1: ").arg(page);
        const QImage image = RenderPage(pdf, i + 1, dir_.filePath(QStringLiteral("page")));
        QVERIFY2(!image.isNull(), qPrintable(where + QStringLiteral("not rendered")));

        const int first = job.firstRowOfPage(page);
        const int ruled = std::min(job.rowsOnPage(page), tableRows - first);
        if (ruled <= 0)
            continue; // free text only, unruled
        const Grid grid = FindGrid(image);
        QCOMPARE(grid.columns.size(), table.columnCount() + 1);
        QCOMPARE(grid.rows.size(), ruled + 2);

        // The table keeps within the margins (15 mm left and right).
        const double dotsPerTenth = kDotsPerInch / 254.0;
        QVERIFY2(grid.columns.first().first >= int(job.margins().left * dotsPerTenth) - 1,
                 qPrintable(where + QString::number(grid.columns.first().first)));
        QVERIFY2(grid.columns.last().last <= image.width() - int(job.margins().right * dotsPerTenth) + 1,
                 qPrintable(where + QString::number(grid.columns.last().last)));

        QStringList faults;
        for (int row = 0; row <= ruled; ++row) {
            for (int column = 0; column < table.columnCount(); ++column) {
                const QString text =
                    row == 0 ? table.column(column).heading : table.cell(first + row - 1, column);
                const CellInk ink = InkOfCell(image, grid, column, row);
                if (ink.inked != !text.isEmpty())
                    faults << QStringLiteral("%1 ink in the cell of \"%2\"").arg(ink.inked ? "" : "no", text);
                if (ink.nearSide)
                    faults << QStringLiteral("\"%1\" runs into the side of its cell").arg(text);
                if (ink.onTopOrBottom)
                    faults << QStringLiteral("\"%1\" touches the rule above or below").arg(text);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(where + faults.mid(0, 12).join(QStringLiteral("; "))));
    }
}

QTEST_MAIN(PrintRenderingTest)
#include "tst_print_rendering.moc"
