/*
 * Runs the built scan command on fixture folders and compares its standard output and standard
 * error byte for byte with text built here. Headings, RowLine and TotalsLine assemble the expected
 * tab-separated lines: a Shot holds the cells of an image that never change, and the caller passes
 * the width, height, quantity, area, price and amount that vary with the options. initTestCase
 * builds order1, which has five measurable pictures, one of them in a sub-folder, and a damaged
 * folder with one good image among files that cannot be measured. Each test opens its own
 * ScopedDataHome, and table also checks that Config.dat is left as it was.
 */
#include "support/cli_run.h"
#include "support/image_fixtures.h"
#include "support/native_names.h"
#include "support/test_support.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace pixtally::test;

namespace {

// Cells are not escaped, so a cell must not contain a tab or a line break.
QByteArray Line(const QStringList &cells)
{
    return cells.join(QLatin1Char('\t')).toUtf8() + '\n';
}

// Fifteen columns. The unit appears only in the two size headings, while the last two columns hold
// centimetres whatever the unit.
QByteArray Headings(const QString &unit)
{
    return Line({"序号", "文件夹名", "文件名", "宽(" + unit + ")", "高(" + unit + ")", "数量", "像素尺寸",
                 "分辨率", "色深", "面积(㎡)", "单价(元/㎡)", "文件路径", "金额", "width", "height"});
}

// The count is of files, not rows: a merged table still reports 5.
QByteArray TotalsLine(const QString &files, const QString &area, const QString &amount)
{
    return Line({"合计", files, area, amount});
}

// What stays the same of one image's row whatever the options.
struct Shot
{
    QString folderName;
    QString fileName; // as printed
    // Width and height in pixels, joined by the multiplication sign.
    QString pixels;
    QString folderPath;
    // Centimetres at 300 dpi with two decimals: 3000 px is 10 in or 25.40 cm, and 2000 px is 6.667
    // in or 16.93 cm.
    QString widthCm;
    QString heightCm;
};

// The resolution cell is fixed at 300 because every fixture is written at 300 dots per inch, and
// all rows here share the same depth cell.
QByteArray RowLine(int number, const Shot &shot, const QString &width, const QString &height,
                   const QString &quantity, const QString &area, const QString &price, const QString &amount)
{
    return Line({QString::number(number), shot.folderName, shot.fileName, width, height, quantity,
                 shot.pixels, "300", "24位", area, price, shot.folderPath, amount, shot.widthCm,
                 shot.heightCm});
}

// Config.dat as older versions of the program wrote it: GBK, CR LF. "米(m)"
// is C3 D7 28 6D 29.
const QByteArray kMetreConfig = "[Setting]\r\n"
                                "dw=\xC3\xD7(m)\r\n"
                                "mj=2\r\n"
                                "je=1\r\n"
                                "imenucheck2=1\r\n";

} // namespace

class ScanCliTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void table_data();
    void table();
    void namesThatAreNotUtf8();
    void badOptions_data();
    void badOptions();
    void help_data();
    void help();

private:
    QTemporaryDir dir_;
    QString folder_;
    QString damaged_; // one good picture among damaged ones and other files
};

