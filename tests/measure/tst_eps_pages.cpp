/*
 * Tests reading page sizes from EPS and PostScript-based Illustrator data. Each data row is
 * written to a temporary file and passed to ReadDocumentPages. test::PagesMismatch then compares
 * the result with expected sizes that test::CmFromPoints makes from PostScript points. The
 * anonymous-namespace helpers build the inputs: comment lines joined with a chosen line end, a DOS
 * EPS file with binary previews on both sides of the PostScript, and a header whose CR LF
 * straddles two reads. One test runs ReadEpsPages on an in-memory ByteSource to count the bytes it
 * reads, and every failure row expects DocumentFailure::Damaged with no pages.
 */
#include "measure/byte_source.h"
#include "measure/document_reader.h"
#include "measure/eps_pages.h"
#include "support/document_fixtures.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstring>

using namespace pixtally;

// EPS and PostScript-based Illustrator files: the bounding box comments of
// the header, "(atend)" values in the trailer, the DOS EPS binary header.
class TestEpsPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void measuresBoundingBox_data();
    void measuresBoundingBox();
    void dosEpsHeader_data();
    void dosEpsHeader();
    void readsTheHeaderOnly();
    void failures_data();
    void failures();

private:
    // One temporary directory for every slot and row; rows reuse the same file names inside it.
    QTemporaryDir dir_;
};

namespace {

// Appends `end` after every line, the last one included, so the text always ends with a line end
// and the body or trailer can be concatenated straight after it. An empty list gives an empty
// array.
QByteArray Lines(const QList<QByteArray> &lines, const QByteArray &end = "\n")
{
    QByteArray text;
    for (const QByteArray &line : lines)
        text += line + end;
    return text;
}

// First line of almost every row; the row whose first line is a plain "%" comment checks that the
// box is not read without it.
const QByteArray kFirstLine = "%!PS-Adobe-3.0 EPSF-3.0";
// The drawing that follows the header comments; it holds no "%%" comment, so it can never supply a
// box of its own.
const QByteArray kBody = "newpath 0 0 moveto 100 100 lineto stroke\nshowpage\n";

// Little-endian 32-bit field of the DOS EPS header.
QByteArray Le32(quint32 value)
{
    // Byte i takes bits 8i to 8i+7, least significant first: 0x12345678 gives 78 56 34 12.
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A DOS EPS file: the 30-byte binary header, a preview before the
// PostScript (as some writers put it), the PostScript, a preview after it.
QByteArray DosEps(const QByteArray &postScript, quint32 offsetDelta = 0, quint32 lengthDelta = 0)
{
    // With 200 bytes ahead of it, the PostScript starts at 30 + 200 = 230, the offset written into
    // the header.
    const QByteArray previewBefore(200, '\x7F');
    // This preview is 4 + 500 = 504 bytes; the header records its offset and length as the last
    // two 32-bit fields.
    const QByteArray previewAfter = QByteArray("II*\0", 4) + QByteArray(500, '\x01');
    const quint32 offset = 30 + quint32(previewBefore.size());
    // After the four signature bytes come six 32-bit fields and two 0xFF bytes, 30 bytes in all:
    // the PostScript offset and length (each plus its delta, so failure rows can point elsewhere),
    // two zeros, then the trailing preview's offset and length.
    QByteArray header = QByteArray("\xC5\xD0\xD3\xC6", 4) + Le32(offset + offsetDelta) +
                        Le32(quint32(postScript.size()) + lengthDelta) + Le32(0) + Le32(0) +
                        Le32(offset + quint32(postScript.size())) + Le32(quint32(previewAfter.size())) +
                        QByteArray("\xFF\xFF", 2);
    return header + previewBefore + postScript + previewAfter;
}

// Header comments with CR LF line ends where one CR is the last byte of
// the first 16 KiB read and its LF the first of the next read.
QByteArray HeaderWithLineEndAcrossReads()
{
    // Pads the header with whole comment lines, then one line sized so that its CR falls on index
    // 16383 and its LF on 16384.
    QByteArray header = kFirstLine + "\r\n";
    const qsizetype crAt = 16 * 1024 - 1;
    // Stops with at most 200 bytes left before the CR position, so the final "%x..." line below
    // always has a positive length.
    while (crAt - header.size() > 200)
        header += "%%DocumentNeededResources: font Helvetica-Bold\r\n";
    // The line starts at s = header.size() and is 1 + (16383 - s - 1) + 2 bytes long, so its CR
    // sits at s + (16383 - s) = 16383.
    header += "%" + QByteArray(crAt - header.size() - 1, 'x') + "\r\n";
    return header + "%%BoundingBox: 0 0 612 792\r\n%%EndComments\r\n";
}

} // namespace

// Expected sizes are the box's width and height, not its corners. For example, "-10 20 90 220"
// gives 90 - (-10) = 100 by 220 - 20 = 200 points.
void TestEpsPages::measuresBoundingBox_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSizeF>("expected");

