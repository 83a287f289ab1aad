/*
 * Checks the plain-text export: BuildTextExport turns a quote taken from an ExportTable fixture
 * into bytes, and WriteTextExport puts those same bytes into a file. The data-driven build test
 * decodes the bytes as GB18030 and compares them with the expected text, covering hidden columns,
 * empty cells, percent signs and an empty list. The other tests check the raw label bytes, the
 * replacement of an existing file and a write into a missing folder.
 */
#include "common/text_file.h"
#include "export_fixture.h"
#include "output/text_export.h"
#include "support/metatypes.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace pixtally;
using namespace pixtally::test;

namespace {

using Rows = QList<ResultRow>;

// Second block of every export, after the customer line and its blank line.
const QString kHead = QStringLiteral("扫描结果：\r\n\r\n");

} // namespace

class TextExportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void build_data();
    void build();
    void beginsWithLabelBytes();
    void writeReplacesFile();
    void writeIntoMissingFolder();
};

// In the expected texts each heading is followed by four spaces and each cell by three. A blank
// line separates the headings from the cells, and the totals line comes before the headings.
void TextExportTest::build_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<ColumnWidths>("widths");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<Totals>("totals");
    QTest::addColumn<QString>("text");

    QTest::newRow("one row, only the number shown")
        << Rows{TwoScannedRows()[0]} << WidthsShowing({ColumnNumber}) << "" << Totals{"1", "0.0155", "0.77"}
        << "客户名称：\r\n\r\n" + kHead +
               "共扫描1个文件，总面积0.0155平方米，总金额0.77元\r\n\r\n"
               "序号    \r\n\r\n"
               "1   \r\n";

    // Hidden columns in the middle leave no trace, the centimetre columns
    // never appear, empty cells keep their three spaces.
    QTest::newRow("hidden columns, empty cells")
        << Rows{TwoScannedRows()[0], RowWith({{0, "2"}, {5, "1"}})}
        << WidthsHiding({ColumnFolderName, ColumnWidth, ColumnHeight, ColumnPixelSize, ColumnResolution,
                         ColumnColorDepth, ColumnFolderPath})
        << "A-Photo" << Totals{"2", "0.0155", "0.77"}
        << "客户名称：A-Photo\r\n\r\n" + kHead +
               "共扫描2个文件，总面积0.0155平方米，总金额0.77元\r\n\r\n"
               "序号    文件名    数量    面积(㎡)    单价(元/㎡)    金额    \r\n\r\n"
               "1   IMG_0001.JPG   1   0.0155   50.00   0.77   \r\n"
               "2      1            \r\n";

    QTest::newRow("every column of the window")
        << Rows{TwoScannedRows()[1]} << WidthsHiding({}) << "王记 婚纱" << Totals{"3", "0.1548", "7.74"}
        << "客户名称：王记 婚纱\r\n\r\n" + kHead +
               "共扫描3个文件，总面积0.1548平方米，总金额7.74元\r\n\r\n"
               "序号    文件夹名    文件名    宽(cm)    高(cm)    数量    像素尺寸    分辨率    色深    "
               "面积(㎡)    单价(元/㎡)    文件路径    金额    \r\n\r\n"
               "2   婚纱照   0815.png   20.32   25.40   3   2400×3000   300   32   0.1548   50.00   "
               "/home/店/婚纱照   7.74   \r\n";

    // Texts are copied, never read as patterns.
    QTest::newRow("texts with percent signs")
        << Rows{RowWith({{0, "%1"}})} << WidthsShowing({ColumnNumber}) << "%s %1" << Totals{"%2", "%s", "%%"}
        << "客户名称：%s %1\r\n\r\n" + kHead +
               "共扫描%2个文件，总面积%s平方米，总金额%%元\r\n\r\n序号    \r\n\r\n%1   \r\n";

    // With no rows the output ends right after the blank line under the headings.
    QTest::newRow("no rows") << Rows{} << WidthsShowing({ColumnNumber, ColumnAmount}) << ""
                             << Totals{"0", "0", "0"}
                             << "客户名称：\r\n\r\n" + kHead +
                                    "共扫描0个文件，总面积0平方米，总金额0元\r\n\r\n序号    金额    \r\n\r\n";
}

void TextExportTest::build()
{
    QFETCH(Rows, rows);
    QFETCH(ColumnWidths, widths);
    QFETCH(QString, customer);
    QFETCH(Totals, totals);
    QFETCH(QString, text);

    ExportTable fixture(rows);
    // The bytes are decoded before comparing, so the expected texts can be written as ordinary
    // strings.
    const QByteArray bytes = BuildTextExport(fixture.quote(widths, totals, customer));
    QCOMPARE(DecodeGb18030(bytes), text);
    // Counting LF against CR LF fails the test if a bare line feed appears anywhere in the bytes.
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
}

void TextExportTest::beginsWithLabelBytes()
{
    // "客户名称：" in GBK, then directly the customer text or the line end.
    ExportTable fixture(TwoScannedRows());
    // Compared as raw bytes, so the encoding itself is checked and not only what a decoder makes
    // of it.
    const QByteArray label("\xBF\xCD\xBB\xA7\xC3\xFB\xB3\xC6\xA3\xBA");
    // With an empty customer the label is followed straight by the line end, with nothing in
    // between.
    QVERIFY(BuildTextExport(fixture.quote(WidthsHiding({}), Totals{}, "")).startsWith(label + "\r\n\r\n"));
    QVERIFY(BuildTextExport(fixture.quote(WidthsHiding({}), Totals{}, "A")).startsWith(label + "A\r\n\r\n"));
}

void TextExportTest::writeReplacesFile()
{
    ExportTable fixture(TwoScannedRows());
    ScopedDataHome home;
    // The old file of 5000 bytes is longer than the export, so any leftover tail from writing over
    // it in place would show in the byte comparison below.
    const QString path = WriteBytes(home.file("导出内容.txt"), QByteArray(5000, 'x'));
    QCOMPARE(ErrorMessage(WriteTextExport(path, fixture.quote(WidthsHiding({}), Totals{}, "A"))), QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), BuildTextExport(fixture.quote(WidthsHiding({}), Totals{}, "A")));
    // A single entry shows that no temporary or backup file was left beside the export.
    QCOMPARE(QDir(home.path()).entryList(QDir::Files), QStringList{"导出内容.txt"});
}

void TextExportTest::writeIntoMissingFolder()
{
    ExportTable fixture(TwoScannedRows());
    ScopedDataHome home;
    const QString path = home.file("missing/导出内容.txt");
    const std::optional<FileError> error =
        WriteTextExport(path, fixture.quote(WidthsHiding({}), Totals{}, ""));
    // The write must report failure instead of creating the folder, and the message must name the
    // full path.
    QVERIFY(error.has_value());
    QVERIFY2(error->message().contains(path), qPrintable(error->message()));
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(TextExportTest)
#include "tst_text_export.moc"
