/*
 * Checks MakeDocumentRows, which turns a document's pages into result rows grouped by their shown
 * size. The rows are numbered on from the number given, and each carries the folder, path and
 * price. The second test makes one single-page row per page with MakeSizedRow, appends them to a
 * ResultTable and merges them with MergeSameSize. It then requires the document's rows to equal
 * the merged rows cell for cell.
 */
#include "results/document_rows.h"
#include "results/row_arithmetic.h"
#include "results/row_merging.h"
#include "support/metatypes.h"
#include "table_fixture.h"

#include <QtTest>

using namespace pixtally;
using namespace pixtally::test;

namespace {

using Pages = std::vector<DocumentPage>;

// Sizes in centimetres, width first.
constexpr DocumentPage kA4{21.0, 29.7};
constexpr DocumentPage kA4Landscape{29.7, 21.0};
constexpr DocumentPage kA3{29.7, 42.0};

// What a row shows: number, file, width, height, quantity, pixel size,
// resolution, colour depth, area, amount.
QStringList Shown(const ResultRow &row)
{
    return {row[ColumnNumber],   row[ColumnFileName],  row[ColumnWidth],      row[ColumnHeight],
            row[ColumnQuantity], row[ColumnPixelSize], row[ColumnResolution], row[ColumnColorDepth],
            row[ColumnArea],     row[ColumnAmount]};
}

} // namespace

// Lets Pages be a data column.
Q_DECLARE_METATYPE(Pages)

class DocumentRowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pagesOfOneSizeMakeOneRow_data();
    void pagesOfOneSizeMakeOneRow();
    void sameAsMergingSinglePageRows_data();
    void sameAsMergingSinglePageRows();
};

void DocumentRowsTest::pagesOfOneSizeMakeOneRow_data()
{
    QTest::addColumn<Pages>("pages");
    QTest::addColumn<LengthUnit>("unit");
    QTest::addColumn<QList<QStringList>>("rows");

    // Each page's area is rounded to 0.0624 before it is multiplied by 12, giving 0.7488 rather
    // than 0.7484 from the exact 0.06237; at 50.00 that is 37.44.
    QTest::newRow("a 12-page A4 brochure")
        << Pages(12, kA4) << LengthUnit::Centimetre
        << QList<QStringList>{{"5", "b.pdf", "21.00", "29.70", "12", "", "", "", "0.7488", "37.44"}};
    // The A3 row comes first because the cover is page 1. Its area is 0.297 * 0.42 = 0.12474,
    // shown as 0.1247.
    QTest::newRow("an A3 cover and eight A4 pages")
        <<
        [] {
            Pages pages(9, kA4);
            pages[0] = kA3;
            return pages;
        }()
        << LengthUnit::Centimetre
        << QList<QStringList>{{"5", "b.pdf", "29.70", "42.00", "1", "", "", "", "0.1247", "6.24"},
                              {"6", "b.pdf", "21.00", "29.70", "8", "", "", "", "0.4992", "24.96"}};
    QTest::newRow("a landscape page joins its portrait size, which comes first")
        << Pages{kA4Landscape, kA3, kA4} << LengthUnit::Centimetre
        << QList<QStringList>{{"5", "b.pdf", "29.70", "21.00", "2", "", "", "", "0.1248", "6.24"},
                              {"6", "b.pdf", "29.70", "42.00", "1", "", "", "", "0.1247", "6.24"}};
    // 21.01 cm is 8.2716 in and 29.69 cm is 11.689 in; both round to the first page's 8.27 x
    // 11.69, so the pages merge.
    QTest::newRow("sizes compared as shown, in inches")
        << Pages{{21.0, 29.7}, {21.01, 29.69}} << LengthUnit::Inch
        << QList<QStringList>{{"5", "b.pdf", "8.27", "11.69", "2", "", "", "", "0.1248", "6.24"}};
    // 21.1 x 29.7 gives 0.062667 square metres, shown as 0.0627.
    QTest::newRow("sizes that differ in the shown decimals stay apart")
        << Pages{{21.0, 29.7}, {21.1, 29.7}} << LengthUnit::Centimetre
        << QList<QStringList>{{"5", "b.pdf", "21.00", "29.70", "1", "", "", "", "0.0624", "3.12"},
                              {"6", "b.pdf", "21.10", "29.70", "1", "", "", "", "0.0627", "3.13"}};
    QTest::newRow("a single page") << Pages{kA4} << LengthUnit::Centimetre
                                   << QList<QStringList>{{"5", "b.pdf", "21.00", "29.70", "1", "", "", "",
                                                          "0.0624", "3.12"}};
}

