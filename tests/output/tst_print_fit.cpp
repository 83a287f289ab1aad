#include "export_fixture.h"
#include "support/metatypes.h"

#include "output/print_job.h"
#include "output/quote_pages.h"
#include "output/recording_surface.h"

#include <QFile>
#include <QtTest>

#include <climits>
#include <numeric>

using namespace pixtally;
using test::QuoteOf;

namespace {

// A recording surface that also writes down, in order, every call that
// draws or that the pagination depends on; measuring widths is left out.
class CallLog : public RecordingSurface
{
public:
    QStringList calls;

    void setMetricMapping() override
    {
        calls << QStringLiteral("map");
        RecordingSurface::setMetricMapping();
    }
    PrintFont selectFont(const PrintFont &font) override
    {
        calls << QStringLiteral("font %1 %2").arg(font.face).arg(font.size);
        return RecordingSurface::selectFont(font);
    }
    void drawText(const QString &text, const QRect &rect, int format) override
    {
        calls << QStringLiteral("text %1,%2 %3x%4 %5 [%6]")
                     .arg(rect.x())
                     .arg(rect.y())
                     .arg(rect.width())
                     .arg(rect.height())
                     .arg(format, 0, 16)
                     .arg(text);
        RecordingSurface::drawText(text, rect, format);
    }
    int textHeight(const QString &text, const PrintFont &font) override
    {
        calls << QStringLiteral("height %1 %2 [%3]").arg(font.face).arg(font.size).arg(text);
        return RecordingSurface::textHeight(text, font);
    }
    void drawLine(const QPoint &from, const QPoint &to) override
    {
        calls << QStringLiteral("line %1,%2 %3,%4").arg(from.x()).arg(from.y()).arg(to.x()).arg(to.y());
        RecordingSurface::drawLine(from, to);
    }
};

// Lines of text 40 high, letters `letterWidth` wide, on an A4 sheet of
// `paperDots` at 600 dots per inch.
void Shape(CallLog &surface, int letterWidth, const QSize &paperDots = QSize(4961, 7016))
{
    surface.paperDots = paperDots;
    surface.heightOf = [](const QString &, const PrintFont &) { return 40; };
    surface.widthOf = [letterWidth](const QString &text, const PrintFont &) {
        return int(text.size()) * letterWidth;
    };
}

// Rows as a scan of camera photos makes them, with a note and two footer
// lines under the totals.
Quote PhotoQuote(int rows, const ColumnWidths &widths)
{
    QList<ResultRow> cells;
    for (int i = 0; i < rows; ++i) {
        cells << test::RowWith({{0, QString::number(i + 1)},
                                {1, QStringLiteral("婚纱")},
                                {2, QStringLiteral("IMG_%1.JPG").arg(i + 1, 4, 10, QLatin1Char('0'))},
                                {3, QStringLiteral("20.32")},
                                {4, QStringLiteral("25.40")},
                                {5, QStringLiteral("1")},
                                {6, QStringLiteral("2400×3000")},
                                {7, QStringLiteral("300")},
                                {8, QStringLiteral("24位")},
                                {9, QStringLiteral("0.0516")},
                                {10, QStringLiteral("50.00")},
                                {11, QStringLiteral("/home/店/婚纱")},
                                {12, QStringLiteral("2.58")}});
    }
    test::ExportTable table(cells);
    table.settings.printTitle = QStringLiteral("照片冲印报价单");
    table.settings.printFooter = QStringLiteral("谢谢惠顾[回车]电话：123");
    return table.quote(widths,
                       Totals{QString::number(rows), QStringLiteral("3.0960"), QStringLiteral("154.80")},
                       QStringLiteral("张三影楼"), QStringLiteral("周五取件"));
}

// Every call of laying the job out and printing each page.
QStringList CallsOf(PrintJob job, CallLog &surface)
{
    job.setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)); });
    const int pages = job.beginPrinting(surface);
    for (int page = 1; page <= pages; ++page) {
        surface.calls << QStringLiteral("page %1").arg(page);
        job.printPage(surface, page);
    }
    return surface.calls;
}

