#include "export_fixture.h"
#include "support/metatypes.h"

#include "output/print_job.h"
#include "output/quote_pages.h"
#include "output/recording_surface.h"
#include "results/result_table.h"

#include <QtTest>

#include <algorithm>
#include <climits>

using namespace pixtally;
using test::QuoteOf;

namespace {

// An A4 sheet at 600 dots per inch whose lines of text are `textHeight`
// high: measured rows are textHeight + 20. Its letters are 1 mm wide, so the
// customer and times lines share a line over any table here unless a test
// asks for wider letters.
RecordingSurface Sheet(int textHeight = 40, int letterWidth = 10)
{
    RecordingSurface surface;
    surface.heightOf = [textHeight](const QString &, const PrintFont &) { return textHeight; };
    surface.widthOf = [letterWidth](const QString &text, const PrintFont &) {
        return int(text.size()) * letterWidth;
    };
    return surface;
}

// Two columns, 100 mm and 50 mm wide; table rows numbered from "1" in the
// first, then `footerRows` free-text rows "页脚1", "页脚2", ….
PrintJob PlainJob(int tableRows, int footerRows, int bodyRowHeight = 55)
{
    PrintJob job;
    job.setBodyRowHeight(bodyRowHeight);
    job.addColumn(QStringLiteral("甲"), TextFormat::Centred, 1000);
    job.addColumn(QStringLiteral("乙"), TextFormat::Centred, 500);
    for (int i = 1; i <= tableRows; ++i) {
        const int row = job.addRow(QString::number(i));
        job.setCell(row, 1, QStringLiteral("b%1").arg(i));
    }
    for (int i = 1; i <= footerRows; ++i)
        job.addRow(QStringLiteral("页脚%1").arg(i));
    job.setFooterRowCount(footerRows);
    job.setPrintTimes(false);
    return job;
}

// The texts drawn below the heading row, top to bottom, in one pass of a
// column or across the page: what the rows of a page show.
QStringList RowTexts(const RecordingSurface &surface, int left, int width, int below)
{
    QList<RecordingSurface::Text> found;
    for (const RecordingSurface::Text &text : surface.texts) {
        if (text.rect.x() == left && text.rect.width() == width && text.rect.y() >= below)
            found.append(text);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto &a, const auto &b) { return a.rect.y() < b.rect.y(); });
    QStringList texts;
    for (const RecordingSurface::Text &text : found)
        texts.append(text.text);
    return texts;
}

QList<int> HorizontalLineHeights(const RecordingSurface &surface)
{
    QList<int> ys;
    for (const RecordingSurface::Line &line : surface.lines) {
        if (line.from.y() == line.to.y())
            ys.append(line.from.y());
    }
    return ys;
}

// A list of the given rows with the centimetre headings and these totals.
struct ListFixture
{
    Settings settings;
    ResultTable table{settings};

    explicit ListFixture(int rows = 2)
    {
        table.applyUnitHeadings();
        std::vector<ResultRow> cells;
        for (int i = 0; i < rows; ++i) {
            ResultRow row;
            for (int column = 0; column < kResultColumnCount; ++column)
                row[column] = QStringLiteral("c%1r%2").arg(column).arg(i);
            row[ColumnNumber] = QString::number(i + 1);
            cells.push_back(row);
        }
        table.appendRows(std::move(cells));
        table.setTotals(Totals{QStringLiteral("7"), QStringLiteral("1.2345"), QStringLiteral("61.73")});
    }
};

ColumnWidths WidthsShowing(std::initializer_list<std::pair<int, int>> shown)
{
    ColumnWidths widths{};
    for (const auto &[column, pixels] : shown)
        widths[column] = pixels;
    return widths;
}

// Widths of a fresh window, with some columns hidden.
ColumnWidths WidthsHiding(const QList<int> &hidden)
{
    ColumnWidths widths = DefaultColumnWidths();
    for (int column : hidden)
        widths[column] = 0;
    return widths;
}

const QDateTime kMoment(QDate(2024, 3, 5), QTime(9, 7, 3));

} // namespace

class PrintLayoutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pagination_data();
    void pagination();
    void everyRowPrintedOnce_data();
    void everyRowPrintedOnce();
    void columnWidths_data();
    void columnWidths();
    void rowsFollowShownColumns_data();
    void rowsFollowShownColumns();
    void titleBand_data();
    void titleBand();
    void cellsAndFonts();
    void freeTextRows_data();
    void freeTextRows();
    void laterPages();
    void grid_data();
    void grid();
    void wideTableFitsThePaper_data();
    void wideTableFitsThePaper();
    void timesLineGoesBelowWhenNarrow();
    void footerOnlyLastPage();
    void emptyList();
    void timesLineShowsTheScanTime_data();
    void timesLineShowsTheScanTime();
};

void PrintLayoutTest::pagination_data()
{
    QTest::addColumn<QSize>("paperDots");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("bodyRowHeight");
    QTest::addColumn<int>("rows"); // table rows, one footer row after them
    QTest::addColumn<QSize>("paper");
    QTest::addColumn<int>("usedRowHeight");
    QTest::addColumn<int>("firstPageRows");
    QTest::addColumn<int>("laterPageRows");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("lastPageRows");

    const QSize a4(4961, 7016);
    const QSize a4Tenths(2100, 2970);
    // Headings are 40 + 20 = 60 high; a measured body row is 60 too.
    QTest::newRow("100 rows, totals and one footer on A4")
        << a4 << 600 << 55 << 101 << a4Tenths << 55 << 47 << 49 << 3 << 6;
    QTest::newRow("one page holds all") << a4 << 600 << 55 << 19 << a4Tenths << 55 << 20 << 49 << 1 << 20;
    QTest::newRow("first page just full") << a4 << 600 << 55 << 46 << a4Tenths << 55 << 47 << 49 << 1 << 47;
    QTest::newRow("one row more") << a4 << 600 << 55 << 47 << a4Tenths << 55 << 47 << 49 << 2 << 1;
    QTest::newRow("second page just full") << a4 << 600 << 55 << 95 << a4Tenths << 55 << 47 << 49 << 2 << 49;
    QTest::newRow("measured rows") << a4 << 600 << int(PrintJob::kMeasuredHeight) << 101 << a4Tenths << 60
                                   << 43 << 45 << 3 << 14;
    QTest::newRow("zero row height is measured")
        << a4 << 600 << 0 << 101 << a4Tenths << 60 << 43 << 45 << 3 << 14;
    QTest::newRow("negative row height is measured")
        << a4 << 600 << -7 << 101 << a4Tenths << 60 << 43 << 45 << 3 << 14;
    QTest::newRow("rows taller than a page are measured")
        << a4 << 600 << 3000 << 101 << a4Tenths << 60 << 43 << 45 << 3 << 14;
    QTest::newRow("Letter at 300 dpi")
        << QSize(2550, 3300) << 300 << 55 << 101 << QSize(2159, 2794) << 55 << 44 << 45 << 3 << 13;
    // 30 mm of paper leaves no room at all: one row a page, so it still ends.
    QTest::newRow("paper too short for a row")
        << QSize(4961, 709) << 600 << 55 << 2 << QSize(2100, 300) << 60 << 1 << 1 << 3 << 1;
}

void PrintLayoutTest::pagination()
{
    QFETCH(QSize, paperDots);
    QFETCH(int, dpi);
    QFETCH(int, bodyRowHeight);
    QFETCH(int, rows);

    PrintJob job = PlainJob(rows, 1, bodyRowHeight);
    RecordingSurface surface = Sheet();
    surface.paperDots = paperDots;
    surface.dpiX = surface.dpiY = dpi;
    const int pages = job.beginPrinting(surface);

    const PageGeometry &geometry = job.geometry();
    QTEST(QSize(geometry.paperWidth, geometry.paperHeight), "paper");
    QCOMPARE(geometry.headingRowHeight, 60);
    QTEST(geometry.bodyRowHeight, "usedRowHeight");
    QTEST(geometry.rowsOnFirstPage, "firstPageRows");
    QTEST(geometry.rowsPerLaterPage, "laterPageRows");
    QTEST(pages, "pages");
    QCOMPARE(job.pageCount(), pages);
    QTEST(job.rowsOnPage(pages), "lastPageRows");
    QCOMPARE(surface.measuredFonts, (QList<PrintFont>{PrintJob::headingFont(), PrintJob::bodyFont()}));
    QVERIFY(surface.metricMappings >= 1);
}

