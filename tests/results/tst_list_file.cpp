/*
 * Tests for saving and reading list files. The encoder turns a result table, column widths, unit
 * price and totals into CRLF lines: the price, three totals and one width per line, then every
 * cell of every row in column order. The reader rebuilds a ListFile from those lines. Most slots
 * take their cases from a matching `_data` slot through QFETCH. Each test that touches disk makes
 * its own ScopedDataHome folder and writes or reads files only inside it. The tests cover exact
 * bytes, round trips, lenient decoding of short, junk or CR-laden input, header-only reading, row
 * counting, mapped and piped reads, save failures, and the naming helpers for customer, timestamp
 * and extension.
 */
#include "common/text_file.h"
#include "results/list_file.h"
#include "support/junk_bytes.h"
#include "support/metatypes.h"
#include "support/test_support.h"
#include "table_fixture.h"

#include <QDir>
#include <QtTest>

#include <sys/stat.h>

#include <climits>
#include <thread>

using namespace pixtally;
using namespace pixtally::test;

namespace {

using Rows = QList<ResultRow>;

// Two rows as a scan leaves them; one name is outside GBK.
Rows ScannedRows()
{
    return test::ScannedRows(QStringLiteral("😀 合影.png"));
}

ColumnWidths ShownWidths()
{
    return DefaultColumnWidths();
}

struct TableFixture
{
    // `settings` is declared before `table`, so it is built first and is ready when the table's
    // constructor receives it; swapping the two fields would pass an unbuilt object.
    explicit TableFixture(const Rows &rows) : table(settings) { AppendRows(table, rows); }
    Settings settings;
    ResultTable table;
};

// The nineteen header lines of a file with the given widths.
QStringList HeaderLines(const QString &price, const Totals &totals, const ColumnWidths &widths)
{
    // Header order: unit price, the three totals (files, area, amount), then one line per column
    // width. With the fifteen widths used here, that gives 4 + 15 = 19 lines.
    QStringList lines{price, totals.files, totals.area, totals.amount};
    for (int width : widths)
        lines.append(QString::number(width));
    return lines;
}

} // namespace

class ListFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void exactBytes();
    void listCopyWritesTheSameBytes_data();
    void listCopyWritesTheSameBytes();
    void decode_data();
    void decode();
    void repeatedCells_data();
    void repeatedCells();
    void gbkFileFromWindows();
    void readsJunk_data();
    void readsJunk();
    void readErrors_data();
    void readErrors();
    void readBytes_data();
    void readBytes();
    void header_data();
    void header();
    void saveIntoMissingFolder();
    void saveReplacesExistingFile();
    void showListFile();
    void proposedName_data();
    void proposedName();
    void extension_data();
    void extension();
    void customerFromName_data();
    void customerFromName();
};

void ListFileTest::roundTrip_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<ColumnWidths>("widths");
    QTest::addColumn<QString>("price");
    QTest::addColumn<Totals>("totals");

    // Totals are stored and read back as the strings given; nothing recomputes them from the rows,
    // so any text works, including empty strings.
    QTest::newRow("two scanned rows")
        << ScannedRows() << ShownWidths() << "50.00" << Totals{"4", "0.1703", "8.51"};
    QTest::newRow("hidden columns stay hidden")
        << ScannedRows() << WidthsHiding({1, 6, 7, 8, 11}) << "35" << Totals{"4", "0.1703", "8.51"};
    QTest::newRow("no rows") << Rows{} << ShownWidths() << "50.00" << Totals{"0", "0", "0"};
    // Edited files keep their numbers; empty cells and blanks survive.
    QTest::newRow("edited rows, empty cells")
        << Rows{RowWith({{0, "1"}, {5, " 2 "}}), RowWith({{0, "2"}}), RowWith({{0, "5"}, {2, "a  b"}})}
        << ShownWidths() << "" << Totals{"", "", ""};
    // A CR inside or at the end of a cell is part of the text: only the CR
    // of the line end is dropped on reading.
    QTest::newRow("carriage returns in cells") << Rows{RowWith({{0, "1"}, {1, "a\rb"}, {2, "x\r"}})}
                                               << ShownWidths() << "50\r" << Totals{"1", "0", "0"};
    // Characters outside the BMP take four bytes in GB18030, so this case checks that the encoder
    // does not fall back to replacement characters.
    QTest::newRow("texts beyond GBK")
        << Rows{RowWith({{0, "1"}, {2, "𠀀é😀.jpg"}})} << ShownWidths() << "50.00" << Totals{"1", "0", "0"};
    // Long enough to be read in many pieces; rows and multi-byte characters
    // fall across every piece boundary.
    Rows many;
    // Alternates between the two scanned rows, renumbers them 1 to 6000 and gives each a distinct
    // name with a four-byte character. Equal cells repeat in a column and multi-byte text is
    // spread through the whole file.
    for (int i = 0; i < 6000; ++i) {
        ResultRow row = ScannedRows()[i % 2];
        row[ColumnNumber] = QString::number(i + 1);
        row[ColumnFileName] = QStringLiteral("😀%1照片.jpg").arg(i);
        many.append(row);
    }
    QTest::newRow("long list") << many << ShownWidths() << "50.00" << Totals{"9000", "510.9", "25545.00"};
}