// An A4 sheet whose letters are half an em of their font wide and whose
// lines are as high as the body font's at 10.5 points is 40: letters of
// 10.5 points are 18.5 tenths of a millimetre wide, of 6 points 10.6.
RecordingSurface Paper(const QSize &paperDots = QSize(4961, 7016))
{
    RecordingSurface surface;
    surface.paperDots = paperDots;
    surface.widthOf = [](const QString &text, const PrintFont &font) {
        return int(text.size()) * font.size * 127 / 720;
    };
    surface.heightOf = [](const QString &, const PrintFont &font) { return font.size * 40 / 105; };
    return surface;
}

struct Column
{
    QString heading;
    int width;
    ColumnKind kind = ColumnKind::Figures;
};

// A job of these columns and rows (the last of them being the totals), then
// `footer` lines of free text; no times line.
PrintJob JobOf(const QList<Column> &columns, const QList<QStringList> &rows, const QStringList &footer = {})
{
    PrintJob job;
    job.setPrintTimes(false);
    for (const Column &column : columns)
        job.addColumn(column.heading, TextFormat::Centred, column.width, column.kind);
    for (const QStringList &cells : rows) {
        const int row = job.addRow(cells.value(0));
        for (int column = 1; column < cells.size(); ++column)
            job.setCell(row, column, cells[column]);
    }
    for (const QString &line : footer)
        job.addRow(line);
    job.setFooterRowCount(int(footer.size()));
    return job;
}

// The texts drawn inside a column's cells below its heading, top to bottom.
QStringList CellTexts(const RecordingSurface &surface, const PrintJob &job, int column)
{
    const PageGeometry &geometry = job.geometry();
    int left = geometry.tableLeft;
    for (int i = 0; i < column; ++i)
        left += geometry.columnWidths[i];
    QStringList texts;
    for (const RecordingSurface::Text &text : surface.texts) {
        if (text.rect.x() == left && text.rect.width() == geometry.columnWidths[column] &&
            text.rect.y() >= job.tableTop(1) + geometry.headingRowHeight)
            texts << text.text;
    }
    return texts;
}

// The texts drawn in the heading row.
QList<RecordingSurface::Text> HeadingTexts(const RecordingSurface &surface, const PrintJob &job)
{
    QList<RecordingSurface::Text> headings;
    for (const RecordingSurface::Text &text : surface.texts) {
        if (text.rect.y() >= job.tableTop(1) &&
            text.rect.bottom() < job.tableTop(1) + job.geometry().headingRowHeight)
            headings << text;
    }
    return headings;
}

const QString kLongAmount = QStringLiteral("1234567.89"); // 185 wide at 10.5 points

QString RecordPath(const QString &name)
{
    return QStringLiteral(PIXTALLY_TEST_DATA_DIR "/print/%1.txt").arg(name);
}

} // namespace

Q_DECLARE_METATYPE(Column)
Q_DECLARE_METATYPE(pixtally::ColumnKind)

class PrintFitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fittingTableIsLaidOutAsAlways_data();
    void fittingTableIsLaidOutAsAlways();
    void namesAreTheFolderFileAndPath_data();
    void namesAreTheFolderFileAndPath();
    void figuresGetTheirWidth_data();
    void figuresGetTheirWidth();
    void namesAreShortenedInTheMiddle();
    void headingsShrinkThenBreak_data();
    void headingsShrinkThenBreak();
    void fontShrinksForTheFigures_data();
    void fontShrinksForTheFigures();
};

