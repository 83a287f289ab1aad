/*
 * Checks the XLSX export. ExportAndRead writes a quote from an ExportTable fixture with
 * WriteXlsxExport into a fresh folder and reads it back with ReadWorkbook, and most tests compare
 * the described cells, the raw sheet XML or the column widths. ReadSheetNumber and DisplayWidth
 * are tested directly, and ReadSheetNumber is also compared against a slow reference over random
 * texts. Package structure, independence from the locale, file replacement, failed writes and the
 * row limit are checked by unzipping the file or listing the folder afterwards.
 */
#include "common/numbers.h"
#include "export_fixture.h"
#include "output/xlsx_export.h"
#include "support/metatypes.h"
#include "support/test_support.h"
#include "support/workbook_reader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <clocale>
#include <cstring>

using namespace pixtally;
using namespace pixtally::test;

namespace {

// The first group of every match of `pattern` in `text`, in order.
QStringList Captures(const char *pattern, const QString &text)
{
    QStringList captured;
    // globalMatch walks the matches from left to right without overlap, so the list keeps the
    // order of the text.
    QRegularExpressionMatchIterator matches =
        QRegularExpression(QString::fromLatin1(pattern)).globalMatch(text);
    while (matches.hasNext())
        captured.append(matches.next().captured(1));
    return captured;
}

using Rows = QList<ResultRow>;

// Quantity, area and amount totals of TwoScannedRows, in the order a Totals holds them; the layout
// cases show each landing under 数量, 面积(㎡) and 金额.
const Totals kTwoRowTotals{"4", "0.1703", "8.51"};

// Writes the rows into a workbook in a fresh folder and reads it back.
Workbook ExportAndRead(const Rows &rows, const ColumnWidths &widths, const Totals &totals)
{
    ExportTable fixture(rows);
    ScopedDataHome home;
    const QString path = home.file("导出内容.xlsx");
    // A failed write comes back as a Workbook carrying only the error, which is why every caller
    // checks book.error first.
    if (const auto error = WriteXlsxExport(path, fixture.quote(widths, totals))) {
        Workbook failed;
        failed.error = error->message();
        return failed;
    }
    // Read while home is still in scope, so each call works in a folder of its own.
    return ReadWorkbook(path);
}

QStringList FilesIn(const QString &folder)
{
    // Hidden and system entries are included, so a leftover temporary file whose name starts with
    // a dot still counts; folders are not listed.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

class XlsxExportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layout_data();
    void layout();
    void headingRangeIsBold();
    void stringsAndNumbers();
    void textsAsStored_data();
    void textsAsStored();
    void oneNumberFormatPerDecimals();
    void packageHoldsThePartsItNames();
    void sheetNumber_data();
    void sheetNumber();
    void sheetNumberAgreesWithReadingAndPrinting();
    void displayWidth_data();
    void displayWidth();
    void columnsFitTheirTexts();
    void storedColumnWidths();
    void numbersIgnoreLocale();
    void replacesExistingFile();
    void writeFailures_data();
    void writeFailures();
    void tooManyRowsWritesNothing();
    void fullSheet();
};

// Each expected cell is written as its reference, then s for a string or n[format] for a number
// with its format code, then the value, with bold on headings. Headings fill row 1, list rows
// follow, and the totals row comes last with 合计 in column A.
void XlsxExportTest::layout_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<ColumnWidths>("widths");
    QTest::addColumn<Totals>("totals");
    QTest::addColumn<QStringList>("cells");

    QTest::newRow("only the number shown")
        << TwoScannedRows() << WidthsShowing({ColumnNumber}) << kTwoRowTotals
        << QStringList{"A1 s 序号 bold", "A2 n[0] 1", "A3 n[0] 2", "A4 s 合计"};

    // With 数量 hidden, the quantity total has no column and is left out, while the area and amount
    // totals stay under C and E.
    QTest::newRow("quantity hidden: totals under their own headings")
        << TwoScannedRows()
        << WidthsHiding({ColumnFolderName, ColumnWidth, ColumnHeight, ColumnQuantity, ColumnPixelSize,
                         ColumnResolution, ColumnColorDepth, ColumnFolderPath})
        << kTwoRowTotals
        << QStringList{
               "A1 s 序号 bold",      "B1 s 文件名 bold", "C1 s 面积(㎡) bold", "D1 s 单价(元/㎡) bold",
               "E1 s 金额 bold",      "A2 n[0] 1",        "B2 s IMG_0001.JPG",  "C2 n[0.0000] 0.0155",
               "D2 n[0.00] 50.00",    "E2 n[0.00] 0.77",  "A3 n[0] 2",          "B3 s 0815.png",
               "C3 n[0.0000] 0.1548", "D3 n[0.00] 50.00", "E3 n[0.00] 7.74",    "A4 s 合计",
               "C4 n[0.0000] 0.1703", "E4 n[0.00] 8.51"};