void ListFileTest::roundTrip()
{
    QFETCH(Rows, rows);
    QFETCH(ColumnWidths, widths);
    QFETCH(QString, price);
    QFETCH(Totals, totals);

    TableFixture saved(rows);
    ScopedDataHome home;
    // The name follows the customer[yyyy-MM-dd_hhmmss].vlf pattern that ProposedListFileName
    // builds and CustomerFromListFileName reads.
    const QString path = home.file("客户[2015-03-01_142530].vlf");
    QCOMPARE(ErrorMessage(SaveListFile(path, saved.table, widths, price, totals)), QString());

    const ListFileReading reading = ReadListFile(path);
    QVERIFY(reading.error.isEmpty());
    QVERIFY(reading.list.has_value());
    QCOMPARE(reading.list->unitPrice, price);
    QCOMPARE(reading.list->totals, totals);
    QCOMPARE(reading.list->widths, widths);
    // The reading holds rows in a std::vector; copying them into a QList lets QCOMPARE print both
    // sides on failure.
    QCOMPARE(Rows(reading.list->rows.cbegin(), reading.list->rows.cend()), rows);
}

void ListFileTest::exactBytes()
{
    TableFixture fixture(ScannedRows());
    const ColumnWidths widths = WidthsHiding({6});
    const Totals totals{"4", "0.1703", "8.51"};
    // Column 6 is hidden, so its width line in the file is 0 (the seventh width in the startsWith
    // check below).
    const QByteArray bytes = EncodeListFile(fixture.table, widths, "50.00", totals);

    QStringList expected = HeaderLines("50.00", totals, widths);
    for (const ResultRow &row : ScannedRows())
        expected.append(QStringList(row.cbegin(), row.cend()));
    // 49 lines = 19 header lines + 2 rows × 15 cells.
    QCOMPARE(expected.size(), 49);
    QCOMPARE(bytes, CrLfLines(expected));
    QCOMPARE(bytes.count("\r\n"), 49);
    // Equal counts of "\r\n" and '\n' mean that no line ends in a bare LF.
    QCOMPARE(bytes.count('\n'), 49);
    // GBK bytes for what GBK holds: 婚 纱 照.
    QVERIFY(bytes.contains("\xBB\xE9\xC9\xB4\xD5\xD5\r\n"));
    QVERIFY(bytes.startsWith("50.00\r\n4\r\n0.1703\r\n8.51\r\n50\r\n200\r\n200\r\n90\r\n90\r\n90\r\n0\r\n"));
}

void ListFileTest::listCopyWritesTheSameBytes_data()
{
    // Reuses every round-trip case, so copy and table encoding are compared on the same inputs,
    // including the long list.
    roundTrip_data();
}

void ListFileTest::listCopyWritesTheSameBytes()
{
    QFETCH(Rows, rows);
    QFETCH(ColumnWidths, widths);
    QFETCH(QString, price);
    QFETCH(Totals, totals);

    // What the recovery file and the kept lists write is a copy of the
    // table; 保存清单 writes the table itself. The bytes must not differ.
    TableFixture fixture(rows);
    const QByteArray fromTable = EncodeListFile(fixture.table, widths, price, totals);
    // Built by hand from the same inputs; CopyListFile must produce an equal value and
    // EncodeListFile must give identical bytes for both forms.
    const ListFile built{price, totals, widths, std::vector<ResultRow>(rows.cbegin(), rows.cend())};
    QCOMPARE(EncodeListFile(built), fromTable);

    const ListFile copied = CopyListFile(fixture.table, widths, price, totals);
    QVERIFY(copied == built);

    ScopedDataHome home;
    QCOMPARE(ErrorMessage(SaveListFile(home.file("copy.vlf"), copied)), QString());
    // Saving the copied ListFile must put exactly the table-encoded bytes on disk.
    QCOMPARE(FileBytes(home.file("copy.vlf")), fromTable);
}