void PrintLayoutTest::everyRowPrintedOnce_data()
{
    QTest::addColumn<int>("tableRows");
    QTest::addColumn<int>("footerRows");

    QTest::newRow("three pages, one footer") << 101 << 1;
    QTest::newRow("footers across a page break") << 45 << 4;
    QTest::newRow("footers fill a page of their own") << 47 << 3;
    QTest::newRow("one page") << 5 << 2;
}

// Page by page, the rows appear in order, each once: table rows in the first
// column, free-text rows across the page.
void PrintLayoutTest::everyRowPrintedOnce()
{
    QFETCH(int, tableRows);
    QFETCH(int, footerRows);

    PrintJob job = PlainJob(tableRows, footerRows);
    RecordingSurface surface = Sheet();
    const int pages = job.beginPrinting(surface);
    QStringList printed;
    for (int page = 1; page <= pages; ++page) {
        surface.clear();
        job.printPage(surface, page);
        const int below = job.tableTop(page) + job.geometry().headingRowHeight;
        const QStringList cells = RowTexts(surface, 150, 1000, below);
        const QStringList footers = RowTexts(surface, 150, 1800, below);
        QCOMPARE(cells.size() + footers.size(), job.rowsOnPage(page));
        printed << cells << footers;
    }
    QStringList expected;
    for (int i = 1; i <= tableRows; ++i)
        expected << QString::number(i);
    for (int i = 1; i <= footerRows; ++i)
        expected << QStringLiteral("页脚%1").arg(i);
    QCOMPARE(printed, expected);
}

void PrintLayoutTest::columnWidths_data()
{
    QTest::addColumn<ColumnWidths>("widths");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QList<int>>("printedWidths");

    QTest::newRow("50, 200 and 90 pixels")
        << WidthsShowing({{0, 50}, {1, 200}, {2, 90}})
        << QStringList{QStringLiteral("序号"), QStringLiteral("文件夹名"), QStringLiteral("文件名")}
        << QList<int>{125, 500, 225};
    QTest::newRow("half tenths dropped")
        << WidthsShowing({{3, 51}, {12, 1}}) << QStringList{QStringLiteral("宽(cm)"), QStringLiteral("金额")}
        << QList<int>{127, 2};
    QTest::newRow("centimetre columns never printed")
        << WidthsShowing({{5, 90}, {13, 90}, {14, 90}}) << QStringList{QStringLiteral("数量")}
        << QList<int>{225};
    // Widths from a damaged list file: the widest list column, not an overflow.
    QTest::newRow("widths beyond any list column")
        << WidthsShowing({{1, 2000000}, {2, INT_MAX}})
        << QStringList{QStringLiteral("文件夹名"), QStringLiteral("文件名")} << QList<int>{2621437, 2621437};
    QTest::newRow("a fresh window's widths")
        << WidthsHiding({})
        << QStringList{QStringLiteral("序号"),     QStringLiteral("文件夹名"),    QStringLiteral("文件名"),
                       QStringLiteral("宽(cm)"),   QStringLiteral("高(cm)"),      QStringLiteral("数量"),
                       QStringLiteral("像素尺寸"), QStringLiteral("分辨率"),      QStringLiteral("色深"),
                       QStringLiteral("面积(㎡)"), QStringLiteral("单价(元/㎡)"), QStringLiteral("文件路径"),
                       QStringLiteral("金额")}
        << QList<int>{125, 500, 500, 225, 225, 225, 225, 225, 225, 225, 225, 225, 225};
}

void PrintLayoutTest::columnWidths()
{
    QFETCH(ColumnWidths, widths);
    QFETCH(QStringList, headings);
    QFETCH(QList<int>, printedWidths);

    ListFixture list;
    const PrintJob job =
        BuildPrintJob(QuoteOf(list.table, list.settings, widths, list.table.totals(), QString(), QString()));
    QStringList printedHeadings;
    QList<int> printed;
    for (int column = 0; column < job.table().columnCount(); ++column) {
        printedHeadings << job.table().column(column).heading;
        printed << job.table().column(column).width;
        QCOMPARE(job.table().column(column).format, TextFormat::Centred);
    }
    QCOMPARE(printedHeadings, headings);
    QCOMPARE(printed, printedWidths);
}