    QTest::newRow("every column of the window")
        << Rows{TwoScannedRows()[0]} << WidthsHiding({}) << Totals{"1", "0.0155", "0.77"}
        << QStringList{"A1 s 序号 bold",
                       "B1 s 文件夹名 bold",
                       "C1 s 文件名 bold",
                       "D1 s 宽(cm) bold",
                       "E1 s 高(cm) bold",
                       "F1 s 数量 bold",
                       "G1 s 像素尺寸 bold",
                       "H1 s 分辨率 bold",
                       "I1 s 色深 bold",
                       "J1 s 面积(㎡) bold",
                       "K1 s 单价(元/㎡) bold",
                       "L1 s 文件路径 bold",
                       "M1 s 金额 bold",
                       "A2 n[0] 1",
                       "B2 s 婚纱照",
                       "C2 s IMG_0001.JPG",
                       "D2 n[0.00] 10.16",
                       "E2 n[0.00] 15.24",
                       "F2 n[0] 1",
                       "G2 s 1200×1800",
                       "H2 n[0] 300",
                       "I2 n[0] 24",
                       "J2 n[0.0000] 0.0155",
                       "K2 n[0.00] 50.00",
                       "L2 s /home/店/婚纱照",
                       "M2 n[0.00] 0.77",
                       "A3 s 合计",
                       "F3 n[0] 1",
                       "J3 n[0.0000] 0.0155",
                       "M3 n[0.00] 0.77"};

    // Quantity is in column A here, so its total 4 fills A4 and no 合计 label is written.
    QTest::newRow("a total in column A takes the place of 合计")
        << TwoScannedRows() << WidthsShowing({ColumnQuantity, ColumnAmount}) << kTwoRowTotals
        << QStringList{"A1 s 数量 bold", "B1 s 金额 bold",  "A2 n[0] 1", "B2 n[0.00] 0.77",
                       "A3 n[0] 3",      "B3 n[0.00] 7.74", "A4 n[0] 4", "B4 n[0.00] 8.51"};

    // With no rows the totals sit directly under the headings, and a total of 0 is written as a
    // number with no decimals.
    QTest::newRow("no rows") << Rows{} << WidthsShowing({ColumnNumber, ColumnArea}) << Totals{"0", "0", "0"}
                             << QStringList{"A1 s 序号 bold", "B1 s 面积(㎡) bold", "A2 s 合计", "B2 n[0] 0"};
}

void XlsxExportTest::layout()
{
    QFETCH(Rows, rows);
    QFETCH(ColumnWidths, widths);
    QFETCH(Totals, totals);
    QFETCH(QStringList, cells);

    const Workbook book = ExportAndRead(rows, widths, totals);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    QCOMPARE(book.describe(), cells);
}

void XlsxExportTest::headingRangeIsBold()
{
    // A1:N1 is bold however many columns are shown; nothing beyond N1 and
    // no data cell is.
    const Workbook book =
        ExportAndRead(TwoScannedRows(), WidthsShowing({ColumnNumber, ColumnFileName}), kTwoRowTotals);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    QStringList bold;
    for (const SheetCell &cell : book.cells) {
        if (cell.bold)
            bold.append(cell.reference);
    }
    // The list runs to N1 although only A1 and B1 hold headings, because it is built from each
    // cell's bold flag and not from its text.
    QCOMPARE(bold, (QStringList{"A1", "B1", "C1", "D1", "E1", "F1", "G1", "H1", "I1", "J1", "K1", "L1", "M1",
                                "N1"}));
}

