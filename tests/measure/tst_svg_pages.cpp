/*
 * Tests ReadDocumentPages and ReadSvgPages on SVG files, plain and gzip-compressed. The page size
 * comes from the root element's width and height in their units. Where a side is a percentage,
 * missing, zero or in a unit with no printed size, that side comes from the viewBox instead, as
 * pixels at 96 per inch. Roots that yield no size, and malformed input, give Damaged with no
 * pages. Most tests write files into dir_ and compare the result with test::PagesMismatch.
 * readsUpToTheRootOnly reads from an in-memory ByteSource to bound bytesRead, and
 * neverFetchesWhatTheFileNames watches a file named by external entities to check that it is never
 * opened.
 */
#include "measure/byte_source.h"
#include "measure/document_reader.h"
#include "measure/svg_pages.h"
#include "support/document_fixtures.h"
#include "support/test_support.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace pixtally;

// SVG drawings, plain and compressed: the root element's size in its units,
// the viewBox where a side has none, and how little of the file is read.
class TestSvgPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void measuresRoot_data();
    void measuresRoot();
    void failures_data();
    void failures();
    void readsUpToTheRootOnly_data();
    void readsUpToTheRootOnly();
    void neverFetchesWhatTheFileNames_data();
    void neverFetchesWhatTheFileNames();

private:
    // Holds every file the tests write.
    QTemporaryDir dir_;
};

namespace {

// Wraps attributes in an svg root with the SVG namespace and one rect child; before is placed
// ahead of the root, for declarations, a DTD or a byte order mark.
QByteArray Svg(const QByteArray &attributes, const QByteArray &before = QByteArray())
{
    return before + "<svg xmlns=\"http://www.w3.org/2000/svg\" " + attributes +
           "><rect width=\"10\" height=\"10\"/></svg>\n";
}

// Pixels at 96 per inch: 96 px is 1 in, which is 2.54 cm.
QSizeF CmFromPixels(double width, double height)
{
    return test::CmFromInches(width / 96, height / 96);
}

// Centimetres as given, so a row's expected size reads in the unit it is stated in.
QSizeF Cm(double width, double height)
{
    return QSizeF(width, height);
}

// A UTF-8 declaration that several rows put before the root.
const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";

} // namespace

