/*
 * Runs the built pixtally-cli against a temporary folder of three 300-dpi JPEG headers and checks
 * the quote files it writes: a vlf list read back by `show`, text and workbook exports, and the
 * price column. initTestCase must run first, because it makes the folder every other test scans.
 * Each test opens its own ScopedDataHome, so the Config.dat or CustomInfo.dat it writes holds for
 * that test only. Failures are told apart by exit code: 1 when a file cannot be written or read, 2
 * when `show` is called without its file.
 */
#include "support/cli_run.h"
#include "support/image_fixtures.h"
#include "support/test_support.h"
#include "support/workbook_reader.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace pixtally::test;

// pixtally-cli writing the quote's files: the same bytes as the window, the
// customer's price, and `show` reading a list back.
class QuoteCliTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void listShownAsTheScanPrintsIt_data();
    void listShownAsTheScanPrintsIt();
    void textExportNamesTheCustomerAndHidesColumns();
    void customerBringsTheirPrice_data();
    void customerBringsTheirPrice();
    void workbookWritten();
    void unwritableOutputFails_data();
    void unwritableOutputFails();
    void showRefusesWhatItCannotRead();

private:
    // Returns an empty array when the file cannot be opened, so comparing it with non-empty
    // expected output fails instead of passing.
    QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Holds both the image folder and every file the tests write; all of it goes when the test
    // object is destroyed.
    QTemporaryDir dir_;
    QString folder_;
};

void QuoteCliTest::initTestCase()
{
    folder_ = dir_.filePath("order");
    // a.jpg and b.jpg are the same picture turned, and c.jpg is square. At 300 dpi, 3000 pixels
    // are 10 inches or 25.40 cm.
    for (const auto &[name, width, height] :
         {std::tuple{"a.jpg", 3000, 2000}, std::tuple{"b.jpg", 2000, 3000},
          std::tuple{"c.jpg", 1181, 1181}}) {
        JpegFixture header;
        header.width = width;
        header.height = height;
        header.xDensity = header.yDensity = 300;
        MakeJpeg(folder_ + "/" + name, header);
    }
}

void QuoteCliTest::listShownAsTheScanPrintsIt_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("plain") << QStringList{};
    QTest::newRow("merged, inches, priced")
        << QStringList{"--merge", "size", "--unit", "inch", "--price", "33"};
}

void QuoteCliTest::listShownAsTheScanPrintsIt()
{
    QFETCH(QStringList, options);
    ScopedDataHome home;
    const QString list = dir_.filePath("round.vlf");
    // Both data rows write to this one path, so the old list is removed first and `show` can only
    // read what this run wrote.
    QFile::remove(list);
    const Run saved =
        RunCli(QStringList{"scan"} + options + QStringList{"--format", "vlf", "--output", list, folder_});
    QCOMPARE(saved.exitCode, 0);
    QCOMPARE(saved.out, QByteArray());
    // The same options without a file print the tab-separated table that `show` must reproduce
    // exactly.
    const Run tsv = RunCli(QStringList{"scan"} + options + QStringList{folder_});
    QCOMPARE(tsv.exitCode, 0);
    // The list does not keep the unit: show names columns 3 and 4 after
    // Config.dat, so the inch run is compared with an inch Config.dat.
    if (options.contains("inch"))
        WriteBytes(home.file("Config.dat"), "[Setting]\r\ndw=\xD3\xA2\xB4\xE7(inch)\r\n");
    const Run shown = RunCli({"show", list});
    QCOMPARE(shown.exitCode, 0);
    QCOMPARE(QString::fromUtf8(shown.out).split('\n'), QString::fromUtf8(tsv.out).split('\n'));
}