void XlsxExportTest::stringsAndNumbers()
{
    // Texts that look like numbers but would not come back the same stay
    // strings; so does anything else, special characters and blanks kept.
    const ResultRow row = RowWith({{0, "0815"},
                                   {1, "+5"},
                                   {2, " 3 "},
                                   {3, "1e5"},
                                   {4, "-0.00"},
                                   {5, "1234567890123456"},
                                   {6, "<&>\"'"},
                                   {7, "12元"},
                                   {8, "３"},
                                   {9, "-3.50"},
                                   {10, ""},
                                   {11, "a\tb\x01"},
                                   {12, "123456789012345"},
                                   {13, "_x0041_.jpg"}});
    const Workbook book = ExportAndRead({row}, WidthsShowing({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}),
                                        Totals{"", "x", "12.5"});
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    // Keeps only list row 2 and totals row 3; the column indexes 0 to 13 map to A to N in order.
    const QStringList cells = book.describe().filter(QRegularExpression("^[A-N][23] "));
    // Only -3.50 and the 15-digit 123456789012345 become numbers. The 16-digit text, a plus sign,
    // blanks, an exponent, -0.00 and a full-width digit all stay strings, and the total 12.5 gets
    // the one-decimal format 0.0.
    QCOMPARE(cells, (QStringList{"A2 s 0815", "B2 s +5", "C2 s  3 ", "D2 s 1e5", "E2 s -0.00",
                                 "F2 s 1234567890123456", "G2 s <&>\"'", "H2 s 12元", "I2 s ３",
                                 "J2 n[0.00] -3.50", "L2 s a\tb\x01", "M2 n[0] 123456789012345",
                                 "N2 s _x0041_.jpg", "A3 s 合计", "J3 s x", "M3 n[0.0] 12.5"}));
    // Without this a spreadsheet drops the blanks around " 3 ".
    QVERIFY(book.sheetXml.contains("<t xml:space=\"preserve\"> 3 </t>"));
    // An empty text writes no cell at all, and neither does an empty total: F3 is where the
    // quantity total would go.
    QCOMPARE(book.cell("K2"), nullptr);
    QCOMPARE(book.cell("F3"), nullptr);
}

// The rows pair what the writer stores with what a reader gets back. <, & and > are escaped but
// quotes are not, and controls other than tab and line feed become _xHHHH_. A literal _xHHHH_ is
// protected by naming its first underscore _x005F_, and xml:space is added when a text starts or
// ends with a blank, tab or line feed.
void XlsxExportTest::textsAsStored_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("stored"); // the cell's <t> element in the sheet
    QTest::addColumn<QString>("read");      // the string a spreadsheet reads

    QTest::newRow("markup") << "a<b & c>d\"'" << QByteArray("<t>a&lt;b &amp; c&gt;d\"'</t>")
                            << "a<b & c>d\"'";
    QTest::newRow("tab and line feed stay, other controls are named")
        << "a\x01"
           "b\tc\nd\re\x1f"
           "f\x7f"
        << QByteArray("<t>a_x0001_b\tc\nd_x000D_e_x001F_f\x7f</t>")
        << "a\x01"
           "b\tc\nd\re\x1f"
           "f\x7f";
    QTest::newRow("text looking like a named character")
        << "_x0041_.jpg" << QByteArray("<t>_x005F_x0041_.jpg</t>") << "_x0041_.jpg";
    QTest::newRow("two such texts sharing an underscore")
        << "_x0041_x0042_" << QByteArray("<t>_x005F_x0041_x0042_</t>") << "_x0041_x0042_";
    QTest::newRow("almost such texts")
        << "_x00zz_ _x004_ _X0041_ _x0041" << QByteArray("<t>_x00zz_ _x004_ _X0041_ _x0041</t>")
        << "_x00zz_ _x004_ _X0041_ _x0041";
    QTest::newRow("two, three and four UTF-8 bytes")
        << QString::fromUtf8("é店😀") << QByteArray("<t>é店😀</t>") << QString::fromUtf8("é店😀");
    // Each unpaired surrogate half is written as a question mark.
    QTest::newRow("a lone half of a surrogate pair")
        << QString(QChar(0xD83D)) + "x" + QChar(0xDE00) << QByteArray("<t>?x?</t>") << "?x?";
    // No XML file may hold these two, so they are named.
    QTest::newRow("noncharacters") << QString(QChar(0xFFFE)) + QChar(0xFFFF) + QChar(0xFFFD)
                                   << QByteArray("<t>_xFFFE__xFFFF_\xEF\xBF\xBD</t>")
                                   << QString(QChar(0xFFFE)) + QChar(0xFFFF) + QChar(0xFFFD);
    // Everything from the NUL on is dropped.
    QTest::newRow("a NUL ends the text")
        << QString("ab") + QChar(0) + "cd" << QByteArray("<t>ab</t>") << "ab";
    QTest::newRow("blank first") << " x" << QByteArray("<t xml:space=\"preserve\"> x</t>") << " x";
    QTest::newRow("tab last") << "x\t" << QByteArray("<t xml:space=\"preserve\">x\t</t>") << "x\t";
    QTest::newRow("line feed last") << "x\n" << QByteArray("<t xml:space=\"preserve\">x\n</t>") << "x\n";
    // The trailing carriage return is named, so the stored text no longer ends in whitespace and
    // gets no xml:space.
    QTest::newRow("carriage return last is named") << "x\r" << QByteArray("<t>x_x000D_</t>") << "x\r";
    QTest::newRow("blank before a NUL")
        << QString("x ") + QChar(0) + "y" << QByteArray("<t xml:space=\"preserve\">x </t>") << "x ";
    // 32766 units plus a two-unit emoji make 32768, and the cap of 32767 would split the pair, so
    // the whole emoji is dropped and 32766 letters remain.
    QTest::newRow("a cell's length, a pair kept whole")
        << QString(32766, 'a') + QString::fromUtf8("😀") << "<t>" + QByteArray(32766, 'a') + "</t>"
        << QString(32766, 'a');
    // Here the cap cuts plainly: 32767 letters are kept and the b is dropped.
    QTest::newRow("a cell's length") << QString(32767, 'a') + "b"
                                     << "<t>" + QByteArray(32767, 'a') + "</t>" << QString(32767, 'a');
}

