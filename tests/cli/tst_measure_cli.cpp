/*
 * Runs the built tool's measure command on generated and stored files and checks its exact
 * standard output, standard error and exit code. Each test writes fixtures, passes their paths to
 * RunCli and compares the bytes that come back. The tool writes one tab-separated line per image,
 * one per document page, and a bare "no" for anything it does not measure. The exit code stays 0
 * whatever the files hold, while usage errors give 2. initTestCase requires PIXTALLY_CLI first,
 * and two tests change PIXTALLY_READER around a single run.
 */
#include "support/cli_run.h"
#include "support/image_fixtures.h"
#include "support/native_names.h"
#include "support/pdf_builder.h"
#include "support/special_entries.h"
#include "support/test_support.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace pixtally::test;
using QByteArrayList = QList<QByteArray>;

class TestMeasureCli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void measurePrintsOneLinePerFile();
    void measuresPhotoshopAndHeif();
    void damagedFilesLeaveNoMessages();
    void documentsGiveOneLinePerPage_data();
    void documentsGiveOneLinePerPage();
    void readerBesideTheTool();
    void readerThatCannotStart();
    void onlyRegularFilesAreOpened();
    void namesThatAreNotUtf8();
    void usage_data();
    void usage();

private:
    // One temporary folder shared by every test in the class, so files such as those under
    // special/ stay until the class finishes.
    QTemporaryDir dir_;
};

void TestMeasureCli::initTestCase()
{
    // Checked once up front, so a missing variable gives this one clear message instead of a
    // failure in every test.
    QVERIFY2(!qEnvironmentVariable("PIXTALLY_CLI").isEmpty(), "PIXTALLY_CLI names the built tool");
}

void TestMeasureCli::measurePrintsOneLinePerFile()
{
    JpegFixture camera;
    camera.width = 3000;
    camera.height = 2000;
    camera.xDensity = camera.yDensity = 300;
    // The folder and file names hold non-ASCII characters and a space, and the expected line
    // echoes the path as UTF-8.
    const QString jpeg = MakeJpeg(dir_.filePath(QStringLiteral("样片/照片 1.jpg")), camera);
    PngFixture png;
    png.width = 40;
    png.height = 30;
    png.phys = true;
    png.xPerUnit = 11811;
    png.yPerUnit = 5906;
    const QString pngPath = MakePng(dir_.filePath(QStringLiteral("scan.png")), png);
    const QString text = WriteBytes(dir_.filePath(QStringLiteral("notes.txt")), "50元/㎡\r\n");
    const QString missing = dir_.filePath(QStringLiteral("missing.jpg"));

    // Paths come out in the order given. The text file and the missing file each get "no", and
    // neither writes anything to standard error.
    const Run run = RunCli({QStringLiteral("measure"), jpeg, text, missing, pngPath});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    // Worked numbers: 3000 px ÷ 300 = 10 in = 25.4 cm, and 2000 ÷ 300 = 6.667 in = 16.933 cm. 25.4
    // × 16.933 = 430.11 cm², which prints as 0.0430107 square metres.
    const QByteArray expected =
        jpeg.toUtf8() +
        "\tok\t25.399999999999999\t16.933333333333334\t0.043010666666666662\t2000\t3000\t300\t24\n" +
        text.toUtf8() + "\tno\n" + missing.toUtf8() + "\tno\n" + pngPath.toUtf8() +
        "\tok\t0.33866734400135473\t0.50795800880460551\t1.7202878970607252e-05\t30\t40\t150."
        "01239999999999\t24\n";
    QCOMPARE(run.out, expected);
}

void TestMeasureCli::measuresPhotoshopAndHeif()
{
    // 300 × 200 pixels at 30 pixels per inch: the print of 3000 × 2000 at 300.
    PsdFixture psd;
    psd.width = 300;
    psd.height = 200;
    psd.channels = 4;
    psd.xResolution = psd.yResolution = 30 << 16;
    psd.displayUnit = 2;
    const QString psdPath = WriteBytes(dir_.filePath(QStringLiteral("海报 最终版.psd")), PsdBytes(psd));
    HeifFixture heic;
    heic.exif = ExifPayload({});
    heic.rotation = 90;
    const QString heicPath = WriteBytes(dir_.filePath(QStringLiteral("IMG_0001.HEIC")), HeifBytes(heic));
    // Only the first 200 bytes of the same HEIF are kept, so this file must come back "no".
    const QString cutPath = WriteBytes(dir_.filePath(QStringLiteral("cut.heic")), HeifBytes(heic).left(200));

    const Run run = RunCli({QStringLiteral("measure"), psdPath, heicPath, cutPath});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    const QByteArray expected =
        psdPath.toUtf8() +
        "\tok\t25.399999999999999\t16.933333333333334\t0.043010666666666662\t200\t300\t30\t32\n" +
        heicPath.toUtf8() + "\tok\t0.254\t0.33866666666666667\t8.6021333333333336e-06\t40\t30\t300\t24\n" +
        cutPath.toUtf8() + "\tno\n";
    QCOMPARE(run.out, expected);
}