void ScanCliTest::initTestCase()
{
    // Fails at once with a clear message when the tool to run is not named.
    QVERIFY2(!qEnvironmentVariable("PIXTALLY_CLI").isEmpty(), "PIXTALLY_CLI names the built tool");
    QVERIFY(dir_.isValid());
    folder_ = dir_.filePath("order1");
    const auto jpeg = [](const QString &path, int width, int height) {
        JpegFixture header;
        header.width = width;
        header.height = height;
        header.xDensity = header.yDensity = 300;
        MakeJpeg(path, header);
    };
    jpeg(folder_ + "/a.jpg", 3000, 2000);
    jpeg(folder_ + "/b.jpg", 2000, 3000); // a.jpg turned: the same print size
    // 1181 px at 300 dpi is 3.937 in, which prints as 10.00 cm and 3.94 inches.
    jpeg(folder_ + "/d.jpg", 1181, 1181);
    jpeg(folder_ + "/sub/c.jpg", 3000, 2000);
    // A tab and a line break in the name would split the tab-separated row if they were printed
    // unchanged.
    jpeg(folder_ + "/tab\tand\nbreak.jpg", 600, 600);
    // A text file is not an image, so it is neither a row nor reported as unmeasured.
    WriteBytes(folder_ + "/notes.txt", "50元/㎡\r\n");

    damaged_ = dir_.filePath("damaged");
    jpeg(damaged_ + "/good.jpg", 3000, 2000);
    const QByteArray junk("\x00\x01 no header \xFF");
    // The first 40 bytes of a JPEG, cut off before its size can be read.
    WriteBytes(damaged_ + "/broken.jpg", JpegBytes(JpegFixture()).left(40));
    WriteBytes(damaged_ + "/empty.png", QByteArray());
    WriteBytes(damaged_ + "/phone.HEIC", junk);
    WriteBytes(damaged_ + "/sub/scan.tif", junk);
    // These last four files have no image extension, so table_data expects them neither as rows
    // nor among the unmeasured files.
    WriteBytes(damaged_ + "/readme.txt", "read me");
    WriteBytes(damaged_ + "/Thumbs.db", junk);
    WriteBytes(damaged_ + "/good.jpg.xmp", "<x:xmpmeta/>");
    WriteBytes(damaged_ + "/IMG_0001", junk);
}