    QTest::newRow("plain") << Lines({kFirstLine, "%%Creator: test", "%%BoundingBox: 0 0 612 792",
                                     "%%EndComments"}) +
                                  kBody
                           << test::CmFromPoints(612, 792);
    QTest::newRow("box off the origin")
        << Lines({kFirstLine, "%%BoundingBox: -10 20 90 220", "%%EndComments"}) + kBody
        << test::CmFromPoints(100, 200);
    QTest::newRow("high-resolution box missing: the whole-point box")
        << Lines({kFirstLine, "%%BoundingBox: 0 0 596 843"}) + kBody << test::CmFromPoints(596, 843);
    QTest::newRow("high-resolution box present: it wins, before or after the other")
        << Lines({kFirstLine, "%%HiResBoundingBox: 0 0 595.276 841.89", "%%BoundingBox: 0 0 596 842"}) + kBody
        << test::CmFromPoints(595.276, 841.89);
    // The box 0.5 0.25 595.776 842.14 measures 595.276 by 841.89, the same size as the row above,
    // so the corners' offset does not matter.
    QTest::newRow("high-resolution box after the whole-point box")
        << Lines({kFirstLine, "%%BoundingBox: 0 0 596 842", "%%HiResBoundingBox: 0.5 0.25 595.776 842.14"}) +
               kBody
        << test::CmFromPoints(595.276, 841.89);
    // A high-resolution box of zero size is passed over, and the whole-point box is used instead.
    QTest::newRow("unusable high-resolution box: the whole-point box")
        << Lines({kFirstLine, "%%HiResBoundingBox: 0 0 0 0", "%%BoundingBox: 0 0 596 842"}) + kBody
        << test::CmFromPoints(596, 842);
    QTest::newRow("the header's first box counts")
        << Lines({kFirstLine, "%%BoundingBox: 0 0 100 200", "%%BoundingBox: 0 0 300 400"}) + kBody
        << test::CmFromPoints(100, 200);
    QTest::newRow("no blank after the colon, tabs between")
        << Lines({kFirstLine, "%%BoundingBox:0\t0\t612\t792"}) + kBody << test::CmFromPoints(612, 792);
    QTest::newRow("CR line ends") << Lines({kFirstLine, "%%BoundingBox: 0 0 612 792", "%%EndComments"},
                                           "\r") +
                                         kBody
                                  << test::CmFromPoints(612, 792);
    QTest::newRow("CR LF line ends")
        << Lines({kFirstLine, "%%HiResBoundingBox: 0 0 100.5 200.5", "%%EndComments"}, "\r\n") + kBody
        << test::CmFromPoints(100.5, 200.5);
    // Only this row puts a line end across the boundary of the first read;
    // HeaderWithLineEndAcrossReads places it there.
    QTest::newRow("CR LF split between two reads")
        << HeaderWithLineEndAcrossReads() + kBody << test::CmFromPoints(612, 792);
    // The DocumentFonts value is 3000 × 10 = 30000 bytes, longer than the first 16 KiB read, and
    // the box follows it.
    QTest::newRow("a comment line longer than any comment")
        << Lines({kFirstLine, "%%DocumentFonts: " + QByteArray("Helvetica ").repeated(3000),
                  "%%BoundingBox: 0 0 612 792"}) +
               kBody
        << test::CmFromPoints(612, 792);
    QTest::newRow("a long comment line with CR LF")
        << Lines({kFirstLine, "%%DocumentFonts: " + QByteArray("Helvetica ").repeated(3000),
                  "%%BoundingBox: 0 0 612 792"},
                 "\r\n") +
               kBody
        << test::CmFromPoints(612, 792);

