/*
 * Tests the row arithmetic of the result table: how an image row is built, how area and amount
 * come from the size cells under each length unit, and how recomputing one row or every row
 * rewrites the shown cells. Each data function feeds a table-driven slot through QFETCH. Each test
 * builds a fresh ResultTable from a Settings value, fills it with AppendImageRow or hand-set
 * cells, runs one arithmetic call and compares cell texts. Several cases guard against rounding
 * drift, and a round trip through the units must restore every cell and the totals.
 */
#include "results/result_table.h"
#include "results/row_arithmetic.h"
#include "support/metatypes.h"
#include "support/result_rows.h"
#include "support/ui_language_scope.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace pixtally;
using test::AppendImageRow;

namespace {

// A 3000 × 2000 pixel, 24-bit image at 300 pixels per inch.
ImageProperties CameraImage()
{
    // Sizes stay unrounded: 3000 / 300 × 2.54 = 25.4 cm and 2000 / 300 × 2.54 ≈ 16.9333 cm, so the
    // area is about 0.0430107 m². A test that expects 0.0430022 instead shows that the shown 25.40
    // × 16.93 was multiplied.
    ImageProperties image;
    image.pixelWidth = 3000;
    image.pixelHeight = 2000;
    image.resolution = 300;
    image.colorDepth = 24;
    image.widthCm = 3000 / 300.0 * 2.54;
    image.heightCm = 2000 / 300.0 * 2.54;
    image.areaM2 = image.widthCm * image.heightCm / 10000;
    return image;
}

ImageProperties Image(double pixelWidth, double pixelHeight, double resolution)
{
    ImageProperties image;
    image.pixelWidth = pixelWidth;
    image.pixelHeight = pixelHeight;
    image.resolution = resolution;
    image.colorDepth = 24;
    image.widthCm = pixelWidth / resolution * 2.54;
    image.heightCm = pixelHeight / resolution * 2.54;
    image.areaM2 = image.widthCm * image.heightCm / 10000;
    return image;
}

// Only the four size cells are filled, so each case can show which pair of them RowAreaFromCells
// reads.
ResultRow Cells(const QString &width, const QString &height, const QString &widthCm, const QString &heightCm)
{
    ResultRow row;
    row[ColumnWidth] = width;
    row[ColumnHeight] = height;
    row[ColumnWidthCm] = widthCm;
    row[ColumnHeightCm] = heightCm;
    return row;
}

// Reads one column from top to bottom, so a whole column can be checked against a QStringList in a
// single QCOMPARE.
QStringList ColumnTexts(const ResultTable &table, int column)
{
    QStringList texts;
    for (int row = 0; row < table.rowCount(); ++row)
        texts.append(table.cell(row, column));
    return texts;
}

} // namespace

class RowArithmeticTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowAreaFromCells_data();
    void rowAreaFromCells();
    void buildImageRow_data();
    void buildImageRow();
    void buildImageRowNumbersAfterExistingRows();
    void colourDepthInTheLanguageOfItsMaking();
    void recomputeAllRows_data();
    void recomputeAllRows();
    void switchingUnitsKeepsAmounts_data();
    void switchingUnitsKeepsAmounts();
    void recomputeRow_data();
    void recomputeRow();
};

// Each case fills the cells so that only one pair can give the expected area. Centimetres read the
// shown width and height (25.40 × 16.93 / 10000 = 0.0430022) and ignore the 99.00 centimetre
// cells. Metres multiply the rounded metre cells (0.25 × 0.17 = 0.0425). Inches read the
// centimetre cells, not 10.00 × 6.67.
void RowArithmeticTest::rowAreaFromCells_data()
{
    QTest::addColumn<LengthUnit>("unit");
    QTest::addColumn<ResultRow>("row");
    QTest::addColumn<double>("area");

    QTest::newRow("centimetres from the shown sizes")
        << LengthUnit::Centimetre << Cells("25.40", "16.93", "99.00", "99.00") << 0.0430022;
    QTest::newRow("metres from the rounded metre cells")
        << LengthUnit::Metre << Cells("0.25", "0.17", "25.40", "16.93") << 0.0425;
    QTest::newRow("inches from the centimetre cells")
        << LengthUnit::Inch << Cells("10.00", "6.67", "25.40", "16.93") << 0.0430022;
    // Blank or unparsable size text yields an area of 0 rather than an error.
    QTest::newRow("blank row") << LengthUnit::Centimetre << Cells("", "", "", "") << 0.0;
    QTest::newRow("text that is not a number") << LengthUnit::Centimetre << Cells("abc", "10", "", "") << 0.0;
    // Text after a leading number is dropped, so the typed width reads as 10 and 10 × 10 / 10000 =
    // 0.01.
    QTest::newRow("hand-typed text after the number")
        << LengthUnit::Centimetre << Cells(QStringLiteral("10厘米"), "10", "", "") << 0.01;
}

