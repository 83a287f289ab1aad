/*
 * Checks the page sizes that ReadDocumentPages and ReadPdfPages report for PDF files built in
 * memory by the test builders and written into one temporary directory. Data-driven slots pair
 * page dictionaries and page-tree entries with expected sizes, compared through PagesMismatch, or
 * with the DocumentFailure a file must give along with an empty page list. Other slots damage the
 * cross-reference, encrypt through the qpdf command, leave a 300 MB hole for page content, or read
 * under a German locale; they skip when qpdf or that locale is missing.
 */
#include "measure/byte_source.h"
#include "measure/document_reader.h"
#include "measure/pdf_pages.h"
#include "support/document_fixtures.h"
#include "support/pdf_builder.h"
#include "support/test_support.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace pixtally;

// PDF files and PDF-based Illustrator files: which box of each page is its
// printed size, how the page tree passes boxes and turns down, and what a
// file that cannot be measured gives.
class TestPdfPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void measuresPages_data();
    void measuresPages();
    void inheritsThroughEveryLevelOfThePageTree();
    void failures_data();
    void failures();
    void damagedCrossReference_data();
    void damagedCrossReference();
    void encryption_data();
    void encryption();
    void readsNoPageContents();
    void realsIgnoreTheLocale();

private:
    // Writes the bytes under this name in dir_ and returns the path; rows of one slot reuse the
    // same name.
    QString writeFile(const QString &name, const QByteArray &bytes);

    // One directory for every file the slots write; QTemporaryDir removes it with its contents
    // when the test object is destroyed.
    QTemporaryDir dir_;
};

namespace {

// Page entry of a 595 × 842 point page, the size each A4() expectation stands for; cases append
// /Rotate or /UserUnit to it.
const QByteArray kA4 = "/MediaBox [0 0 595 842]";

// The expected size of kA4 unturned, at a user unit of 1.
QSizeF A4()
{
    return test::CmFromPoints(595, 842);
}

} // namespace

QString TestPdfPages::writeFile(const QString &name, const QByteArray &bytes)
{
    return test::WriteBytes(dir_.filePath(name), bytes);
}