void ListFileTest::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("price");
    QTest::addColumn<Totals>("totals");
    QTest::addColumn<ColumnWidths>("widths");
    QTest::addColumn<Rows>("rows");

    const ColumnWidths none{};
    const ColumnWidths shown = ShownWidths();
    const QStringList header = HeaderLines("50.00", Totals{"3", "0.5", "25.00"}, shown);
    const Totals headerTotals{"3", "0.5", "25.00"};

    // An empty file is not an error: every field is empty and there are no rows.
    QTest::newRow("empty file") << QByteArray() << "" << Totals{"", "", ""} << none << Rows{};
    QTest::newRow("three lines") << QByteArray("50\r\n2\r\n0.3\r\n") << "50" << Totals{"2", "0.3", ""} << none
                                 << Rows{};
    // The last width line has no line end and is still read. The other thirteen widths are simply
    // absent, not zero-filled.
    QTest::newRow("widths cut short") << QByteArray("50\r\n2\r\n0.3\r\n9\r\n60\r\n70") << "50"
                                      << Totals{"2", "0.3", "9"} << ColumnWidths{60, 70} << Rows{};
    // Worked values under atoi: " 120px" → 120 (leading blank skipped, stops at 'p'), "-5" → -5,
    // "abc" → 0, "+7" → 7, "" → 0, "3.9" → 3. The three empty total lines stay empty strings.
    QTest::newRow("widths read as atoi")
        << QByteArray("p\r\n\r\n\r\n\r\n 120px\r\n-5\r\nabc\r\n+7\r\n\r\n3.9\r\n") << "p"
        << Totals{"", "", ""} << ColumnWidths{120, -5, 0, 7, 0, 3} << Rows{};
    QTest::newRow("header only") << CrLfLines(header) << "50.00" << headerTotals << shown << Rows{};
    QTest::newRow("one line of a row") << CrLfLines(header + QStringList{"7"}) << "50.00" << headerTotals
                                       << shown << Rows{RowWith({{0, "7"}})};
    QStringList rowAndAHalf = header;
    // 21 cells: one full row of 15 and six cells of a second row. The cells it lacks stay empty
    // rather than dropping the row.
    for (int i = 0; i < 15 + 6; ++i)
        rowAndAHalf.append(QStringLiteral("c%1").arg(i));
    Rows halfRows{RowWith({}), RowWith({})};
    for (int i = 0; i < 15 + 6; ++i)
        halfRows[i / 15][i % 15] = QStringLiteral("c%1").arg(i);
    QTest::newRow("last row cut short")
        << CrLfLines(rowAndAHalf) << "50.00" << headerTotals << shown << halfRows;
    // 1 price line + 3 totals + 15 widths = 19 header lines, so "x" is the first cell of the only
    // row.
    QTest::newRow("lf only, last line without lf")
        << QByteArray("50\n1\n2\n3\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\nx") << "50"
        << Totals{"1", "2", "3"} << ColumnWidths{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}
        << Rows{RowWith({{0, "x"}})};
    QStringList longFile = header;
    Rows longRows;
    // A new expected row starts at every multiple of 15. Each line ends in its own CR, and that CR
    // must survive because only the CR of the CRLF is removed.
    for (int i = 0; i < 40000; ++i) {
        if (i % 15 == 0)
            longRows.append(RowWith({}));
        longFile.append(QStringLiteral("第%1行\r").arg(i));
        longRows.last()[i % 15] = longFile.last();
    }
    const QByteArray longBytes = CrLfLines(longFile) + EncodeGb18030(QStringLiteral("最后"));
    // 40000 = 2666 × 15 + 10, so the final unterminated line is cell 10 of the 2667th row.
    longRows.last()[40000 % 15] = QStringLiteral("最后");
    QTest::newRow("long file, cr kept before crlf, last line without lf")
        << longBytes << "50.00" << headerTotals << shown << longRows;
    // A cell whose bytes are those of the cell above is not decoded again;
    // a last line without LF reads otherwise than the same bytes with one.
    const QByteArray emptyCells = QByteArray("\r\n").repeated(14);
    QTest::newRow("last line as the cell above but without lf")
        << CrLfLines(header) + "\xBF\xCD\r\n" + emptyCells + "\xBF\xCD\r"
        << "50.00" << headerTotals << shown
        << Rows{RowWith({{0, QStringLiteral("客")}}), RowWith({{0, QStringLiteral("客\r")}})};
    QTest::newRow("last line as the cell above but cut short")
        << CrLfLines(header) + "\xBF\xCD\xBF\n" + emptyCells + "\xBF\xCD\xBF"
        << "50.00" << headerTotals << shown
        << Rows{RowWith({{0, QStringLiteral("客\uFFFD")}}), RowWith({{0, QStringLiteral("客")}})};
    QTest::newRow("only the cr before lf is dropped")
        << QByteArray("50\r\r\n1\r2\r\n") << "50\r" << Totals{"1\r2", "", ""} << none << Rows{};
}