void RowArithmeticTest::rowAreaFromCells()
{
    QFETCH(LengthUnit, unit);
    QFETCH(ResultRow, row);
    QFETCH(double, area);
    QCOMPARE(RowAreaFromCells(row, unit), area);
}

void RowArithmeticTest::buildImageRow_data()
{
    QTest::addColumn<ImageProperties>("image");
    QTest::addColumn<LengthUnit>("unit");
    // The test slot stores mj as settings.areaDecimals and je as settings.amountDecimals.
    QTest::addColumn<int>("mj");
    QTest::addColumn<int>("je");
    QTest::addColumn<QString>("price");
    // Cells 3 to 14 as the row shows them.
    QTest::addColumn<QStringList>("cells");

    const ImageProperties camera = CameraImage();
    const QString price = QStringLiteral("50.00");
    // Builds the twelve expected texts for cells 3 to 14. Quantity, pixel size, resolution, depth,
    // path and the centimetre sizes are fixed for CameraImage, so only the unit-dependent sizes,
    // area, price and amount vary.
    auto cells = [](const QString &w, const QString &h, const QString &area, const QString &price,
                    const QString &amount) {
        return QStringList{w,
                           h,
                           "1",
                           QStringLiteral("3000×2000"),
                           "300",
                           QStringLiteral("24位"),
                           area,
                           price,
                           "/photos/2024",
                           amount,
                           "25.40",
                           "16.93"};
    };

    // Centimetres: 25.40 × 16.93 / 10000 = 0.0430022, shown with four decimals as 0.0430. The
    // amount is 0.0430022 × 50 ≈ 2.150, shown as 2.15.
    QTest::newRow("centimetres") << camera << LengthUnit::Centimetre << 4 << 2 << price
                                 << cells("25.40", "16.93", "0.0430", price, "2.15");
    // Metres round the sizes to 0.25 and 0.17 before multiplying, giving an area of 0.0425. The
    // amount 0.0425 × 50 = 2.125 is expected as 2.12, not the 2.15 of the other units.
    QTest::newRow("metres round the sizes before the area")
        << camera << LengthUnit::Metre << 4 << 2 << price << cells("0.25", "0.17", "0.0425", price, "2.12");
    // Inches show 10.00 × 6.67 but take the area from the centimetre figures, so the area and
    // amount equal the centimetre case.
    QTest::newRow("inches take the area from centimetres")
        << camera << LengthUnit::Inch << 4 << 2 << price << cells("10.00", "6.67", "0.0430", price, "2.15");
    // With no area decimals the area reads 0, yet the amount is still 2.15, so the amount does not
    // come from the shown area text.
    QTest::newRow("no area decimals")
        << camera << LengthUnit::Centimetre << 0 << 2 << price << cells("25.40", "16.93", "0", price, "2.15");
    QTest::newRow("six area decimals") << camera << LengthUnit::Centimetre << 6 << 2 << price
                                       << cells("25.40", "16.93", "0.043002", price, "2.15");
    // With je at 0 the amount 2.15 is shown as 2.
    QTest::newRow("whole amounts") << camera << LengthUnit::Centimetre << 4 << 0 << price
                                   << cells("25.40", "16.93", "0.0430", price, "2");
    // An empty or non-numeric price is kept in the price cell as typed and counts as 0, giving an
    // amount of 0.00.
    QTest::newRow("empty price") << camera << LengthUnit::Centimetre << 4 << 2 << QString()
                                 << cells("25.40", "16.93", "0.0430", QString(), "0.00");
    QTest::newRow("price with letters first") << camera << LengthUnit::Centimetre << 4 << 2 << "abc"
                                              << cells("25.40", "16.93", "0.0430", "abc", "0.00");
    // Only the leading 12 is used: 0.0430022 × 12 ≈ 0.516, shown as 0.52. The price cell keeps the
    // full typed text.
    QTest::newRow("price with a trailing unit is kept as typed")
        << camera << LengthUnit::Centimetre << 4 << 2 << QStringLiteral("12元")
        << cells("25.40", "16.93", "0.0430", QStringLiteral("12元"), "0.52");

    // 1001 / 71.6 × 2.54 ≈ 35.51 cm and 799 / 71.6 × 2.54 ≈ 28.34 cm. The 71.6 resolution is
    // expected as 72 and the depth as 8 with the suffix. The area is ≈ 0.1006 m² and the amount ≈
    // 5.03 at 50.00.
    ImageProperties odd = Image(1001, 799, 71.6);
    odd.colorDepth = 8;
    QTest::newRow("resolution and depth as whole numbers") << odd << LengthUnit::Centimetre << 4 << 2 << price
                                                           << QStringList{"35.51",
                                                                          "28.34",
                                                                          "1",
                                                                          QStringLiteral("1001×799"),
                                                                          "72",
                                                                          QStringLiteral("8位"),
                                                                          "0.1006",
                                                                          price,
                                                                          "/photos/2024",
                                                                          "5.03",
                                                                          "35.51",
                                                                          "28.34"};
}