void ScanCliTest::table_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("config"); // Config.dat, none when empty
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    const QString sub = folder_ + "/sub";
    const Shot a{"order1", "a.jpg", "3000×2000", folder_, "25.40", "16.93"};
    const Shot b{"order1", "b.jpg", "2000×3000", folder_, "16.93", "25.40"};
    const Shot d{"order1", "d.jpg", "1181×1181", folder_, "10.00", "10.00"};
    const Shot c{"order1/sub", "c.jpg", "3000×2000", sub, "25.40", "16.93"};
    // Tab and line break in the name come out as spaces.
    const Shot t{"order1", "tab and break.jpg", "600×600", folder_, "5.08", "5.08"};
    // The price printed when neither an option nor Config.dat gives one.
    const QString p = "50.00";

    // a.jpg: 0.254 m × 0.16933 m = 0.043002 m², which prints as 0.0430; × 50 = 2.15. Totals add
    // the printed cells: 3 × 0.0430 + 0.0100 + 0.0026 = 0.1416, and 3 × 2.15 + 0.50 + 0.13 = 7.08.
    const QByteArray centimetres =
        Headings("cm") + RowLine(1, a, "25.40", "16.93", "1", "0.0430", p, "2.15") +
        RowLine(2, b, "16.93", "25.40", "1", "0.0430", p, "2.15") +
        RowLine(3, d, "10.00", "10.00", "1", "0.0100", p, "0.50") +
        RowLine(4, c, "25.40", "16.93", "1", "0.0430", p, "2.15") +
        RowLine(5, t, "5.08", "5.08", "1", "0.0026", p, "0.13") + TotalsLine("5", "0.1416", "7.08");

    // -r is what brings sub/c.jpg into the table.
    QTest::newRow("defaults") << QStringList{"scan", "-r", folder_} << QByteArray() << centimetres
                              << QByteArray();
    // Without -r, c.jpg is gone and the tab-named file is numbered 4; the totals are 2 × 0.0430 +
    // 0.0100 + 0.0026 = 0.0986.
    QTest::newRow("without sub-folders")
        << QStringList{"scan", folder_} << QByteArray()
        << Headings("cm") + RowLine(1, a, "25.40", "16.93", "1", "0.0430", p, "2.15") +
               RowLine(2, b, "16.93", "25.40", "1", "0.0430", p, "2.15") +
               RowLine(3, d, "10.00", "10.00", "1", "0.0100", p, "0.50") +
               RowLine(4, t, "5.08", "5.08", "1", "0.0026", p, "0.13") + TotalsLine("4", "0.0986", "4.93")
        << QByteArray();
    // The area is taken from the rounded metre cells: 0.25 × 0.17 = 0.0425. The total amount is
    // the sum of the row amounts, 3 × 2.12 + 0.50 + 0.13 = 6.99, not 0.1400 × 50.
    QTest::newRow("--unit m") << QStringList{"scan", "--recursive", "--unit", "m", folder_} << QByteArray()
                              << Headings("m") + RowLine(1, a, "0.25", "0.17", "1", "0.0425", p, "2.12") +
                                     RowLine(2, b, "0.17", "0.25", "1", "0.0425", p, "2.12") +
                                     RowLine(3, d, "0.10", "0.10", "1", "0.0100", p, "0.50") +
                                     RowLine(4, c, "0.25", "0.17", "1", "0.0425", p, "2.12") +
                                     RowLine(5, t, "0.05", "0.05", "1", "0.0025", p, "0.13") +
                                     TotalsLine("5", "0.1400", "6.99")
                              << QByteArray();
    // Inch areas come from the centimetre cells, so they match centimetres.
    QTest::newRow("--unit inch") << QStringList{"scan", "-r", "--unit", "inch", folder_} << QByteArray()
                                 << Headings("inch") +
                                        RowLine(1, a, "10.00", "6.67", "1", "0.0430", p, "2.15") +
                                        RowLine(2, b, "6.67", "10.00", "1", "0.0430", p, "2.15") +
                                        RowLine(3, d, "3.94", "3.94", "1", "0.0100", p, "0.50") +
                                        RowLine(4, c, "10.00", "6.67", "1", "0.0430", p, "2.15") +
                                        RowLine(5, t, "2.00", "2.00", "1", "0.0026", p, "0.13") +
                                        TotalsLine("5", "0.1416", "7.08")
                                 << QByteArray();
    // a, b and c have one print size, so they become one row of quantity 3, area 3 × 0.0430 and
    // the cells of a.jpg; the total still counts 5 files.
    QTest::newRow("--merge size") << QStringList{"scan", "-r", "--merge", "size", folder_} << QByteArray()
                                  << Headings("cm") +
                                         RowLine(1, a, "25.40", "16.93", "3", "0.1290", p, "6.45") +
                                         RowLine(2, d, "10.00", "10.00", "1", "0.0100", p, "0.50") +
                                         RowLine(3, t, "5.08", "5.08", "1", "0.0026", p, "0.13") +
                                         TotalsLine("5", "0.1416", "7.08")
                                  << QByteArray();
    // Only a and b share a folder; c in sub stays its own row, after d, in the order of the
    // unmerged table.
    QTest::newRow("--merge folder") << QStringList{"scan", "-r", "--merge", "folder", folder_} << QByteArray()
                                    << Headings("cm") +
                                           RowLine(1, a, "25.40", "16.93", "2", "0.0860", p, "4.30") +
                                           RowLine(2, d, "10.00", "10.00", "1", "0.0100", p, "0.50") +
                                           RowLine(3, c, "25.40", "16.93", "1", "0.0430", p, "2.15") +
                                           RowLine(4, t, "5.08", "5.08", "1", "0.0026", p, "0.13") +
                                           TotalsLine("5", "0.1416", "7.08")
                                    << QByteArray();
    // A row's amount uses the unrounded area: the tab-named file gives 0.002581 × 36.8 = 0.095,
    // which prints as 0.09, while 0.0026 × 36.8 would give 0.10. The total, 5.20, is the sum of
    // the rows, not 0.1416 × 36.8 = 5.21.
    QTest::newRow("--price") << QStringList{"scan", "-r", "--price", "36.8", folder_} << QByteArray()
                             << Headings("cm") +
                                    RowLine(1, a, "25.40", "16.93", "1", "0.0430", "36.8", "1.58") +
                                    RowLine(2, b, "16.93", "25.40", "1", "0.0430", "36.8", "1.58") +
                                    RowLine(3, d, "10.00", "10.00", "1", "0.0100", "36.8", "0.37") +
                                    RowLine(4, c, "25.40", "16.93", "1", "0.0430", "36.8", "1.58") +
                                    RowLine(5, t, "5.08", "5.08", "1", "0.0026", "36.8", "0.09") +
                                    TotalsLine("5", "0.1416", "5.20")
                             << QByteArray();
    // The price is kept as typed and priced by its leading number.
    QTest::newRow("--price with a currency")
        << QStringList{"scan", "-r", "--price", "12元", folder_} << QByteArray()
        << Headings("cm") + RowLine(1, a, "25.40", "16.93", "1", "0.0430", "12元", "0.52") +
               RowLine(2, b, "16.93", "25.40", "1", "0.0430", "12元", "0.52") +
               RowLine(3, d, "10.00", "10.00", "1", "0.0100", "12元", "0.12") +
               RowLine(4, c, "25.40", "16.93", "1", "0.0430", "12元", "0.52") +
               RowLine(5, t, "5.08", "5.08", "1", "0.0026", "12元", "0.03") +
               TotalsLine("5", "0.1416", "1.71")
        << QByteArray();
    // With no amount decimals the rows round to 2, 2, 0, 2 and 0, so the total is 6 and not
    // 0.141587 × 50 = 7.
    QTest::newRow("decimals") << QStringList{"scan", "-r",   "--area-decimals", "6", "--amount-decimals",
                                             "0",    folder_}
                              << QByteArray()
                              << Headings("cm") + RowLine(1, a, "25.40", "16.93", "1", "0.043002", p, "2") +
                                     RowLine(2, b, "16.93", "25.40", "1", "0.043002", p, "2") +
                                     RowLine(3, d, "10.00", "10.00", "1", "0.010000", p, "0") +
                                     RowLine(4, c, "25.40", "16.93", "1", "0.043002", p, "2") +
                                     RowLine(5, t, "5.08", "5.08", "1", "0.002581", p, "0") +
                                     TotalsLine("5", "0.141587", "6")
                              << QByteArray();
    // The expected table shows what these settings give: metres, two area decimals, one amount
    // decimal, and a and b merged while c stays apart.
    QTest::newRow("settings from Config.dat")
        << QStringList{"scan", "-r", folder_} << kMetreConfig
        << Headings("m") + RowLine(1, a, "0.25", "0.17", "2", "0.08", p, "4.0") +
               RowLine(2, d, "0.10", "0.10", "1", "0.01", p, "0.5") +
               RowLine(3, c, "0.25", "0.17", "1", "0.04", p, "2.1") +
               RowLine(4, t, "0.05", "0.05", "1", "0.00", p, "0.1") + TotalsLine("5", "0.13", "6.7")
        << QByteArray();
    // Unit and merge come from the options, while the decimals still come from Config.dat. The
    // amount uses the unrounded area, 0.043002 × 50 = 2.15, which prints as 2.2 (0.04 × 50 would
    // give 2.0), and the total, 7.2, adds the printed amounts.
    QTest::newRow("options over Config.dat")
        << QStringList{"scan", "-r", "--unit", "cm", "--merge", "off", folder_} << kMetreConfig
        << Headings("cm") + RowLine(1, a, "25.40", "16.93", "1", "0.04", p, "2.2") +
               RowLine(2, b, "16.93", "25.40", "1", "0.04", p, "2.2") +
               RowLine(3, d, "10.00", "10.00", "1", "0.01", p, "0.5") +
               RowLine(4, c, "25.40", "16.93", "1", "0.04", p, "2.2") +
               RowLine(5, t, "5.08", "5.08", "1", "0.00", p, "0.1") + TotalsLine("5", "0.13", "7.2")
        << QByteArray();
    // Every fixture is at 300 pixels per inch, so all five rows fall below 301. The count goes to
    // standard error and the table is unchanged.
    QTest::newRow("--alert-below") << QStringList{"scan", "-r", "--alert-below", "301", folder_}
                                   << QByteArray() << centimetres
                                   << QByteArray("5 rows below 301 pixels per inch\n");
    // A folder that does not exist is not an error: exit 0, headings and zero totals, nothing on
    // standard error.
    QTest::newRow("missing folder") << QStringList{"scan", "-r", dir_.filePath("missing")} << QByteArray()
                                    << Headings("cm") + TotalsLine("0", "0.0000", "0.00") << QByteArray();

    // Files named as images that could not be measured are listed after the
    // output, in the order of the walk; the totals count the good one only.
    const Shot good{"damaged", "good.jpg", "3000×2000", damaged_, "25.40", "16.93"};
    const QByteArray goodTable = Headings("cm") +
                                 RowLine(1, good, "25.40", "16.93", "1", "0.0430", p, "2.15") +
                                 TotalsLine("1", "0.0430", "2.15");
    // Builds the expected report: the count in parentheses, then one path per line.
    const auto unmeasured = [](const QStringList &paths) {
        return QStringLiteral(
                   "pixtally-cli scan: image and document files that could not be measured (%1):\n%2\n")
            .arg(paths.size())
            .arg(paths.join(QLatin1Char('\n')))
            .toUtf8();
    };
    // broken.jpg, empty.png, phone.HEIC and, with -r, sub/scan.tif are reported; the files without
    // an image extension are not.
    QTest::newRow("unmeasured images") << QStringList{"scan", "-r", damaged_} << QByteArray() << goodTable
                                       << unmeasured({damaged_ + "/broken.jpg", damaged_ + "/empty.png",
                                                      damaged_ + "/phone.HEIC", damaged_ + "/sub/scan.tif"});
    // Without -r, scan.tif is not reached. good.jpg, at 300 pixels per inch, is counted below 600,
    // and the alert line comes before the list.
    QTest::newRow("unmeasured images after the alert count")
        << QStringList{"scan", "--alert-below", "600", damaged_} << QByteArray()
        << Headings("cm") + RowLine(1, good, "25.40", "16.93", "1", "0.0430", p, "2.15") +
               TotalsLine("1", "0.0430", "2.15")
        << "1 rows below 600 pixels per inch\n" +
               unmeasured({damaged_ + "/broken.jpg", damaged_ + "/empty.png", damaged_ + "/phone.HEIC"});
}