void PrintFitTest::fittingTableIsLaidOutAsAlways_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<ColumnWidths>("widths");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("letterWidth");
    QTest::addColumn<QSize>("paperDots");

    ColumnWidths narrow = DefaultColumnWidths();
    for (int column : {ColumnPixelSize, ColumnResolution, ColumnColorDepth, ColumnFolderPath})
        narrow[column] = 0;
    // 1,350 pixels scaled onto A4: every text still fits its narrowed cell.
    QTest::newRow("fresh widths scaled onto A4")
        << QStringLiteral("scaled-onto-a4") << DefaultColumnWidths() << 60 << 7 << QSize(4961, 7016);
    QTest::newRow("narrow table on A4 landscape")
        << QStringLiteral("narrow-on-a4-landscape") << narrow << 70 << 10 << QSize(7016, 4961);
}

// A table whose columns fit the paper and whose every text fits its cell is
// laid out call for call as such tables have always been: the record holds
// those calls.
void PrintFitTest::fittingTableIsLaidOutAsAlways()
{
    QFETCH(QString, record);
    QFETCH(ColumnWidths, widths);
    QFETCH(int, rows);
    QFETCH(int, letterWidth);
    QFETCH(QSize, paperDots);

    CallLog surface;
    Shape(surface, letterWidth, paperDots);
    const QStringList calls = CallsOf(BuildPrintJob(PhotoQuote(rows, widths)), surface);

    QFile file(RecordPath(record));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QStringList expected =
        QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (calls != expected) {
        const QString actual = QDir::current().filePath(record + QStringLiteral(".actual.txt"));
        QFile out(actual);
        if (out.open(QIODevice::WriteOnly))
            out.write(calls.join(QLatin1Char('\n')).toUtf8() + '\n');
        for (int i = 0; i < std::min(calls.size(), expected.size()); ++i)
            QCOMPARE(calls[i], expected[i]);
        QCOMPARE(calls.size(), expected.size());
    }
}

void PrintFitTest::namesAreTheFolderFileAndPath_data()
{
    QTest::addColumn<ColumnWidths>("widths");
    QTest::addColumn<QList<ColumnKind>>("kinds");

    const ColumnKind f = ColumnKind::Figures;
    const ColumnKind n = ColumnKind::Names;
    QTest::newRow("a fresh window's columns")
        << DefaultColumnWidths() << QList<ColumnKind>{f, n, n, f, f, f, f, f, f, f, f, n, f};
    ColumnWidths hidden = DefaultColumnWidths();
    hidden[ColumnNumber] = hidden[ColumnFileName] = hidden[ColumnArea] = 0;
    QTest::newRow("序号, 文件名 and 面积 hidden")
        << hidden << QList<ColumnKind>{n, f, f, f, f, f, f, f, n, f};
}

// The printed columns of names are those of the list's folder name, file
// name and folder path, whichever columns are shown; every other one holds
// figures.
void PrintFitTest::namesAreTheFolderFileAndPath()
{
    QFETCH(ColumnWidths, widths);
    QFETCH(QList<ColumnKind>, kinds);

    const PrintJob job = BuildPrintJob(PhotoQuote(1, widths));
    QList<ColumnKind> printed;
    for (int column = 0; column < job.table().columnCount(); ++column)
        printed << job.table().column(column).kind;
    QCOMPARE(printed, kinds);
}