void ListFileTest::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, price);
    QFETCH(Totals, totals);
    QFETCH(ColumnWidths, widths);
    QFETCH(Rows, rows);

    const ListFile list = DecodeListFile(bytes);
    QCOMPARE(list.unitPrice, price);
    QCOMPARE(list.totals, totals);
    QCOMPARE(list.widths, widths);
    QCOMPARE(Rows(list.rows.cbegin(), list.rows.cend()), rows);

    // Counting the rows of a file finds what reading it finds.
    ScopedDataHome home;
    // WriteBytes returns the path it wrote, so the count runs on the very bytes just decoded, and
    // must equal the decoded row count.
    QCOMPARE(CountListFileRows(WriteBytes(home.file("list.vlf"), bytes)),
             std::optional<qsizetype>(rows.size()));
}

void ListFileTest::repeatedCells_data()
{
    QTest::addColumn<QStringList>("cells");
    // For each cell, the earlier cell whose string it shares, or -1.
    QTest::addColumn<QList<int>>("sharing");

    // Cells of one column are told apart by their last bytes before their
    // bytes are compared; cells that end alike or are short must still be
    // told apart, and equal ones share one string.
    QTest::newRow("folders that end alike")
        << QStringList{"/照片/甲/客户0001", "/照片/乙/客户0001", "/照片/甲/客户0001", "/照片/乙/客户0001"}
        << QList<int>{-1, -1, 0, 1};
    // Empty cells and one- or two-byte cells are shorter than any tail comparison, yet "2", "12"
    // and "21" must stay distinct and empties must pair up.
    QTest::newRow("short cells") << QStringList{"2", "12", "2", "", "12", "", "21"}
                                 << QList<int>{-1, -1, 0, -1, 1, 3, -1};
    // "a12345" is 6 bytes, plus CRLF makes 8; the nine-byte case adds one more. Only the first
    // byte tells the cells apart.
    QTest::newRow("eight bytes with the line end, first byte differs")
        << QStringList{"a12345", "b12345", "a12345", "b12345"} << QList<int>{-1, -1, 0, 1};
    QTest::newRow("nine bytes with the line end, first byte differs")
        << QStringList{"a123456", "b123456", "b123456"} << QList<int>{-1, -1, 1};
    QTest::newRow("a run of one folder")
        << QStringList{"婚纱照", "婚纱照", "婚纱照", "证件照", "婚纱照"} << QList<int>{-1, 0, 0, -1, 0};
}

void ListFileTest::repeatedCells()
{
    QFETCH(QStringList, cells);
    QFETCH(QList<int>, sharing);

    Rows rows;
    for (const QString &cell : cells)
        rows.append(RowWith({{ColumnFolderPath, cell}}));
    TableFixture fixture(rows);
    // Encoding then decoding in memory, so the sharing checked below comes from the decoder alone.
    const ListFile list = DecodeListFile(EncodeListFile(fixture.table, ShownWidths(), "50.00", Totals{}));
    QCOMPARE(Rows(list.rows.cbegin(), list.rows.cend()), rows);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (sharing[i] >= 0) {
            // QString shares its buffer among copies, so equal constData pointers show that the
            // decoder reused the earlier cell's string instead of building a new one.
            QVERIFY2(list.rows[size_t(i)][ColumnFolderPath].constData() ==
                         list.rows[size_t(sharing[i])][ColumnFolderPath].constData(),
                     qPrintable(QStringLiteral("cell %1").arg(i)));
        }
    }
}

