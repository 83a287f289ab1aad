/*
 * Tests what all document readers share. It checks which file names count as documents and how
 * DocumentKindOf picks a reader from the first bytes and the name. It checks that
 * ReadDocumentPages trusts content over the name and reports files it cannot open as Unreadable.
 * It also checks how decimal numbers are scanned and read, and that page sizes stay the same under
 * a German C locale. The unreadable cases each make their own folder; the other file rows share
 * one.
 */
#include "measure/decimal_text.h"
#include "measure/document_kind.h"
#include "measure/document_reader.h"
#include "measure/image_names.h"
#include "support/document_fixtures.h"
#include "support/pdf_builder.h"
#include "support/test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace pixtally;

// What all designers' files share: their names, the choice of reader from
// the first bytes and the name, files that cannot be opened, and numbers
// read the same under any locale.
class TestDocumentPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void documentFileNames_data();
    void documentFileNames();
    void kindFromBytesAndName_data();
    void kindFromBytesAndName();
    void contentBeforeName_data();
    void contentBeforeName();
    void unreadable_data();
    void unreadable();
    void decimalNumbers_data();
    void decimalNumbers();
    void numbersIgnoreTheLocale();

private:
    // Holds the files written by contentBeforeName and numbersIgnoreTheLocale; rows that reuse a
    // name write to the same path.
    QTemporaryDir dir_;
};

namespace {

QByteArray A4Pdf()
{
    // 595 x 842 points is A4; kEps and kSvg give the same size, so every readable row of
    // contentBeforeName expects that one size.
    return test::PdfWithPages({"/MediaBox [0 0 595 842]"});
}
const QByteArray kEps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 595 842\n%%EndComments\nshowpage\n";
const QByteArray kSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"595pt\" height=\"842pt\"/>";

std::span<const std::uint8_t> Bytes(const QByteArray &bytes)
{
    // The span views the array's bytes and is valid only while that array lives.
    return std::span(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()));
}

} // namespace

void TestDocumentPages::documentFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("document");

    // Extensions match in any case, and a dot in a folder name does not matter.
    for (const char *name : {"a.pdf", "b.AI", "c.eps", "d.Svg", "e.svgz", "f.CDR", "g.cmx", "dir.x/h.pdf"})
        QTest::newRow(name) << QString::fromLatin1(name) << true;
    // Only the last extension counts and it must be whole; a bare name, a name ending in a dot or
    // tilde, and .ps are no documents.
    for (const char *name : {"a.pdf.txt", "b.pdfx", "ai", "c.ps", "d.jpg", "e.", "f", "g.svg~", "pdf/h"})
        QTest::newRow(name) << QString::fromLatin1(name) << false;
}

void TestDocumentPages::documentFileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, document);
    QCOMPARE(IsDocumentFileName(name), document);
    // Never both an image and a document.
    if (document)
        QVERIFY(!HasImageExtension(name));
}

void TestDocumentPages::kindFromBytesAndName_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QString>("name");
    QTest::addColumn<DocumentKind>("kind");

    // Unmistakable first bytes, whatever the name.
    QTest::newRow("%PDF named .eps") << QByteArray("%PDF-1.4\n") << "a.eps" << DocumentKind::Pdf;
    QTest::newRow("%PDF named .ai") << QByteArray("%PDF-1.6\n") << "a.ai" << DocumentKind::Pdf;
    QTest::newRow("%!PS named .ai") << QByteArray("%!PS-Adobe-3.0\n") << "a.ai" << DocumentKind::PostScript;
    QTest::newRow("%!PS named .pdf") << QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n") << "a.pdf"
                                     << DocumentKind::PostScript;
    // A binary header that cannot be mistaken for text decides, even against an .svg name.
    QTest::newRow("DOS EPS named .svg")
        << QByteArray("\xC5\xD0\xD3\xC6\x1E\0\0\0", 8) << "a.svg" << DocumentKind::PostScript;
    QTest::newRow("RIFF CDR named .pdf")
        << QByteArray("RIFF\x10\0\0\0CDRCvrsn", 16) << "a.pdf" << DocumentKind::Corel;
    QTest::newRow("RIFF cdr7") << QByteArray("RIFF\x10\0\0\0cdr7vrsn", 16) << "a" << DocumentKind::Corel;
    QTest::newRow("RIFX CMX") << QByteArray("RIFX\0\0\0\x10"
                                            "CMX1cont",
                                            16)
                              << "a" << DocumentKind::Corel;
    // Then the name.
    QTest::newRow("junk named .pdf") << QByteArray("junk") << "a.PDF" << DocumentKind::Pdf;
    // An .ai name falls to the PDF reader when the bytes prove nothing.
    QTest::newRow("junk named .ai") << QByteArray("junk") << "a.ai" << DocumentKind::Pdf;
    QTest::newRow("junk named .eps") << QByteArray("junk") << "a.eps" << DocumentKind::PostScript;
    QTest::newRow("junk named .svgz") << QByteArray("junk") << "a.svgz" << DocumentKind::Svg;
    // A zip under a .cdr name, and a RIFF of another form under .cmx, still go to the Corel reader
    // by name.
    QTest::newRow("zip named .cdr (CorelDRAW X4 on)")
        << QByteArray("PK\x03\x04", 4) << "a.cdr" << DocumentKind::Corel;
    QTest::newRow("RIFF of a picture named .cmx")
        << QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16) << "a.cmx" << DocumentKind::Corel;
    // Then weaker signs.
    QTest::newRow("gzip without a name") << QByteArray("\x1F\x8B\x08", 3) << "drawing" << DocumentKind::Svg;
    // Without a telling name, gzip bytes, an XML declaration after a few leading bytes, or an svg
    // root after a newline mark the file as SVG.
    QTest::newRow("XML declaration") << QByteArray("\xEF\xBB\xBF <?xml version") << "drawing"
                                     << DocumentKind::Svg;
    QTest::newRow("svg root") << QByteArray("\n<svg xmlns") << "drawing" << DocumentKind::Svg;
    // A RIFF picture under its own extension is Unknown, while the same bytes named .cmx go to
    // Corel.
    QTest::newRow("a RIFF picture") << QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16) << "a.webp"
                                    << DocumentKind::Unknown;
    QTest::newRow("text") << QByteArray("hello") << "notes.txt" << DocumentKind::Unknown;
    QTest::newRow("nothing") << QByteArray() << "empty" << DocumentKind::Unknown;
}