    // (atend): the value comes from the trailer, after the drawing, found
    // in the file's last 64 KiB past a body larger than that.
    const QByteArray longBody = QByteArray("% drawing\n").repeated(10000) + kBody;
    // longBody is 10 × 10000 = 100000 bytes of comment lines plus kBody, so the trailer lies
    // beyond the first read and within the last 64 KiB.
    QTest::newRow("(atend) box in the trailer")
        << Lines({kFirstLine, "%%BoundingBox: (atend)", "%%EndComments"}) + longBody +
               Lines({"%%Trailer", "%%BoundingBox: 0 0 612 792", "%%EOF"})
        << test::CmFromPoints(612, 792);
    QTest::newRow("(atend) both boxes in the trailer")
        << Lines({kFirstLine, "%%BoundingBox: (atend)", "%%HiResBoundingBox: (atend)", "%%EndComments"}) +
               longBody +
               Lines({"%%Trailer", "%%BoundingBox: 0 0 596 842", "%%HiResBoundingBox: 0 0 595.5 841.5",
                      "%%EOF"})
        << test::CmFromPoints(595.5, 841.5);
    // The box of the embedded document sits between the header and the trailer; the expected size
    // is the trailer's, not 50 × 50.
    QTest::newRow("(atend): an embedded document's box comes before the trailer's")
        << Lines({kFirstLine, "%%BoundingBox: (atend)", "%%EndComments", "%%BeginDocument: logo.eps",
                  "%!PS-Adobe-3.0 EPSF-3.0", "%%BoundingBox: 0 0 50 50", "%%EndDocument"}) +
               kBody + Lines({"%%Trailer", "%%BoundingBox: 0 0 612 792"})
        << test::CmFromPoints(612, 792);
    // "(atend)" only for the high-resolution box, and the trailer has none, so the header's
    // whole-point box stands.
    QTest::newRow("(atend) high-resolution box missing from the trailer: the whole-point box")
        << Lines({kFirstLine, "%%HiResBoundingBox: (atend)", "%%BoundingBox: 0 0 300 400", "%%EndComments"}) +
               kBody + Lines({"%%Trailer", "%%EOF"})
        << test::CmFromPoints(300, 400);
    // The header's box is final, so the smaller high-resolution box in the trailer is ignored.
    QTest::newRow("a box after the header is not read unless (atend)")
        << Lines({kFirstLine, "%%BoundingBox: 0 0 300 400", "%%EndComments"}) + kBody +
               Lines({"%%Trailer", "%%HiResBoundingBox: 0 0 10 10"})
        << test::CmFromPoints(300, 400);
}

// Writes each row under both extensions and expects the same single page; the file name prefixes
// the message so a mismatch tells which extension failed.
void TestEpsPages::measuresBoundingBox()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSizeF, expected);
    for (const QString &name : {QStringLiteral("drawing.eps"), QStringLiteral("drawing.ai")}) {
        const QString path = test::WriteBytes(dir_.filePath(name), bytes);
        const QString mismatch = test::PagesMismatch(ReadDocumentPages(path), {expected});
        QVERIFY2(mismatch.isEmpty(), qPrintable(name + QStringLiteral(": ") + mismatch));
    }
}

void TestEpsPages::dosEpsHeader_data()
{
    QTest::addColumn<QByteArray>("postScript");
    QTest::addColumn<QSizeF>("expected");

    QTest::newRow("header box") << Lines({kFirstLine, "%%BoundingBox: 0 0 612 792", "%%EndComments"}) + kBody
                                << test::CmFromPoints(612, 792);
    // The trailer is the PostScript section's, not the file's: the TIFF
    // preview follows it.
    QTest::newRow("(atend) box in the section's trailer")
        << Lines({kFirstLine, "%%HiResBoundingBox: (atend)", "%%EndComments"}) + kBody +
               Lines({"%%Trailer", "%%HiResBoundingBox: 0 0 500.5 300.25", "%%EOF"})
        << test::CmFromPoints(500.5, 300.25);
}