void PrintLayoutTest::rowsFollowShownColumns_data()
{
    QTest::addColumn<ColumnWidths>("widths");

    QTest::newRow("all shown") << WidthsHiding({});
    QTest::newRow("序号 hidden") << WidthsHiding({ColumnNumber});
    QTest::newRow("序号 and 文件夹名 hidden") << WidthsHiding({ColumnNumber, ColumnFolderName});
    QTest::newRow("columns in the middle hidden") << WidthsHiding({ColumnQuantity, ColumnColorDepth});
    QTest::newRow("only the totals columns") << WidthsShowing({{5, 90}, {9, 90}, {12, 90}});
}

// Each printed cell sits under its own heading, hidden 序号 or not; the
// totals row puts "合计:" first and the three totals under their headings.
void PrintLayoutTest::rowsFollowShownColumns()
{
    QFETCH(ColumnWidths, widths);

    ListFixture list(3);
    const PrintJob job =
        BuildPrintJob(QuoteOf(list.table, list.settings, widths, list.table.totals(), QString(), QString()));
    const PrintTable &printed = job.table();
    QCOMPARE(printed.rowCount(), 3 + 2); // rows, totals, one (empty) footer line
    for (int column = 0; column < printed.columnCount(); ++column) {
        const QString heading = printed.column(column).heading;
        int listColumn = -1;
        for (int c = 0; c < kResultColumnCount; ++c) {
            if (list.table.columnHeading(c) == heading)
                listColumn = c;
        }
        QVERIFY2(widths[listColumn] > 0, qPrintable(heading));
        for (int row = 0; row < 3; ++row)
            QCOMPARE(printed.cell(row, column), list.table.cell(row, listColumn));

        QString total;
        if (column == 0)
            total = QStringLiteral("合计:");
        else if (listColumn == ColumnQuantity)
            total = QStringLiteral("7");
        else if (listColumn == ColumnArea)
            total = QStringLiteral("1.2345");
        else if (listColumn == ColumnAmount)
            total = QStringLiteral("61.73");
        QCOMPARE(printed.cell(3, column), total);
    }
}

void PrintLayoutTest::titleBand_data()
{
    QTest::addColumn<QString>("customer");
    QTest::addColumn<bool>("printTimes");
    QTest::addColumn<QString>("customerLine");

    QTest::newRow("customer and times")
        << QStringLiteral("张三影楼") << true << QStringLiteral("客户名称：张三影楼");
    QTest::newRow("no customer") << QString() << true << QStringLiteral("客户名称：");
    QTest::newRow("times off") << QStringLiteral("李四") << false << QStringLiteral("客户名称：李四");
}

// The title is centred between the margins in 黑体 22 pt; the customer line
// starts at the left margin and the times end at the table's right edge, in
// the band between title and table, with the font the surface had.
void PrintLayoutTest::titleBand()
{
    QFETCH(QString, customer);
    QFETCH(bool, printTimes);
    QFETCH(QString, customerLine);

    ListFixture list;
    list.settings.printTitle = QStringLiteral("照片冲印报价单");
    list.settings.printTimes = printTimes;
    PrintJob job =
        BuildPrintJob(QuoteOf(list.table, list.settings, WidthsShowing({{0, 50}, {1, 200}, {2, 90}}),
                              list.table.totals(), customer, QString()));
    job.setClock([] { return kMoment; });
    RecordingSurface surface = Sheet();
    job.beginPrinting(surface);
    job.printPage(surface, 1);

    const auto titles = surface.textsEqualTo(QStringLiteral("照片冲印报价单"));
    QCOMPARE(titles.size(), 1);
    QCOMPARE(titles[0].rect, QRect(150, 80, 1800, 100));
    QCOMPARE(titles[0].format, TextFormat::Centred);
    QCOMPARE(titles[0].font, (PrintFont{QStringLiteral("黑体"), 220}));

    const QRect gap(150, 180, 125 + 500 + 225, 50);
    const auto customers = surface.textsEqualTo(customerLine);
    QCOMPARE(customers.size(), 1);
    QCOMPARE(customers[0].rect, gap);
    QCOMPARE(customers[0].format, TextFormat::Plain);
    QCOMPARE(customers[0].font, RecordingSurface::defaultFont());

    const auto times =
        surface.textsEqualTo(QStringLiteral("扫描：2024-03-05 09:07:03  打印：2024-03-05 09:07:03"));
    QCOMPARE(times.size(), printTimes ? 1 : 0);
    if (printTimes) {
        QCOMPARE(times[0].rect, gap);
        QCOMPARE(times[0].format, TextFormat::Right);
        QCOMPARE(times[0].font, RecordingSurface::defaultFont());
    }
    QCOMPARE(surface.currentFont(), RecordingSurface::defaultFont());
}