void TestMeasureCli::damagedFilesLeaveNoMessages()
{
    // Qt's icon plugin warns about the first; drawing the second needs
    // fonts a command-line tool does not have, but measuring it as a
    // document reads its size only.
    const QString icns = QStringLiteral(PIXTALLY_TEST_DATA_DIR "/icns-bad-entry-warns.icns");
    const QString svg = QStringLiteral(PIXTALLY_TEST_DATA_DIR "/svg-with-text-aborts.svg");
    const Run run = RunCli({QStringLiteral("measure"), icns, svg});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out,
             icns.toUtf8() + "\tno\n" + svg.toUtf8() +
                 "\tok\t5.291666666666667\t2.6458333333333335\t0.0014000868055555557\t\t\t\t\tpage 1\n");
    QCOMPARE(run.err, QByteArray());
}

namespace {

// A PDF whose pages have these media boxes (points).
QByteArray PdfOfPages(const QList<QByteArray> &boxes)
{
    // Each box string goes in verbatim as the four numbers of a /MediaBox.
    QList<QByteArray> pages;
    for (const QByteArray &box : boxes)
        pages.append("/MediaBox [" + box + "]");
    return PdfWithPages(pages);
}

} // namespace

void TestMeasureCli::documentsGiveOneLinePerPage_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QByteArrayList>("files");
    QTest::addColumn<QByteArrayList>("expected"); // the lines after each path, in order

    // 595.2755905511812 pt ÷ 72 × 2.54 = 21 cm, and 842 pt gives 29.7039 cm. 21 × 29.7039 = 623.78
    // cm² = 0.0623782 m². The page number is appended per row.
    const QByteArray a4 = "\tok\t21\t29.703888888888887\t0.062378166666666665\t\t\t\t\tpage ";
    QTest::newRow("PDF of three pages")
        << QStringList{"报价 终稿.pdf"}
        << QByteArrayList{PdfOfPages({"0 0 595.2755905511812 842", "0 0 595.2755905511812 842", "0 0 72 36"})}
        << QByteArrayList{a4 + "1", a4 + "2", "\tok\t2.54\t1.27\t0.00032257999999999999\t\t\t\t\tpage 3"};
    // 720 × 360 pt = 10 × 5 in = 25.4 × 12.7 cm. The upper-case extension shows that matching the
    // extension ignores case.
    QTest::newRow("Illustrator, any case")
        << QStringList{"LOGO.AI"} << QByteArrayList{PdfOfPages({"0 0 720 360"})}
        << QByteArrayList{"\tok\t25.399999999999999\t12.699999999999999\t0."
                          "032257999999999995\t\t\t\t\tpage 1"};
    // 30 cm × 2 cm = 60 cm², written as 0.006 square metres.
    QTest::newRow("SVG")
        << QStringList{"a.svg"}
        << QByteArrayList{"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30cm\" height=\"2cm\"/>"}
        << QByteArrayList{"\tok\t30\t2\t0.0060000000000000001\t\t\t\t\tpage 1"};
    // A bounding box of 144 × 72 pt is 2 × 1 in, so 5.08 × 2.54 cm.
    QTest::newRow("EPS")
        << QStringList{"a.eps"}
        << QByteArrayList{"%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 144 72\n%%EndComments\n"}
        << QByteArrayList{"\tok\t5.0800000000000001\t2.54\t0.00129032\t\t\t\t\tpage 1"};
    // Cutting the PDF to its first 60 bytes makes it unreadable, and the result is a single "no",
    // not zero lines.
    QTest::newRow("damaged PDF") << QStringList{"cut.pdf"}
                                 << QByteArrayList{PdfOfPages({"0 0 720 360"}).left(60)}
                                 << QByteArrayList{"\tno"};
    // A PDF with no pages gives one "no" line rather than none.
    QTest::newRow("PDF without pages")
        << QStringList{"empty.pdf"} << QByteArrayList{PdfOfPages({})} << QByteArrayList{"\tno"};
    // Images and documents keep the order given.
    QTest::newRow("among images")
        << QStringList{"a.svg", "photo.bmp", "b.svg"}
        << QByteArrayList{"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1in\" height=\"1in\"/>",
                          BmpBytes(BmpFixture()), "<svg/>"}
        << QByteArrayList{"\tok\t2.54\t2.54\t0.00064515999999999998\t\t\t\t\tpage 1", "\tok\t", "\tno"};
}

