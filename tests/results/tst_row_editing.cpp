/*
 * Tests the row-editing operations on the result table: which columns accept in-place edits,
 * deleting and clearing rows, adding blank rows, storing a single cell edit, and applying a price
 * to selected rows or all rows. Most tests start from EditFixture's three identical print rows,
 * make one or two edits, then compare cell texts and the Totals that the operation returns or
 * leaves in the table. Sentinel totals reveal whether an operation refreshed them at all. Expected
 * totals are sums of the shown, rounded amounts, for example 0.77 + 0.77 + 2.32 = 3.86.
 */
#include "results/row_arithmetic.h"
#include "results/row_editing.h"
#include "support/metatypes.h"
#include "support/result_rows.h"
#include "table_fixture.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace pixtally;
using namespace pixtally::test;

namespace {

// A 4 × 6 inch print at 300 pixels per inch (10.16 × 15.24 cm).
ImageProperties PrintImage()
{
    // No area is set here; the centimetre sizes are given directly. Their area of 0.01548 m² is
    // shown as 0.0155 and gives 0.77 at 50.00.
    ImageProperties image;
    image.pixelWidth = 1200;
    image.pixelHeight = 1800;
    image.resolution = 300;
    image.colorDepth = 24;
    image.widthCm = 10.16;
    image.heightCm = 15.24;
    return image;
}

// Three rows of that print, a.jpg, b.jpg and c.jpg, priced at 50.00 in the
// given unit.
struct EditFixture
{
    // The unit is set before the table is built, so all three rows are made in that unit. Settings
    // stays a member so tests can change it and pass it to later edit calls.
    explicit EditFixture(LengthUnit unit = LengthUnit::Centimetre)
    {
        settings.lengthUnit = unit;
        table = std::make_unique<ResultTable>(settings);
        tester = std::make_unique<QAbstractItemModelTester>(
            table.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
            AppendImageRow(*table, PrintImage(), "prints", name, "/prints", "50.00", settings);
    }

    // Members are destroyed in reverse order, so the tester goes before the table it watches, and
    // the table before settings.
    Settings settings;
    std::unique_ptr<ResultTable> table;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace

class RowEditingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editableColumns_data();
    void editableColumns();
    void deleteSelectedRows_data();
    void deleteSelectedRows();
    void clearTable();
    void addBlankRow();
    void storeCellEdit_data();
    void storeCellEdit();
    void typedAmountStandsUntilRecomputed();
    void blankRowFilledInByHand();
    void applyPrice_data();
    void applyPrice();
};

// Every column index gets a case. The seven listed columns must be editable and all others must
// not.
void RowEditingTest::editableColumns_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("editable");
    const QList<int> editable = {ColumnFolderName, ColumnFileName,  ColumnWidth, ColumnHeight,
                                 ColumnQuantity,   ColumnUnitPrice, ColumnAmount};
    for (int column = 0; column < kResultColumnCount; ++column)
        QTest::addRow("%d", column) << column << editable.contains(column);
}

void RowEditingTest::editableColumns()
{
    QFETCH(int, column);
    QFETCH(bool, editable);
    EditFixture f;
    // IsEditableColumn, the model's ItemIsEditable flag and StoreCellEdit must agree for each
    // column.
    QCOMPARE(IsEditableColumn(column), editable);
    QCOMPARE(f.table->flags(f.table->index(0, column)).testFlag(Qt::ItemIsEditable), editable);
    // Every in-place edit is stored through StoreCellEdit, which refuses the others.
    StoreCellEdit(*f.table, 0, column, "2", f.settings);
    // No cell of row 0 holds 2 beforehand, so finding 2 proves the store happened.
    QCOMPARE(f.table->cell(0, column) == "2", editable);
}

void RowEditingTest::deleteSelectedRows_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<QString>("files");

    QTest::newRow("middle row") << QList<int>{1} << QStringList{"a.jpg", "c.jpg"} << "2";
    QTest::newRow("first and last") << QList<int>{0, 2} << QStringList{"b.jpg"} << "1";
    QTest::newRow("all") << QList<int>{0, 1, 2} << QStringList{} << "0";
    // An empty selection deletes nothing, but still renumbers (row 2's 9 goes back to 3) and
    // recomputes the totals.
    QTest::newRow("nothing selected still renumbers and totals")
        << QList<int>{} << QStringList{"a.jpg", "b.jpg", "c.jpg"} << "3";
}