// Headings in the heading font over their columns, cells in the body font in
// their columns' rectangles, and the surface's font back afterwards.
void PrintLayoutTest::cellsAndFonts()
{
    PrintJob job = PlainJob(2, 0);
    RecordingSurface surface = Sheet();
    job.beginPrinting(surface);
    const PrintFont before{QStringLiteral("某字体"), 90};
    surface.selectFont(before);
    job.printPage(surface, 1);

    const auto heading = surface.textsEqualTo(QStringLiteral("乙"));
    QCOMPARE(heading.size(), 1);
    QCOMPARE(heading[0].rect, QRect(1150, 230, 500, 60));
    QCOMPARE(heading[0].format, TextFormat::Centred);
    QCOMPARE(heading[0].font, PrintJob::headingFont());

    const auto cell = surface.textsEqualTo(QStringLiteral("b2"));
    QCOMPARE(cell.size(), 1);
    QCOMPARE(cell[0].rect, QRect(1150, 230 + 60 + 55, 500, 55));
    QCOMPARE(cell[0].font, PrintJob::bodyFont());
    QCOMPARE(surface.currentFont(), before);
}

void PrintLayoutTest::freeTextRows_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("footer");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("one footer line") << QString() << QStringLiteral("谢谢惠顾") << QStringList{"谢谢惠顾"};
    QTest::newRow("two lines") << QString() << QStringLiteral("地址：东街1号[回车]电话：123")
                               << QStringList{"地址：东街1号", "电话：123"};
    QTest::newRow("empty footer still one row") << QString() << QString() << QStringList{""};
    QTest::newRow("marker at the end")
        << QString() << QStringLiteral("谢谢[回车]") << QStringList{"谢谢", ""};
    QTest::newRow("markers only") << QString() << QStringLiteral("[回车][回车]") << QStringList{"", "", ""};
    QTest::newRow("note first") << QStringLiteral("周五取件") << QStringLiteral("谢谢")
                                << QStringList{"备注:周五取件", "谢谢"};
    QTest::newRow("blank note is a note") << QStringLiteral(" ") << QString() << QStringList{"备注: ", ""};
}

// The note and footer lines end the table as free text: drawn across the
// printable width with the footer format, below the totals row, unruled.
void PrintLayoutTest::freeTextRows()
{
    QFETCH(QString, note);
    QFETCH(QString, footer);
    QFETCH(QStringList, rows);

    ListFixture list(2);
    list.settings.printFooter = footer;
    PrintJob job = BuildPrintJob(QuoteOf(list.table, list.settings, WidthsShowing({{0, 50}, {1, 200}}),
                                         list.table.totals(), QString(), note));
    QCOMPARE(job.footerRowCount(), rows.size());
    const int tableRows = 3; // two rows and the totals
    QCOMPARE(job.table().rowCount(), tableRows + rows.size());

    RecordingSurface surface = Sheet();
    job.beginPrinting(surface);
    job.printPage(surface, 1);
    const int firstFree = 230 + 60 + tableRows * 55;
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(job.table().firstCell(tableRows + i), rows[i]);
        const auto drawn = surface.textsEqualTo(rows[i]);
        QVERIFY(!drawn.isEmpty());
        const auto at = std::find_if(drawn.begin(), drawn.end(),
                                     [&](const auto &text) { return text.rect.y() == firstFree + i * 55; });
        QVERIFY2(at != drawn.end(), qPrintable(rows[i]));
        QCOMPARE(at->rect, QRect(150, firstFree + i * 55, 1800, 55));
        QCOMPARE(at->format, TextFormat::Footer);
        QCOMPARE(at->font, PrintJob::bodyFont());
    }
    QCOMPARE(HorizontalLineHeights(surface).last(), firstFree);
}