// DosEps puts binary previews before and after the PostScript, so the box can only be found by
// following the header's offset and length.
void TestEpsPages::dosEpsHeader()
{
    QFETCH(QByteArray, postScript);
    QFETCH(QSizeF, expected);
    const QString path = test::WriteBytes(dir_.filePath(QStringLiteral("preview.eps")), DosEps(postScript));
    const QString mismatch = test::PagesMismatch(ReadDocumentPages(path), {expected});
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

// Builds 5 MiB / 22 lines of 22 bytes after the header. Only one default-sized chunk may be read,
// since the box is complete in the header and no "(atend)" calls for the trailer.
void TestEpsPages::readsTheHeaderOnly()
{
    // A 5 MB drawing after the header; nothing past the first piece read.
    const QByteArray bytes = Lines({kFirstLine, "%%BoundingBox: 0 0 612 792", "%%EndComments"}) +
                             QByteArray("0 0 moveto 1 1 lineto\n").repeated(5 * 1024 * 1024 / 22);
    ByteSource source(
        std::span(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())));
    const QString mismatch = test::PagesMismatch(ReadEpsPages(source), {test::CmFromPoints(612, 792)});
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // Compares with exactly one chunk, so reading less or more than the first piece both fail.
    QCOMPARE(source.bytesRead(), std::uint64_t(ByteSource::kDefaultChunkSize));
}

// Every row here must end as Damaged with no pages, whether the data is no PostScript, has no
// usable box or has a box in a place that is not read.
void TestEpsPages::failures_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("random bytes") << QByteArray("\x13\x99\xFE garbage \x00\x01", 15).repeated(100);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no bounding box") << Lines({kFirstLine, "%%Creator: test", "%%EndComments"}) + kBody;
    QTest::newRow("a box with three numbers") << Lines({kFirstLine, "%%BoundingBox: 0 0 612"}) + kBody;
    QTest::newRow("a box with five numbers") << Lines({kFirstLine, "%%BoundingBox: 0 0 612 792 5"}) + kBody;
    QTest::newRow("a box of words") << Lines({kFirstLine, "%%BoundingBox: zero zero wide high"}) + kBody;
    QTest::newRow("a box with a decimal comma")
        << Lines({kFirstLine, "%%BoundingBox: 0 0 612,5 792"}) + kBody;
    // x1 equals x2, so the width is 0.
    QTest::newRow("a box without width") << Lines({kFirstLine, "%%BoundingBox: 100 0 100 792"}) + kBody;
    // Corners swapped, so both the width and the height come out negative.
    QTest::newRow("a box turned inside out") << Lines({kFirstLine, "%%BoundingBox: 612 792 0 0"}) + kBody;
    // -1e308 to 1e308 spans 2e308, beyond the largest double, and 1e999 cannot be held in a finite
    // double, so neither box is usable.
    QTest::newRow("a box too large for a double")
        << Lines({kFirstLine, "%%HiResBoundingBox: -1e308 0 1e308 792", "%%BoundingBox: 0 0 1e999 792"}) +
               kBody;
    QTest::newRow("the box after %%EndComments")
        << Lines({kFirstLine, "%%EndComments", "%%BoundingBox: 0 0 612 792"}) + kBody;
    // The empty line ends the header comments, so the box after it is not read.
    QTest::newRow("the box after the first line that is no comment")
        << Lines({kFirstLine, "%%Creator: test", "", "%%BoundingBox: 0 0 612 792"}) + kBody;
    QTest::newRow("(atend) without a trailer")
        << Lines({kFirstLine, "%%BoundingBox: (atend)", "%%EndComments"}) + kBody;
    QTest::newRow("a comment that is no PostScript header")
        << Lines({"% just a comment", "%%BoundingBox: 0 0 612 792"}) + kBody;
    const QByteArray postScript = Lines({kFirstLine, "%%BoundingBox: 0 0 612 792"}) + kBody;
    // The offset becomes 230 + 100000, far past the 30 + 200 + PostScript + 504 bytes of the file.
    QTest::newRow("DOS EPS header pointing past the end") << DosEps(postScript, 100000);
    // quint32(-100) wraps, so the offset becomes 230 - 100 = 130, which lies inside the leading
    // 200-byte preview.
    QTest::newRow("DOS EPS header pointing into its preview") << DosEps(postScript, quint32(-100));
    // Keeps the four signature bytes and five bytes of the first field, less than the 30-byte
    // header.
    QTest::newRow("DOS EPS header cut short") << DosEps(postScript).left(9);
}

// Uses the .eps name only; a failure must both name Damaged and leave the page list empty.
void TestEpsPages::failures()
{
    QFETCH(QByteArray, bytes);
    const QString path = test::WriteBytes(dir_.filePath(QStringLiteral("broken.eps")), bytes);
    const DocumentPages pages = ReadDocumentPages(path);
    QCOMPARE(pages.failure, DocumentFailure::Damaged);
    QVERIFY(pages.pages.empty());
}

QTEST_GUILESS_MAIN(TestEpsPages)
#include "tst_eps_pages.moc"
