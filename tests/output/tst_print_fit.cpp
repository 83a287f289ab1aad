#include "export_fixture.h"
#include "support/metatypes.h"

#include "output/print_job.h"
#include "output/quote_pages.h"
#include "output/recording_surface.h"

#include <QFile>
#include <QtTest>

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

QString RecordPath(const QString &name)
{
    return QStringLiteral(PIXTALLY_TEST_DATA_DIR "/print/%1.txt").arg(name);
}

} // namespace

class PrintFitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fittingTableIsLaidOutAsAlways_data();
    void fittingTableIsLaidOutAsAlways();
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

QTEST_GUILESS_MAIN(PrintFitTest)
#include "tst_print_fit.moc"