void RowEditingTest::deleteSelectedRows()
{
    QFETCH(QList<int>, selected);
    QFETCH(QStringList, remaining);
    QFETCH(QString, files);

    // Row 0 gets a resolution of 72, so with marking on it is the only row marked. Row 2's number
    // is changed to 9 to check renumbering.
    EditFixture f;
    f.settings.markLowResolution = true;
    f.table->setCell(0, ColumnResolution, "72");
    f.table->setCell(2, ColumnNumber, "9");
    f.table->updateTotals();

    // DeleteSelectedRows returns the new totals, and the same totals must be stored in the table.
    const Totals totals = DeleteSelectedRows(*f.table, selected);

    QCOMPARE(ColumnTexts(*f.table, ColumnFileName), remaining);
    QStringList numbers;
    for (int i = 1; i <= remaining.size(); ++i)
        numbers.append(QString::number(i));
    QCOMPARE(ColumnTexts(*f.table, ColumnNumber), numbers);
    QCOMPARE(totals.files, files);
    QCOMPARE(f.table->totals(), totals);
    // The alert mark stays with the 72-pixel row, wherever it went.
    QCOMPARE(MarkedRows(*f.table), remaining.value(0) == "a.jpg" ? QList<int>{0} : QList<int>{});
}

void RowEditingTest::clearTable()
{
    EditFixture f;
    f.settings.markLowResolution = true;
    // A threshold of 1000 marks all three 300-pixel rows before clearing.
    f.settings.lowResolutionThreshold = 1000;
    f.table->updateTotals();
    QCOMPARE(MarkedRows(*f.table).size(), 3);

    // Clearing returns zero totals in the table's formats: 0 files, 0.0000 area, 0.00 amount.
    const Totals totals = ClearTable(*f.table);

    QCOMPARE(f.table->rowCount(), 0);
    QCOMPARE(totals, (Totals{"0", "0.0000", "0.00"}));
    // A row appended after clearing carries no mark from the cleared rows.
    AppendImageRow(*f.table, PrintImage(), "prints", "new.jpg", "/prints", "50.00", f.settings);
    QCOMPARE(MarkedRows(*f.table), QList<int>{});
}

void RowEditingTest::addBlankRow()
{
    EditFixture f;
    f.table->setCell(2, ColumnNumber, "7");
    // The changed number and dummy totals show that AddBlankRow neither renumbers nor recomputes
    // the totals.
    f.table->setTotals(Totals{"x", "y", "z"});

    // Returns index 3. The new number is the row count plus one, 4, not 8 after the 7 above. The
    // quantity defaults to 1 and the price is stored exactly as passed.
    QCOMPARE(AddBlankRow(*f.table, QStringLiteral("45元")), 3);

    ResultRow expected;
    expected[ColumnNumber] = "4";
    expected[ColumnQuantity] = "1";
    expected[ColumnUnitPrice] = QStringLiteral("45元");
    QCOMPARE(f.table->row(3), expected);
    // No merging, renumbering or totals follow.
    QCOMPARE(f.table->cell(2, ColumnNumber), "7");
    QCOMPARE(f.table->totals(), (Totals{"x", "y", "z"}));
}

