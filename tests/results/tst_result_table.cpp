/*
 * Tests a table model of scan results whose headings, decimals and low-resolution marks follow a
 * Settings object. Each slot builds its own Settings and ResultTable, and most attach a
 * QAbstractItemModelTester, which checks every signal and index the table produces against Qt's
 * model rules. Rows are added through the fixture's AppendRows and read back with ColumnTexts and
 * MarkedRows, so results are compared as texts and marked positions. Totals and marks are computed
 * only when updateTotals runs; between runs they keep their old values, and a mark stays with its
 * row position.
 */
#include "results/result_table.h"
#include "support/metatypes.h"
#include "table_fixture.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace pixtally;
using namespace pixtally::test;

namespace {

// Rows told apart by their file name: "r0", "r1", …
QList<ResultRow> NamedRows(int count)
{
    // The number cell holds i + 1 and the file name holds "r" + i, so NamedRows(3) gives rows
    // numbered "1" to "3" named "r0", "r1", "r2"; only the file-name column identifies a row
    // afterwards.
    QList<ResultRow> rows;
    for (int i = 0; i < count; ++i)
        rows.append(RowWith(
            {{ColumnNumber, QString::number(i + 1)}, {ColumnFileName, QStringLiteral("r%1").arg(i)}}));
    return rows;
}

// Builds the expected file-name column for the rows that survive an operation, e.g. Names({0, 2})
// gives {"r0", "r2"}.
QStringList Names(std::initializer_list<int> indexes)
{
    QStringList names;
    for (int i : indexes)
        names.append(QStringLiteral("r%1").arg(i));
    return names;
}

// A row carrying what the totals read: quantity, area, amount, resolution.
ResultRow TotalsRow(const QString &quantity, const QString &area, const QString &amount,
                    const QString &resolution)
{
    return RowWith({{ColumnQuantity, quantity},
                    {ColumnArea, area},
                    {ColumnAmount, amount},
                    {ColumnResolution, resolution}});
}

} // namespace

// Each slot with a _data partner runs once per row added there, reading that row's columns through
// QFETCH.
class ResultTableTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void columns_data();
    void columns();
    void unitHeadings_data();
    void unitHeadings();
    void cellAccess();
    void appendRowsTellsViewsOnce();
    void deleteRows_data();
    void deleteRows();
    void deleteAllRows();
    void renumberRows();
    void updateTotals_data();
    void updateTotals();
    void marksFollowRowsAfterTotals();
    void updateAlertMarks();
    void rowColourMap();
};

void ResultTableTest::columns_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<int>("width");

    // One pair per column, in column order: the heading text and the default width; the last two
    // columns default to width 0.
    const QList<std::pair<QString, int>> columns = {
        {QStringLiteral("序号"), 50},        {QStringLiteral("文件夹名"), 200},
        {QStringLiteral("文件名"), 200},     {QStringLiteral("宽(cm)"), 90},
        {QStringLiteral("高(cm)"), 90},      {QStringLiteral("数量"), 90},
        {QStringLiteral("像素尺寸"), 90},    {QStringLiteral("分辨率"), 90},
        {QStringLiteral("色深"), 90},        {QStringLiteral("面积(㎡)"), 90},
        {QStringLiteral("单价(元/㎡)"), 90}, {QStringLiteral("文件路径"), 90},
        {QStringLiteral("金额"), 90},        {QStringLiteral("width"), 0},
        {QStringLiteral("height"), 0},
    };
    for (int column = 0; column < columns.size(); ++column) {
        // The row name is the column index, so a failure names the column that broke.
        QTest::addRow("%d", column) << column << columns[column].first << columns[column].second;
    }
}

void ResultTableTest::columns()
{
    QFETCH(int, column);
    QFETCH(QString, heading);
    QFETCH(int, width);

    Settings settings;
    ResultTable table(settings);
    QCOMPARE(table.columnCount(), kResultColumnCount);
    QCOMPARE(table.headerData(column, Qt::Horizontal).toString(), heading);
    // DefaultColumnWidths is indexed by column, so its order must match the heading order above.
    QCOMPARE(DefaultColumnWidths()[column], width);
}

void ResultTableTest::unitHeadings_data()
{
    QTest::addColumn<LengthUnit>("unit");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::newRow("centimetres") << LengthUnit::Centimetre << QStringLiteral("宽(cm)")
                                 << QStringLiteral("高(cm)");
    QTest::newRow("metres") << LengthUnit::Metre << QStringLiteral("宽(m)") << QStringLiteral("高(m)");
    QTest::newRow("inches") << LengthUnit::Inch << QStringLiteral("宽(inch)") << QStringLiteral("高(inch)");
}