void XlsxExportTest::textsAsStored()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, stored);
    QFETCH(QString, read);

    // The file name column is the only one shown, so the text lands in A2 as an inline string.
    const Workbook book =
        ExportAndRead({RowWith({{ColumnFileName, text}})}, WidthsShowing({ColumnFileName}), Totals{});
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    QVERIFY2(book.sheetXml.contains("<c r=\"A2\" t=\"inlineStr\"><is>" + stored + "</is></c>"),
             book.sheetXml.left(2000).constData());
    QVERIFY(book.cell("A2"));
    QCOMPARE(book.cell("A2")->value, read);
}

// A2's 1 needs 0, B2's 2.50 needs 0.00 and C2's 0.125 needs 0.000. Row 3 reuses the first two
// formats, and C3's 29 decimals add a fourth, so four formats in all.
void XlsxExportTest::oneNumberFormatPerDecimals()
{
    // The formats are listed once each, in the order the sheet first uses
    // them; the heading keeps the bold one.
    const ResultRow first = RowWith({{0, "1"}, {1, "2.50"}, {2, "0.125"}});
    const ResultRow second = RowWith({{0, "-3"}, {1, "7.25"}, {2, "0.00000000000000000000000000001"}});
    ScopedDataHome home;
    ExportTable fixture({first, second});
    const QString path = home.file("formats.xlsx");
    QCOMPARE(ErrorMessage(WriteXlsxExport(path, fixture.quote(WidthsShowing({0, 1, 2}), Totals{}))),
             QString());
    const QString styles = QString::fromUtf8(Unzip(path, "xl/styles.xml"));
    // Format codes are captured in the order styles.xml lists them, which must match the order of
    // first use.
    const QStringList codes = Captures("<numFmt numFmtId=\"\\d+\" formatCode=\"([^\"]*)\"/>", styles);
    QCOMPARE(codes, (QStringList{"0", "0.00", "0.000", QString("0.") + QString(29, '0')}));

    const Workbook book = ReadWorkbook(path);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    QCOMPARE(
        book.describe().filter(QRegularExpression("^[A-C][23] ")),
        (QStringList{"A2 n[0] 1", "B2 n[0.00] 2.50", "C2 n[0.000] 0.125", "A3 n[0] -3", "B3 n[0.00] 7.25",
                     QString("C3 n[0.") + QString(29, '0') + "] 0.00000000000000000000000000001"}));
}