void RowEditingTest::storeCellEdit_data()
{
    QTest::addColumn<LengthUnit>("unit");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    // Cells 9, 12, 13, 14 of the edited row afterwards, and the totals' amount.
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("totalAmount");

    // The total sums the shown amounts: 0.77 + 0.77 + 2.32 = 3.86, where the unrounded amounts
    // would give 3.87.
    QTest::newRow("quantity 1 to 3") << LengthUnit::Centimetre << int(ColumnQuantity) << "3"
                                     << QStringList{"0.0465", "2.32", "10.16", "15.24"} << "3.86";
    // The cell keeps the blanks, but the value reads as 2: 2 × 0.01548 → 0.0310, amount 1.55,
    // total 3.09.
    QTest::newRow("quantity typed with blanks") << LengthUnit::Centimetre << int(ColumnQuantity) << " 2 "
                                                << QStringList{"0.0310", "1.55", "10.16", "15.24"} << "3.09";
    // A centimetre width is copied to the centimetre cell as typed: 20 × 15.24 → 0.0305, amount
    // 1.52, total 3.06.
    QTest::newRow("width in centimetres") << LengthUnit::Centimetre << int(ColumnWidth) << "20"
                                          << QStringList{"0.0305", "1.52", "20", "15.24"} << "3.06";
    // In metres, every fixture row shows 0.10 × 0.15 with an amount of 0.75, so the total is 0.75
    // + 0.75 + 1.50 = 3.00.
    QTest::newRow("width 0.2 in metres") << LengthUnit::Metre << int(ColumnWidth) << "0.2"
                                         << QStringList{"0.0300", "1.50", "20.00", "15.00"} << "3.00";
    // 8 in gives 20.32 cm: 10.16 × 20.32 → 0.0206, amount 1.03, total 0.77 + 0.77 + 1.03 = 2.57.
    QTest::newRow("height in inches") << LengthUnit::Inch << int(ColumnHeight) << "8"
                                      << QStringList{"0.0206", "1.03", "10.16", "20.32"} << "2.57";
    QTest::newRow("unit price") << LengthUnit::Centimetre << int(ColumnUnitPrice) << "100"
                                << QStringList{"0.0155", "1.55", "10.16", "15.24"} << "3.09";
    QTest::newRow("unit price that is not a number")
        << LengthUnit::Centimetre << int(ColumnUnitPrice) << "abc"
        << QStringList{"0.0155", "0.00", "10.16", "15.24"} << "1.54";
    // A typed amount is kept and counted in the totals: 0.77 + 9.99 + 0.77 = 11.53.
    QTest::newRow("amount typed by hand") << LengthUnit::Centimetre << int(ColumnAmount) << "9.99"
                                          << QStringList{"0.0155", "9.99", "10.16", "15.24"} << "11.53";
    // Edits to columns that feed no arithmetic leave the sentinel totals in place, so no recompute
    // followed.
    QTest::newRow("file name changes nothing else")
        << LengthUnit::Centimetre << int(ColumnFileName) << "z.jpg"
        << QStringList{"0.0155", "0.77", "10.16", "15.24"} << "sentinel";
    // The area column is not editable, so the text is refused and nothing changes, not even the
    // totals.
    QTest::newRow("area cannot be edited") << LengthUnit::Centimetre << int(ColumnArea) << "9"
                                           << QStringList{"0.0155", "0.77", "10.16", "15.24"} << "sentinel";
}

void RowEditingTest::storeCellEdit()
{
    QFETCH(LengthUnit, unit);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QStringList, cells);
    QFETCH(QString, totalAmount);

    EditFixture f(unit);
    const ResultRow untouched = f.table->row(0);
    // Sentinel totals tell an edit that refreshed the totals apart from one that did not.
    f.table->setTotals(Totals{"sentinel", "sentinel", "sentinel"});

    StoreCellEdit(*f.table, 1, column, text, f.settings);

    // Only editable columns must hold the typed text afterwards.
    if (IsEditableColumn(column))
        QCOMPARE(f.table->cell(1, column), text);
    QCOMPARE((QStringList{f.table->cell(1, ColumnArea), f.table->cell(1, ColumnAmount),
                          f.table->cell(1, ColumnWidthCm), f.table->cell(1, ColumnHeightCm)}),
             cells);
    QCOMPARE(f.table->totals().amount, totalAmount);
    QCOMPARE(f.table->row(0), untouched);
}

// A typed amount survives edits to other columns, but any quantity edit, even to the same 1,
// recomputes it to 0.77.
void RowEditingTest::typedAmountStandsUntilRecomputed()
{
    EditFixture f;
    StoreCellEdit(*f.table, 0, ColumnAmount, "9.99", f.settings);
    StoreCellEdit(*f.table, 0, ColumnFolderName, "x", f.settings);
    QCOMPARE(f.table->cell(0, ColumnAmount), "9.99");
    StoreCellEdit(*f.table, 0, ColumnQuantity, "1", f.settings);
    QCOMPARE(f.table->cell(0, ColumnAmount), "0.77");

    // Applying a price uses the shown area: 0.0155 × 50 = 0.775, expected as 0.78. RecomputeRow
    // instead uses the unrounded ≈ 0.774 and shows 0.77.
    StoreCellEdit(*f.table, 1, ColumnAmount, "9.99", f.settings);
    ApplyPriceToSelectedRows(*f.table, {1}, "50.00", f.settings.amountDecimals);
    QCOMPARE(f.table->cell(1, ColumnAmount), "0.78");

    // An edit of a row that has gone in the meantime is dropped.
    StoreCellEdit(*f.table, 3, ColumnQuantity, "5", f.settings);
    QCOMPARE(f.table->rowCount(), 3);
}