void ResultTableTest::unitHeadings()
{
    QFETCH(LengthUnit, unit);
    QFETCH(QString, width);
    QFETCH(QString, height);

    Settings settings;
    settings.lengthUnit = unit;
    ResultTable opened(settings);
    QCOMPARE(opened.columnHeading(ColumnWidth), width);
    QCOMPARE(opened.columnHeading(ColumnHeight), height);

    // A table opened before the settings were loaded takes the headings when
    // told, not before.
    Settings later;
    // A default Settings gives centimetres, which is why this table starts with the "(cm)"
    // headings.
    ResultTable table(later);
    QSignalSpy changed(&table, &QAbstractItemModel::headerDataChanged);
    later.lengthUnit = unit;
    // The unit was read when the table was built; changing the Settings later does not reach the
    // headings until applyUnitHeadings.
    QCOMPARE(table.columnHeading(ColumnWidth), QStringLiteral("宽(cm)"));
    table.applyUnitHeadings();
    QCOMPARE(table.headerData(ColumnWidth, Qt::Horizontal).toString(), width);
    QCOMPARE(table.headerData(ColumnHeight, Qt::Horizontal).toString(), height);
    // Centimetres leave the headings as they were, so no headerDataChanged is sent; any other unit
    // gives two emissions.
    QCOMPARE(changed.size(), unit == LengthUnit::Centimetre ? 0 : 2);
}

void ResultTableTest::cellAccess()
{
    Settings settings;
    ResultTable table(settings);
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);

    // appendRow returns the index of the new row, 0 and then 1 here; the row it adds equals a
    // ResultRow built from that single text.
    QCOMPARE(table.appendRow("1"), 0);
    QCOMPARE(table.appendRow("x"), 1);
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(table.row(1), (ResultRow{"x"}));

    QSignalSpy changed(&table, &QAbstractItemModel::dataChanged);
    table.setCell(1, ColumnFileName, QStringLiteral("照片 1.jpg"));
    QCOMPARE(table.cell(1, ColumnFileName), QStringLiteral("照片 1.jpg"));
    QCOMPARE(table.index(1, ColumnFileName).data().toString(), QStringLiteral("照片 1.jpg"));
    QCOMPARE(table.index(1, ColumnFileName).data(Qt::EditRole).toString(), QStringLiteral("照片 1.jpg"));
    // One dataChanged per setCell, whose first argument is the edited cell itself.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0][0].value<QModelIndex>(), table.index(1, ColumnFileName));

    // Outside the table: reads are empty, writes go nowhere.
    QVERIFY(table.cell(2, 0).isEmpty());
    QVERIFY(table.cell(-1, 0).isEmpty());
    QVERIFY(table.cell(0, kResultColumnCount).isEmpty());
    // Out-of-range writes are dropped: no row is added and the dataChanged count stays at 1.
    table.setCell(2, 0, "lost");
    table.setCell(0, -1, "lost");
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(changed.size(), 1);
}

void ResultTableTest::appendRowsTellsViewsOnce()
{
    // A scan appends thousands of rows; the views must hear of a batch once.
    Settings settings;
    ResultTable table(settings);
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
    table.appendRow("1");
    QSignalSpy inserted(&table, &QAbstractItemModel::rowsInserted);

    // 500 rows go in after the one already there, and appending an empty batch must send nothing
    // at all.
    AppendRows(table, NamedRows(500));
    table.appendRows({});

    QCOMPARE(inserted.size(), 1);
    // The single rowsInserted covers first row 1 through last row 500; cell 500 is the last
    // appended row, "r499".
    QCOMPARE(inserted[0][1].toInt(), 1);
    QCOMPARE(inserted[0][2].toInt(), 500);
    QCOMPARE(table.cell(500, ColumnFileName), "r499");
}

