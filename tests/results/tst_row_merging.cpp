/*
 * Checks how rows of equal size are merged in a ResultTable, either across the whole table or only
 * within one folder. It also checks the post-batch step and the switching of the two merge
 * options. Fixed cases compare the number, file name, quantity, area and amount cells left after a
 * merge. A randomized case compares every cell against StepByStepMerge, a plain reference pass
 * over a QList<ResultRow>. Each merge runs under a QAbstractItemModelTester, and the Totals a
 * merge returns must equal both the table's totals and a recount of the merged rows in a fresh
 * table.
 */
#include "common/numbers.h"
#include "results/row_arithmetic.h"
#include "results/row_merging.h"
#include "support/metatypes.h"
#include "support/result_rows.h"
#include "table_fixture.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QtTest>
#include <algorithm>

using namespace pixtally;
using namespace pixtally::test;

namespace {

// Builds a row numbered "0" with amount "?", so the expectations show which rows a merge rewrote.
// A row that folded nothing in keeps "?", and one that did gets a computed amount. The folder
// defaults to "/a".
ResultRow Row(const QString &name, const QString &width, const QString &height, const QString &quantity,
              const QString &area, const QString &price, const QString &folder = QStringLiteral("/a"))
{
    return RowWith({{ColumnNumber, "0"},
                    {ColumnFileName, name},
                    {ColumnWidth, width},
                    {ColumnHeight, height},
                    {ColumnQuantity, quantity},
                    {ColumnArea, area},
                    {ColumnUnitPrice, price},
                    {ColumnFolderPath, folder},
                    {ColumnAmount, "?"}});
}

// A blank row as the 空行 button adds it.
ResultRow Blank(const QString &number)
{
    // Every size, area and folder cell is empty, so two blank rows always have matching width and
    // height texts and fold together, with a merged area of zero.
    return RowWith({{ColumnNumber, number}, {ColumnQuantity, "1"}, {ColumnUnitPrice, "50.00"}});
}

// What a merged row shows: number, file name, quantity, area, amount.
QStringList Shown(const ResultRow &row)
{
    return {row[ColumnNumber], row[ColumnFileName], row[ColumnQuantity], row[ColumnArea], row[ColumnAmount]};
}

// The merging pass as the operator has always seen it, step by step: each
// row in turn takes in every later row of its size, which is deleted at once.
void StepByStepMerge(QList<ResultRow> &rows, bool byFolder, int mj, int je)
{
    // Row h is the survivor. Its width and height texts are read once, and each later row matches
    // only by comparing its own texts with these, either as they are or swapped.
    for (int h = 0; h < rows.size(); ++h) {
        const QString W = rows[h][ColumnWidth];
        const QString H = rows[h][ColumnHeight];
        int i = h + 1;
        while (i < rows.size()) {
            const QString w = rows[i][ColumnWidth];
            const QString v = rows[i][ColumnHeight];
            // With byFolder off every row passes this test. With it on, the folder path texts must
            // be exactly equal.
            const bool folder = !byFolder || rows[i][ColumnFolderPath] == rows[h][ColumnFolderPath];
            // Sizes compare as text, so "10" and "10.00" never match, while 10 × 15 and 15 × 10
            // do.
            if (folder && ((w == W && v == H) || (w == H && v == W))) {
                // The folded row brings its own pieces, at least one.
                const int pieces = std::max(1, ParseLeadingInt(rows[i][ColumnQuantity]));
                // The sum is done in unsigned so that a huge parsed quantity wraps instead of
                // overflowing a signed int. The survivor's own quantity gets no floor of one.
                // Example: survivor "5" plus folded "3" gives 8.
                const int quantity =
                    int(unsigned(ParseLeadingInt(rows[h][ColumnQuantity])) + unsigned(pieces));
                rows[h][ColumnQuantity] = QString::asprintf("%d", quantity);
                // Area is the new total quantity times one piece of the folded row, so the last
                // row folded in decides it. Quantities 5 and 3 with a folded area of 0.0450 give 8
                // × 0.0150 = 0.1200.
                const double area = quantity * (ParseNumber(rows[i][ColumnArea]) / pieces);
                rows[h][ColumnArea] = FormatArea(area, mj);
                // The amount uses the survivor's unit price and the area just computed: 0.1200 ×
                // 50 = 6.00 at two amount decimals.
                const double amount = area * ParseNumber(rows[h][ColumnUnitPrice]);
                rows[h][ColumnAmount] = FormatAmount(amount, je);
                // The next row slides into position i, so i is not advanced on this path.
                rows.removeAt(i);
            } else {
                ++i;
            }
        }
    }
    // Numbers are rewritten 1..n only after all folding, which closes the gaps left by removed
    // rows.
    for (int r = 0; r < rows.size(); ++r)
        rows[r][ColumnNumber] = QString::asprintf("%d", r + 1);
}

template <typename T> const T &Pick(QRandomGenerator &random, const QList<T> &pool)
{
    // Returns an element at a uniformly drawn index; every pool passed here is non-empty.
    return pool[random.bounded(int(pool.size()))];
}

// A table drawn from small pools of texts so that groups, crosswise sizes,
// near misses ("10" against "10.00"), blank rows, typed quantities and
// several folders all occur.
QList<ResultRow> RandomRows(QRandomGenerator &random)
{
    // Each pool holds equal numbers in different spellings and an empty size. The quantity, area
    // and price pools also hold non-numeric, signed, exponent, padded and oversized texts, which
    // both passes must handle alike.
    const QStringList sizes = {"10.16", "15.24", "20.32", "10.00", "10", "0.10", "0.15", ""};
    const QStringList quantities = {"1", "1", "1", "2", "3.7", "x", "", "12abc", "99999999999", " 4", "-2"};
    const QStringList areas = {"0.0155", "0.0465", "0.0100", "", "abc", "1.5e-2", "0.0310", "2"};
    const QStringList prices = {"50.00", "40", "", "abc", QStringLiteral("12元"), "37.5"};
    const QStringList folders = {"/a", "/b", QStringLiteral("/照片"), ""};

    QList<ResultRow> rows;
    // Between 0 and 89 rows, so an empty table is one possible draw.
    const int count = random.bounded(90);
    for (int i = 0; i < count; ++i) {
        // About one row in ten is blank.
        if (random.bounded(10) == 0) {
            rows.append(Blank(QString::number(i + 1)));
            continue;
        }
        ResultRow row =
            Row(QStringLiteral("f%1.jpg").arg(i), Pick(random, sizes), Pick(random, sizes),
                Pick(random, quantities), Pick(random, areas), Pick(random, prices), Pick(random, folders));
        row[ColumnNumber] = QString::number(i + 1);
        // A unique amount text per row shows whether a merge rewrote it.
        row[ColumnAmount] = QStringLiteral("a%1").arg(i);
        rows.append(row);
    }
    return rows;
}

} // namespace

class RowMergingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void merge_data();
    void merge();
    void sizesCompareAsShown();
    void sameAsStepByStepPass_data();
    void sameAsStepByStepPass();
    void finishBatch_data();
    void finishBatch();
    void toggleMergeOption_data();
    void toggleMergeOption();
};

// Each case gives the input rows and, for each row left, its five shown cells. The area and amount
// texts assume the default settings, which these expectations show as four and two decimals.
void RowMergingTest::merge_data()
{
    QTest::addColumn<bool>("byFolder");
    QTest::addColumn<QList<ResultRow>>("rows");
    QTest::addColumn<QList<QStringList>>("merged");

    // Three rows of one format, b crosswise, so a takes in b and then c. Quantity is 3, area 3 ×
    // 0.0155 = 0.0465, and amount 0.0465 × 40 = 1.86.
    QTest::newRow("portrait and landscape of one format")
        << false
        << QList<ResultRow>{Row("a", "10.16", "15.24", "1", "0.0155", "40.00"),
                            Row("b", "15.24", "10.16", "1", "0.0155", "40.00"),
                            Row("c", "10.16", "15.24", "1", "0.0155", "40.00")}
        << QList<QStringList>{{"1", "a", "3", "0.0465", "1.86"}};
    QTest::newRow("10 and 10.00 typed by hand stay apart")
        << false
        << QList<ResultRow>{Row("a", "10", "15", "1", "0.0150", "50"),
                            Row("b", "10.00", "15", "1", "0.0150", "50")}
        << QList<QStringList>{{"1", "a", "1", "0.0150", "?"}, {"2", "b", "1", "0.0150", "?"}};
    // Blank rows have empty sizes that match: quantity 1 + 1 = 2, area 0 shown as 0.0000, amount
    // 0.00, and the file name stays empty.
    QTest::newRow("two blank rows") << false << QList<ResultRow>{Blank("1"), Blank("2")}
                                    << QList<QStringList>{{"1", "", "2", "0.0000", "0.00"}};
    QTest::newRow("one size in two folders, merged by size")
        << false
        << QList<ResultRow>{Row("a", "10", "15", "1", "0.0150", "50", "/a"),
                            Row("b", "10", "15", "1", "0.0150", "50", "/b")}
        << QList<QStringList>{{"1", "a", "2", "0.0300", "1.50"}};
    // The same rows as the case above, but with folder merging on: the two folders differ, so both
    // rows stay untouched.
    QTest::newRow("one size in two folders, merged by folder")
        << true
        << QList<ResultRow>{Row("a", "10", "15", "1", "0.0150", "50", "/a"),
                            Row("b", "10", "15", "1", "0.0150", "50", "/b")}
        << QList<QStringList>{{"1", "a", "1", "0.0150", "?"}, {"2", "b", "1", "0.0150", "?"}};
    // c is crosswise and in /a, so a takes it in past b. d is in /b but not b's size, so nothing
    // folds into b.
    QTest::newRow("by folder, rows of other folders between")
        << true
        << QList<ResultRow>{Row("a", "10", "15", "1", "0.0150", "50", "/a"),
                            Row("b", "10", "15", "1", "0.0150", "50", "/b"),
                            Row("c", "15", "10", "1", "0.0150", "50", "/a"),
                            Row("d", "20", "30", "1", "0.0600", "50", "/b")}
        << QList<QStringList>{{"1", "a", "2", "0.0300", "1.50"},
                              {"2", "b", "1", "0.0150", "?"},
                              {"3", "d", "1", "0.0600", "?"}};
    QTest::newRow("each folded row adds its own quantity")
        << false
        << QList<ResultRow>{Row("a", "10", "15", "5", "0.0750", "50"),
                            Row("b", "10", "15", "3", "0.0450", "50")}
        << QList<QStringList>{{"1", "a", "8", "0.1200", "6.00"}};
    // b's 0 and c's "x" each count as one piece: 5 + 1 + 1 = 7. The area is 7 × 0.0150 = 0.1050
    // and the amount 5.25.
    QTest::newRow("a folded quantity below one counts as one")
        << false
        << QList<ResultRow>{Row("a", "10", "15", "5", "0.0750", "50"),
                            Row("b", "10", "15", "0", "0.0150", "50"),
                            Row("c", "10", "15", "x", "0.0150", "50")}
        << QList<QStringList>{{"1", "a", "7", "0.1050", "5.25"}};
    // b's piece area is 0.0800 / 4 = 0.0200, and times the new quantity 5 that gives 0.1000; a's
    // own area plays no part.
    QTest::newRow("area of one piece of the last row folded in")
        << false
        << QList<ResultRow>{Row("a", "10", "15", "1", "0.0150", "50"),
                            Row("b", "10", "15", "4", "0.0800", "50")}
        << QList<QStringList>{{"1", "a", "5", "0.1000", "5.00"}};
    // a's "2.9" reads as 2, so 2 + 1 = 3 and the area is 3 × 0.0150 = 0.0450.
    QTest::newRow("quantity read up to its first non-digit")
        << false
        << QList<ResultRow>{Row("a", "10", "15", "2.9", "0.0435", "50"),
                            Row("b", "10", "15", "1", "0.0150", "50")}
        << QList<QStringList>{{"1", "a", "3", "0.0450", "2.25"}};
    // After b the area is 2 × 0.0200 = 0.0400; after c it is 3 × 0.0100 = 0.0300. Only the last
    // folded row's area counts.
    QTest::newRow("area from the last row folded in")
        << false
        << QList<ResultRow>{Row("a", "10", "15", "1", "0.0155", "50"),
                            Row("b", "10", "15", "1", "0.0200", "50"),
                            Row("c", "10", "15", "1", "0.0100", "50")}
        << QList<QStringList>{{"1", "a", "3", "0.0300", "1.50"}};
    // b's price of 10 is dropped: 0.0310 × 50 = 1.55.
    QTest::newRow("amount at the surviving row's price")
        << false
        << QList<ResultRow>{Row("a", "10", "15", "1", "0.0155", "50"),
                            Row("b", "10", "15", "1", "0.0155", "10")}
        << QList<QStringList>{{"1", "a", "2", "0.0310", "1.55"}};
    // a takes in c (2 × 1 = 2) and b takes in e (2 × 4 = 8). d folds nothing, so it keeps its raw
    // area "9" and its "?". Numbers become 1 to 3.
    QTest::newRow("order kept, numbers rewritten")
        << false
        << QList<ResultRow>{Row("a", "1", "1", "1", "1", "1"), Row("b", "2", "2", "1", "4", "1"),
                            Row("c", "1", "1", "1", "1", "1"), Row("d", "3", "3", "1", "9", "1"),
                            Row("e", "2", "2", "1", "4", "1")}
        << QList<QStringList>{{"1", "a", "2", "2.0000", "2.00"},
                              {"2", "b", "2", "8.0000", "8.00"},
                              {"3", "d", "1", "9", "?"}};
    QTest::newRow("empty table") << false << QList<ResultRow>{} << QList<QStringList>{};
}

