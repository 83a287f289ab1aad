/*
 * Drives the built reader program named by PIXTALLY_READER through a ReaderPool: it measures page
 * sizes and draws pages of documents, and checks the DocumentFailure reported for files it cannot
 * handle. The _data slots write their documents into the temporary folder: PDFs from PdfBuilder,
 * SVG, gzipped SVG and EPS with or without a TIFF preview. The CorelDRAW samples come from the
 * test data folder. initTestCase must run first, because every slot goes through readers_ and
 * every written file lives in dir_. The expected sizes of the CorelDRAW samples come from the
 * in-process ReadDocumentPages, so the pool must agree with it.
 */
#include "measure/document_reader.h"
#include "measure/reader_pool.h"
#include "support/document_fixtures.h"
#include "support/pdf_builder.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QImageWriter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace pixtally;

// The built pixtally-reader, driven as the program drives it: designers'
// files measured and drawn in its own process, failures reported as the
// in-process readers report them.
class TestReaderProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void measures_data();
    void measures();
    void failures_data();
    void failures();
    void draws_data();
    void draws();
    void drawsOutlineWithoutPreview_data();
    void drawsOutlineWithoutPreview();
    void drawingFailures_data();
    void drawingFailures();

private:
    // Writes `bytes` to `name` inside dir_ and returns what test::WriteBytes gives back, so each
    // row's path goes away with the temporary folder.
    QString file(const QString &name, const QByteArray &bytes);
    // A PDF that needs the password "user" to be read; empty, with a
    // warning, when the qpdf command that makes it is missing.
    QString lockedPdf();

    // Null until initTestCase makes it.
    std::unique_ptr<ReaderPool> readers_;
    QTemporaryDir dir_;
};

namespace {

// The test data folder is fixed when the tests are built, so the path is string-literal
// concatenation.
QString VectorFile(const char *name)
{
    return QStringLiteral(PIXTALLY_TEST_DATA_DIR "/vector/") + QLatin1String(name);
}

// A PDF of pages `sizes` (points), each with a filled rectangle in its
// middle third.
QByteArray PdfWithContent(const QList<QSizeF> &sizes)
{
    test::PdfBuilder pdf;
    // Each page below names its parent as 2 0 R, so the page tree is reserved straight after the
    // catalog and before any page takes a number. Its dictionary is filled in last, once the kids
    // are known.
    const int catalog = pdf.add("<< /Type /Catalog /Pages 2 0 R >>");
    const int pages = pdf.reserve();
    QByteArray kids;
    for (const QSizeF &size : sizes) {
        const QByteArray w = QByteArray::number(size.width());
        const QByteArray h = QByteArray::number(size.height());
        // Used as both the corner and the size of the rectangle, which puts it in the middle
        // third. For 595 x 842 this gives "198.333 280.667".
        const QByteArray third =
            QByteArray::number(size.width() / 3) + ' ' + QByteArray::number(size.height() / 3);
        const int content = pdf.addStream("<< >>", "0.1 0.2 0.8 rg " + third + ' ' + third + " re f\n");
        // Kids are listed in the order of `sizes`, so page i of the PDF has sizes[i].
        kids += QByteArray::number(pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + w + ' ' + h +
                                           "] /Contents " + QByteArray::number(content) + " 0 R >>")) +
                " 0 R ";
    }
    pdf.replace(pages,
                "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(sizes.size()) + " >>");
    return pdf.bytes(catalog);
}

// 20cm x 10cm gives a measured size of exactly 20 x 10 and 2:1 proportions when drawn.
const QByteArray kSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20cm\" height=\"10cm\" "
                        "viewBox=\"0 0 200 100\"><rect x=\"50\" y=\"25\" width=\"100\" height=\"50\" "
                        "fill=\"#c02020\"/></svg>";

// The BoundingBox of 300 x 400 points sets both the measured size and the 3:4 proportions. A 90 x
// 90 box therefore draws at 67.5, shown as 68, x 90.
const QByteArray kEpsPostScript = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 300 400\n%%EndComments\n"
                                  "0 0 1 setrgbcolor 100 100 100 200 rectfill showpage\n";

// A TIFF of `size`, white with a dark square in its middle.
QByteArray TiffPreview(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The dark square runs from a quarter to three quarters of each side. For 60 x 80 that is x 15
    // to 59 and y 20 to 59.
    for (int y = size.height() / 4; y < size.height() * 3 / 4; ++y) {
        for (int x = size.width() / 4; x < size.width() * 3 / 4; ++x)
            image.setPixel(x, y, qRgb(20, 20, 20));
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    // Empty when the TIFF cannot be written.
    return writer.write(image) ? buffer.data() : QByteArray();
}

// An outline of w x h pixels has 2(w + h) - 4 non-white pixels, the border alone.
int NonWhitePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    }
    return count;
}

} // namespace

void TestReaderProgram::initTestCase()
{
    const QString program = qEnvironmentVariable("PIXTALLY_READER");
    // Stops the run early, since every slot needs the pool.
    QVERIFY2(!program.isEmpty(), "PIXTALLY_READER names the built reader");
    readers_ = std::make_unique<ReaderPool>(program, 2, std::chrono::milliseconds(60000));
    // The _data slots run after initTestCase and write into dir_, so it must be valid by then.
    QVERIFY(dir_.isValid());
}

