/*
 * Tests text, printed-page and workbook copies of a one-row quote in each window language. Each
 * case fetches a language and holds it through a scope object for the rest of the case. It then
 * builds the same fixture showing only the number and area columns and compares the output with
 * expected strings. The text copy is also checked as raw bytes, so a change of language cannot
 * change the encoding unseen.
 */
#include "common/text_file.h"
#include "export_fixture.h"
#include "output/quote_pages.h"
#include "output/text_export.h"
#include "output/xlsx_export.h"
#include "support/metatypes.h"
#include "support/ui_language_scope.h"
#include "support/workbook_reader.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QtTest>

using namespace pixtally;
using namespace pixtally::test;

// The copies of a quote speak the window's language — headings, labels,
// unit words, the currency — while every number, cell and the encoding stay
// as they are. Each case switches the language itself; the English ones run
// first, so the Chinese ones also prove that English leaves nothing behind.
class ExportLanguageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each _data slot supplies rows for the slot of the same name, and QtTest runs that test once
    // per row in the order the rows were added.
    void textExport_data();
    void textExport();
    void printedPage_data();
    void printedPage();
    void workbook_data();
    void workbook();
};

void ExportLanguageTest::textExport_data()
{
    QTest::addColumn<UiLanguage>("language");
    QTest::addColumn<Totals>("totals");
    QTest::addColumn<QString>("text");

    // The one list row that every case expects after the headings; it holds no words, so it is the
    // same in both languages.
    const QString rowLines = QStringLiteral("1   0.0155   \r\n");
    QTest::newRow("English, one file")
        << UiLanguage::English << Totals{"1", "0.0155", "0.77"}
        << "Customer: 王记\r\n\r\nScan results:\r\n\r\n"
           "1 file scanned, total area 0.0155 square metres, total amount 0.77 yuan\r\n\r\n"
           "No.    Area (m²)    \r\n\r\n" +
               rowLines;
    // Only the count differs from the case before, and 2 turns "file" into "files" while area and
    // amount stay as they are.
    QTest::newRow("English, two files")
        << UiLanguage::English << Totals{"2", "0.0155", "0.77"}
        << "Customer: 王记\r\n\r\nScan results:\r\n\r\n"
           "2 files scanned, total area 0.0155 square metres, total amount 0.77 yuan\r\n\r\n"
           "No.    Area (m²)    \r\n\r\n" +
               rowLines;
    QTest::newRow("Chinese after English")
        << UiLanguage::Chinese << Totals{"1", "0.0155", "0.77"}
        << "客户名称：王记\r\n\r\n扫描结果：\r\n\r\n共扫描1个文件，总面积0.0155平方米，总金额0.77元\r\n\r\n"
           "序号    面积(㎡)    \r\n\r\n" +
               rowLines;
}

void ExportLanguageTest::textExport()
{
    QFETCH(UiLanguage, language);
    QFETCH(Totals, totals);
    QFETCH(QString, text);
    // Holds the language for the rest of the case; the check stops a case that would otherwise
    // compare untranslated text.
    const ScopedUiLanguage speaking(language);
    QVERIFY(speaking.loaded());

    // Only the first of the two scanned rows, so the list holds one file.
    ExportTable fixture({TwoScannedRows()[0]});
    const QByteArray bytes = BuildTextExport(
        fixture.quote(WidthsShowing({ColumnNumber, ColumnArea}), totals, QStringLiteral("王记")));
    // The export is decoded from GB18030 before the comparison, so the text is matched as Unicode,
    // and the raw bytes are checked on the next line.
    QCOMPARE(DecodeGb18030(bytes), text);
    // Still GB18030: the customer's Chinese name as its two-byte codes.
    QVERIFY(bytes.contains("\xCD\xF5\xBC\xC7"));
}

void ExportLanguageTest::printedPage_data()
{
    QTest::addColumn<UiLanguage>("language");
    QTest::addColumn<QStringList>("texts"); // customer line, heading, totals, note, times line
    QTest::newRow("English") << UiLanguage::English
                             << QStringList{"Customer: 王记", "Area (m²)", "Total:", "Note: urgent",
                                            "Scanned: 2026-03-04 05:06:07  Printed: 2026-03-04 05:06:07"};
    QTest::newRow("Chinese after English")
        << UiLanguage::Chinese
        << QStringList{"客户名称：王记", "面积(㎡)", "合计:", "备注:urgent",
                       "扫描：2026-03-04 05:06:07  打印：2026-03-04 05:06:07"};
}

void ExportLanguageTest::printedPage()
{
    QFETCH(UiLanguage, language);
    QFETCH(QStringList, texts);
    const ScopedUiLanguage speaking(language);
    QVERIFY(speaking.loaded());

    ExportTable fixture({TwoScannedRows()[0]});
    const Quote quote =
        fixture.quote(WidthsShowing({ColumnNumber, ColumnArea}), Totals{"1", "0.0155", "0.77"},
                      QStringLiteral("王记"), QStringLiteral("urgent"));
    const PrintJob job = BuildPrintJob(quote);
    const PrintTable &table = job.table();
    // The list row, the totals, the note, then the footer's lines.
    QVERIFY(table.rowCount() >= 3);
    const QDateTime moment(QDate(2026, 3, 4), QTime(5, 6, 7));
    // Row 1 is the totals and row 2 is the note, so their first cells are the totals label and the
    // note label. TimesLine gets a fixed moment, so its line does not depend on the clock.
    QCOMPARE((QStringList{job.customerLine(), table.column(1).heading, table.firstCell(1), table.firstCell(2),
                          PrintJob::TimesLine(moment)}),
             texts);
    // The area in the totals row keeps its digits in every language.
    QCOMPARE(table.cell(1, 1), QStringLiteral("0.0155"));
}

void ExportLanguageTest::workbook_data()
{
    QTest::addColumn<UiLanguage>("language");
    QTest::addColumn<QStringList>("cells");
    // Each entry names a cell, its kind, any number format in brackets, its value, and bold where
    // set; only the text cells A1, B1 and A3 differ between the two languages.
    QTest::newRow("English") << UiLanguage::English << QStringList{"A1 s No. bold", "B1 s Area (m²) bold",
                                                                   "A2 n[0] 1",     "B2 n[0.0000] 0.0155",
                                                                   "A3 s Total",    "B3 n[0.0000] 0.0155"};
    QTest::newRow("Chinese after English")
        << UiLanguage::Chinese
        << QStringList{"A1 s 序号 bold",      "B1 s 面积(㎡) bold", "A2 n[0] 1",
                       "B2 n[0.0000] 0.0155", "A3 s 合计",          "B3 n[0.0000] 0.0155"};
}

void ExportLanguageTest::workbook()
{
    QFETCH(UiLanguage, language);
    QFETCH(QStringList, cells);
    const ScopedUiLanguage speaking(language);
    QVERIFY(speaking.loaded());

    ExportTable fixture({TwoScannedRows()[0]});
    const Quote quote = fixture.quote(WidthsShowing({ColumnNumber, ColumnArea}),
                                      Totals{"1", "0.0155", "0.77"}, QStringLiteral("王记"));
    // The temporary directory is removed when the case ends, and the workbook goes with it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quote.xlsx"));
    QCOMPARE(WriteXlsxExport(path, quote), std::nullopt);
    const Workbook book = ReadWorkbook(path);
    // The reader's error text becomes the failure message, so a workbook that cannot be read shows
    // why.
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    QCOMPARE(book.describe(), cells);
}

QTEST_GUILESS_MAIN(ExportLanguageTest)
#include "tst_export_language.moc"