void RowMergingTest::merge()
{
    QFETCH(bool, byFolder);
    QFETCH(QList<ResultRow>, rows);
    QFETCH(QList<QStringList>, merged);

    Settings settings;
    ResultTable table(settings);
    // The tester checks every model signal the merge emits and reports any inconsistency as a
    // QtTest failure.
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
    AppendRows(table, rows);

    const Totals totals =
        byFolder ? MergeSameSizeSameFolder(table, settings) : MergeSameSize(table, settings);

    QList<QStringList> shown;
    for (int row = 0; row < table.rowCount(); ++row)
        shown.append(Shown(table.row(row)));
    QCOMPARE(shown, merged);
    // The returned totals must match the totals the table now holds and the totals a fresh table
    // counts from the merged rows alone.
    QCOMPARE(table.totals(), totals);
    ResultTable recount(settings);
    for (int row = 0; row < table.rowCount(); ++row)
        AppendRows(recount, {table.row(row)});
    QCOMPARE(totals, recount.updateTotals());
}

void RowMergingTest::sizesCompareAsShown()
{
    // In metres 10.16 cm and 10.40 cm both show 0.10: the texts match.
    Settings settings;
    settings.lengthUnit = LengthUnit::Metre;
    ResultTable table(settings);
    ImageProperties image;
    image.widthCm = 10.16;
    image.heightCm = 15.24;
    // In metres the shown sizes are 0.10 × 0.15 for a and b, and 0.11 × 0.15 for c.
    AppendImageRow(table, image, "a", "a.jpg", "/a", "50.00", settings);
    image.widthCm = 10.40;
    AppendImageRow(table, image, "a", "b.jpg", "/a", "50.00", settings);
    image.widthCm = 11.00;
    AppendImageRow(table, image, "a", "c.jpg", "/a", "50.00", settings);

    MergeSameSize(table, settings);

    QCOMPARE(ColumnTexts(table, ColumnFileName), (QStringList{"a.jpg", "c.jpg"}));
    QCOMPARE(ColumnTexts(table, ColumnQuantity), (QStringList{"2", "1"}));
    // The areas follow the shown sizes, not the centimetres: 2 × 0.10 × 0.15 = 0.0300 and 0.11 ×
    // 0.15 = 0.0165.
    QCOMPARE(ColumnTexts(table, ColumnArea), (QStringList{"0.0300", "0.0165"}));
}