void TestDocumentPages::kindFromBytesAndName()
{
    QFETCH(QByteArray, head);
    QFETCH(QString, name);
    QFETCH(DocumentKind, kind);
    QCOMPARE(int(DocumentKindOf(Bytes(head), name)), int(kind));
}

void TestDocumentPages::contentBeforeName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<DocumentFailure>("failure");

    // Each file is A4, whatever reader its name suggests.
    QTest::newRow("Illustrator with PDF inside") << "art.ai" << A4Pdf() << DocumentFailure::None;
    QTest::newRow("Illustrator with PostScript inside") << "art.ai" << kEps << DocumentFailure::None;
    QTest::newRow("PDF named .eps") << "art.eps" << A4Pdf() << DocumentFailure::None;
    QTest::newRow("EPS named .pdf") << "art.pdf" << kEps << DocumentFailure::None;
    QTest::newRow("SVG without a name") << "art" << kSvg << DocumentFailure::None;
    // Leading bytes hide the PDF signature, so the .pdf name picks the reader here, and that
    // reader must still find the document.
    QTest::newRow("PDF after leading bytes, named .pdf") << "art.pdf"
                                                         << "\r\n" + A4Pdf() << DocumentFailure::None;
    // Content that no reader recognises fails as Damaged, not Unreadable, because the file itself
    // opened.
    QTest::newRow("text named .txt") << "notes.txt" << QByteArray("595 x 842") << DocumentFailure::Damaged;
    // SVG has only weak signs, which rank after the name, so the PostScript reader gets the file
    // and fails.
    QTest::newRow("SVG named .eps") << "art.eps" << kSvg << DocumentFailure::Damaged;
}

void TestDocumentPages::contentBeforeName()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(DocumentFailure, failure);
    const DocumentPages pages = ReadDocumentPages(test::WriteBytes(dir_.filePath(name), bytes));
    QCOMPARE(pages.failure, failure);
    if (failure == DocumentFailure::None) {
        const QString mismatch = test::PagesMismatch(pages, {test::CmFromPoints(595, 842)});
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }
}

void TestDocumentPages::unreadable_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("missing") << "missing";
    QTest::newRow("folder named .pdf") << "folder";
    QTest::newRow("pipe named .cdr") << "pipe";
    QTest::newRow("socket named .svg") << "socket";
    QTest::newRow("link to nothing") << "dangling";
}

void TestDocumentPages::unreadable()
{
    QFETCH(QString, kind);
    // Each row makes its own folder, which is removed with everything in it when the row ends.
    QTemporaryDir dir;
    QString path;
    if (kind == QLatin1String("missing")) {
        path = dir.filePath(QStringLiteral("gone.pdf"));
    } else if (kind == QLatin1String("folder")) {
        path = dir.filePath(QStringLiteral("folder.pdf"));
        QVERIFY(QDir().mkdir(path));
    } else if (kind == QLatin1String("pipe")) {
        // Opening a pipe nobody writes to would wait for ever.
        path = dir.filePath(QStringLiteral("pipe.cdr"));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("socket")) {
        path = dir.filePath(QStringLiteral("socket.svg"));
        QVERIFY(test::MakeSocket(path));
    } else {
        path = dir.filePath(QStringLiteral("dangling.eps"));
        // The link points at a file that is never created.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("nothing.eps")), path));
    }
    // Each case must come back as Unreadable with no pages, rather than Damaged.
    const DocumentPages pages = ReadDocumentPages(path);
    QCOMPARE(pages.failure, DocumentFailure::Unreadable);
    QVERIFY(pages.pages.empty());
}