QString TestReaderProgram::file(const QString &name, const QByteArray &bytes)
{
    return test::WriteBytes(dir_.filePath(name), bytes);
}

// Encrypts a plain one-page A4 PDF. On any error it warns and returns an empty path, and
// drawingFailures_data then leaves out the password row.
QString TestReaderProgram::lockedPdf()
{
    const QString plain = file(QStringLiteral("plain.pdf"), PdfWithContent({{595, 842}}));
    const QString locked = dir_.filePath(QStringLiteral("locked.pdf"));
    const QString error = test::EncryptPdf(plain, locked, {"user", "owner", "256"});
    if (error.isEmpty())
        return locked;
    qWarning("not checked: %s", qPrintable(error));
    return QString();
}

void TestReaderProgram::measures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QList<QSizeF>>("expected");

    QTest::newRow("PDF of two pages")
        << file("two.pdf", PdfWithContent({{595, 842}, {842, 1191}}))
        << QList<QSizeF>{test::CmFromPoints(595, 842), test::CmFromPoints(842, 1191)};
    // PDF bytes under an .ai name.
    QTest::newRow("Illustrator") << file("art.ai", PdfWithContent({{600, 300}}))
                                 << QList<QSizeF>{test::CmFromPoints(600, 300)};
    QTest::newRow("SVG") << file("a.svg", kSvg) << QList<QSizeF>{QSizeF(20, 10)};
    QTest::newRow("SVGZ") << file("a.svgz", test::Gzip(kSvg)) << QList<QSizeF>{QSizeF(20, 10)};
    QTest::newRow("EPS") << file("a.eps", kEpsPostScript) << QList<QSizeF>{test::CmFromPoints(300, 400)};
    // The embedded preview is only 30 x 40, yet the size must still come from the PostScript
    // BoundingBox, 300 x 400 points.
    QTest::newRow("DOS EPS") << file("b.eps", test::DosEpsWithTiff(kEpsPostScript, TiffPreview({30, 40})))
                             << QList<QSizeF>{test::CmFromPoints(300, 400)};
    // The real drawings: whatever the program's own reader finds, to the
    // last bit, came through the reader process.
    for (const char *name : {"probe.cdr", "probe.cmx"}) {
        // The expectation is what the in-process reader finds, so the pool's answer is checked
        // against it.
        const DocumentPages pages = ReadDocumentPages(VectorFile(name));
        QList<QSizeF> sizes;
        for (const DocumentPage &page : pages.pages)
            sizes.append(QSizeF(page.widthCm, page.heightCm));
        QTest::newRow(name) << VectorFile(name) << sizes;
    }
}

void TestReaderProgram::measures()
{
    QFETCH(QString, path);
    QFETCH(QList<QSizeF>, expected);
    // An empty expectation would make the loop below check nothing.
    QVERIFY(!expected.isEmpty());
    const DocumentPages pages = readers_->measure(path);
    QCOMPARE(pages.pages.size(), std::size_t(expected.size()));
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(pages.pages[std::size_t(i)].widthCm, expected[i].width());
        QCOMPARE(pages.pages[std::size_t(i)].heightCm, expected[i].height());
    }
}

void TestReaderProgram::failures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<DocumentFailure>("failure");

    // Only the first 120 bytes of a valid PDF.
    QTest::newRow("damaged PDF") << file("cut.pdf", PdfWithContent({{595, 842}}).left(120))
                                 << DocumentFailure::Damaged;
    // The file opens, but its contents are not a drawing, so the failure is Damaged rather than
    // Unreadable.
    QTest::newRow("letter named .cdr") << file("letter.cdr", "Dear customer,\n") << DocumentFailure::Damaged;
    QTest::newRow("PDF without pages")
        << file("none.pdf", test::PdfWithPages({})) << DocumentFailure::NoPages;
    // A path that does not exist and a folder both report Unreadable.
    QTest::newRow("missing") << dir_.filePath(QStringLiteral("missing.pdf")) << DocumentFailure::Unreadable;
    QTest::newRow("folder") << dir_.path() << DocumentFailure::Unreadable;
}

void TestReaderProgram::failures()
{
    QFETCH(QString, path);
    QFETCH(DocumentFailure, failure);
    const DocumentPages pages = readers_->measure(path);
    QCOMPARE(pages.failure, failure);
    // A failure carries no pages.
    QVERIFY(pages.pages.empty());
}