void ListFileTest::gbkFileFromWindows()
{
    // A list an older Windows installation wrote in GBK: one row whose folder
    // is 客户 and whose area heading cell holds ㎡.
    QByteArray gbk("50.00\r\n1\r\n0.0155\r\n0.77\r\n");
    // Columns 0 to 12 get width 90 and the rest 0, giving the fifteen width lines a header needs.
    for (int column = 0; column < kResultColumnCount; ++column)
        gbk += column < 13 ? "90\r\n" : "0\r\n";
    // The row's first cells: number "1", the folder bytes, then the file name. Empty lines and one
    // area cell carrying a unit sign fill the remaining columns up to kResultColumnCount.
    gbk += "1\r\n\xBF\xCD\xBB\xA7\r\na.jpg\r\n";
    for (int column = 3; column < kResultColumnCount; ++column)
        gbk += column == 9 ? "0.0155\xA9\x4F\r\n" : "\r\n";

    ScopedDataHome home;
    const ListFileReading reading = ReadListFile(WriteBytes(home.file("客户[2015-03-01_142530].vlf"), gbk));
    QVERIFY(reading.list.has_value());
    QCOMPARE(reading.list->rows.size(), size_t(1));
    QCOMPARE(reading.list->rows[0][ColumnFolderName], QStringLiteral("客户"));
    QCOMPARE(reading.list->rows[0][ColumnArea], QStringLiteral("0.0155㎡"));
    QCOMPARE(reading.list->totals, (Totals{"1", "0.0155", "0.77"}));
}

void ListFileTest::readsJunk_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("price");
    QTest::addColumn<Totals>("totals");
    QTest::addColumn<ColumnWidths>("widths");
    QTest::addColumn<Rows>("rows");

    // A good list whose second row's file name is replaced by junk: the
    // lines around it must land where they belong.
    const Totals totals{"4", "0.1703", "8.51"};
    const ColumnWidths shown = ShownWidths();
    const QByteArray header = CrLfLines(HeaderLines("50.00", totals, shown));
    const Rows good = ScannedRows();
    const QByteArray firstRow = CrLfLines(QStringList(good[0].cbegin(), good[0].cend()));
    // Builds the good header and first row, then the second row with its file-name cell swapped
    // for raw bytes. Only that cell should differ in the expected rows.
    const auto withName = [&](const QByteArray &name) {
        QStringList cells(good[1].cbegin(), good[1].cend());
        QByteArray bytes = header + firstRow;
        for (int column = 0; column < kResultColumnCount; ++column)
            bytes += (column == ColumnFileName ? name : EncodeGb18030(cells[column])) + "\r\n";
        return bytes;
    };
    const auto rowsNamed = [&](const QString &name) {
        Rows rows = good;
        rows[1][ColumnFileName] = name;
        return rows;
    };

    QTest::newRow("bytes that are no GB18030")
        << withName(InvalidGb18030()) << "50.00" << totals << shown << rowsNamed(InvalidGb18030Text());
    QTest::newRow("NULs") << withName(QByteArray("a\0\0b", 4)) << "50.00" << totals << shown
                          << rowsNamed(QString::fromLatin1("a\0\0b", 4));
    // The LineEnds::LeftOut argument keeps LF out of the junk so it stays one cell, and TextOfLine
    // gives the text the reader should produce for it.
    const QByteArray random = RandomBytes(4096, 7, LineEnds::LeftOut);
    QTest::newRow("random bytes") << withName(random) << "50.00" << totals << shown
                                  << rowsNamed(TextOfLine(random));
    // 10 << 20 = 10,485,760 bytes in a single cell.
    QTest::newRow("a 10 MB line") << withName(QByteArray(10 << 20, 'x')) << "50.00" << totals << shown
                                  << rowsNamed(QString(10 << 20, QLatin1Char('x')));
    QByteArray unended = withName("a.jpg");
    // Drops the final CRLF, so the last cell ends at end of file.
    unended.chop(2);
    QTest::newRow("no line end after the last cell")
        << unended << "50.00" << totals << shown << rowsNamed("a.jpg");

    // A width is C atoi of its line: NULs end the number, a number beyond
    // int is the nearest int, and a negative one hides its column.
    QByteArray widthLines("50\r\n1\r\n2\r\n3\r\n");
    // The literal is split after "\0" so the two zeros stay digit characters rather than joining
    // an octal escape. The explicit length 6 is needed because the const char* constructor would
    // stop at the NUL.
    widthLines += QByteArray("9\0"
                             "00\r\n",
                             6) +
                  "99999999999\r\n-99999999999\r\n2147483648\r\n\xFF\xFE\r\n";
    // Line by line: "9" then NUL → 9; 99999999999 → INT_MAX; -99999999999 → INT_MIN; 2147483648 is
    // one past INT_MAX → INT_MAX; the two high bytes → 0.
    QTest::newRow("junk widths") << widthLines << "50" << Totals{"1", "2", "3"}
                                 << ColumnWidths{9, INT_MAX, INT_MIN, INT_MAX, 0} << Rows{};

    // Lines end at LF alone: a file with CR line ends is one line, the unit price.
    QTest::newRow("cr only") << QByteArray("50\r1\r2\r3\r90\r") << "50\r1\r2\r3\r90\r" << Totals{"", "", ""}
                             << ColumnWidths{} << Rows{};

    // Binary junk in place of the rows (a picture renamed .vlf, say): the
    // header stays, and the junk's lines fill rows by position.
    const QByteArray binary = RandomBytes(8192, 11, LineEnds::Kept);
    // The expected rows are derived by decoding the whole junk block, splitting it into lines and
    // filling cells in order, wrapping every kResultColumnCount lines.
    const QStringList binaryLines = SplitLines(DecodeGb18030(binary));
    Rows binaryRows;
    for (qsizetype i = 0; i < binaryLines.size(); ++i) {
        if (i % kResultColumnCount == 0)
            binaryRows.append(ResultRow());
        binaryRows.last()[i % kResultColumnCount] = binaryLines[i];
    }
    QTest::newRow("binary rows") << header + binary << "50.00" << totals << shown << binaryRows;
}