void PrintFitTest::figuresGetTheirWidth_data()
{
    QTest::addColumn<QList<Column>>("columns");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QList<int>>("widths");

    const Column number{QStringLiteral("序号"), 125};
    const Column amount{QStringLiteral("金额"), 225};
    const Column folder{QStringLiteral("文件夹名"), 500, ColumnKind::Names};
    const Column file{QStringLiteral("文件名"), 1000, ColumnKind::Names};
    const Column pixels{QStringLiteral("像素尺寸"), 225};
    const QStringList totals{QStringLiteral("合计:"), QString(), QString(), QString(), kLongAmount};
    // 207.5 mm narrowed onto 180 mm leaves the amount 197 wide, short of
    // 185 + 20: it takes those, the other columns share the rest by one
    // factor (the last of them taking the rounding).
    QTest::newRow("scaled table, an amount too wide")
        << QList<Column>{number, folder, file, pixels, amount}
        << QList<QStringList>{{"1", "婚纱", "a.jpg", "6000×4000", "12.50"}, totals}
        << QList<int>{107, 431, 862, 195, 205};
    // Only the totals row holds the widest figure.
    QTest::newRow("the totals count")
        << QList<Column>{number, file, Column{QStringLiteral("金额"), 180}}
        << QList<QStringList>{{"1", "a.jpg", "12.50"}, {"合计:", "", kLongAmount}}
        << QList<int>{122, 978, 205};
    // 125 tenths hold "100000" (111) but not its insets: the file name
    // column gives up what it needs, the table stays 62.5 mm wide.
    QTest::newRow("narrow table keeps its width")
        << QList<Column>{number, Column{QStringLiteral("文件名"), 500, ColumnKind::Names}}
        << QList<QStringList>{{"100000", "a.jpg"}, {"合计:", ""}} << QList<int>{131, 494};
    // Nothing to give up: the table widens.
    QTest::newRow("narrow table of figures widens")
        << QList<Column>{number, Column{QStringLiteral("金额"), 100}}
        << QList<QStringList>{{"1", "12.50"}, {"合计:", kLongAmount}} << QList<int>{125, 205};
}

// A column of figures is at least as wide as its widest figure, the totals
// included, with the inset on both sides; the table keeps to the widths of
// the list otherwise, or to the room between the margins.
void PrintFitTest::figuresGetTheirWidth()
{
    QFETCH(QList<Column>, columns);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QList<int>, widths);

    PrintJob job =
        JobOf(columns, rows, {QStringLiteral("谢谢惠顾，一行远比任何一列都宽的页脚").repeated(10)});
    RecordingSurface surface = Paper();
    job.beginPrinting(surface);
    const PageGeometry &geometry = job.geometry();
    QCOMPARE(geometry.columnWidths, widths);
    QCOMPARE(geometry.tableWidth, std::accumulate(widths.cbegin(), widths.cend(), 0));
    QCOMPARE(geometry.tableLeft, 150);
    QCOMPARE(geometry.tableFont, PrintJob::bodyFont());
    QVERIFY(!geometry.tableIntoMargin);
    QCOMPARE(job.layoutNotice(), QString());

    job.printPage(surface, 1);
    for (int column = 0; column < columns.size(); ++column) {
        for (const QStringList &cells : rows)
            QVERIFY(CellTexts(surface, job, column).contains(cells[column]));
    }
}

// A name too long for its column is shortened in the middle to fit within
// the insets; figures and names that fit are drawn as they are.
void PrintFitTest::namesAreShortenedInTheMiddle()
{
    const QString longName = QStringLiteral("DSC_0001_精修_final.JPG");
    PrintJob job = JobOf({{QStringLiteral("序号"), 125},
                          {QStringLiteral("文件名"), 200, ColumnKind::Names},
                          {QStringLiteral("金额"), 225}},
                         {{"1", longName, "12.50"}, {"2", "a.jpg", "3.00"}, {"合计:", "", "15.50"}});
    RecordingSurface surface = Paper();
    job.beginPrinting(surface);
    QCOMPARE(job.geometry().columnWidths, (QList<int>{125, 200, 225}));
    job.printPage(surface, 1);

    const QStringList names = CellTexts(surface, job, 1);
    QCOMPARE(names.size(), 3);
    const QString shortened = names[0];
    QVERIFY2(shortened.contains(QStringLiteral("…")), qPrintable(shortened));
    QVERIFY2(shortened.startsWith(QStringLiteral("DSC_")) && shortened.endsWith(QStringLiteral(".JPG")),
             qPrintable(shortened));
    const int width = surface.textWidth(shortened, PrintJob::bodyFont());
    QVERIFY2(width <= 200 - 20 && width > 200 - 20 - 2 * 18, qPrintable(QString::number(width)));
    QCOMPARE(names.mid(1), (QStringList{"a.jpg", ""}));
    QCOMPARE(CellTexts(surface, job, 2), (QStringList{"12.50", "3.00", "15.50"}));
}