void TestReaderProgram::draws_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("pageIndex");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("drawn");

    const QString pdf = file("pages.pdf", PdfWithContent({{595, 842}, {842, 421}}));
    // A4 portrait in 300 x 300 is height-bound: 300 * 595 / 842 = 211.99, drawn as 212 x 300.
    QTest::newRow("PDF, portrait page") << pdf << 0 << QSize(300, 300) << QSize(212, 300);
    // 842 x 421 is 2:1, so it is width-bound at 300 x 150.
    QTest::newRow("PDF, second page, landscape") << pdf << 1 << QSize(300, 300) << QSize(300, 150);
    QTest::newRow("Illustrator") << file("art.ai", PdfWithContent({{600, 300}})) << 0 << QSize(100, 100)
                                 << QSize(100, 50);
    QTest::newRow("SVG") << file("a.svg", kSvg) << 0 << QSize(400, 400) << QSize(400, 200);
    // Width-bound in a tall box: 100 wide at 2:1 gives 50.
    QTest::newRow("SVGZ") << file("a.svgz", test::Gzip(kSvg)) << 0 << QSize(100, 300) << QSize(100, 50);
    // The preview carries the proportions of the picture it is.
    QTest::newRow("EPS with a TIFF preview")
        << file("b.eps", test::DosEpsWithTiff(kEpsPostScript, TiffPreview({60, 80}))) << 0 << QSize(90, 90)
        << QSize(68, 90);
    // Both carry a square bitmap of what the page holds.
    QTest::newRow("CorelDRAW") << VectorFile("probe.cdr") << 0 << QSize(192, 240) << QSize(192, 192);
    // The square preview in a 300 x 200 box is height-bound at 200 x 200.
    QTest::newRow("exchange file") << VectorFile("probe.cmx") << 0 << QSize(300, 200) << QSize(200, 200);
}

void TestReaderProgram::draws()
{
    QFETCH(QString, path);
    QFETCH(int, pageIndex);
    QFETCH(QSize, box);
    QFETCH(QSize, drawn);
    const DrawnPage page = readers_->draw(path, pageIndex, box);
    QCOMPARE(page.failure, DocumentFailure::None);
    QCOMPARE(page.image.size(), drawn);
    // What the file draws shows on the page: more than an outline's worth.
    QVERIFY2(NonWhitePixels(page.image) > 2 * (drawn.width() + drawn.height()),
             qPrintable(QString::number(NonWhitePixels(page.image))));
}

void TestReaderProgram::drawsOutlineWithoutPreview_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("drawn");

    // No preview at all, so only an outline in the BoundingBox proportions can come back.
    QTest::newRow("EPS") << file("plain.eps", kEpsPostScript) << QSize(90, 90) << QSize(68, 90);
    QTest::newRow("DOS EPS without preview")
        << file("bare.eps", test::DosEpsWithTiff(kEpsPostScript, QByteArray())) << QSize(90, 90)
        << QSize(68, 90);
    // The TIFF is cut to its first 60 bytes.
    QTest::newRow("DOS EPS with a broken preview")
        << file("broken.eps", test::DosEpsWithTiff(kEpsPostScript, TiffPreview({60, 80}).left(60)))
        << QSize(90, 90) << QSize(68, 90);
    // The <g> is never closed. The page size still comes from width and height, 2in x 1in, so it
    // is drawn 90 x 45.
    QTest::newRow("SVG that Qt SVG cannot read")
        << file("odd.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2in\" height=\"1in\"><g>")
        << QSize(90, 90) << QSize(90, 45);
}

void TestReaderProgram::drawsOutlineWithoutPreview()
{
    QFETCH(QString, path);
    QFETCH(QSize, box);
    QFETCH(QSize, drawn);
    const DrawnPage page = readers_->draw(path, 0, box);
    QCOMPARE(page.failure, DocumentFailure::None);
    QCOMPARE(page.image.size(), drawn);
    // A grey border around a white page.
    const QRgb border = page.image.pixel(0, 0);
    QVERIFY(border != qRgb(255, 255, 255));
    // The opposite corner must be border too.
    QCOMPARE(page.image.pixel(drawn.width() - 1, drawn.height() - 1), border);
    // Exactly the border is non-white: for 68 x 90 that is 2 * 158 - 4 = 312 pixels.
    QCOMPARE(NonWhitePixels(page.image), 2 * (drawn.width() + drawn.height()) - 4);
}

void TestReaderProgram::drawingFailures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("pageIndex");
    QTest::addColumn<DocumentFailure>("failure");

    if (const QString locked = lockedPdf(); !locked.isEmpty())
        QTest::newRow("password") << locked << 0 << DocumentFailure::Password;
    // Index 1 of a one-page PDF is past its last page.
    QTest::newRow("page past the last")
        << file("one.pdf", PdfWithContent({{595, 842}})) << 1 << DocumentFailure::NoPages;
    QTest::newRow("damaged") << file("cut.pdf", PdfWithContent({{595, 842}}).left(120)) << 0
                             << DocumentFailure::Damaged;
    QTest::newRow("missing") << dir_.filePath(QStringLiteral("missing.svg")) << 0
                             << DocumentFailure::Unreadable;
}

void TestReaderProgram::drawingFailures()
{
    QFETCH(QString, path);
    QFETCH(int, pageIndex);
    QFETCH(DocumentFailure, failure);
    const DrawnPage page = readers_->draw(path, pageIndex, QSize(100, 100));
    QCOMPARE(page.failure, failure);
    // A failed draw returns a null image.
    QVERIFY(page.image.isNull());
}

QTEST_MAIN(TestReaderProgram)
#include "tst_reader_program.moc"