void ResultTableTest::deleteRows_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<QStringList>("remaining");

    QTest::newRow("one row") << 4 << QList<int>{2} << Names({0, 1, 3});
    QTest::newRow("first and last") << 4 << QList<int>{0, 3} << Names({1, 2});
    QTest::newRow("a run") << 5 << QList<int>{1, 2, 3} << Names({0, 4});
    // Repeated positions delete once: {3, 1, 3, 1} removes only r1 and r3 from r0 to r4.
    QTest::newRow("unsorted with repeats") << 5 << QList<int>{3, 1, 3, 1} << Names({0, 2, 4});
    // In a three-row table -1, 3 and 99 are ignored and only row 1 goes.
    QTest::newRow("outside the table ignored") << 3 << QList<int>{-1, 1, 3, 99} << Names({0, 2});
    QTest::newRow("nothing") << 2 << QList<int>{} << Names({0, 1});
    QTest::newRow("everything") << 3 << QList<int>{0, 1, 2} << QStringList{};

    // Many separate runs take the one-pass route.
    QList<int> everyOther;
    QStringList odd;
    // Every even index of 60 rows is deleted, so 30 single-row runs go and the odd-named rows
    // stay.
    for (int i = 0; i < 60; ++i) {
        if (i % 2 == 0)
            everyOther.append(i);
        else
            odd.append(QStringLiteral("r%1").arg(i));
    }
    QTest::newRow("thirty separate runs") << 60 << everyOther << odd;

    QList<int> irregular;
    QStringList kept;
    for (int i = 0; i < 100; ++i) {
        // Deletes 0, 1, 3, 5, 6, 10, 11, 15, 16, 17, 20 and so on: runs of one, two and three rows
        // mixed.
        if (i % 5 == 0 || i % 5 == 1 || i % 7 == 3)
            irregular.append(i);
        else
            kept.append(QStringLiteral("r%1").arg(i));
    }
    QTest::newRow("many runs of different lengths") << 100 << irregular << kept;
}

void ResultTableTest::deleteRows()
{
    QFETCH(int, count);
    QFETCH(QList<int>, positions);
    QFETCH(QStringList, remaining);

    Settings settings;
    ResultTable table(settings);
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
    AppendRows(table, NamedRows(count));
    QSignalSpy removed(&table, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&table, &QAbstractItemModel::modelReset);

    table.deleteRows(positions);

    QCOMPARE(ColumnTexts(table, ColumnFileName), remaining);
    // No rowsRemoved or modelReset exactly when nothing was deleted; which of the two a deletion
    // sends, and how often, is left open.
    QCOMPARE(removed.isEmpty() && reset.isEmpty(), remaining.size() == count);
}

void ResultTableTest::deleteAllRows()
{
    Settings settings;
    ResultTable table(settings);
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
    AppendRows(table, NamedRows(3));
    table.deleteRow(1);
    QCOMPARE(ColumnTexts(table, ColumnFileName), Names({0, 2}));
    // Row 5 does not exist in two rows, so nothing changes.
    table.deleteRow(5);
    QCOMPARE(table.rowCount(), 2);
    table.deleteAllRows();
    QCOMPARE(table.rowCount(), 0);
}

void ResultTableTest::renumberRows()
{
    Settings settings;
    ResultTable table(settings);
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
    table.appendRow("1");
    table.appendRow("5");
    table.appendRow("x");
    table.appendRow("");
    // Old numbers such as "5", "x" and "" are replaced by 1 to n in row order.
    table.renumberRows();
    QCOMPARE(ColumnTexts(table, ColumnNumber), (QStringList{"1", "2", "3", "4"}));
}