void DocumentRowsTest::pagesOfOneSizeMakeOneRow()
{
    QFETCH(Pages, pages);
    QFETCH(LengthUnit, unit);
    QFETCH(QList<QStringList>, rows);
    Settings settings;
    settings.lengthUnit = unit;
    const std::vector<ResultRow> made =
        MakeDocumentRows(5, pages, QStringLiteral("jobs"), QStringLiteral("b.pdf"),
                         QStringLiteral("/srv/jobs"), QStringLiteral("50.00"), settings);
    QList<QStringList> shown;
    for (const ResultRow &row : made) {
        shown << Shown(row);
        QCOMPARE(row[ColumnFolderName], QStringLiteral("jobs"));
        QCOMPARE(row[ColumnFolderPath], QStringLiteral("/srv/jobs"));
        QCOMPARE(row[ColumnUnitPrice], QStringLiteral("50.00"));
    }
    QCOMPARE(shown, rows);
}

void DocumentRowsTest::sameAsMergingSinglePageRows_data()
{
    QTest::addColumn<Pages>("pages");
    QTest::addColumn<int>("areaDecimals");
    QTest::addColumn<int>("amountDecimals");
    QTest::newRow("three sizes mixed") << Pages{kA4, kA3, kA4Landscape, {10.5, 14.8}, kA3, kA4} << 4 << 2;
    // Two decimals of area and none of amount, with one size just off 600 x 100 and one turned
    // through a right angle.
    QTest::newRow("a banner of odd sizes, few decimals")
        << Pages{{600.0, 100.0}, {100.0, 600.0}, {600.04, 99.996}} << 2 << 0;
    QTest::newRow("many decimals") << Pages(7, {12.345, 6.789}) << 6 << 2;
}

// A document's rows are exactly the rows its single pages would make once
// merged by size: cell for cell, whatever the decimals.
void DocumentRowsTest::sameAsMergingSinglePageRows()
{
    QFETCH(Pages, pages);
    QFETCH(int, areaDecimals);
    QFETCH(int, amountDecimals);
    Settings settings;
    settings.areaDecimals = areaDecimals;
    settings.amountDecimals = amountDecimals;
    // The price is given with one decimal only, not in the amount's shown decimals.
    const QString price = QStringLiteral("37.5");

    ResultTable merged(settings);
    std::vector<ResultRow> singles;
    for (const DocumentPage &page : pages)
        singles.push_back(MakeSizedRow(int(singles.size()) + 1, page.widthCm, page.heightCm, "f", "d.pdf",
                                       "/f", price, settings));
    merged.appendRows(std::move(singles));
    // Merging happens in the table after the batch append, and the result is compared against rows
    // made in one call.
    MergeSameSize(merged, settings);

    const std::vector<ResultRow> rows = MakeDocumentRows(1, pages, "f", "d.pdf", "/f", price, settings);
    // The row counts must agree before the rows are compared one by one.
    QCOMPARE(int(rows.size()), merged.rowCount());
    for (int row = 0; row < merged.rowCount(); ++row)
        QCOMPARE(rows[size_t(row)], merged.row(row));
}

QTEST_GUILESS_MAIN(DocumentRowsTest)
#include "tst_document_rows.moc"