void RowArithmeticTest::buildImageRow()
{
    QFETCH(ImageProperties, image);
    QFETCH(LengthUnit, unit);
    QFETCH(int, mj);
    QFETCH(int, je);
    QFETCH(QString, price);
    QFETCH(QStringList, cells);

    Settings settings;
    settings.lengthUnit = unit;
    settings.areaDecimals = mj;
    settings.amountDecimals = je;
    // The table takes the settings at construction. The tester turns any breach of the model
    // contract during insertion into a test failure.
    ResultTable table(settings);
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);

    // AppendImageRow returns the new row's index, 0 in an empty table, while the number cell
    // counts from 1.
    QCOMPARE(
        AppendImageRow(table, image, QStringLiteral("2024"), "IMG_0001.JPG", "/photos/2024", price, settings),
        0);
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(table.cell(0, ColumnNumber), "1");
    QCOMPARE(table.cell(0, ColumnFolderName), "2024");
    QCOMPARE(table.cell(0, ColumnFileName), "IMG_0001.JPG");
    QStringList shown;
    // The loop runs from ColumnWidth to ColumnHeightCm, cells 3 to 14, which matches the twelve
    // entries of each expected list.
    for (int column = ColumnWidth; column <= ColumnHeightCm; ++column)
        shown.append(table.cell(0, column));
    QCOMPARE(shown, cells);
}

// The colour depth cell is written in the window's language when the row is
// made; from then on it is data, left as it is by any later recomputing
// (a list made under English reads the same under Chinese).
void RowArithmeticTest::colourDepthInTheLanguageOfItsMaking()
{
    Settings settings;
    ResultTable table(settings);
    {
        // English applies only inside this block, so a.jpg gets 24-bit while b.jpg, made after the
        // block, gets the default-language text.
        const test::ScopedUiLanguage english(UiLanguage::English);
        QVERIFY(english.loaded());
        AppendImageRow(table, CameraImage(), "2024", "a.jpg", "/photos/2024", "50.00", settings);
    }
    AppendImageRow(table, CameraImage(), "2024", "b.jpg", "/photos/2024", "50.00", settings);
    // Switching to inches and recomputing both every row and row 0 covers both paths that could
    // rewrite the depth cell.
    settings.lengthUnit = LengthUnit::Inch;
    RecomputeAllRows(table, settings);
    RecomputeRow(table, 0, settings);
    QCOMPARE(table.cell(0, ColumnColorDepth), QStringLiteral("24-bit"));
    QCOMPARE(table.cell(1, ColumnColorDepth), QStringLiteral("24位"));
}