void XlsxExportTest::packageHoldsThePartsItNames()
{
    // A spreadsheet refuses a package whose content types or relationships
    // name a part that is missing, or that holds a part of no known type.
    ScopedDataHome home;
    ExportTable fixture(TwoScannedRows());
    const QString path = home.file("parts.xlsx");
    QCOMPARE(ErrorMessage(WriteXlsxExport(path, fixture.quote(WidthsHiding({}), kTwoRowTotals))), QString());
    // The listing relies on the unzip command being on the path; the test fails if it exits with
    // an error or takes longer than 30 seconds.
    QProcess list;
    list.start("unzip", {"-Z1", path});
    QVERIFY(list.waitForFinished(30000) && list.exitCode() == 0);
    QStringList parts = QString::fromUtf8(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    parts.sort();

    const QString types = QString::fromUtf8(Unzip(path, "[[]Content_Types].xml"));
    QStringList named = Captures("PartName=\"/([^\"]+)\"", types);
    for (const char *relationships : {"_rels/.rels", "xl/_rels/workbook.xml.rels"}) {
        // Targets are relative to the folder above _rels: the root .rels gives an empty prefix and
        // workbook.xml.rels gives xl/.
        const QString folder = QString(relationships).section("_rels/", 0, 0);
        for (const QString &target :
             Captures("Target=\"([^\"]+)\"", QString::fromUtf8(Unzip(path, relationships))))
            QVERIFY2(parts.contains(folder + target), qPrintable(folder + target));
    }
    // These three parts must be in the package but are not named by PartName entries, so they are
    // added before the sorted lists are compared.
    named += QStringList{"[Content_Types].xml", "_rels/.rels", "xl/_rels/workbook.xml.rels"};
    named.sort();
    QCOMPARE(parts, named);
}

// A sheet number is a plain decimal with an optional leading minus and no leading zero before
// another digit. It has at most 15 significant digits and 30 decimals, is not a negative zero, and
// its count of decimals sets its format.
void XlsxExportTest::sheetNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");

    QTest::newRow("amount") << "21.00" << true << 21.0 << 2;
    QTest::newRow("quantity") << "3" << true << 3.0 << 0;
    QTest::newRow("area") << "0.0624" << true << 0.0624 << 4;
    QTest::newRow("negative") << "-3.50" << true << -3.5 << 2;
    QTest::newRow("zero") << "0" << true << 0.0 << 0;
    QTest::newRow("zero with decimals") << "0.00" << true << 0.0 << 2;
    QTest::newRow("15 digits") << "123456789012.345" << true << 123456789012.345 << 3;
    // Leading zeros are stripped before counting, so 0.000000000000001 has one significant digit
    // and 15 decimals.
    QTest::newRow("leading zeros are not significant") << "0.000000000000001" << true << 1e-15 << 15;
    QTest::newRow("16 digits") << "1234567890123456" << false << 0.0 << 0;
    // Trailing zeros do count: 12345678901234.50 has 16 digits, one over the limit.
    QTest::newRow("16 digits with trailing zero") << "12345678901234.50" << false << 0.0 << 0;
    QTest::newRow("leading zero") << "0815" << false << 0.0 << 0;
    QTest::newRow("two zeros") << "00" << false << 0.0 << 0;
    QTest::newRow("plus sign") << "+5" << false << 0.0 << 0;
    QTest::newRow("leading blank") << " 3" << false << 0.0 << 0;
    QTest::newRow("trailing blank") << "3 " << false << 0.0 << 0;
    QTest::newRow("exponent") << "1e5" << false << 0.0 << 0;
    QTest::newRow("empty") << "" << false << 0.0 << 0;
    QTest::newRow("minus alone") << "-" << false << 0.0 << 0;
    QTest::newRow("negative zero") << "-0" << false << 0.0 << 0;
    QTest::newRow("negative zero with decimals") << "-0.00" << false << 0.0 << 0;
    QTest::newRow("point without decimals") << "3." << false << 0.0 << 0;
    QTest::newRow("point first") << ".5" << false << 0.0 << 0;
    QTest::newRow("comma") << "1,5" << false << 0.0 << 0;
    QTest::newRow("unit after") << "1.5元" << false << 0.0 << 0;
    QTest::newRow("full-width digit") << "３" << false << 0.0 << 0;
    QTest::newRow("arabic-indic digits") << "١٢" << false << 0.0 << 0;
    QTest::newRow("infinity") << "inf" << false << 0.0 << 0;
    QTest::newRow("hexadecimal") << "0x1A" << false << 0.0 << 0;
    // This text has 31 decimals, one more than the 30 allowed.
    QTest::newRow("more decimals than a format holds")
        << "0.0000000000000000000000000000001" << false << 0.0 << 0;
}