void ListFileTest::readsJunk()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, price);
    QFETCH(Totals, totals);
    QFETCH(ColumnWidths, widths);
    QFETCH(Rows, rows);

    ScopedDataHome home;
    const ListFileReading reading = ReadListFile(WriteBytes(home.file("junk.vlf"), bytes));
    QVERIFY(reading.error.isEmpty());
    QVERIFY(reading.list.has_value());
    QCOMPARE(reading.list->unitPrice, price);
    QCOMPARE(reading.list->totals, totals);
    QCOMPARE(reading.list->widths, widths);
    // Rows are compared one at a time so that a failure names the row instead of dumping a 10 MB
    // list.
    QCOMPARE(reading.list->rows.size(), size_t(rows.size()));
    for (qsizetype row = 0; row < rows.size(); ++row)
        QVERIFY2(reading.list->rows[size_t(row)] == rows[row], qPrintable(QStringLiteral("row %1").arg(row)));
}

void ListFileTest::readErrors_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << "nowhere/清单.vlf";
    QTest::newRow("a folder") << "folder.vlf";
}

void ListFileTest::readErrors()
{
    QFETCH(QString, name);
    ScopedDataHome home;
    // A folder named like a list file is made in every case; only the "a folder" case opens it.
    QDir(home.path()).mkdir("folder.vlf");
    const QString path = home.file(name);

    const ListFileReading reading = ReadListFile(path);
    QVERIFY(!reading.list.has_value());
    // The error text must name the path. The byte reader must then report the identical message,
    // so both entry points fail the same way.
    QVERIFY2(reading.error.contains(path), qPrintable(reading.error));

    const ListFileBytes bytes = ReadListFileBytes(path);
    QVERIFY(!bytes.bytes.has_value());
    QCOMPARE(bytes.error, reading.error);
}