void ResultTableTest::updateTotals_data()
{
    QTest::addColumn<QList<ResultRow>>("rows");
    // mj and je become the area and amount decimals in Settings.
    QTest::addColumn<int>("mj");
    QTest::addColumn<int>("je");
    QTest::addColumn<bool>("alert");
    QTest::addColumn<int>("alertPix");
    QTest::addColumn<QStringList>("totals");
    QTest::addColumn<QList<int>>("marked");

    // Quantity 1 but no area, amount or resolution: it counts one file and, having no resolution,
    // is marked when marking is on.
    const ResultRow blank = RowWith({{ColumnNumber, "1"}, {ColumnQuantity, "1"}, {ColumnUnitPrice, "50.00"}});

    // With no rows the files total is "0" and area and amount are zero at 4 and 2 decimals.
    QTest::newRow("empty table") << QList<ResultRow>{} << 4 << 2 << true << 254
                                 << QStringList{"0", "0.0000", "0.00"} << QList<int>{};
    // Totals add the texts shown, not recomputed sizes: 3 × 0.0333 = 0.0999 and 3 × 1.67 = 5.01.
    QTest::newRow("sums of the shown values")
        << QList<ResultRow>{TotalsRow("1", "0.0333", "1.67", "300"), TotalsRow("1", "0.0333", "1.67", "300"),
                            TotalsRow("1", "0.0333", "1.67", "300")}
        << 4 << 2 << false << 254 << QStringList{"3", "0.0999", "5.01"} << QList<int>{};
    QTest::newRow("file count is the sum of quantities")
        << QList<ResultRow>{TotalsRow("3", "0.1290", "6.45", "300"), TotalsRow("2", "0.0860", "4.30", "300")}
        << 4 << 2 << false << 254 << QStringList{"5", "0.2150", "10.75"} << QList<int>{};
    // 2.5 + 1 = 3.5 files, shown rounded as "4"; area 0.1000 + 0.0100 = 0.1100 and amount 5.00 +
    // 0.50 = 5.50.
    QTest::newRow("quantity 2.5 counts 2.5, shown whole")
        << QList<ResultRow>{TotalsRow("2.5", "0.1000", "5.00", "300"),
                            TotalsRow("1", "0.0100", "0.50", "300")}
        << 4 << 2 << false << 254 << QStringList{"4", "0.1100", "5.50"} << QList<int>{};
    QTest::newRow("text that is not a number counts 0")
        << QList<ResultRow>{TotalsRow("abc", "x", QStringLiteral("元"), "300"),
                            TotalsRow("1", "0.0100", "0.50", "300")}
        << 4 << 2 << false << 254 << QStringList{"1", "0.0100", "0.50"} << QList<int>{};
    QTest::newRow("blank row counts one file and is marked")
        << QList<ResultRow>{blank, TotalsRow("1", "0.0100", "0.50", "300")} << 4 << 2 << true << 254
        << QStringList{"2", "0.0100", "0.50"} << QList<int>{0};
    // With threshold 254, resolutions 72, 96 and 253 are marked while 254 itself and 300 are not.
    QTest::newRow("threshold is strict")
        << QList<ResultRow>{TotalsRow("1", "0", "0", "72"), TotalsRow("1", "0", "0", "96"),
                            TotalsRow("1", "0", "0", "253"), TotalsRow("1", "0", "0", "254"),
                            TotalsRow("1", "0", "0", "300")}
        << 4 << 2 << true << 254 << QStringList{"5", "0.0000", "0.00"} << QList<int>{0, 1, 2};
    // A page of a designer's file has a size but no pixels to fall short.
    const ResultRow page = RowWith({{ColumnNumber, "1"},
                                    {ColumnWidth, "21.00"},
                                    {ColumnHeight, "29.70"},
                                    {ColumnQuantity, "12"},
                                    {ColumnArea, "0.7485"},
                                    {ColumnAmount, "37.42"}});
    ResultRow widthOnly = page;
    widthOnly[ColumnHeight].clear();
    ResultRow pixelsWithoutResolution = page;
    pixelsWithoutResolution[ColumnPixelSize] = QStringLiteral("600×400");
    // Three rows of quantity 12 give 36 files, 3 × 0.7485 = 2.2455 and 3 × 37.42 = 112.26; only
    // the row with width and height and nothing else escapes the mark.
    QTest::newRow("a size without pixels or resolution is never marked")
        << QList<ResultRow>{page, widthOnly, pixelsWithoutResolution} << 4 << 2 << true << 254
        << QStringList{"36", "2.2455", "112.26"} << QList<int>{1, 2};
    QTest::newRow("alert switched off") << QList<ResultRow>{TotalsRow("1", "0", "0", "72"), blank} << 4 << 2
                                        << false << 254 << QStringList{"2", "0.0000", "0.00"} << QList<int>{};
    // Threshold 0 marks nothing, not even a row with no resolution.
    QTest::newRow("threshold 0 marks nothing") << QList<ResultRow>{blank} << 4 << 2 << true << 0
                                               << QStringList{"1", "0.0000", "0.00"} << QList<int>{};
    // At 2 and 0 decimals, area 0.0860 shows as "0.09" and amount 4.30 as "4".
    QTest::newRow("other decimals") << QList<ResultRow>{TotalsRow("1", "0.0430", "2.15", "300"),
                                                        TotalsRow("1", "0.0430", "2.15", "300")}
                                    << 2 << 0 << false << 254 << QStringList{"2", "0.09", "4"}
                                    << QList<int>{};
}