void RowArithmeticTest::buildImageRowNumbersAfterExistingRows()
{
    // A list file may hold numbers out of order; a new row counts the rows.
    Settings settings;
    ResultTable table(settings);
    table.appendRow("1");
    table.appendRow("5");
    // The call returns index 2. The new number is the row count plus one, 3, not one past the
    // largest number 5, and the existing 1 and 5 are not renumbered.
    QCOMPARE(AppendImageRow(table, CameraImage(), "a", "b.jpg", "/a", "50.00", settings), 2);
    QCOMPARE(ColumnTexts(table, ColumnNumber), (QStringList{"1", "5", "3"}));
}

void RowArithmeticTest::recomputeAllRows_data()
{
    QTest::addColumn<LengthUnit>("unit");
    QTest::addColumn<int>("mj");
    QTest::addColumn<int>("je");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<bool>("blank");
    // Cells 3, 4, 9 and 12 afterwards.
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("widthHeading");

    QTest::newRow("centimetres keep the amount of the unrounded area")
        << LengthUnit::Centimetre << 4 << 2 << "1" << false << QStringList{"25.40", "16.93", "0.0430", "2.15"}
        << QStringLiteral("宽(cm)");
    // Quantity 3 multiplies the unrounded area: 3 × 0.0430022 ≈ 0.1290066, shown as 0.1290. The
    // amount is ≈ 6.45.
    QTest::newRow("merged row of three")
        << LengthUnit::Centimetre << 4 << 2 << "3" << false << QStringList{"25.40", "16.93", "0.1290", "6.45"}
        << QStringLiteral("宽(cm)");
    // 0.25 × 0.17 = 0.0425 and 0.0425 × 50 is expected as 2.12, the same as when the row is built
    // in metres.
    QTest::newRow("metres") << LengthUnit::Metre << 4 << 2 << "1" << false
                            << QStringList{"0.25", "0.17", "0.0425", "2.12"} << QStringLiteral("宽(m)");
    QTest::newRow("inches") << LengthUnit::Inch << 4 << 2 << "1" << false
                            << QStringList{"10.00", "6.67", "0.0430", "2.15"} << QStringLiteral("宽(inch)");
    QTest::newRow("six area decimals, whole amounts")
        << LengthUnit::Centimetre << 6 << 0 << "1" << false << QStringList{"25.40", "16.93", "0.043002", "2"}
        << QStringLiteral("宽(cm)");
    // An unparsable quantity counts as 0, which zeroes the area and the amount while the size
    // cells stay as they were.
    QTest::newRow("quantity typed as text counts as 0")
        << LengthUnit::Centimetre << 4 << 2 << "x" << false << QStringList{"25.40", "16.93", "0.0000", "0.00"}
        << QStringLiteral("宽(cm)");
    // A row from appendRow holds only its number, the quantity and the price. Recomputed in
    // metres, its empty sizes are written as 0.00 and everything derived is zero.
    QTest::newRow("blank row") << LengthUnit::Metre << 4 << 2 << "1" << true
                               << QStringList{"0.00", "0.00", "0.0000", "0.00"} << QStringLiteral("宽(m)");
}