void ListFileTest::readBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("throughPipe");

    TableFixture fixture(ScannedRows());
    const QByteArray list =
        EncodeListFile(fixture.table, ShownWidths(), "50.00", Totals{"4", "0.1703", "8.51"});
    // A regular file is mapped; an empty one cannot be, and a pipe
    // (`pixtally-cli show <(…)`) neither: both are read as a copy.
    QTest::newRow("list file") << list << false;
    QTest::newRow("empty file") << QByteArray() << false;
    QTest::newRow("pipe") << list.repeated(200) << true;
}

void ListFileTest::readBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, throughPipe);

    ScopedDataHome home;
    const QString path = home.file("清单.vlf");
    std::thread writer;
    if (throughPipe) {
        // Opening a FIFO for writing blocks until a reader opens it. The writer therefore runs on
        // its own thread while this thread reads.
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        writer = std::thread([&] {
            QFile pipe(path);
            if (pipe.open(QIODevice::WriteOnly))
                pipe.write(bytes);
        });
    } else {
        WriteBytes(path, bytes);
    }
    const ListFileBytes read = ReadListFileBytes(path);
    // The join comes before any QVERIFY below can return early: a still-joinable std::thread would
    // terminate the program when destroyed, and the lambda captures locals by reference.
    if (writer.joinable())
        writer.join();
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QVERIFY(read.bytes.has_value());
    QCOMPARE(*read.bytes, bytes);
}

void ListFileTest::header_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("price");
    QTest::addColumn<Totals>("totals");

    const Totals totals{"9000", "510.9", "25545.00"};
    QByteArray longList = CrLfLines(HeaderLines("50.00", totals, ShownWidths()));
    const ResultRow scanned = ScannedRows()[1];
    const QByteArray row = CrLfLines(QStringList(scanned.cbegin(), scanned.cend()));
    // 5000 rows after the header; the header reader should still return only the price and totals.
    for (int i = 0; i < 5000; ++i)
        longList += row;
    QTest::newRow("a long list") << longList << "50.00" << totals;
    QTest::newRow("lf only, no line end after the amount")
        << QByteArray("35\n2\n0.3\n15.00") << "35" << Totals{"2", "0.3", "15.00"};
    QTest::newRow("two lines") << QByteArray("35\r\n2\r\n") << "35" << Totals{"2", "", ""};
    QTest::newRow("empty file") << QByteArray() << "" << Totals{"", "", ""};
    // A picture renamed .vlf: its first "line" runs on for megabytes and
    // is read no further than the header's limit.
    QTest::newRow("a first line of 4 MB")
        << QByteArray(4 << 20, 'x') << QString(64 * 1024, QLatin1Char('x')) << Totals{"", "", ""};
}

void ListFileTest::header()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, price);
    QFETCH(Totals, totals);

    ScopedDataHome home;
    const std::optional<ListFileHeader> header = ReadListFileHeader(WriteBytes(home.file("list.vlf"), bytes));
    QVERIFY(header.has_value());
    QCOMPARE(header->unitPrice, price);
    QCOMPARE(header->totals, totals);

    // A missing file yields no header and no row count, and raises no error.
    QVERIFY(!ReadListFileHeader(home.file("missing.vlf")).has_value());
    QVERIFY(!CountListFileRows(home.file("missing.vlf")).has_value());
}

void ListFileTest::saveIntoMissingFolder()
{
    TableFixture fixture(ScannedRows());
    ScopedDataHome home;
    const QString path = home.file("missing/job.vlf");
    const auto error = SaveListFile(path, fixture.table, ShownWidths(), "50.00", Totals{});
    QVERIFY(error.has_value());
    QCOMPARE(error->path, path);
    // A failed save must leave nothing behind at the target path.
    QVERIFY(!QFile::exists(path));
}

void ListFileTest::saveReplacesExistingFile()
{
    TableFixture fixture(ScannedRows());
    ScopedDataHome home;
    // The old content is 100,000 bytes, longer than the new list, so any leftover tail would make
    // the comparison fail.
    const QString path = WriteBytes(home.file("job.vlf"), QByteArray(100000, 'x'));
    QCOMPARE(ErrorMessage(SaveListFile(path, fixture.table, ShownWidths(), "50.00", Totals{})), QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), EncodeListFile(fixture.table, ShownWidths(), "50.00", Totals{}));
    // Only job.vlf may remain in the folder: no temporary or backup file is left after the
    // replace.
    QCOMPARE(QDir(home.path()).entryList(QDir::Files), QStringList{"job.vlf"});
}