void TestPdfPages::measuresPages_data()
{
    // Each string in pages holds one page dictionary's entries, in page order; pagesEntries are
    // entries of the page tree node above them, so inheritance can be tested.
    QTest::addColumn<QList<QByteArray>>("pages");
    QTest::addColumn<QByteArray>("pagesEntries");
    QTest::addColumn<QList<QSizeF>>("expected");

    // Boxes.
    QTest::newRow("media box only") << QList<QByteArray>{kA4} << QByteArray() << QList<QSizeF>{A4()};
    // The size comes from the corner differences, |0 − 595| by |0 − 842|, whichever corner comes
    // first.
    QTest::newRow("corners in either order")
        << QList<QByteArray>{"/MediaBox [595 842 0 0]"} << QByteArray() << QList<QSizeF>{A4()};
    // 495 − (−100) = 595 and 892 − 50 = 842: only the extent counts, not the position.
    QTest::newRow("media box off the origin")
        << QList<QByteArray>{"/MediaBox [-100 50 495 892]"} << QByteArray() << QList<QSizeF>{A4()};
    // The bleed box plays no part: the trim box gives 603.5 − 8.5 = 595 by 850.5 − 8.5 = 842
    // inside the 612 × 859 media box.
    QTest::newRow("trim box inside a bleed media box")
        << QList<QByteArray>{"/MediaBox [0 0 612.0 859.0] /BleedBox [0 0 612 859] /TrimBox [8.5 8.5 603.5 "
                             "850.5]"}
        << QByteArray() << QList<QSizeF>{A4()};
    // Without a trim box the crop box counts: 645 − 50 by 892 − 50.
    QTest::newRow("crop box only") << QList<QByteArray>{"/MediaBox [0 0 700 900] /CropBox [50 50 645 892]"}
                                   << QByteArray() << QList<QSizeF>{A4()};
    // Both boxes are present and differ; the expected 595 × 842 is the trim box, not the 650 × 880
    // crop box.
    QTest::newRow("trim box before crop box")
        << QList<QByteArray>{"/MediaBox [0 0 700 900] /CropBox [0 0 650 880] /TrimBox [10 10 605 852]"}
        << QByteArray() << QList<QSizeF>{A4()};
    // The trim box is cut to the media box: [−20 −20 700 900] within [0 0 595 842] leaves the
    // whole media box.
    QTest::newRow("trim box larger than the media box: clipped")
        << QList<QByteArray>{"/MediaBox [0 0 595 842] /TrimBox [-20 -20 700 900]"} << QByteArray()
        << QList<QSizeF>{A4()};
    // The overlap runs from (100, 200) to (595, 842), so 495 × 642 points.
    QTest::newRow("crop box over one corner of the media box: the overlap")
        << QList<QByteArray>{"/MediaBox [0 0 595 842] /CropBox [100 200 900 900]"} << QByteArray()
        << QList<QSizeF>{test::CmFromPoints(495, 642)};
    // An empty overlap falls back, past the absent crop box, to the media box itself.
    QTest::newRow("trim box wholly outside the media box: the media box")
        << QList<QByteArray>{"/MediaBox [0 0 595 842] /TrimBox [1000 1000 1100 1100]"} << QByteArray()
        << QList<QSizeF>{A4()};
    // Three numbers are no rectangle, so the trim box is skipped and the 595 × 842 crop box is
    // used rather than the 700 × 900 media box.
    QTest::newRow("trim box that is no box: the crop box")
        << QList<QByteArray>{"/MediaBox [0 0 700 900] /CropBox [0 0 595 842] /TrimBox [0 0 100]"}
        << QByteArray() << QList<QSizeF>{A4()};

    // The page tree.
    QTest::newRow("media and crop box from the page tree")
        << QList<QByteArray>{""} << QByteArray("/MediaBox [0 0 900 1300] /CropBox [0 0 842 1191]")
        << QList<QSizeF>{test::CmFromPoints(842, 1191)};
    // The tree's 842 × 1191 media box is expected to lose to the page's own A4 one.
    QTest::newRow("the page's own box before the tree's")
        << QList<QByteArray>{kA4} << QByteArray("/MediaBox [0 0 842 1191]") << QList<QSizeF>{A4()};
    // The tree's 100 × 100 trim box must have no effect, while its media box is still inherited.
    QTest::newRow("a trim box on the page tree is not inherited")
        << QList<QByteArray>{""} << QByteArray("/MediaBox [0 0 595 842] /TrimBox [0 0 100 100]")
        << QList<QSizeF>{A4()};

    // Turns.
    const QSizeF a4Landscape = test::CmFromPoints(842, 595);
    // Rotate values and whether they swap width and height: turned is true only for values that
    // come to 90 or 270 modulo 360, e.g. 450 → 90 and −90 → 270, while −180 and 360 leave the page
    // upright.
    const struct
    {
        const char *rotate;
        bool turned;
    } turns[] = {{"0", false},   {"90", true},  {"180", false}, {"270", true},
                 {"360", false}, {"-90", true}, {"450", true},  {"-180", false}};
    for (const auto &turn : turns) {
        QTest::addRow("/Rotate %s on the page", turn.rotate)
            << QList<QByteArray>{kA4 + " /Rotate " + turn.rotate} << QByteArray()
            << QList<QSizeF>{turn.turned ? a4Landscape : A4()};
    }
    // With no /Rotate of its own the page takes the tree's 90.
    QTest::newRow("/Rotate 90 from the page tree")
        << QList<QByteArray>{kA4} << QByteArray("/Rotate 90") << QList<QSizeF>{a4Landscape};
    // An explicit 0 on the page wins over the inherited 90.
    QTest::newRow("the page's /Rotate 0 before the tree's 90")
        << QList<QByteArray>{kA4 + " /Rotate 0"} << QByteArray("/Rotate 90") << QList<QSizeF>{A4()};
    // 45 is no multiple of 90, so the page keeps its upright size instead of being rejected.
    QTest::newRow("/Rotate that is no quarter turn: ignored")
        << QList<QByteArray>{kA4 + " /Rotate 45"} << QByteArray() << QList<QSizeF>{A4()};
    // The turn applies to the chosen trim box: 595 × 842 becomes 842 × 595.
    QTest::newRow("turned trim box")
        << QList<QByteArray>{"/MediaBox [0 0 612 859] /TrimBox [8.5 8.5 603.5 850.5] /Rotate 270"}
        << QByteArray() << QList<QSizeF>{a4Landscape};

    // User units: a banner past the 14400-unit limit of a page.
    QTest::newRow("/UserUnit 10 on a 14400 pt page")
        << QList<QByteArray>{"/MediaBox [0 0 14400 7200] /UserUnit 10"} << QByteArray()
        << QList<QSizeF>{test::CmFromPoints(144000, 72000)};
    // The user unit scales the chosen box: the 800 × 400 trim box times 2.5 gives 2000 × 1000, and
    // the 1000 × 1000 media box plays no part.
    QTest::newRow("/UserUnit 2.5 with a trim box")
        << QList<QByteArray>{"/MediaBox [0 0 1000 1000] /TrimBox [0 0 800 400] /UserUnit 2.5"} << QByteArray()
        << QList<QSizeF>{test::CmFromPoints(2000, 1000)};
    // Unlike /Rotate, a /UserUnit on the tree node leaves the page at 1.
    QTest::newRow("/UserUnit on the page tree is not inherited")
        << QList<QByteArray>{kA4} << QByteArray("/UserUnit 10") << QList<QSizeF>{A4()};
    // Both pages fall back to a unit of 1: −3 is not positive and /Big is a name, not a number.
    QTest::newRow("/UserUnit that is no positive number: 1")
        << QList<QByteArray>{kA4 + " /UserUnit -3", kA4 + " /UserUnit /Big"} << QByteArray()
        << QList<QSizeF>{A4(), A4()};

    // Several pages.
    QTest::newRow("A3 cover then A4 pages, in order")
        << QList<QByteArray>{"/MediaBox [0 0 842 1191]", kA4, kA4 + " /Rotate 90"} << QByteArray()
        << QList<QSizeF>{test::CmFromPoints(842, 1191), A4(), a4Landscape};
}