void RowArithmeticTest::recomputeAllRows()
{
    QFETCH(LengthUnit, unit);
    QFETCH(int, mj);
    QFETCH(int, je);
    QFETCH(QString, quantity);
    QFETCH(bool, blank);
    QFETCH(QStringList, cells);
    QFETCH(QString, widthHeading);

    Settings settings;
    ResultTable table(settings);
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
    if (blank) {
        const int row = table.appendRow("1");
        table.setCell(row, ColumnQuantity, quantity);
        table.setCell(row, ColumnUnitPrice, "50.00");
    } else {
        AppendImageRow(table, CameraImage(), "a", "b.jpg", "/a", "50.00", settings);
        table.setCell(0, ColumnQuantity, quantity);
    }

    // The settings change only after the row exists, so RecomputeAllRows is the only call that
    // converts it from the unit it was built under.
    settings.lengthUnit = unit;
    settings.areaDecimals = mj;
    settings.amountDecimals = je;
    QSignalSpy headings(&table, &QAbstractItemModel::headerDataChanged);
    RecomputeAllRows(table, settings);

    QCOMPARE((QStringList{table.cell(0, ColumnWidth), table.cell(0, ColumnHeight), table.cell(0, ColumnArea),
                          table.cell(0, ColumnAmount)}),
             cells);
    QCOMPARE(table.headerData(ColumnWidth, Qt::Horizontal).toString(), widthHeading);
    QCOMPARE(table.headerData(ColumnHeight, Qt::Horizontal).toString(), HeightCaption(unit));
    // Headers change only when the unit does. The table was built under default settings, so a
    // centimetre run must emit no headerDataChanged.
    QCOMPARE(headings.isEmpty(), unit == LengthUnit::Centimetre);
    // The totals follow at once.
    QCOMPARE(table.totals().area, cells[2]);
    QCOMPARE(table.totals().amount, cells[3]);
}

void RowArithmeticTest::switchingUnitsKeepsAmounts_data()
{
    QTest::addColumn<QList<LengthUnit>>("route");
    QTest::newRow("to inches and back") << QList<LengthUnit>{LengthUnit::Inch, LengthUnit::Centimetre};
    QTest::newRow("to metres and back") << QList<LengthUnit>{LengthUnit::Metre, LengthUnit::Centimetre};
    QTest::newRow("through all three")
        << QList<LengthUnit>{LengthUnit::Metre, LengthUnit::Inch, LengthUnit::Metre, LengthUnit::Centimetre};
    QTest::newRow("recomputed in place") << QList<LengthUnit>{LengthUnit::Centimetre};
}

void RowArithmeticTest::switchingUnitsKeepsAmounts()
{
    QFETCH(QList<LengthUnit>, route);

    // Rows whose areas round differently at two decimals, a merged row and
    // an odd price: an amount taken from a rounded area would drift.
    Settings settings;
    ResultTable table(settings);
    // b.jpg is 10.16 × 15.24 cm. c.jpg, at 72 ppi, is ≈ 141.11 × 105.83 cm and priced 37.5. d.jpg,
    // at 96 ppi, is 16.93 × 12.70 cm and priced 12.34.
    AppendImageRow(table, CameraImage(), "a", "a.jpg", "/a", "50.00", settings);
    AppendImageRow(table, Image(1200, 1800, 300), "a", "b.jpg", "/a", "50.00", settings);
    AppendImageRow(table, Image(4000, 3000, 72), "a", "c.jpg", "/a", "37.5", settings);
    AppendImageRow(table, Image(640, 480, 96), "a", "d.jpg", "/a", "12.34", settings);
    // Row 1 becomes a merged row of three. RecomputeRow updates its cells, and the totals are
    // refreshed explicitly before the snapshot.
    table.setCell(1, ColumnQuantity, "3");
    RecomputeRow(table, 1, settings);
    table.updateTotals();

    // Snapshot of every row and the totals after setup. Once the route ends in centimetres, all of
    // them must match it exactly.
    QList<ResultRow> before;
    for (int row = 0; row < table.rowCount(); ++row)
        before.append(table.row(row));
    const Totals totalsBefore = table.totals();

    for (LengthUnit unit : route) {
        settings.lengthUnit = unit;
        RecomputeAllRows(table, settings);
        // Inches take the area from the centimetre cells, so the amounts must already equal the
        // centimetre ones: 2.15; 3 × 0.01548 × 50 ≈ 2.32; 1.4934 × 37.5 ≈ 56.00; 0.0215 × 12.34 ≈
        // 0.27.
        if (unit == LengthUnit::Inch)
            QCOMPARE(ColumnTexts(table, ColumnAmount), (QStringList{"2.15", "2.32", "56.00", "0.27"}));
    }

    for (int row = 0; row < table.rowCount(); ++row)
        QCOMPARE(table.row(row), before[row]);
    QCOMPARE(table.totals(), totalsBefore);
}