void ScanCliTest::table()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, config);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    // A fresh settings home for each row, so one row's Config.dat never reaches another.
    ScopedDataHome home;
    const QString configPath = home.file("Config.dat");
    // A row without a config must see no Config.dat at all, which the check below relies on.
    if (!config.isEmpty())
        WriteBytes(configPath, config);

    const Run run = RunCli(arguments);
    QCOMPARE(run.exitCode, 0);
    // Line by line, so a difference names its line; the last element is
    // empty when the output ends with a line break.
    QCOMPARE(QString::fromUtf8(run.out).split(QLatin1Char('\n')),
             QString::fromUtf8(out).split(QLatin1Char('\n')));
    // Standard error must match exactly, including its emptiness.
    QCOMPARE(run.err, err);

    // Options count for this run only: the settings file is left as it was.
    if (config.isEmpty()) {
        QVERIFY(!QFile::exists(configPath));
    } else {
        QFile file(configPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), config);
    }
}

void ScanCliTest::namesThatAreNotUtf8()
{
    const GbkTree tree;
    // Stops when the file system could not take the GBK-named tree.
    QVERIFY(tree.made);
    ScopedDataHome home;

    // The folder given by its GBK bytes, as a shell in the folder passes it.
    const Run run = RunCliWithBytes({"scan", "-r", NativePath(tree.root, kGbkOrder)});
    QCOMPARE(run.exitCode, 0);
    const Shot photo{"订单", "照片.jpg", "2000×3000", tree.gbkFolder(), "16.93", "25.40"};
    QCOMPARE(QString::fromUtf8(run.out),
             QString::fromUtf8(Headings("cm") +
                               RowLine(1, photo, "16.93", "25.40", "1", "0.0430", "50.00", "2.15") +
                               TotalsLine("1", "0.0430", "2.15")));
    QCOMPARE(run.err, QByteArray());

    // Every byte name of the tree is measured, the one no encoding reads too.
    const Run all = RunCli(QStringList{"scan", "-r", tree.root});
    QCOMPARE(all.exitCode, 0);
    QStringList namesAndPixels;
    // SkipEmptyParts drops the empty piece after the final line break, so the first line is the
    // headings and the last is the totals, and mid() keeps only the image rows between them.
    const QStringList lines = QString::fromUtf8(all.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines.mid(1, lines.size() - 2)) {
        const QStringList cells = line.split(QLatin1Char('\t'));
        // Cell 2 is the file name and cell 6 the pixel size.
        namesAndPixels << cells[2] + QLatin1Char(' ') + cells[6];
    }
    // Sorting both lists makes the comparison independent of the order in which the walk meets the
    // byte-named entries.
    namesAndPixels.sort();
    QStringList expected{
        QStringLiteral("测试.jpg 3000×2000"),       QStringLiteral("测试.jpg 3000×2000"),
        QStringLiteral("照片.jpg 2000×3000"),       QStringLiteral("照片.jpg 2000×3000"),
        QStringLiteral("unreadable.jpg 1181×1181"), QStringLiteral("\uFFFD\uFFFD\uFFFD.jpg 1181×1181")};
    expected.sort();
    QCOMPARE(namesAndPixels, expected);
    // 4 × 0.0430 + 2 × 0.0100 = 0.1920, and 4 × 2.15 + 2 × 0.50 = 9.60.
    QCOMPARE(lines.last().toUtf8() + '\n', TotalsLine("6", "0.1920", "9.60"));
    QCOMPARE(all.err, QByteArray());
}