void XlsxExportTest::sheetNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    QFETCH(double, value);
    QFETCH(int, decimals);

    const std::optional<SheetNumber> read = ReadSheetNumber(text);
    QCOMPARE(read.has_value(), number);
    if (read) {
        QCOMPARE(read->value, value);
        QCOMPARE(read->decimals, decimals);
    }
}

namespace {

// The definition a sheet number follows, the slow way: a plain decimal of
// at most 15 significant digits and 30 decimals that printing the number it
// reads as, with its own decimals, gives back.
std::optional<SheetNumber> ReadAndPrint(const QString &text)
{
    // Only ASCII digits match, with an optional leading minus and a point followed by at least one
    // digit.
    static const QRegularExpression plain(QStringLiteral("^-?([0-9]+)(?:\\.([0-9]+))?$"));
    const QRegularExpressionMatch match = plain.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // Whole and decimal digits are joined and their leading zeros removed, so only significant
    // digits are counted while trailing zeros still are.
    QString digits = match.captured(1) + match.captured(2);
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    const int decimals = static_cast<int>(match.captured(2).size());
    if (digits.size() > 15 || decimals > 30)
        return std::nullopt;
    const double value = ParseNumber(text);
    // The round trip rejects texts such as 0815 or 00, whose printed form loses the zeros. The
    // sign check rejects -0 and -0.00, which read as zero.
    if ((text.startsWith(QLatin1Char('-')) && value == 0) || FormatFixed(value, decimals) != text)
        return std::nullopt;
    return SheetNumber{value, decimals};
}

} // namespace

void XlsxExportTest::sheetNumberAgreesWithReadingAndPrinting()
{
    // Random texts near the edges: up to 17 digits, leading zeros, a sign,
    // up to 31 decimals, now and then a stray character.
    QRandomGenerator random(20261213);
    const QString alphabet = QStringLiteral("0123456789");
    for (int n = 0; n < 200000; ++n) {
        QString text;
        if (random.bounded(8) == 0)
            text += QLatin1Char('-');
        const int whole = random.bounded(1, 18);
        // In a quarter of the cases the first two whole digits are forced to 0, which yields
        // leading zeros.
        const bool zeros = random.bounded(4) == 0;
        for (int k = 0; k < whole; ++k)
            text += zeros && k < 2 ? QLatin1Char('0') : alphabet.at(random.bounded(10));
        if (random.bounded(3) != 0) {
            text += QLatin1Char('.');
            // A quarter of the texts get 0 to 31 decimals and the rest 0 to 6. Zero decimals leave
            // a bare point, which must be refused.
            const int decimals = random.bounded(4) == 0 ? random.bounded(32) : random.bounded(7);
            for (int k = 0; k < decimals; ++k)
                text += random.bounded(3) == 0 ? QLatin1Char('0') : alphabet.at(random.bounded(10));
        }
        // One text in 50 gets an x at a random place, either end included.
        if (random.bounded(50) == 0)
            text.insert(random.bounded(text.size() + 1), QLatin1Char('x'));

        const std::optional<SheetNumber> fast = ReadSheetNumber(text);
        const std::optional<SheetNumber> slow = ReadAndPrint(text);
        QVERIFY2(fast.has_value() == slow.has_value(), qPrintable(text));
        if (fast) {
            // The same double, bit for bit: a sheet shows what the list shows.
            QVERIFY2(std::memcmp(&fast->value, &slow->value, sizeof(double)) == 0, qPrintable(text));
            QCOMPARE(fast->decimals, slow->decimals);
        }
    }
}

// Wide and full-width characters count 2 and others 1. The count is per character, not per UTF-16
// unit, so an emoji or an extension B ideograph of two units counts 2.
void XlsxExportTest::displayWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("latin") << "IMG_0001.JPG" << 12;
    QTest::newRow("chinese") << "序号" << 4;
    QTest::newRow("mixed, square metre sign") << "面积(㎡)" << 8;
    QTest::newRow("multiplication sign is narrow") << "1200×1800" << 9;
    QTest::newRow("full-width letter") << "Ａ" << 2;
    QTest::newRow("half-width katakana") << "ｱ" << 1;
    QTest::newRow("hangul") << "한" << 2;
    QTest::newRow("emoji, one character of two units") << "😀" << 2;
    QTest::newRow("extension B ideograph") << "𠀀" << 2;
}