void ListFileTest::showListFile()
{
    // The old rows carry an alert mark and other totals; afterwards the table
    // shows the file's rows, numbers and totals as they are.
    TableFixture fixture({RowWith({{0, "1"}, {7, "72"}}), RowWith({{0, "2"}}), RowWith({{0, "3"}})});
    // Row 0 gets the alert colour and the table gets other totals, so the test can see both
    // replaced.
    fixture.table.setRowColour(0, ResultTable::alertColour());
    fixture.table.setTotals(Totals{"3", "1", "1"});

    ListFile list;
    list.totals = Totals{"9", "0.5000", "25.00"};
    list.rows = {RowWith({{0, "1"}, {5, "4"}}), RowWith({{0, "2"}}), RowWith({{0, "5"}, {5, "5"}})};
    ShowListFile(fixture.table, list);

    // The file's numbers 1, 2, 5 are shown as stored, not renumbered 1, 2, 3.
    QCOMPARE(ColumnTexts(fixture.table, ColumnNumber), (QStringList{"1", "2", "5"}));
    // These are the cells set at index 5 in the file rows. The middle row has none, so it shows
    // empty and does not keep any old value.
    QCOMPARE(ColumnTexts(fixture.table, ColumnQuantity), (QStringList{"4", "", "5"}));
    QCOMPARE(fixture.table.totals(), list.totals);
    // Showing a file clears marks left from the previous rows.
    QVERIFY(MarkedRows(fixture.table).isEmpty());
}

void ListFileTest::proposedName_data()
{
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("name");
    // Blanks and tabs around the customer are trimmed. The time 14:25:30 on 2015-03-01 becomes the
    // bracketed "2015-03-01_142530".
    QTest::newRow("blanks around") << "  A-Photo \t"
                                   << "A-Photo[2015-03-01_142530]";
    QTest::newRow("no customer") << ""
                                 << "[2015-03-01_142530]";
    QTest::newRow("blanks inside kept") << "王 记"
                                        << "王 记[2015-03-01_142530]";
}

void ListFileTest::proposedName()
{
    QFETCH(QString, customer);
    QFETCH(QString, name);
    const QDateTime time(QDate(2015, 3, 1), QTime(14, 25, 30));
    QCOMPARE(ProposedListFileName(customer, time), name);
}

void ListFileTest::extension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("saved");
    // The rows show that a lower-case ".vlf" anywhere in the chosen path leaves it as it is.
    // ".VLF" does not count, so ".vlf" is appended after it.
    QTest::newRow("plain") << "/jobs/job"
                           << "/jobs/job.vlf";
    QTest::newRow("already .vlf") << "/jobs/job.vlf"
                                  << "/jobs/job.vlf";
    QTest::newRow("upper case is not it") << "/jobs/job.VLF"
                                          << "/jobs/job.VLF.vlf";
    QTest::newRow(".vlf inside") << "/jobs/job.vlf.bak"
                                 << "/jobs/job.vlf.bak";
    QTest::newRow(".vlf in the folder") << "/a.vlf/job"
                                        << "/a.vlf/job";
}

void ListFileTest::extension()
{
    QFETCH(QString, chosen);
    QFETCH(QString, saved);
    QCOMPARE(WithListFileExtension(chosen), saved);
}

void ListFileTest::customerFromName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("customer");
    // The customer is the file name's text before its first '['. It is empty when there is no
    // bracket or the name starts with one, and brackets in folder names are ignored.
    QTest::newRow("name and time") << "/jobs/A-Photo[2015-03-01_142530].vlf"
                                   << "A-Photo";
    QTest::newRow("no bracket") << "/jobs/job.vlf"
                                << "";
    QTest::newRow("bracket first") << "/jobs/[2015-03-01_142530].vlf"
                                   << "";
    QTest::newRow("first bracket counts") << "/jobs/王[1][2].vlf"
                                          << "王";
    QTest::newRow("bracket in the folder only") << "/jobs[1]/job.vlf"
                                                << "";
}

void ListFileTest::customerFromName()
{
    QFETCH(QString, path);
    QFETCH(QString, customer);
    QCOMPARE(CustomerFromListFileName(path), customer);
}

// Runs the tests with a QCoreApplication only, so no display is needed.
QTEST_GUILESS_MAIN(ListFileTest)
#include "tst_list_file.moc"