void PrintFitTest::headingsShrinkThenBreak_data()
{
    QTest::addColumn<Column>("column");
    QTest::addColumn<int>("printedWidth");
    QTest::addColumn<int>("size");
    QTest::addColumn<QStringList>("lines"); // as drawn; a "…" stands for any text left out

    QTest::newRow("fits") << Column{QStringLiteral("金额"), 225} << 225 << 105 << QStringList{"金额"};
    // 92 wide at 10.5 points in 90 of room: 10 points make it 88.
    QTest::newRow("smaller") << Column{QStringLiteral("面积(㎡)"), 110} << 110 << 100
                             << QStringList{"面积(㎡)"};
    // 74 wide even at 6 points in 60 of room: two lines of 6.5 points,
    // broken before the bracket (the most even break; two lines of 7 points
    // are too high for the row).
    QTest::newRow("two lines") << Column{QStringLiteral("单价(元/㎡)"), 80} << 80 << 65
                               << QStringList{"单价", "(元/㎡)"};
    // A word that cannot break widens its column of figures to hold it at
    // 6 points: 105 and the insets.
    QTest::newRow("a figures column widens for its heading")
        << Column{QStringLiteral("Resolution"), 60} << 125 << 60 << QStringList{"Resolution"};
    // A name column's heading is shortened as its names are.
    QTest::newRow("a name column shortens its heading")
        << Column{QStringLiteral("FolderPathName"), 60, ColumnKind::Names} << 60 << 60 << QStringList{"F…e"};
}

// A heading wider than its column is set smaller, down to 6 points, then
// on two lines, the first above the middle of the heading row, the second
// below it; the cells keep the body font.
void PrintFitTest::headingsShrinkThenBreak()
{
    QFETCH(Column, column);
    QFETCH(int, printedWidth);
    QFETCH(int, size);
    QFETCH(QStringList, lines);

    PrintJob job = JobOf({{QStringLiteral("序号"), 125}, column}, {{"1", "30"}, {"合计:", ""}});
    RecordingSurface surface = Paper();
    job.beginPrinting(surface);
    QCOMPARE(job.geometry().columnWidths, (QList<int>{125, printedWidth}));
    job.printPage(surface, 1);

    QList<RecordingSurface::Text> headings = HeadingTexts(surface, job);
    QCOMPARE(headings.size(), 1 + lines.size());
    QCOMPARE(headings[0].font, PrintJob::headingFont());
    headings.removeFirst();
    const QRect cell(150 + 125, job.tableTop(1), printedWidth, job.geometry().headingRowHeight);
    for (int i = 0; i < lines.size(); ++i) {
        const RecordingSurface::Text &drawn = headings[i];
        if (lines[i].contains(QStringLiteral("…")))
            QVERIFY2(drawn.text.startsWith(lines[i].front()) && drawn.text.endsWith(lines[i].back()) &&
                         drawn.text.contains(QStringLiteral("…")),
                     qPrintable(drawn.text));
        else
            QCOMPARE(drawn.text, lines[i]);
        QCOMPARE(drawn.font, (PrintFont{PrintJob::headingFont().face, size}));
        QVERIFY2(surface.textWidth(drawn.text, drawn.font) <= printedWidth - 20, qPrintable(drawn.text));
        QVERIFY(cell.contains(drawn.rect));
    }
    if (lines.size() == 2) {
        QCOMPARE(headings[0].rect, cell.adjusted(0, 0, 0, -cell.height() / 2));
        QCOMPARE(headings[0].format, TextFormat::CentredAbove);
        QCOMPARE(headings[1].rect, cell.adjusted(0, cell.height() / 2, 0, 0));
        QCOMPARE(headings[1].format, TextFormat::CentredBelow);
    } else {
        QCOMPARE(headings[0].rect, cell);
        QCOMPARE(headings[0].format, TextFormat::Centred);
    }
    QCOMPARE(CellTexts(surface, job, 1).first(), QStringLiteral("30"));
    QCOMPARE(surface.textsEqualTo(QStringLiteral("30")).first().font, PrintJob::bodyFont());
}