void ResultTableTest::updateTotals()
{
    QFETCH(QList<ResultRow>, rows);
    QFETCH(int, mj);
    QFETCH(int, je);
    QFETCH(bool, alert);
    QFETCH(int, alertPix);
    QFETCH(QStringList, totals);
    QFETCH(QList<int>, marked);

    Settings settings;
    settings.areaDecimals = mj;
    settings.amountDecimals = je;
    settings.markLowResolution = alert;
    settings.lowResolutionThreshold = alertPix;
    ResultTable table(settings);
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
    AppendRows(table, rows);
    // Appending rows leaves the totals at "0" until updateTotals runs.
    QCOMPARE(table.totals(), (Totals{"0", "0", "0"}));
    QSignalSpy announced(&table, &ResultTable::totalsChanged);

    const Totals result = table.updateTotals();

    QCOMPARE((QStringList{result.files, result.area, result.amount}), totals);
    QCOMPARE(table.totals(), result);
    // updateTotals announces once, sending the same Totals it returns.
    QCOMPARE(announced.size(), 1);
    QCOMPARE(announced[0][0].value<Totals>(), result);
    QCOMPARE(MarkedRows(table), marked);
}

void ResultTableTest::marksFollowRowsAfterTotals()
{
    Settings settings;
    settings.markLowResolution = true;
    ResultTable table(settings);
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
    AppendRows(table, {TotalsRow("1", "0", "0", "72"), TotalsRow("1", "0", "0", "300"),
                       TotalsRow("1", "0", "0", "300")});
    table.updateTotals();
    QCOMPARE(MarkedRows(table), QList<int>{0});
    // A mark colours the row's background, checked here in the amount column.
    QCOMPARE(table.index(0, ColumnAmount).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 180, 255));

    // The mark belongs to a position until the totals run again.
    table.deleteRow(0);
    // The mark stays at position 0, which now holds a 300 row, because the totals have not run
    // again.
    QCOMPARE(MarkedRows(table), QList<int>{0});
    AppendRows(table, {TotalsRow("1", "0", "0", "96")});
    QSignalSpy repaint(&table, &QAbstractItemModel::dataChanged);
    // Rows are now 300, 300 and 96, so the new run moves the mark to row 2 and must repaint the
    // affected rows.
    table.updateTotals();
    QCOMPARE(MarkedRows(table), QList<int>{2});
    QVERIFY(!repaint.isEmpty());
}

void ResultTableTest::updateAlertMarks()
{
    Settings settings;
    settings.markLowResolution = true;
    ResultTable table(settings);
    AppendRows(table, {TotalsRow("1", "0.5", "9", "300"), TotalsRow("1", "0.5", "9", "100")});
    // setTotals puts texts in directly, so the check below can see that updateAlertMarks leaves
    // them alone.
    table.setTotals(Totals{"7", "7", "7"});

    table.updateAlertMarks();
    QCOMPARE(MarkedRows(table), QList<int>{1});
    // At 400 the 300 row also falls short, so both rows are marked.
    settings.lowResolutionThreshold = 400;
    table.updateAlertMarks();
    QCOMPARE(MarkedRows(table), (QList<int>{0, 1}));
    settings.markLowResolution = false;
    table.updateAlertMarks();
    QCOMPARE(MarkedRows(table), QList<int>{});
    // Marks only: the totals line keeps its texts.
    QCOMPARE(table.totals(), (Totals{"7", "7", "7"}));
}

void ResultTableTest::rowColourMap()
{
    Settings settings;
    ResultTable table(settings);
    AppendRows(table, NamedRows(3));

    // The second colour for row 1 replaces the first, and row 7 lies outside the three rows.
    table.setRowColour(1, Qt::red);
    table.setRowColour(1, ResultTable::alertColour());
    table.setRowColour(7, Qt::red);
    QCOMPARE(MarkedRows(table), QList<int>{1});
    // alertColour is the same 255, 180, 255 that low-resolution marks use.
    QCOMPARE(table.rowColour(1), QColor(255, 180, 255));
    QCOMPARE(table.index(1, ColumnHeightCm).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 180, 255));
    // A row without a colour gives an invalid QColor.
    QVERIFY(!table.rowColour(0).isValid());

    // Clearing empties the whole map, so every row, in range or not, reads as uncoloured.
    table.clearRowColours();
    QCOMPARE(MarkedRows(table), QList<int>{});
    QVERIFY(!table.rowColour(7).isValid());
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(ResultTableTest)
#include "tst_result_table.moc"
