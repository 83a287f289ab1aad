/*
 * Checks that a TableChange, recorded while a TableChangeRecording is alive, can undo and redo
 * table operations exactly. Every case starts from ChangeFixture's forty rows. state() encodes the
 * table as a list file, so undo must restore cells, order and totals byte for byte, and redo must
 * reproduce the operation's result. Other cases undo several changes newest first and redo them
 * oldest first. They also check that undoing a clear puts back the same row objects, and that
 * operations changing nothing leave the change empty.
 */
#include "common/numbers.h"
#include "results/list_file.h"
#include "results/row_arithmetic.h"
#include "results/row_editing.h"
#include "results/row_merging.h"
#include "results/table_change.h"
#include "support/result_rows.h"
#include "table_fixture.h"

#include <QAbstractItemModelTester>
#include <QtTest>

#include <functional>

using namespace pixtally;
using namespace pixtally::test;

namespace {

// Gives the pixel size a print of these centimetres has at this many dots per inch, one inch being
// 2.54 cm. Example: 10.16 cm at 300 dpi is 1200 pixels.
ImageProperties Print(double widthCm, double heightCm, double resolution)
{
    ImageProperties image;
    image.pixelWidth = widthCm * resolution / 2.54;
    image.pixelHeight = heightCm * resolution / 2.54;
    image.resolution = resolution;
    image.colorDepth = 24;
    image.widthCm = widthCm;
    image.heightCm = heightCm;
    return image;
}

// A table of 40 rows in two folders with sizes that repeat (so merging folds
// some), resolutions below and above the alert threshold, alert marks on and
// the totals computed; the state every case starts from.
struct ChangeFixture
{
    ChangeFixture()
    {
        // Turned on before any row is added, so the starting state carries alert marks.
        settings.markLowResolution = true;
        table = std::make_unique<ResultTable>(settings);
        tester = std::make_unique<QAbstractItemModelTester>(
            table.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (int i = 0; i < 40; ++i) {
            // Every third row is 10.16 × 15.24. The others are 15.24 to 18.24 wide by 10.16, so
            // sizes repeat. Every fifth row is at 150 dpi and the rest at 300, and the folder
            // alternates with the row's parity.
            const bool portrait = i % 3 == 0;
            const ImageProperties image =
                Print(portrait ? 10.16 : 15.24 + i % 4, portrait ? 15.24 : 10.16, i % 5 == 0 ? 150 : 300);
            const QString folder = i % 2 ? QStringLiteral("/jobs/甲") : QStringLiteral("/jobs/乙");
            // The folder name passed is the last section of the path.
            AppendImageRow(*table, image, folder.section(QLatin1Char('/'), -1),
                           QStringLiteral("IMG_%1.jpg").arg(i), folder, QStringLiteral("40.00"), settings);
        }
        // Totals are computed once here, so state() starts from filled-in totals.
        table->updateTotals();
    }

    // Everything undo must give back: the list as saved (cells, order,
    // totals).
    QByteArray state() const
    {
        // Column widths and unit price are fixed, so only the table and its totals can make two
        // states differ.
        return EncodeListFile(*table, DefaultColumnWidths(), QStringLiteral("40.00"), table->totals());
    }

    // The rows the alert setting marks as it is now: below the threshold.
    QList<int> rowsBelowThreshold() const
    {
        QList<int> rows;
        for (int row = 0; row < table->rowCount(); ++row) {
            // The resolution cell is read on each call, so the result reflects the current
            // threshold and the current rows.
            if (ParseNumber(table->cell(row, ColumnResolution)) < settings.lowResolutionThreshold)
                rows << row;
        }
        return rows;
    }

    Settings settings;
    std::unique_ptr<ResultTable> table;
    // Declared after table, so it is destroyed first and never watches a table that is already
    // gone.
    std::unique_ptr<QAbstractItemModelTester> tester;
};

using Operation = std::function<void(ChangeFixture &)>;

// Every second row from `from` up to count. EveryOther(1, 40) gives the 20 odd rows, each a run of
// its own.
QList<int> EveryOther(int from, int count)
{
    QList<int> rows;
    for (int row = from; row < count; row += 2)
        rows << row;
    return rows;
}

} // namespace

// Lets a std::function be stored in a QTest data column.
Q_DECLARE_METATYPE(Operation)

class TableChangeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void undoAndRedoGiveBackTheListByteForByte_data();
    void undoAndRedoGiveBackTheListByteForByte();
    void stepsUndoneInTurnUnwindEachOther();
    void clearedRowsAreMovedNotCopied();
    void nothingChangedRecordsNothing();
};