void RowMergingTest::sameAsStepByStepPass_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("byFolder");
    // Forty fixed seeds, each run once per merge mode, so the random tables are the same on every
    // run.
    for (quint32 seed = 1; seed <= 40; ++seed) {
        QTest::addRow("seed %u by size", seed) << seed << false;
        QTest::addRow("seed %u by folder", seed) << seed << true;
    }
}

void RowMergingTest::sameAsStepByStepPass()
{
    QFETCH(quint32, seed);
    QFETCH(bool, byFolder);

    QRandomGenerator random(seed);
    QList<ResultRow> rows = RandomRows(random);
    Settings settings;
    // Area decimals 0 to 6 and amount decimals 0 to 2 are drawn from the same generator after the
    // rows.
    settings.areaDecimals = random.bounded(7);
    settings.amountDecimals = random.bounded(3);
    ResultTable table(settings);
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
    AppendRows(table, rows);

    const Totals totals =
        byFolder ? MergeSameSizeSameFolder(table, settings) : MergeSameSize(table, settings);
    // The reference pass gets the same decimals as the table's settings, so the formatted texts
    // agree cell by cell.
    StepByStepMerge(rows, byFolder, settings.areaDecimals, settings.amountDecimals);

    QCOMPARE(table.rowCount(), rows.size());
    for (int row = 0; row < rows.size(); ++row)
        QCOMPARE(table.row(row), rows[row]);
    ResultTable expected(settings);
    AppendRows(expected, rows);
    QCOMPARE(totals, expected.updateTotals());
}