void TestPdfPages::measuresPages()
{
    QFETCH(QList<QByteArray>, pages);
    QFETCH(QByteArray, pagesEntries);
    QFETCH(QList<QSizeF>, expected);
    const QString path = writeFile(QStringLiteral("pages.pdf"), test::PdfWithPages(pages, pagesEntries));
    // PagesMismatch gives an empty text when the pages match the expected list, otherwise a
    // description that QVERIFY2 prints.
    const QString mismatch = test::PagesMismatch(ReadDocumentPages(path), expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestPdfPages::inheritsThroughEveryLevelOfThePageTree()
{
    // Root node: media box and turn; middle node: crop box; pages below both.
    test::PdfBuilder pdf;
    // catalog, root and middle are reserved first so the pages can name their parents; the literal
    // 2 0 R and 3 0 R assume root and middle receive numbers 2 and 3.
    const int catalog = pdf.reserve();
    const int root = pdf.reserve();
    const int middle = pdf.reserve();
    const int inner = pdf.add("<< /Type /Page /Parent 3 0 R >>");
    const int own = pdf.add("<< /Type /Page /Parent 3 0 R /CropBox [0 0 300 400] /Rotate 0 >>");
    const int direct = pdf.add("<< /Type /Page /Parent 2 0 R >>");
    pdf.replace(catalog, "<< /Type /Catalog /Pages 2 0 R >>");
    // Kids list middle first and direct second, so the page order is inner, own, direct; /Count 3
    // counts the leaf pages.
    pdf.replace(root, "<< /Type /Pages /Kids [3 0 R " + QByteArray::number(direct) +
                          " 0 R] /Count 3 /MediaBox [0 0 1000 2000] /Rotate 90 >>");
    pdf.replace(middle, "<< /Type /Pages /Parent 2 0 R /Kids [" + QByteArray::number(inner) + " 0 R " +
                            QByteArray::number(own) + " 0 R] /Count 2 /CropBox [0 0 500 600] >>");
    const QString path = writeFile(QStringLiteral("tree.pdf"), pdf.bytes(catalog));
    // inner: media 1000 × 2000 from root, crop 500 × 600 from middle, turn 90 from root, so 600 ×
    // 500; own: its crop 300 × 400 and its /Rotate 0; direct: root's media box turned, 2000 ×
    // 1000.
    const QString mismatch = test::PagesMismatch(
        ReadDocumentPages(path),
        {test::CmFromPoints(600, 500), test::CmFromPoints(300, 400), test::CmFromPoints(2000, 1000)});
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestPdfPages::failures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<DocumentFailure>("failure");

    QTest::newRow("no pages") << "empty.pdf" << test::PdfWithPages({}) << DocumentFailure::NoPages;
    // A crop box alone is not enough: a page with no media box on it or above it makes the file
    // Damaged rather than one page short.
    QTest::newRow("no media box anywhere")
        << "boxless.pdf" << test::PdfWithPages({"/CropBox [0 0 595 842]"}) << DocumentFailure::Damaged;
    QTest::newRow("media box without area")
        << "flat.pdf" << test::PdfWithPages({"/MediaBox [0 0 595 0]"}) << DocumentFailure::Damaged;
    // One bad page fails the whole file: no size is returned even for the good first page.
    QTest::newRow("one good page, one without a media box")
        << "half.pdf" << test::PdfWithPages({kA4, "/MediaBox [0 0 1]"}) << DocumentFailure::Damaged;
    QTest::newRow("a text named .pdf")
        << "letter.pdf" << QByteArray("Dear customer,\nthe files follow.\n") << DocumentFailure::Damaged;
    QTest::newRow("an empty file named .pdf") << "nothing.pdf" << QByteArray() << DocumentFailure::Damaged;
    const QByteArray whole = test::PdfWithPages({kA4});
    // The file ends 20 bytes after the start of object 3's header, so neither that object nor the
    // cross-reference can be read.
    QTest::newRow("cut before its objects end")
        << "cut.pdf" << whole.left(whole.indexOf("3 0 obj") + 20) << DocumentFailure::Damaged;
}

void TestPdfPages::failures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(DocumentFailure, failure);
    const DocumentPages pages = ReadDocumentPages(writeFile(name, bytes));
    QCOMPARE(pages.failure, failure);
    // On any failure the page list must be empty, never partly filled.
    QVERIFY(pages.pages.empty());
}

void TestPdfPages::damagedCrossReference_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // qpdf rebuilds a broken cross-reference by scanning the objects; a
    // file whose page tree reads after that is measured.
    const QByteArray whole = test::PdfWithPages({kA4, "/MediaBox [0 0 842 1191]"});
    QByteArray shifted = whole;
    // The inserted line shifts every object after it, so each offset in the table is off by the
    // comment's length.
    shifted.insert(shifted.indexOf("1 0 obj"), "% a comment the table does not know\n");
    QTest::newRow("every offset wrong") << shifted;
    QByteArray pointsNowhere = whole;
    // 10 is the length of "startxref\n", so this is where the offset number starts; the replace
    // swaps its digits, up to the next newline, for 999999.
    const qsizetype startxref = pointsNowhere.lastIndexOf("startxref\n") + 10;
    pointsNowhere.replace(startxref, pointsNowhere.indexOf('\n', startxref) - startxref, "999999");
    QTest::newRow("startxref points past the end") << pointsNowhere;
    QByteArray garbled = whole;
    const qsizetype table = garbled.lastIndexOf("xref\n0 ");
    // Everything from the table's "xref" line up to "trailer" becomes two words that are no table
    // entries.
    garbled.replace(table, garbled.indexOf("trailer") - table, "xref\ngarbage garbage\n");
    QTest::newRow("table garbled, trailer kept") << garbled;
}