void XlsxExportTest::displayWidth()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QCOMPARE(DisplayWidth(text), width);
}

void XlsxExportTest::columnsFitTheirTexts()
{
    // Column A's widest text is its heading 序号 (4), B's the heading
    // 面积(㎡) (8), C's the folder path /home/店/婚纱照 (15).
    const Workbook book = ExportAndRead(
        TwoScannedRows(), WidthsShowing({ColumnNumber, ColumnFolderPath, ColumnArea}), kTwoRowTotals);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    // Only the three shown columns get a width entry.
    QCOMPARE(book.columnWidths.keys(), (QList<int>{1, 2, 3}));
    const QList<std::pair<int, int>> widest{{1, 4}, {2, 8}, {3, 15}};
    for (const auto &[column, width] : widest) {
        // A stored width may exceed the widest text by up to 2, but must never be smaller than it.
        QVERIFY2(
            book.columnWidths[column] >= width && book.columnWidths[column] <= width + 2,
            qPrintable(QStringLiteral("column %1 is %2 wide").arg(column).arg(book.columnWidths[column])));
    }
}

void XlsxExportTest::storedColumnWidths()
{
    // A column is one character wider than its widest text, at most 255,
    // stored as a spreadsheet stores widths: in characters of the default
    // font's 7-pixel digit, with 5 pixels of margin, in 256ths.
    const ResultRow row = RowWith({{ColumnNumber, "12345"},
                                   {ColumnFolderName, QString(300, 'x')},
                                   {ColumnFileName, "店店店"},
                                   {ColumnWidth, ""},
                                   {ColumnQuantity, "1"}});
    const Workbook book = ExportAndRead(
        {row}, WidthsShowing({ColumnNumber, ColumnFolderName, ColumnFileName, ColumnWidth, ColumnQuantity}),
        Totals{"123456789012", "0", "0"});
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    // 12345 is wider than 序号; 300 characters are capped; 店店店 is as
    // wide as 文件名; a heading is wider than no text; the total of 12
    // digits is wider than 数量.
    QVERIFY(book.cell("D1"));
    // Worked example for column 1: 12345 is 5 wide, plus one makes 6. Then 6 × 7 + 5 = 47 pixels,
    // 47 / 7 × 256 = 1718.86, kept as 1718, and 1718 / 256 = 6.7109375. Every entry therefore ends
    // in .7109375 above its character count.
    QCOMPARE(book.columnWidths, (QMap<int, double>{{1, 6.7109375},
                                                   {2, 255.7109375},
                                                   {3, 7.7109375},
                                                   {4, DisplayWidth(book.cell("D1")->value) + 1.7109375},
                                                   {5, 13.7109375}}));
}

void XlsxExportTest::numbersIgnoreLocale()
{
    // Qt adopts the desktop's locale: a German desktop must not put
    // "0,0155" or a width of "5,7" into the sheet.
    const QByteArray saved = std::setlocale(LC_ALL, nullptr);
    // Changes the process locale used by C formatting; the test runs only where the German UTF-8
    // locale exists.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        QSKIP("de_DE.UTF-8 locale is not installed");
    const Workbook book =
        ExportAndRead(TwoScannedRows(), WidthsShowing({ColumnFolderPath, ColumnArea}), kTwoRowTotals);
    // Restored before any check, because a failing check returns from the test and would leave the
    // German locale for later tests.
    std::setlocale(LC_ALL, saved.constData());

    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    // Area comes before the folder path in the window's column order, so column A holds the area
    // and column B the path.
    QCOMPARE(book.cell("A2")->value, QStringLiteral("0.0155"));
    QVERIFY(!book.sheetXml.contains("0,0155"));
    // The path column is 15 characters wide, so its stored width must come back above 15.
    QVERIFY(book.columnWidths.value(2) > 15);
    QVERIFY(!QString::fromUtf8(book.sheetXml).contains(QRegularExpression("width=\"[0-9]+,")));
}