void TableChangeTest::undoAndRedoGiveBackTheListByteForByte_data()
{
    QTest::addColumn<Operation>("operation");

    QTest::newRow("delete scattered rows") << Operation([](ChangeFixture &f) {
        // Rows 3 to 5 form one run; the other rows each stand alone.
        DeleteSelectedRows(*f.table, {0, 3, 4, 5, 17, 39});
    });
    QTest::newRow("delete half the rows (many runs)")
        << Operation([](ChangeFixture &f) { DeleteSelectedRows(*f.table, EveryOther(1, 40)); });
    QTest::newRow("clear") << Operation([](ChangeFixture &f) { ClearTable(*f.table); });
    QTest::newRow("blank row") << Operation(
        [](ChangeFixture &f) { AddBlankRow(*f.table, QStringLiteral("abc")); });
    QTest::newRow("edit a quantity") << Operation([](ChangeFixture &f) {
        StoreCellEdit(*f.table, 7, ColumnQuantity, QStringLiteral("3"), f.settings);
    });
    QTest::newRow("edit a width") << Operation(
        [](ChangeFixture &f) { StoreCellEdit(*f.table, 0, ColumnWidth, QStringLiteral("20"), f.settings); });
    QTest::newRow("type an amount") << Operation(
        [](ChangeFixture &f) { StoreCellEdit(*f.table, 5, ColumnAmount, QStringLiteral("99"), f.settings); });
    QTest::newRow("rename a file") << Operation([](ChangeFixture &f) {
        StoreCellEdit(*f.table, 5, ColumnFileName, QStringLiteral("新名.jpg"), f.settings);
    });
    QTest::newRow("price selected rows") << Operation([](ChangeFixture &f) {
        ApplyPriceToSelectedRows(*f.table, {1, 2, 30}, QStringLiteral("12.5"), f.settings.amountDecimals);
    });
    QTest::newRow("price all rows") << Operation([](ChangeFixture &f) {
        ApplyPriceToAllRows(*f.table, QStringLiteral("abc"), f.settings.amountDecimals);
    });
    QTest::newRow("merge same size") << Operation(
        [](ChangeFixture &f) { MergeSameSize(*f.table, f.settings); });
    QTest::newRow("merge within folders")
        << Operation([](ChangeFixture &f) { MergeSameSizeSameFolder(*f.table, f.settings); });
    // Twelve rows arrive in three slices of four with merging by size on, and FinishBatch then
    // folds them, all inside one recording.
    QTest::newRow("scan: rows in slices, then the merge") << Operation([](ChangeFixture &f) {
        f.settings.mergeSameSize = true;
        for (int slice = 0; slice < 3; ++slice) {
            for (int i = 0; i < 4; ++i)
                AppendImageRow(*f.table, Print(10.16, 15.24 + i, 300), QStringLiteral("新"),
                               QStringLiteral("N%1_%2.jpg").arg(slice).arg(i), QStringLiteral("/新"),
                               QStringLiteral("40.00"), f.settings);
        }
        FinishBatch(*f.table, f.settings);
    });
    // Changes the unit and decimals and recomputes every row, so the change must hold every row's
    // cells.
    QTest::newRow("unit to inches and decimals, every row recomputed") << Operation([](ChangeFixture &f) {
        f.settings.lengthUnit = LengthUnit::Inch;
        f.settings.areaDecimals = 6;
        f.settings.amountDecimals = 0;
        RecomputeAllRows(*f.table, f.settings);
    });
    QTest::newRow("list imported over the rows") << Operation([](ChangeFixture &f) {
        ListFile list;
        list.unitPrice = QStringLiteral("8");
        // The totals and rows are unlike the fixture's and numbered out of order, so the import
        // replaces everything.
        list.totals = Totals{QStringLiteral("2"), QStringLiteral("x"), QStringLiteral("y")};
        list.rows.push_back(
            RowWith({{ColumnNumber, QStringLiteral("5")}, {ColumnFileName, QStringLiteral("a")}}));
        list.rows.push_back(RowWith({{ColumnNumber, QStringLiteral("1")}}));
        ShowListFile(*f.table, std::move(list));
    });
}