void TestPdfPages::damagedCrossReference()
{
    QFETCH(QByteArray, bytes);
    const QString path = writeFile(QStringLiteral("repaired.pdf"), bytes);
    // Every damaged variant must still give both pages, A4 then 842 × 1191, in order.
    const QString mismatch =
        test::PagesMismatch(ReadDocumentPages(path), {A4(), test::CmFromPoints(842, 1191)});
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestPdfPages::encryption_data()
{
    QTest::addColumn<QStringList>("encrypt");
    QTest::addColumn<DocumentFailure>("failure");

    // qpdf --encrypt USER OWNER BITS: an empty user password opens the file
    // for reading; the owner password only guards changes.
    QTest::newRow("owner password only, AES-256") << QStringList{"", "owner", "256"} << DocumentFailure::None;
    QTest::newRow("owner password only, RC4-128") << QStringList{"", "owner", "128"} << DocumentFailure::None;
    QTest::newRow("user password, AES-256")
        << QStringList{"user", "owner", "256"} << DocumentFailure::Password;
    QTest::newRow("user password, RC4-40") << QStringList{"user", "owner", "40"} << DocumentFailure::Password;
}

void TestPdfPages::encryption()
{
    QFETCH(QStringList, encrypt);
    QFETCH(DocumentFailure, failure);
    // Skipped, not failed, when no qpdf program is on the path, since only it makes the encrypted
    // copies.
    if (QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty())
        QSKIP("the qpdf command (scripts/setup) encrypts the test files");
    const QString plain =
        writeFile(QStringLiteral("plain.pdf"), test::PdfWithPages({kA4, "/MediaBox [0 0 842 1191]"}));
    const QString locked = dir_.filePath(QStringLiteral("locked.pdf"));
    // EncryptPdf returns an error text that is empty on success; each row rewrites plain.pdf and
    // encrypts it into locked.pdf.
    const QString error = test::EncryptPdf(plain, locked, encrypt);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    const DocumentPages pages = ReadDocumentPages(locked);
    QCOMPARE(pages.failure, failure);
    // Sizes are checked only when the file opens; a password failure is checked through the
    // failure value alone.
    if (failure == DocumentFailure::None) {
        const QString mismatch = test::PagesMismatch(pages, {A4(), test::CmFromPoints(842, 1191)});
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }
}

void TestPdfPages::readsNoPageContents()
{
    // One page whose content stream is 300 MB, left as a hole in the file,
    // between the page tree and the cross-reference: the sizes come from
    // under 1 MiB of reading.
    test::PdfBuilder pdf;
    // Objects are numbered in the order added, which the literal references 2 0 R, 3 0 R and 4 0 R
    // assume.
    const int catalog = pdf.add("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 2000 1000] /Contents 4 0 R >>");
    const qint64 contentLength = 300LL * 1000 * 1000;
    pdf.addHoleStream("<< >>", contentLength);
    // An object after the hole, so the cross-reference and trailer lie beyond the 300 MB.
    pdf.add("<< /Producer (after the contents) >>");
    const QString path = dir_.filePath(QStringLiteral("heavy.pdf"));
    QVERIFY(pdf.write(path, catalog));
    // Confirms the hole really counts in the file's length, so reading through it would pass the 1
    // MiB limit many times over.
    QVERIFY(QFileInfo(path).size() > contentLength);

    ByteSource source;
    QVERIFY(source.openFile(QFile::encodeName(path)));
    // ReadPdfPages is given the ByteSource itself so its bytesRead() count can be checked
    // afterwards.
    const DocumentPages pages = ReadPdfPages(source);
    const QString mismatch = test::PagesMismatch(pages, {test::CmFromPoints(2000, 1000)});
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    QVERIFY2(source.bytesRead() < 1024 * 1024, qPrintable(QString::number(source.bytesRead())));
}

void TestPdfPages::realsIgnoreTheLocale()
{
    // qpdf reads reals with the C library, which follows the desktop's
    // locale: under a German one "841.89" would be 841.
    const QString path = writeFile(QStringLiteral("reals.pdf"),
                                   test::PdfWithPages({"/MediaBox [0 0 595.28 841.89] /UserUnit 1.5"}));
    // The file is written before the switch; only the reading runs under the German locale.
    test::ScopedGermanLocale german;
    if (!german.active())
        QSKIP("de_DE.UTF-8 locale is not installed");
    const DocumentPages pages = ReadDocumentPages(path);
    // 595.28 × 1.5 = 892.92 and 841.89 × 1.5 = 1262.835 points; reals cut at the point would
    // instead give 892.5 × 1261.5.
    const QString mismatch = test::PagesMismatch(pages, {test::CmFromPoints(595.28 * 1.5, 841.89 * 1.5)});
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

QTEST_GUILESS_MAIN(TestPdfPages)
#include "tst_pdf_pages.moc"