void XlsxExportTest::replacesExistingFile()
{
    ExportTable fixture(TwoScannedRows());
    ScopedDataHome home;
    const QString path = WriteBytes(home.file("导出内容.xlsx"), "not a workbook");
    // Gives the old file owner read/write and group read only, so the check below shows the
    // replacement keeps those bits.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));

    QCOMPARE(ErrorMessage(WriteXlsxExport(path, fixture.quote(WidthsHiding({}), kTwoRowTotals))), QString());
    // Only the replaced workbook remains, so no temporary file was left.
    QCOMPARE(FilesIn(home.path()), QStringList{"导出内容.xlsx"});
    // Owner, group and others; the user bits depend on who runs the test.
    QCOMPARE(QFile::permissions(path) & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    const Workbook book = ReadWorkbook(path);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    QCOMPARE(book.cell("A1")->value, QStringLiteral("序号"));
}

void XlsxExportTest::writeFailures_data()
{
    QTest::addColumn<QString>("name");
    // Both rows first make a folder named like the workbook; here it only sits beside the missing
    // folder.
    QTest::newRow("folder missing") << "missing/导出内容.xlsx";
    // The workbook is complete when the rename fails: nothing of it stays.
    QTest::newRow("a folder in the way") << "导出内容.xlsx";
}

void XlsxExportTest::writeFailures()
{
    QFETCH(QString, name);
    ExportTable fixture(TwoScannedRows());
    ScopedDataHome home;
    // Created for both rows, but only the second row's path points at it.
    QVERIFY(QDir(home.path()).mkdir("导出内容.xlsx"));
    const QString path = home.file(name);

    const std::optional<FileError> error =
        WriteXlsxExport(path, fixture.quote(WidthsHiding({}), kTwoRowTotals));
    QVERIFY(error.has_value());
    QVERIFY2(error->message().contains(path), qPrintable(error->message()));
    QVERIFY(!QFileInfo(path).isFile());
    // FilesIn skips folders, so an empty list means the write left no file behind in either case.
    QCOMPARE(FilesIn(home.path()), QStringList());
}

void XlsxExportTest::tooManyRowsWritesNothing()
{
    ScopedDataHome home;
    const QString path = home.file("big.xlsx");
    int reads = 0;
    SheetRows rows;
    // One row more than the limit; the cell callback counts its reads.
    rows.count = kMaxXlsxListRows + 1;
    rows.cell = [&reads](qsizetype, int) {
        ++reads;
        return QStringLiteral("1");
    };
    const std::optional<FileError> error =
        WriteXlsxExport(path, rows, WidthsShowing({ColumnNumber}), Totals{});
    QVERIFY(error.has_value());
    QVERIFY2(error->message().contains(QString::number(kMaxXlsxListRows + 1)), qPrintable(error->message()));
    // No cell was read, so the row count is checked before any writing starts.
    QCOMPARE(reads, 0);
    QCOMPARE(FilesIn(home.path()), QStringList());
}

void XlsxExportTest::fullSheet()
{
    // As many list rows as a sheet holds: the last one lands on row
    // 1,048,575 and the totals on the sheet's last row.
    ScopedDataHome home;
    const QString path = home.file("full.xlsx");
    SheetRows rows;
    // The heading is on row 1 and the totals on the last row. The callback text is row + 1, so the
    // last list row, on 1,048,575, holds 1048574.
    rows.count = kMaxXlsxListRows;
    rows.cell = [](qsizetype row, int) { return QString::number(row + 1); };
    rows.headings[ColumnNumber] = QStringLiteral("序号");
    QCOMPARE(ErrorMessage(WriteXlsxExport(path, rows, WidthsShowing({ColumnNumber}), Totals{})), QString());

    const QByteArray xml = Unzip(path, "xl/worksheets/sheet1.xml");
    // Only the tail is decoded and searched, which keeps the checks fast for a sheet of over a
    // million rows.
    const QByteArray tail = xml.right(400);
    const QString end = QString::fromUtf8(tail);
    QVERIFY2(end.contains(QRegularExpression("<c r=\"A1048575\"[^>]*><v>1048574</v></c>")), tail.constData());
    QVERIFY2(end.contains(QRegularExpression("<c r=\"A1048576\"[^>]*t=\"inlineStr\"><is><t>合计</t>")),
             tail.constData());
    // Every sheet row is present: the heading, each list row and the totals.
    QCOMPARE(xml.count("<row "), 1048576);
}

QTEST_GUILESS_MAIN(XlsxExportTest)
#include "tst_xlsx_export.moc"