void TestMeasureCli::documentsGiveOneLinePerPage()
{
    QFETCH(QStringList, names);
    QFETCH(QByteArrayList, files);
    QFETCH(QByteArrayList, expected);
    // Each row has its own folder, so names reused across rows (a.svg) never see an earlier row's
    // file.
    QTemporaryDir dir;
    QStringList arguments{QStringLiteral("measure")};
    for (qsizetype i = 0; i < names.size(); ++i)
        arguments << WriteBytes(dir.filePath(names[i]), files[i]);

    const Run run = RunCli(arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QList<QByteArray> lines = run.out.split('\n');
    // The output ends with '\n', so splitting leaves one empty last element, which is checked and
    // dropped.
    QCOMPARE(lines.takeLast(), QByteArray());
    QCOMPARE(lines.size(), expected.size());
    // Each file's lines start with its path; a page count follows the
    // files in order.
    qsizetype file = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // arguments[0] is "measure", hence file + 1. The index moves on only when a line stops
        // matching the current path. A three-page PDF keeps the index at 0 for all three lines,
        // and "among images" moves to the BMP on line two.
        while (file + 1 < names.size() && !lines[i].startsWith(arguments[file + 1].toUtf8() + '\t'))
            ++file;
        const QByteArray path = arguments[file + 1].toUtf8();
        QVERIFY2(lines[i].startsWith(path + '\t'), lines[i].constData());
        const QByteArray rest = lines[i].mid(path.size());
        // An image's line goes on with its sizes.
        const bool matches = expected[i].endsWith('\t') ? rest.startsWith(expected[i]) : rest == expected[i];
        QVERIFY2(matches, lines[i].constData());
    }
}

void TestMeasureCli::readerBesideTheTool()
{
    // Without PIXTALLY_READER the tool starts the reader from its own folder.
    QTemporaryDir dir;
    const QString pdf = WriteBytes(dir.filePath(QStringLiteral("a.pdf")), PdfOfPages({"0 0 72 72"}));
    // The reader variable is read so it can be put back after the run.
    const QByteArray chosen = qgetenv("PIXTALLY_READER");
    qunsetenv("PIXTALLY_READER");
    const Run run = RunCli({QStringLiteral("measure"), pdf});
    // Put back before the first check, because a failing QCOMPARE returns at once and would leave
    // the variable unset for later tests.
    qputenv("PIXTALLY_READER", chosen);
    QCOMPARE(run.out, pdf.toUtf8() + "\tok\t2.54\t2.54\t0.00064515999999999998\t\t\t\t\tpage 1\n");
}

void TestMeasureCli::readerThatCannotStart()
{
    // Every document is "no"; the images are measured all the same.
    QTemporaryDir dir;
    const QString pdf = WriteBytes(dir.filePath(QStringLiteral("a.pdf")), PdfOfPages({"0 0 72 72"}));
    const QString bmp = WriteBytes(dir.filePath(QStringLiteral("b.bmp")), BmpBytes(BmpFixture()));
    const QByteArray chosen = qgetenv("PIXTALLY_READER");
    // A path inside the temporary folder where nothing exists, so starting the reader fails.
    qputenv("PIXTALLY_READER", QFile::encodeName(dir.filePath(QStringLiteral("no-reader"))));
    const Run run = RunCli({QStringLiteral("measure"), pdf, bmp});
    qputenv("PIXTALLY_READER", chosen);
    QCOMPARE(run.exitCode, 0);
    // Only a prefix is compared, because the BMP line goes on with sizes that this test does not
    // pin down.
    QVERIFY2(run.out.startsWith(pdf.toUtf8() + "\tno\n" + bmp.toUtf8() + "\tok\t"), run.out.constData());
    QCOMPARE(run.err, QByteArray());
}