void RowArithmeticTest::recomputeRow_data()
{
    QTest::addColumn<LengthUnit>("unit");
    // Cells 3, 4, 5, 10 as typed.
    QTest::addColumn<QStringList>("typed");
    // Cells 13, 14, 9, 12 afterwards.
    QTest::addColumn<QStringList>("expected");

    // 10.16 × 15.24 / 10000 ≈ 0.01548. Times quantity 3 this is ≈ 0.04645, shown as 0.0465, and
    // times 50 it gives ≈ 2.32.
    QTest::newRow("quantity 3 in centimetres")
        << LengthUnit::Centimetre << QStringList{"10.16", "15.24", "3", "50.00"}
        << QStringList{"10.16", "15.24", "0.0465", "2.32"};
    // In centimetres, the centimetre cells copy the typed text as it is (10, not 10.00), while the
    // area and amount are formatted.
    QTest::newRow("hand-typed centimetres are copied as typed")
        << LengthUnit::Centimetre << QStringList{"10", "10", "1", "50.00"}
        << QStringList{"10", "10", "0.0100", "0.50"};
    // Metre input is converted to centimetres with two decimals: 0.2 m gives 20.00 and 0.15 m
    // gives 15.00. The area is 0.03 and the amount 1.50.
    QTest::newRow("metre width typed as 0.2") << LengthUnit::Metre << QStringList{"0.2", "0.15", "1", "50.00"}
                                              << QStringList{"20.00", "15.00", "0.0300", "1.50"};
    QTest::newRow("metres with a quantity") << LengthUnit::Metre << QStringList{"0.2", "0.15", "2", "50.00"}
                                            << QStringList{"20.00", "15.00", "0.0600", "3.00"};
    // 4 × 6 in gives 10.16 × 15.24 cm. The area 0.01548 is shown as 0.0155, and the amount ≈ 0.774
    // as 0.77.
    QTest::newRow("inches") << LengthUnit::Inch << QStringList{"4.00", "6.00", "1", "50.00"}
                            << QStringList{"10.16", "15.24", "0.0155", "0.77"};
    // An empty height stays empty in its centimetre cell and makes the area and amount zero.
    QTest::newRow("blank row with the width alone")
        << LengthUnit::Centimetre << QStringList{"10", "", "1", "50.00"}
        << QStringList{"10", "", "0.0000", "0.00"};
    QTest::newRow("price that is not a number")
        << LengthUnit::Centimetre << QStringList{"10", "10", "1", "abc"}
        << QStringList{"10", "10", "0.0100", "0.00"};
    // In metres, an unparsable width is converted as 0 and written as 0.00.
    QTest::newRow("width that is not a number in metres")
        << LengthUnit::Metre << QStringList{"abc", "0.15", "1", "50.00"}
        << QStringList{"0.00", "15.00", "0.0000", "0.00"};
}

void RowArithmeticTest::recomputeRow()
{
    QFETCH(LengthUnit, unit);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, expected);

    Settings settings;
    settings.lengthUnit = unit;
    ResultTable table(settings);
    // Row 0 exists only so the test can confirm that recomputing row 1 leaves other rows
    // untouched.
    table.appendRow("1");
    table.appendRow("2");
    const int columns[] = {ColumnWidth, ColumnHeight, ColumnQuantity, ColumnUnitPrice};
    for (int i = 0; i < 4; ++i)
        table.setCell(1, columns[i], typed[i]);

    RecomputeRow(table, 1, settings);

    QCOMPARE((QStringList{table.cell(1, ColumnWidthCm), table.cell(1, ColumnHeightCm),
                          table.cell(1, ColumnArea), table.cell(1, ColumnAmount)}),
             expected);
    // The typed sizes stand; the other row is left alone.
    QCOMPARE(table.cell(1, ColumnWidth), typed[0]);
    QCOMPARE(table.row(0), (ResultRow{"1"}));
}

// Runs the slots under a QCoreApplication with no GUI.
QTEST_GUILESS_MAIN(RowArithmeticTest)
#include "tst_row_arithmetic.moc"