void ScanCliTest::badOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message"); // part of what standard error says

    const QString f = folder_;
    QTest::newRow("unknown unit") << QStringList{"scan", "--unit", "km", f} << "km";
    QTest::newRow("unknown merge mode") << QStringList{"scan", "--merge", "both", f} << "both";
    QTest::newRow("area decimals not a number")
        << QStringList{"scan", "--area-decimals", "x", f} << "--area-decimals";
    QTest::newRow("amount decimals not a number")
        << QStringList{"scan", "--amount-decimals", "two", f} << "--amount-decimals";
    QTest::newRow("alert threshold not a number")
        << QStringList{"scan", "--alert-below", "high", f} << "--alert-below";
    QTest::newRow("unknown format") << QStringList{"scan", "--format", "csv", f} << "csv";
    QTest::newRow("unknown option") << QStringList{"scan", "--colour", f} << "colour";
    // The option comes last, so it has no value to take.
    QTest::newRow("option without its value") << QStringList{"scan", f, "--unit"} << "unit";
    QTest::newRow("no folder") << QStringList{"scan", "-r"} << "folder";
    QTest::newRow("two folders") << QStringList{"scan", f, f} << "folder";
    QTest::newRow("empty folder text") << QStringList{"scan", ""} << "folder";
    // List and workbook formats cannot go to standard output, so both need --output.
    QTest::newRow("list without a file") << QStringList{"scan", "--format", "vlf", f} << "--output";
    QTest::newRow("workbook without a file") << QStringList{"scan", "--format", "xlsx", f} << "--output";
    // The default tab-separated format goes only to standard output, so --output alone is refused.
    QTest::newRow("machine format to a file") << QStringList{"scan", "--output", "x.tsv", f} << "--output";
}

void ScanCliTest::badOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    ScopedDataHome home;
    const Run run = RunCli(arguments);
    // Usage errors exit with 2, leave standard output empty, and print the usage line with the
    // message.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    const QString err = QString::fromUtf8(run.err);
    QVERIFY2(err.contains(message), qPrintable(err));
    QVERIFY2(err.contains("scan [options] FOLDER"), qPrintable(err));
}

void ScanCliTest::help_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("scan --help") << QStringList{"scan", "--help"};
    QTest::newRow("scan -h") << QStringList{"scan", "-h"};
    QTest::newRow("--help") << QStringList{"--help"};
}

void ScanCliTest::help()
{
    QFETCH(QStringList, arguments);
    ScopedDataHome home;
    const Run run = RunCli(arguments);
    // Help is not an error: exit 0, the text on standard output, nothing on standard error,
    // whether it is asked of scan or of the tool.
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    for (const char *part : {"scan [options] FOLDER", "--recursive", "--unit cm|m|inch", "--price TEXT",
                             "--area-decimals N", "--amount-decimals N", "--merge off|size|folder"})
        QVERIFY2(run.out.contains(part), part);
}

QTEST_GUILESS_MAIN(ScanCliTest)
#include "tst_scan_cli.moc"