void TestSvgPages::measuresRoot_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSizeF>("expected");

    // Units.
    QTest::newRow("mm") << "a.svg" << Svg("width=\"210mm\" height=\"297mm\"") << Cm(21, 29.7);
    QTest::newRow("cm") << "a.svg" << Svg("width=\"21cm\" height=\"29.7cm\"") << Cm(21, 29.7);
    QTest::newRow("in") << "a.svg" << Svg("width=\"8.5in\" height=\"11in\"") << test::CmFromInches(8.5, 11);
    QTest::newRow("pt") << "a.svg" << Svg("width=\"612pt\" height=\"792pt\"") << test::CmFromPoints(612, 792);
    // A pica is 12 pt, so 51 pc is 612 pt, the same width as the pt row.
    QTest::newRow("pc, 12 pt") << "a.svg" << Svg("width=\"51pc\" height=\"66pc\"")
                               << test::CmFromPoints(51 * 12, 66 * 12);
    // px and unitless values both count 96 per inch: 800 px is 800 / 96 in, about 21.17 cm.
    QTest::newRow("px, 96 per inch") << "a.svg" << Svg("width=\"800px\" height=\"600px\"")
                                     << CmFromPixels(800, 600);
    QTest::newRow("no unit, px") << "a.svg" << Svg("width=\"800\" height=\"600.5\"")
                                 << CmFromPixels(800, 600.5);
    // Units match in any case: 210MM is 21 cm, and 11In is 27.94 cm.
    QTest::newRow("units in capitals")
        << "a.svg" << Svg("width=\"210MM\" height=\"11In\"") << QSizeF(21, 11 * 2.54);
    // Surrounding blanks, a leading plus, a missing integer part and an exponent are all accepted:
    // 2.1e2 mm is 21 cm, and +.5E1 cm is 5 cm.
    QTest::newRow("exponent, blanks around")
        << "a.svg" << Svg("width=\" 2.1e2mm \" height=\"+.5E1cm\"") << Cm(21, 5);

    // The viewBox, side by side.
    QTest::newRow("percentages: the viewBox")
        << "a.svg" << Svg("width=\"100%\" height=\"100%\" viewBox=\"0 0 800 600\"") << CmFromPixels(800, 600);
    // The viewBox origin is ignored; only its third and fourth numbers, 1200 and 900, give the
    // size.
    QTest::newRow("viewBox only") << "a.svg" << Svg("viewBox=\"-50 -50 1200 900\"")
                                  << CmFromPixels(1200, 900);
    QTest::newRow("viewBox with commas")
        << "a.svg" << Svg("viewBox=\"0,0, 1200,900\"") << CmFromPixels(1200, 900);
    // Sides are taken one at a time: the width comes from 210mm, and the height from the viewBox's
    // 960 px, which is 10 in or 25.4 cm.
    QTest::newRow("width in mm, height in percent")
        << "a.svg" << Svg("width=\"210mm\" height=\"50%\" viewBox=\"0 0 793.7 960\"")
        << QSizeF(21, CmFromPixels(0, 960).height());
    // A missing height falls back the same way: 384 px / 96 is 4 in, 10.16 cm.
    QTest::newRow("height missing") << "a.svg" << Svg("width=\"10cm\" viewBox=\"0 0 100 384\"")
                                    << QSizeF(10, CmFromPixels(0, 384).height());
    // em has no fixed printed size, so both sides come from the viewBox.
    QTest::newRow("a unit without a printed size (em)")
        << "a.svg" << Svg("width=\"40em\" height=\"30em\" viewBox=\"0 0 640 480\"") << CmFromPixels(640, 480);
    // A zero width also falls back: the viewBox's 96 gives 2.54 cm, while the height keeps its own
    // 10mm, which is 1 cm.
    QTest::newRow("width zero: the viewBox")
        << "a.svg" << Svg("width=\"0\" height=\"10mm\" viewBox=\"0 0 96 10\"") << QSizeF(2.54, 1);

    // What may come before the root.
    QTest::newRow("declaration, comment, public DTD")
        << "a.svg"
        << Svg("width=\"210mm\" height=\"297mm\"",
               kDeclaration + "<!-- Generator: a drawing program -->\n"
                              "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                              "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n")
        << Cm(21, 29.7);
    // A UTF-8 byte order mark before the root must not stop the measurement.
    QTest::newRow("UTF-8 byte order mark")
        << "a.svg" << Svg("width=\"210mm\" height=\"297mm\"", "\xEF\xBB\xBF") << Cm(21, 29.7);
    // An entity defined inside the document is expanded in the attribute, so the width reads as
    // 210mm.
    QTest::newRow("an internal entity in an attribute")
        << "a.svg" << Svg("width=\"&w;\" height=\"297mm\"", "<!DOCTYPE svg [<!ENTITY w \"210mm\">]>\n")
        << Cm(21, 29.7);
    // A root whose prefix is bound to the SVG namespace is measured like an unprefixed one.
    QTest::newRow("prefixed root") << "a.svg"
                                   << QByteArray("<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\" "
                                                 "width=\"210mm\" height=\"297mm\"/>")
                                   << Cm(21, 29.7);
    // UTF-16 little-endian with a byte order mark, so the bytes are not UTF-8 and must still be
    // decoded.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QTest::newRow("UTF-16")
        << "a.svg"
        << QByteArray(utf16(QString::fromLatin1(
               "<?xml version=\"1.0\" encoding=\"UTF-16\"?><svg width=\"210mm\" height=\"297mm\"/>")))
        << Cm(21, 29.7);

    // Compressed.
    const QByteArray a4 = Svg("width=\"210mm\" height=\"297mm\"", kDeclaration);
    // Compression is told from the bytes, not the name: gzip named .svg is unpacked, and plain
    // text named .SVGZ is read as it is.
    QTest::newRow("svgz") << "a.svgz" << test::Gzip(a4) << Cm(21, 29.7);
    QTest::newRow("gzip named .svg") << "a.svg" << test::Gzip(a4) << Cm(21, 29.7);
    QTest::newRow("plain text named .svgz") << "a.SVGZ" << a4 << Cm(21, 29.7);
}