void TableChangeTest::undoAndRedoGiveBackTheListByteForByte()
{
    QFETCH(Operation, operation);
    ChangeFixture f;
    const QByteArray before = f.state();

    TableChange change;
    {
        // Recording lasts only for this scope; the isRecording check below shows that it ends when
        // the recording object is destroyed.
        const TableChangeRecording recording(*f.table, change);
        operation(f);
    }
    const QByteArray after = f.state();
    // An operation that changed nothing would let the round trip pass trivially.
    QVERIFY(after != before);
    QVERIFY(!change.isEmpty());
    QVERIFY(!f.table->isRecording());

    // The marks follow the alert setting as it is at each undo and redo,
    // not as it was when the change was recorded.
    for (int round = 0; round < 2; ++round) {
        // The fixture's 150 and 300 dpi rows fall on either side of 254, while 400 marks both. The
        // marked rows therefore differ between the two rounds.
        f.settings.lowResolutionThreshold = round == 0 ? 254 : 400;
        change.undo(*f.table);
        QCOMPARE(f.state(), before);
        QCOMPARE(MarkedRows(*f.table), f.rowsBelowThreshold());
        change.redo(*f.table);
        QCOMPARE(f.state(), after);
        QCOMPARE(MarkedRows(*f.table), f.rowsBelowThreshold());
    }
}

// Three steps undone newest first and done again oldest first: each finds the
// table as it left it.
void TableChangeTest::stepsUndoneInTurnUnwindEachOther()
{
    ChangeFixture f;
    // states[0] is the start, and states[i + 1] is the state after step i.
    QList<QByteArray> states{f.state()};
    std::vector<TableChange> changes(3);
    const QList<Operation> steps{
        [](ChangeFixture &g) { DeleteSelectedRows(*g.table, EveryOther(0, 40)); },
        [](ChangeFixture &g) { StoreCellEdit(*g.table, 3, ColumnQuantity, QStringLiteral("4"), g.settings); },
        [](ChangeFixture &g) { MergeSameSize(*g.table, g.settings); },
    };
    for (int i = 0; i < steps.size(); ++i) {
        // One recording per step, each into its own change.
        const TableChangeRecording recording(*f.table, changes[size_t(i)]);
        steps[i](f);
        states << f.state();
    }
    for (int i = 2; i >= 0; --i) {
        // Undoing step i must land on the state before it, which holds only once all later steps
        // are undone.
        changes[size_t(i)].undo(*f.table);
        QCOMPARE(f.state(), states[i]);
    }
    for (int i = 0; i < 3; ++i) {
        changes[size_t(i)].redo(*f.table);
        QCOMPARE(f.state(), states[i + 1]);
    }
}

// The rows of a cleared table live on in the change, the very same strings:
// undo costs no copy of the table.
void TableChangeTest::clearedRowsAreMovedNotCopied()
{
    ChangeFixture f;
    // Only the pointer to the text's buffer is kept; the reference is not used after the table is
    // cleared.
    const QString &fileName = f.table->cell(12, ColumnFileName);
    const QChar *text = fileName.constData();
    const ResultRow *row = &f.table->row(12);

    TableChange change;
    {
        const TableChangeRecording recording(*f.table, change);
        ClearTable(*f.table);
    }
    change.undo(*f.table);
    // The same row address and text buffer after undo show that the rows were moved into the
    // change and back, not copied.
    QCOMPARE(&f.table->row(12), row);
    QCOMPARE(f.table->cell(12, ColumnFileName).constData(), text);
}

void TableChangeTest::nothingChangedRecordsNothing()
{
    ChangeFixture f;
    TableChange change;
    {
        const TableChangeRecording recording(*f.table, change);
        // Storing a cell's own text, setting the price every row already has, and deleting an
        // empty selection each change nothing.
        StoreCellEdit(*f.table, 3, ColumnQuantity, f.table->cell(3, ColumnQuantity), f.settings);
        ApplyPriceToAllRows(*f.table, QStringLiteral("40.00"), f.settings.amountDecimals);
        DeleteSelectedRows(*f.table, {});
    }
    QVERIFY(change.isEmpty());
}

QTEST_GUILESS_MAIN(TableChangeTest)
#include "tst_table_change.moc"