void RowEditingTest::blankRowFilledInByHand()
{
    EditFixture f;
    // The fixture rows are cleared so that the blank row stands alone and the totals count one
    // file.
    ClearTable(*f.table);
    const int row = AddBlankRow(*f.table, "50.00");

    // A width alone leaves the area and amount at zero, yet the totals are still refreshed to
    // count one file.
    StoreCellEdit(*f.table, row, ColumnWidth, "10", f.settings);
    QCOMPARE(f.table->cell(row, ColumnArea), "0.0000");
    QCOMPARE(f.table->cell(row, ColumnAmount), "0.00");
    QCOMPARE(f.table->totals(), (Totals{"1", "0.0000", "0.00"}));

    // With both sizes, 10 × 10 cm gives 0.0100 m², and 0.50 at 50.00.
    StoreCellEdit(*f.table, row, ColumnHeight, "10", f.settings);
    QCOMPARE(f.table->cell(row, ColumnArea), "0.0100");
    QCOMPARE(f.table->cell(row, ColumnAmount), "0.50");
    QCOMPARE(f.table->totals(), (Totals{"1", "0.0100", "0.50"}));
}

void RowEditingTest::applyPrice_data()
{
    QTest::addColumn<bool>("allRows");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QStringList>("prices");
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QString>("totalAmount");

    // Row 1 is a merged row of three whose area is shown as 0.0465: the price
    // applies to the area as shown.
    QTest::newRow("selected rows") << false << QList<int>{1, 2} << "40" << QStringList{"50.00", "40", "40"}
                                   << QStringList{"0.77", "1.86", "0.62"} << "3.25";
    // Order and duplicates in the selection do not matter. Rows 0 and 2 each get 0.0155 × 40 =
    // 0.62, and row 1 keeps its hand-set 0.77, for a total of 2.01.
    QTest::newRow("selection in any order")
        << false << QList<int>{2, 0, 2} << "40" << QStringList{"40", "50.00", "40"}
        << QStringList{"0.62", "0.77", "0.62"} << "2.01";
    // An empty selection changes no row, yet totals are still returned: 3 × 0.77 = 2.31.
    QTest::newRow("nothing selected updates the totals only")
        << false << QList<int>{} << "40" << QStringList{"50.00", "50.00", "50.00"}
        << QStringList{"0.77", "0.77", "0.77"} << "2.31";
    // The leading 60 prices every row: 0.0155 × 60 = 0.93 and 0.0465 × 60 = 2.79, for a total of
    // 4.65. Each price cell keeps the full text.
    QTest::newRow("all rows") << true << QList<int>{} << QStringLiteral("60元")
                              << QStringList{QStringLiteral("60元"), QStringLiteral("60元"),
                                             QStringLiteral("60元")}
                              << QStringList{"0.93", "2.79", "0.93"} << "4.65";
    QTest::newRow("all rows with letters")
        << true << QList<int>{} << "abc" << QStringList{"abc", "abc", "abc"}
        << QStringList{"0.00", "0.00", "0.00"} << "0.00";
    QTest::newRow("empty price") << true << QList<int>{} << "" << QStringList{"", "", ""}
                                 << QStringList{"0.00", "0.00", "0.00"} << "0.00";
    // Hexadecimal text, and text that only begins like an infinity, are not read as numbers, so
    // they price every row at 0.
    QTest::newRow("hexadecimal price is no price")
        << true << QList<int>{} << "0x20" << QStringList{"0x20", "0x20", "0x20"}
        << QStringList{"0.00", "0.00", "0.00"} << "0.00";
    QTest::newRow("price starting with inf is no price")
        << true << QList<int>{} << "Info" << QStringList{"Info", "Info", "Info"}
        << QStringList{"0.00", "0.00", "0.00"} << "0.00";
}

void RowEditingTest::applyPrice()
{
    QFETCH(bool, allRows);
    QFETCH(QList<int>, selected);
    QFETCH(QString, price);
    QFETCH(QStringList, prices);
    QFETCH(QStringList, amounts);
    QFETCH(QString, totalAmount);

    EditFixture f;
    // Row 1 is made a merged row by hand: quantity, area and a stale amount are set without any
    // recompute, so only the shown area carries the factor 3.
    f.table->setCell(1, ColumnQuantity, "3");
    f.table->setCell(1, ColumnArea, "0.0465");
    f.table->setCell(1, ColumnAmount, "0.77");

    const Totals totals =
        allRows ? ApplyPriceToAllRows(*f.table, price, f.settings.amountDecimals)
                : ApplyPriceToSelectedRows(*f.table, selected, price, f.settings.amountDecimals);

    QCOMPARE(ColumnTexts(*f.table, ColumnUnitPrice), prices);
    QCOMPARE(ColumnTexts(*f.table, ColumnAmount), amounts);
    QCOMPARE(totals.amount, totalAmount);
    // The quantity is already in the area; it is not applied again.
    QCOMPARE(ColumnTexts(*f.table, ColumnArea), (QStringList{"0.0155", "0.0465", "0.0155"}));
}

QTEST_GUILESS_MAIN(RowEditingTest)
#include "tst_row_editing.moc"