void TestSvgPages::measuresRoot()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QSizeF, expected);
    // The file takes the row's name, since the name is part of what the compressed rows test.
    const QString path = test::WriteBytes(dir_.filePath(name), bytes);
    // PagesMismatch gives an empty string when the pages agree, and otherwise a description that
    // QVERIFY2 prints.
    const QString mismatch = test::PagesMismatch(ReadDocumentPages(path), {expected});
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestSvgPages::failures_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("no size at all") << Svg("");
    QTest::newRow("width only") << Svg("width=\"210mm\"");
    QTest::newRow("percentages without a viewBox") << Svg("width=\"100%\" height=\"100%\"");
    QTest::newRow("viewBox of three numbers") << Svg("viewBox=\"0 0 800\"");
    QTest::newRow("viewBox with a word") << Svg("viewBox=\"0 0 800 tall\"");
    // A negative viewBox side is refused, and so is a negative width when there is no viewBox to
    // replace it.
    QTest::newRow("negative viewBox") << Svg("viewBox=\"0 0 -800 600\"");
    QTest::newRow("negative width, no viewBox") << Svg("width=\"-210mm\" height=\"297mm\"");
    // A number needs at least one digit, and ".mm" has none.
    QTest::newRow("number without digits") << Svg("width=\".mm\" height=\"297mm\"");
    // Only the root counts: an svg element nested inside html is not measured.
    QTest::newRow("root is no svg") << QByteArray(
        "<html><body><svg width=\"1in\" height=\"1in\"/></body></html>");
    QTest::newRow("not XML") << QByteArray("width=210mm height=297mm\n");
    QTest::newRow("empty") << QByteArray();
    // Keeps the first 40 bytes, which end just after the xmlns attribute and before width, so the
    // tag never closes.
    QTest::newRow("cut inside the root tag") << Svg("width=\"210mm\" height=\"297mm\"").left(40);
    // The comment holds "--", which XML forbids inside a comment, so parsing fails before the
    // root.
    QTest::newRow("broken XML before the root")
        << QByteArray("<?xml version=\"1.0\"?><!-- - -- -->") + Svg("width=\"1in\" height=\"1in\"");
    // Compressed data that cannot be unpacked, or is cut after 20 bytes, gives Damaged rather than
    // a partial read.
    QTest::newRow("gzip of broken data")
        << QByteArray("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03garbage-garbage", 25);
    QTest::newRow("gzip cut short") << test::Gzip(Svg("width=\"210mm\" height=\"297mm\"")).left(20);
    // The root comes only after more than 1 MiB of comment, past the limit readsUpToTheRootOnly
    // bounds, so it is never reached.
    QTest::newRow("root after 1 MiB of comment")
        << "<!--" + QByteArray(1024 * 1024, 'c') + "-->" + Svg("width=\"210mm\" height=\"297mm\"");
    // Each entity repeats the one below it ten times: e0 is 10 characters, so e5 would be 10^6; an
    // expansion this large must end in Damaged.
    QTest::newRow("entities that expand past any size") << Svg(
        "width=\"&e5;\" height=\"1in\"",
        "<!DOCTYPE svg [<!ENTITY e0 \"0123456789\"><!ENTITY e1 \"&e0;&e0;&e0;&e0;&e0;&e0;&e0;&e0;&e0;&e0;\">"
        "<!ENTITY e2 \"&e1;&e1;&e1;&e1;&e1;&e1;&e1;&e1;&e1;&e1;\">"
        "<!ENTITY e3 \"&e2;&e2;&e2;&e2;&e2;&e2;&e2;&e2;&e2;&e2;\">"
        "<!ENTITY e4 \"&e3;&e3;&e3;&e3;&e3;&e3;&e3;&e3;&e3;&e3;\">"
        "<!ENTITY e5 \"&e4;&e4;&e4;&e4;&e4;&e4;&e4;&e4;&e4;&e4;\">]>\n");
}

void TestSvgPages::failures()
{
    QFETCH(QByteArray, bytes);
    // All rows share one file name, so only the content decides.
    const QString path = test::WriteBytes(dir_.filePath(QStringLiteral("broken.svg")), bytes);
    const DocumentPages pages = ReadDocumentPages(path);
    QCOMPARE(pages.failure, DocumentFailure::Damaged);
    QVERIFY(pages.pages.empty());
}