void TestMeasureCli::onlyRegularFilesAreOpened()
{
    JpegFixture small;
    // This JPEG is the target that the link entries below point at.
    const QString jpeg = MakeJpeg(dir_.filePath(QStringLiteral("special/a.jpg")), small);
    // /dev/null is a device, not a regular file, so it gets "no".
    QStringList arguments{QStringLiteral("measure"), QStringLiteral("/dev/null")};
    QList<QByteArray> expected{"/dev/null\tno"};
    // Expected lines are built in the same order as the arguments. Only a link to a file is
    // measured, and folders, links to folders, broken links, pipes, sockets and devices all give
    // "no".
    for (const SpecialEntry special : SpecialEntries()) {
        const QString path = dir_.filePath("special/" + SpecialEntryName(special) + ".jpg");
        QVERIFY(MakeSpecialEntry(path, special, jpeg, dir_.path()));
        arguments.append(path);
        switch (special) {
        case SpecialEntry::LinkToFile:
            expected.append(path.toUtf8() + "\tok\t");
            break;
        case SpecialEntry::Folder:
        case SpecialEntry::LinkToFolder:
        case SpecialEntry::BrokenLink:
        case SpecialEntry::Pipe:
        case SpecialEntry::Socket:
        case SpecialEntry::Device:
            expected.append(path.toUtf8() + "\tno");
            break;
        }
    }
    // The watch is set before the run and read after it, to prove the tool never opened the pipe,
    // since opening a FIFO for reading can block.
    OpenWatch pipeWatch(dir_.filePath(QStringLiteral("special/pipe.jpg")));
    QVERIFY(pipeWatch.isWatching());

    const Run run = RunCli(arguments);
    QCOMPARE(run.exitCode, 0);
    QList<QByteArray> lines = run.out.split('\n');
    QCOMPARE(lines.takeLast(), QByteArray());
    QCOMPARE(lines.size(), expected.size());
    for (int i = 0; i < lines.size(); ++i) {
        // A measured file's line goes on with its sizes.
        const bool matches =
            expected[i].endsWith('\t') ? lines[i].startsWith(expected[i]) : lines[i] == expected[i];
        QVERIFY2(matches, lines[i].constData());
    }
    QVERIFY(!pipeWatch.wasOpened());
}

void TestMeasureCli::namesThatAreNotUtf8()
{
    const GbkTree tree;
    QVERIFY(tree.made);
    // Three paths whose bytes are not UTF-8 come first, followed below by the UTF-8 copies of the
    // same files.
    const QList<QByteArray> byteNames{
        NativePath(tree.root, kGbkTest + ".jpg"), NativePath(tree.root, kUnreadableJpeg),
        NativePath(tree.root, kGbkOrder + QStringLiteral("/照片.jpg").toUtf8())};
    QList<QByteArray> arguments{"measure"};
    for (const QByteArray &name : byteNames)
        arguments << name;
    for (const QString &shown : {tree.gbkFile(), tree.unreadableFile(), tree.fileInGbkFolder()})
        arguments << tree.utf8Copy(shown).toUtf8();

    // The raw bytes go to the tool unchanged, so no conversion through QString can alter the
    // names.
    const Run run = RunCliWithBytes(arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    const QList<QByteArray> lines = run.out.split('\n');
    // Six result lines plus the empty element left by the final newline.
    QCOMPARE(lines.size(), 7);
    // Each path comes back as given, measured as its UTF-8 copy is.
    for (int i = 0; i < 3; ++i) {
        const QByteArray copyLine = lines[i + 3];
        // Everything from the first tab on holds the measured values. The copy's values must match
        // the values for the raw-named original, and that line must begin with the raw bytes
        // exactly as given.
        const QByteArray values = copyLine.mid(copyLine.indexOf('\t'));
        QVERIFY2(values.startsWith("\tok\t"), copyLine.constData());
        QCOMPARE(lines[i], byteNames[i] + values);
    }
}

void TestMeasureCli::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("helpOnStdout");
    QTest::addColumn<bool>("helpOnStderr");

    // Only --help writes the help to standard output and exits 0. Every other row is a usage error
    // that exits 2 with the text on standard error.
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << true << false;
    QTest::newRow("no command") << QStringList{} << 2 << false << true;
    QTest::newRow("unknown command") << QStringList{QStringLiteral("mesure"), QStringLiteral("a.jpg")} << 2
                                     << false << true;
    QTest::newRow("measure without files") << QStringList{QStringLiteral("measure")} << 2 << false << true;
}

void TestMeasureCli::usage()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(bool, helpOnStdout);
    QFETCH(bool, helpOnStderr);
    const Run run = RunCli(arguments);
    QCOMPARE(run.exitCode, exitCode);
    // The help, or the usage line of the command, names its arguments.
    const QByteArray help = "measure FILE...";
    QCOMPARE(run.out.contains(help), helpOnStdout);
    QCOMPARE(run.err.contains(help), helpOnStderr);
    // Any failure must explain itself on standard error.
    if (exitCode != 0)
        QVERIFY(!run.err.isEmpty());
}

QTEST_GUILESS_MAIN(TestMeasureCli)
#include "tst_measure_cli.moc"