// Later pages have no title band: the table starts 100 higher, and neither
// title nor customer line is drawn.
void PrintLayoutTest::laterPages()
{
    ListFixture list(60);
    list.settings.printTitle = QStringLiteral("报价单");
    PrintJob job = BuildPrintJob(QuoteOf(list.table, list.settings, WidthsShowing({{0, 50}, {2, 200}}),
                                         list.table.totals(), QStringLiteral("王五"), QString()));
    RecordingSurface surface = Sheet();
    QCOMPARE(job.beginPrinting(surface), 2);

    job.printPage(surface, 1);
    const auto firstHeading = surface.textsEqualTo(QStringLiteral("序号"));
    QCOMPARE(firstHeading.size(), 1);
    QCOMPARE(firstHeading[0].rect.y(), 230);
    QCOMPARE(HorizontalLineHeights(surface).first(), 230);

    surface.clear();
    job.printPage(surface, 2);
    const auto laterHeading = surface.textsEqualTo(QStringLiteral("序号"));
    QCOMPARE(laterHeading.size(), 1);
    QCOMPARE(laterHeading[0].rect.y(), 130);
    QCOMPARE(HorizontalLineHeights(surface).first(), 130);
    QVERIFY(surface.textsEqualTo(QStringLiteral("报价单")).isEmpty());
    QVERIFY(surface.textsEqualTo(QStringLiteral("客户名称：王五")).isEmpty());
    for (const auto &text : surface.texts)
        QVERIFY2(!text.text.startsWith(QStringLiteral("扫描：")), qPrintable(text.text));
    // The first row of page 2 is list row 48 (47 rows fit on page 1).
    QCOMPARE(RowTexts(surface, 150, 125, 190).first(), QStringLiteral("48"));
}

void PrintLayoutTest::grid_data()
{
    QTest::addColumn<int>("tableRows");
    QTest::addColumn<int>("footerRows");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("ruledRows");

    QTest::newRow("full first page") << 47 << 0 << 1 << 47;
    QTest::newRow("free text on the page stays unruled") << 7 << 3 << 1 << 7;
    QTest::newRow("free text starts on the next page") << 47 << 1 << 1 << 47;
    QTest::newRow("middle page") << 150 << 0 << 2 << 49;
    QTest::newRow("last page with rows and free text") << 48 << 2 << 2 << 1;
    // Page 2 holds nothing but free text, yet is not the last page: headings
    // and one ruled row, so the page does not look torn off.
    QTest::newRow("free text fills a middle page") << 47 << 50 << 2 << 1;
}

// Horizontal lines at the top, under the headings and under each ruled row,
// across the table's width; vertical lines at every column edge from the top
// to the lowest horizontal line, so the grid closes.
void PrintLayoutTest::grid()
{
    QFETCH(int, tableRows);
    QFETCH(int, footerRows);
    QFETCH(int, page);
    QFETCH(int, ruledRows);

    PrintJob job = PlainJob(tableRows, footerRows);
    RecordingSurface surface = Sheet();
    job.beginPrinting(surface);
    job.printPage(surface, page);

    const int top = job.tableTop(page);
    const int bottom = top + 60 + ruledRows * 55;
    QList<int> expectedYs{top};
    for (int i = 0; i <= ruledRows; ++i)
        expectedYs << top + 60 + i * 55;
    QList<int> xs;
    QList<int> ys;
    for (const RecordingSurface::Line &line : surface.lines) {
        if (line.from.y() == line.to.y()) {
            QCOMPARE(line.from.x(), 150);
            QCOMPARE(line.to.x(), 150 + 1500);
            ys << line.from.y();
        } else {
            QCOMPARE(line.from.x(), line.to.x());
            QCOMPARE(line.from.y(), top);
            QCOMPARE(line.to.y(), bottom);
            xs << line.from.x();
        }
    }
    QCOMPARE(ys, expectedYs);
    QCOMPARE(xs, (QList<int>{150, 1150, 1650}));
}