void QuoteCliTest::textExportNamesTheCustomerAndHidesColumns()
{
    ScopedDataHome home;
    // 文件路径 hidden in the settings.
    WriteBytes(home.file("Config.dat"), "[Setting]\r\nblFilePath=0\r\n");
    const Run run = RunCli({"scan", "--format", "txt", "--customer", "A-Photo", folder_});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.startsWith(QByteArray("\xbf\xcd\xbb\xa7\xc3\xfb\xb3\xc6\xa3\xba"
                                          "A-Photo\r\n\r\n")));
    // With blFilePath=0 the folder path must appear nowhere in the text.
    QVERIFY(!run.out.contains(folder_.toUtf8()));
    // The text export pads its cells with spaces, so a.jpg is followed by spaces rather than a
    // tab.
    QVERIFY(run.out.contains("a.jpg   "));
    // The same bytes go to a file with --output, nothing appended to its name.
    const QString path = dir_.filePath("quote");
    QCOMPARE(RunCli({"scan", "--format", "txt", "--customer", "A-Photo", "--output", path, folder_}).exitCode,
             0);
    QCOMPARE(read(path), run.out);
}

void QuoteCliTest::customerBringsTheirPrice_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("price");
    QTest::newRow("known customer") << QStringList{"--customer", "B"} << "12";
    QTest::newRow("first of two with the name") << QStringList{"--customer", "A"} << "30.00";
    QTest::newRow("given price wins") << QStringList{"--customer", "B", "--price", "7"} << "7";
    QTest::newRow("unknown customer keeps the start price") << QStringList{"--customer", "Z"} << "50.00";
}

void QuoteCliTest::customerBringsTheirPrice()
{
    QFETCH(QStringList, options);
    QFETCH(QString, price);
    ScopedDataHome home;
    // Names and prices take alternate lines, and A appears twice: first with 30.00, later with 99.
    WriteBytes(home.file("CustomInfo.dat"), "A\r\n30.00\r\nB\r\n12\r\nA\r\n99\r\n");
    const Run run = RunCli(QStringList{"scan"} + options + QStringList{folder_});
    QCOMPARE(run.exitCode, 0);
    const QList<QByteArray> lines = run.out.split('\n');
    QVERIFY(lines.size() > 2);
    QCOMPARE(QString::fromUtf8(lines[1].split('\t').value(10)), price);
}

void QuoteCliTest::workbookWritten()
{
    if (QStandardPaths::findExecutable("unzip").isEmpty())
        QSKIP("unzip (scripts/setup) reads the workbook back");
    ScopedDataHome home;
    const QString path = dir_.filePath("quote.xlsx");
    QCOMPARE(RunCli({"scan", "--format", "xlsx", "--output", path, folder_}).exitCode, 0);
    const QByteArray sheet = Unzip(path, "xl/worksheets/sheet1.xml");
    // The sheet must end at row 5 for the three images of the folder.
    QVERIFY(sheet.contains("<row r=\"5\""));
    QVERIFY(!sheet.contains("<row r=\"6\""));
}

void QuoteCliTest::unwritableOutputFails_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("txt") << "txt";
    QTest::newRow("vlf") << "vlf";
    QTest::newRow("xlsx") << "xlsx";
}

void QuoteCliTest::unwritableOutputFails()
{
    QFETCH(QString, format);
    ScopedDataHome home;
    // The parent folder does not exist, so every format fails to open its file, and the message
    // must name that folder.
    const QString path = dir_.filePath("no-such-folder/quote");
    const Run run = RunCli({"scan", "--format", format, "--output", path, folder_});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(dir_.filePath("no-such-folder").toUtf8()), run.err.constData());
}

void QuoteCliTest::showRefusesWhatItCannotRead()
{
    ScopedDataHome home;
    const Run missing = RunCli({"show", dir_.filePath("missing.vlf")});
    QCOMPARE(missing.exitCode, 1);
    QVERIFY(!missing.err.isEmpty());
    // A missing file argument is a usage error (2), not the read failure (1) above.
    QCOMPARE(RunCli({"show"}).exitCode, 2);
}

QTEST_GUILESS_MAIN(QuoteCliTest)
#include "tst_quote_cli.moc"