void TestSvgPages::readsUpToTheRootOnly_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("measured");
    QTest::addColumn<std::uint64_t>("mostRead");

    // 20 MB of drawing after the root, which is all that is read; a root
    // that never comes costs the first 1 MiB of text and no more.
    const QByteArray drawing = QByteArray("<path d=\"M 0 0 L 100 100\"/>\n").repeated(20 * 1000 * 1000 / 28);
    const QByteArray root =
        kDeclaration + "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1in\" height=\"2in\">\n";
    // For plain and compressed files alike, at most one default chunk may be read, because the
    // root lies inside the first chunk.
    QTest::newRow("plain") << root + drawing + "</svg>\n"
                           << true << std::uint64_t(ByteSource::kDefaultChunkSize);
    QTest::newRow("compressed") << test::Gzip(root + drawing + "</svg>\n") << true
                                << std::uint64_t(ByteSource::kDefaultChunkSize);
    // The bound is 1 MiB plus one chunk, leaving room for the read that crosses the limit.
    QTest::newRow("no root in a long comment") << kDeclaration + "<!--" + drawing << false
                                               << std::uint64_t(1024 * 1024 + ByteSource::kDefaultChunkSize);
}

void TestSvgPages::readsUpToTheRootOnly()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, measured);
    QFETCH(std::uint64_t, mostRead);
    // An in-memory ByteSource lets the test read bytesRead directly, which the file path through
    // ReadDocumentPages does not offer here.
    ByteSource source(
        std::span(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())));
    const DocumentPages pages = ReadSvgPages(source);
    if (measured) {
        const QString mismatch = test::PagesMismatch(pages, {test::CmFromInches(1, 2)});
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    } else {
        QCOMPARE(pages.failure, DocumentFailure::Damaged);
    }
    // The number of bytes read is printed when it passes the bound.
    QVERIFY2(source.bytesRead() <= mostRead, qPrintable(QString::number(source.bytesRead())));
}

void TestSvgPages::neverFetchesWhatTheFileNames_data()
{
    QTest::addColumn<QByteArray>("doctype");
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("measured");

    // PATH is replaced by a file of the test's own that must never be opened.
    QTest::newRow("external entity in an attribute")
        << QByteArray("<!DOCTYPE svg [<!ENTITY secret SYSTEM \"file://PATH\">]>")
        << QByteArray("width=\"&secret;\" height=\"1in\"") << QByteArray() << false;
    // An entity used only in content, an external DTD and an external parameter entity must not
    // stop the root from being measured: these rows expect 1 in by 1 in.
    QTest::newRow("external entity in the drawing")
        << QByteArray("<!DOCTYPE svg [<!ENTITY secret SYSTEM \"file://PATH\">]>")
        << QByteArray("width=\"1in\" height=\"1in\"") << QByteArray("&secret;") << true;
    QTest::newRow("external DTD") << QByteArray("<!DOCTYPE svg SYSTEM \"file://PATH\">")
                                  << QByteArray("width=\"1in\" height=\"1in\"") << QByteArray() << true;
    QTest::newRow("external parameter entity")
        << QByteArray("<!DOCTYPE svg [<!ENTITY % remote SYSTEM \"file://PATH\"> %remote;]>")
        << QByteArray("width=\"1in\" height=\"1in\"") << QByteArray() << true;
}

void TestSvgPages::neverFetchesWhatTheFileNames()
{
    QFETCH(QByteArray, doctype);
    QFETCH(QByteArray, attributes);
    QFETCH(QByteArray, content);
    QFETCH(bool, measured);
    // The watched file holds 1in, so were the entity expanded, the first row would measure instead
    // of failing.
    const QString secret = test::WriteBytes(dir_.filePath(QStringLiteral("secret.txt")), "1in");
    // If the watch cannot be set up, the test fails rather than passing unchecked.
    test::OpenWatch watch(secret);
    QVERIFY(watch.isWatching());
    doctype.replace("PATH", QFile::encodeName(secret));
    const QByteArray bytes = kDeclaration + doctype + "\n<svg xmlns=\"http://www.w3.org/2000/svg\" " +
                             attributes + ">" + content + "</svg>\n";
    const DocumentPages pages =
        ReadDocumentPages(test::WriteBytes(dir_.filePath(QStringLiteral("entity.svg")), bytes));
    // Checked before the size, so an opened file fails the row whatever was measured.
    QVERIFY(!watch.wasOpened());
    if (measured) {
        const QString mismatch = test::PagesMismatch(pages, {test::CmFromInches(1, 1)});
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    } else {
        QCOMPARE(pages.failure, DocumentFailure::Damaged);
    }
}

QTEST_GUILESS_MAIN(TestSvgPages)
#include "tst_svg_pages.moc"