void PrintLayoutTest::wideTableFitsThePaper_data()
{
    QTest::addColumn<QSize>("paperDots"); // at 600 dots per inch
    QTest::addColumn<ColumnWidths>("widths");
    QTest::addColumn<QList<int>>("printedWidths");

    const QSize a4(4961, 7016);
    const QSize a4Landscape(7016, 4961);
    const QSize letter(5100, 6600);
    // 1,350 pixels of list make 3,375 tenths of a millimetre of print.
    QTest::newRow("default widths on A4")
        << a4 << DefaultColumnWidths()
        << QList<int>{66, 266, 266, 120, 120, 120, 120, 120, 120, 120, 120, 120, 122};
    QTest::newRow("default widths on A4 landscape")
        << a4Landscape << DefaultColumnWidths()
        << QList<int>{98, 395, 395, 178, 178, 178, 178, 178, 178, 178, 178, 178, 180};
    QTest::newRow("default widths on Letter")
        << letter << DefaultColumnWidths()
        << QList<int>{68, 275, 275, 123, 123, 123, 123, 123, 123, 123, 123, 123, 134};
    QTest::newRow("hidden columns, still too wide")
        << a4 << WidthsHiding({ColumnFolderName, ColumnPixelSize, ColumnResolution})
        << QList<int>{92, 371, 167, 167, 167, 167, 167, 167, 167, 168};
}

// A table wider than the room between the margins is scaled to span exactly
// that room: nothing is drawn past the margins, the totals and headings
// included, and the grid's last line is the right margin.
void PrintLayoutTest::wideTableFitsThePaper()
{
    QFETCH(QSize, paperDots);
    QFETCH(ColumnWidths, widths);
    QFETCH(QList<int>, printedWidths);

    ListFixture list(60);
    list.settings.printTitle = QStringLiteral("照片冲印报价单");
    PrintJob job = BuildPrintJob(QuoteOf(list.table, list.settings, widths, list.table.totals(),
                                         QStringLiteral("张三影楼"), QStringLiteral("周五取件")));
    job.setClock([] { return kMoment; });
    RecordingSurface surface = Sheet();
    surface.paperDots = paperDots;
    const int pages = job.beginPrinting(surface);
    QCOMPARE(job.geometry().columnWidths, printedWidths);
    const int left = 150;
    const int right = job.geometry().paperWidth - 150;
    QCOMPARE(job.geometry().tableWidth, right - left);

    for (int page = 1; page <= pages; ++page) {
        surface.clear();
        job.printPage(surface, page);
        for (const RecordingSurface::Text &text : surface.texts) {
            QVERIFY2(text.rect.left() >= left && text.rect.right() < right,
                     qPrintable(QStringLiteral("page %1: %2 at %3..%4")
                                    .arg(page)
                                    .arg(text.text)
                                    .arg(text.rect.left())
                                    .arg(text.rect.right())));
        }
        int rightmost = 0;
        for (const RecordingSurface::Line &line : surface.lines) {
            QVERIFY(line.from.x() >= left && line.to.x() <= right);
            rightmost = std::max(rightmost, line.to.x());
        }
        QCOMPARE(rightmost, right);
    }
    QCOMPARE(surface.textsEqualTo(QStringLiteral("合计:")).size(), 1);
}

// Over a narrow table the times line does not fit beside the customer line:
// it goes below it, and the first page's table starts lower by its height.
void PrintLayoutTest::timesLineGoesBelowWhenNarrow()
{
    ListFixture list(60);
    PrintJob job = BuildPrintJob(QuoteOf(list.table, list.settings, WidthsShowing({{0, 50}, {1, 200}}),
                                         list.table.totals(), QStringLiteral("张三影楼"), QString()));
    job.setClock([] { return kMoment; });
    RecordingSurface surface = Sheet(40, 37); // letters of a 10.5 pt font
    const int pages = job.beginPrinting(surface);
    QCOMPARE(job.geometry().timesLineHeight, 40);
    QCOMPARE(job.geometry().rowsOnFirstPage, 46); // one fewer than beside it
    QVERIFY(pages >= 2);

    job.printPage(surface, 1);
    const auto customer = surface.textsEqualTo(QStringLiteral("客户名称：张三影楼"));
    const auto times = surface.textsEqualTo(PrintJob::TimesLine(kMoment));
    QCOMPARE(customer.size(), 1);
    QCOMPARE(times.size(), 1);
    QCOMPARE(customer[0].rect, QRect(150, 180, 625, 90));
    QCOMPARE(times[0].rect, QRect(150, 220, 625, 50));
    QCOMPARE(surface.textsEqualTo(QStringLiteral("序号"))[0].rect.y(), 270);

    surface.clear();
    job.printPage(surface, 2);
    QCOMPARE(surface.textsEqualTo(QStringLiteral("序号"))[0].rect.y(), 130);
}