void TestDocumentPages::decimalNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<double>("value");

    // length is how many leading characters form a number; whole says whether the text is one
    // number and nothing else.
    QTest::newRow("integer") << "612" << qsizetype(3) << true << 612.0;
    QTest::newRow("fraction") << "595.276" << qsizetype(7) << true << 595.276;
    QTest::newRow("point first") << ".5" << qsizetype(2) << true << 0.5;
    QTest::newRow("point last") << "5." << qsizetype(2) << true << 5.0;
    QTest::newRow("signs") << "-12.5" << qsizetype(5) << true << -12.5;
    QTest::newRow("plus") << "+3" << qsizetype(2) << true << 3.0;
    QTest::newRow("exponent") << "2.1e2" << qsizetype(5) << true << 210.0;
    QTest::newRow("signed exponent") << "5E-1" << qsizetype(4) << true << 0.5;
    // A unit after a number ends it: 12.5mm scans 4 characters but is not whole.
    QTest::newRow("unit after") << "12.5mm" << qsizetype(4) << false << 0.0;
    // An e with no digits after it is not taken as an exponent, so 2em and 2e+ scan only the 2.
    QTest::newRow("em is a unit, not an exponent") << "2em" << qsizetype(1) << false << 0.0;
    QTest::newRow("exponent without digits") << "2e+" << qsizetype(1) << false << 0.0;
    QTest::newRow("point alone") << "." << qsizetype(0) << false << 0.0;
    QTest::newRow("sign alone") << "-" << qsizetype(0) << false << 0.0;
    QTest::newRow("empty") << "" << qsizetype(0) << false << 0.0;
    // Nothing is skipped before a number, and a comma, a hex prefix or inf neither starts a number
    // nor continues one.
    QTest::newRow("blank first") << " 5" << qsizetype(0) << false << 0.0;
    QTest::newRow("decimal comma") << "1,5" << qsizetype(1) << false << 0.0;
    QTest::newRow("hexadecimal") << "0x20" << qsizetype(1) << false << 0.0;
    QTest::newRow("infinity") << "inf" << qsizetype(0) << false << 0.0;
    // All five characters scan, yet reading fails because the value overflows a double.
    QTest::newRow("too large for a double") << "1e999" << qsizetype(5) << false << 0.0;
}

void TestDocumentPages::decimalNumbers()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, length);
    QFETCH(bool, whole);
    QFETCH(double, value);
    QCOMPARE(DecimalNumberLength(text), length);
    // read starts at -1 to show that a failed read leaves the target untouched.
    double read = -1;
    QCOMPARE(ReadDecimalNumber(text, read), whole);
    if (whole)
        QCOMPARE(read, value);
    else
        QCOMPARE(read, -1.0);
}

void TestDocumentPages::numbersIgnoreTheLocale()
{
    // A German desktop writes 0,5; files write 0.5 whatever the desktop.
    const QString eps =
        test::WriteBytes(dir_.filePath(QStringLiteral("reals.eps")),
                         "%!PS-Adobe-3.0 EPSF-3.0\n%%HiResBoundingBox: 0.5 0 595.78 841.89\n");
    const QString svg = test::WriteBytes(dir_.filePath(QStringLiteral("reals.svg")),
                                         "<svg width=\"210.5mm\" height=\"2.5in\"/>");
    // The files are written before the switch, so only the reading runs under the German locale.
    test::ScopedGermanLocale german;
    // Skipping here still restores the locale when german goes out of scope.
    if (!german.active())
        QSKIP("de_DE.UTF-8 locale is not installed");
    const DocumentPages epsPages = ReadDocumentPages(eps);
    const DocumentPages svgPages = ReadDocumentPages(svg);
    // The high-resolution box runs from 0.5 to 595.78, so the width is 595.28 points and the
    // height 841.89.
    QString mismatch = test::PagesMismatch(epsPages, {test::CmFromPoints(595.28, 841.89)});
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // 210.5 mm is 21.05 cm, and 2.5 inches is 6.35 cm.
    mismatch = test::PagesMismatch(svgPages, {QSizeF(21.05, 2.5 * 2.54)});
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

QTEST_GUILESS_MAIN(TestDocumentPages)
#include "tst_document_pages.moc"