void PrintFitTest::fontShrinksForTheFigures_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("letters"); // of the widest figure in each column
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("tableLeft");
    QTest::addColumn<int>("tableWidth");

    // Four figures of 30 letters: 575 each at 10.5 points, 443 at 8
    // points, 469 at 8.5; 180 mm hold four of 450.
    QTest::newRow("8 points") << 4 << 30 << 80 << 150 << 1800;
    // Two of 110 letters need 990 each at 5 points: 18 mm more than the
    // room, 9 mm into each margin.
    QTest::newRow("into the margins") << 2 << 110 << 50 << 60 << 1980;
    // Three of them need more than the paper is wide: from its left edge.
    QTest::newRow("wider than the paper") << 3 << 110 << 50 << 0 << 2970;
}

// When the figures alone do not fit between the margins in 10.5 points,
// the body and heading fonts shrink by half points until they do, down to
// 5 points; past that the table runs into the margins, the grid and the
// customer line with it, and the job says so.
void PrintFitTest::fontShrinksForTheFigures()
{
    QFETCH(int, columns);
    QFETCH(int, letters);
    QFETCH(int, size);
    QFETCH(int, tableLeft);
    QFETCH(int, tableWidth);

    QList<Column> figures;
    QStringList cells;
    for (int column = 0; column < columns; ++column) {
        figures << Column{QStringLiteral("金额%1").arg(column), 225};
        cells << QString(letters, QLatin1Char('9'));
    }
    PrintJob job = JobOf(figures, {cells, cells});
    job.setCustomerLine(QStringLiteral("客户名称：张三"));
    RecordingSurface surface = Paper();
    job.beginPrinting(surface);
    const PageGeometry &geometry = job.geometry();
    QCOMPARE(geometry.tableFont, (PrintFont{PrintJob::bodyFont().face, size}));
    QCOMPARE(geometry.tableLeft, tableLeft);
    QCOMPARE(geometry.tableWidth, tableWidth);
    const bool intoMargin = tableWidth > 1800;
    QCOMPARE(geometry.tableIntoMargin, intoMargin);
    QCOMPARE(job.layoutNotice(), intoMargin ? QStringLiteral("表格太宽，已超出页边距。") : QString());

    job.printPage(surface, 1);
    for (int column = 0; column < columns; ++column) {
        QCOMPARE(CellTexts(surface, job, column), (QStringList{cells[column], cells[column]}));
        QVERIFY(surface.textWidth(cells[column], geometry.tableFont) + 20 <= geometry.columnWidths[column]);
    }
    for (const RecordingSurface::Text &heading : HeadingTexts(surface, job))
        QCOMPARE(heading.font, geometry.tableFont);
    int leftmost = INT_MAX;
    int rightmost = 0;
    for (const RecordingSurface::Line &line : surface.lines) {
        leftmost = std::min(leftmost, line.from.x());
        rightmost = std::max(rightmost, line.to.x());
    }
    QCOMPARE(leftmost, tableLeft);
    QCOMPARE(rightmost, tableLeft + tableWidth);
    QCOMPARE(surface.textsEqualTo(QStringLiteral("客户名称：张三")).first().rect.x(), tableLeft);
}

QTEST_GUILESS_MAIN(PrintFitTest)
#include "tst_print_fit.moc"