// Free text spilling onto a last page of its own: no headings, no grid, and
// the heading row's space left empty above it.
void PrintLayoutTest::footerOnlyLastPage()
{
    PrintJob job = PlainJob(47, 2);
    RecordingSurface surface = Sheet();
    QCOMPARE(job.beginPrinting(surface), 2);
    job.printPage(surface, 2);

    QVERIFY(surface.lines.isEmpty());
    QVERIFY(surface.textsEqualTo(QStringLiteral("甲")).isEmpty());
    QCOMPARE(surface.texts.size(), 2);
    QCOMPARE(surface.texts[0].text, QStringLiteral("页脚1"));
    QCOMPARE(surface.texts[0].rect, QRect(150, 130 + 60, 1800, 55));
    QCOMPARE(surface.texts[1].rect, QRect(150, 130 + 60 + 55, 1800, 55));

    // One table row more and the last page is a table page again.
    PrintJob longer = PlainJob(48, 2);
    longer.beginPrinting(surface);
    surface.clear();
    longer.printPage(surface, 2);
    QCOMPARE(surface.textsEqualTo(QStringLiteral("甲")).size(), 1);
    QVERIFY(!surface.lines.isEmpty());
}

// An empty list still prints its headings, the totals row and the footer.
void PrintLayoutTest::emptyList()
{
    ListFixture list(0);
    list.table.setTotals(Totals{});
    list.settings.printFooter = QStringLiteral("谢谢");
    PrintJob job = BuildPrintJob(QuoteOf(list.table, list.settings, WidthsShowing({{0, 50}, {5, 90}}),
                                         list.table.totals(), QString(), QString()));
    RecordingSurface surface = Sheet();
    QCOMPARE(job.beginPrinting(surface), 1);
    job.printPage(surface, 1);
    QCOMPARE(RowTexts(surface, 150, 125, 290), (QStringList{QStringLiteral("合计:")}));
    QCOMPARE(RowTexts(surface, 275, 225, 290), (QStringList{QStringLiteral("0")}));
    QCOMPARE(RowTexts(surface, 150, 1800, 290), (QStringList{QStringLiteral("谢谢")}));
}

void PrintLayoutTest::timesLineShowsTheScanTime_data()
{
    QTest::addColumn<QDateTime>("scanned");
    QTest::addColumn<QString>("line");

    QTest::newRow("scanned before") << QDateTime(QDate(2024, 3, 1), QTime(18, 30, 0))
                                    << QStringLiteral("扫描：2024-03-01 18:30:00  打印：2024-03-05 09:07:03");
    QTest::newRow("scan time unknown")
        << QDateTime() << QStringLiteral("扫描：2024-03-05 09:07:03  打印：2024-03-05 09:07:03");
}

// The times line names when the list was scanned, then when it is printed;
// without a scan time both are the moment of printing.
void PrintLayoutTest::timesLineShowsTheScanTime()
{
    QFETCH(QDateTime, scanned);
    QFETCH(QString, line);

    QCOMPARE(PrintJob::TimesLine(scanned, kMoment), line);
    ListFixture list;
    Quote quote =
        QuoteOf(list.table, list.settings, WidthsShowing({{0, 50}, {1, 200}}), list.table.totals(), {}, {});
    quote.job.scanTime = scanned;
    PrintJob job = BuildPrintJob(quote);
    job.setClock([] { return kMoment; });
    RecordingSurface surface = Sheet();
    job.beginPrinting(surface);
    job.printPage(surface, 1);
    QCOMPARE(surface.textsEqualTo(line).size(), 1);
}

QTEST_GUILESS_MAIN(PrintLayoutTest)
#include "tst_print_layout.moc"