void RowMergingTest::finishBatch_data()
{
    // Every case starts from three 10 × 15 rows in /a, /b and /a, numbered 7, 8 and 9.
    QTest::addColumn<bool>("bySize");
    QTest::addColumn<bool>("byFolder");
    QTest::addColumn<QStringList>("quantities");
    QTest::addColumn<QStringList>("numbers");

    // With no merging the numbers 7 to 9 stay as given, and the step only counts totals.
    QTest::newRow("neither: totals only")
        << false << false << QStringList{"1", "1", "1"} << QStringList{"7", "8", "9"};
    QTest::newRow("by size") << true << false << QStringList{"3"} << QStringList{"1"};
    QTest::newRow("by folder") << false << true << QStringList{"2", "1"} << QStringList{"1", "2"};
    // Both options on, a state the toggle never produces, falls back to merging by size.
    QTest::newRow("both on in a hand-edited file: by size")
        << true << true << QStringList{"3"} << QStringList{"1"};
}

void RowMergingTest::finishBatch()
{
    QFETCH(bool, bySize);
    QFETCH(bool, byFolder);
    QFETCH(QStringList, quantities);
    QFETCH(QStringList, numbers);

    Settings settings;
    settings.mergeSameSize = bySize;
    settings.mergeWithinFolder = byFolder;
    ResultTable table(settings);
    QList<ResultRow> rows = {Row("a", "10", "15", "1", "0.0150", "50", "/a"),
                             Row("b", "10", "15", "1", "0.0150", "50", "/b"),
                             Row("c", "10", "15", "1", "0.0150", "50", "/a")};
    for (int i = 0; i < rows.size(); ++i)
        rows[i][ColumnNumber] = QString::number(7 + i);
    AppendRows(table, rows);

    const Totals totals = FinishBatch(table, settings);

    QCOMPARE(ColumnTexts(table, ColumnQuantity), quantities);
    QCOMPARE(ColumnTexts(table, ColumnNumber), numbers);
    // Every case keeps three files and 3 × 0.0150 = 0.0450 of area in the totals, whether merged
    // or not.
    QCOMPARE(totals.files, "3");
    QCOMPARE(totals.area, "0.0450");
    QCOMPARE(table.totals(), totals);
}

void RowMergingTest::toggleMergeOption_data()
{
    QTest::addColumn<bool>("sizeBefore");
    QTest::addColumn<bool>("folderBefore");
    QTest::addColumn<MergeOption>("option");
    QTest::addColumn<bool>("sizeAfter");
    QTest::addColumn<bool>("folderAfter");

    // The two options exclude each other: turning one on turns the other off, and choosing one
    // that is already on turns it off. With both on, choosing the folder option leaves neither on.
    QTest::newRow("size on") << false << false << MergeOption::SameSize << true << false;
    QTest::newRow("size off") << true << false << MergeOption::SameSize << false << false;
    QTest::newRow("size on turns folder off") << false << true << MergeOption::SameSize << true << false;
    QTest::newRow("folder on turns size off") << true << false << MergeOption::WithinFolder << false << true;
    QTest::newRow("folder off") << false << true << MergeOption::WithinFolder << false << false;
    QTest::newRow("both on, folder chosen") << true << true << MergeOption::WithinFolder << false << false;
}

void RowMergingTest::toggleMergeOption()
{
    QFETCH(bool, sizeBefore);
    QFETCH(bool, folderBefore);
    QFETCH(MergeOption, option);
    QFETCH(bool, sizeAfter);
    QFETCH(bool, folderAfter);

    Settings settings;
    settings.mergeSameSize = sizeBefore;
    settings.mergeWithinFolder = folderBefore;
    ToggleMergeOption(settings, option);
    QCOMPARE(settings.mergeSameSize, sizeAfter);
    QCOMPARE(settings.mergeWithinFolder, folderAfter);
}

// Runs the test class without a graphical application object.
QTEST_GUILESS_MAIN(RowMergingTest)
#include "tst_row_merging.moc"
