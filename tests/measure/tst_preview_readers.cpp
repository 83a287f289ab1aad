/*
 * Tests the preview readers on bitmaps and files built in the test, plus two sample drawings from
 * the test data directory. BmpFileFromDib must rebuild a complete BMP file from a bare bitmap,
 * ReadCorelPreview must find a picture in RIFF drawings and zip packages, and ReadEpsTiffPreview
 * must return the TIFF section of a DOS EPS file. Helpers make bitmaps with Qt's BMP writer and
 * patch little-endian header fields in place; each malformed case expects an empty QByteArray, and
 * found pictures are checked by decoding them with QImage and comparing sizes.
 */
#include "measure/byte_source.h"
#include "measure/corel_preview.h"
#include "measure/dib_picture.h"
#include "measure/eps_preview.h"
#include "output/zip_package.h"
#include "support/document_fixtures.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <functional>

using namespace pixtally;
using QByteArrayList = QList<QByteArray>;

// The preview pictures designers' files carry, found without drawing the
// files: the bitmap of a CorelDRAW drawing (a bare Windows bitmap in a RIFF
// chunk, or a picture inside a zip package) and the TIFF of a DOS EPS file.
// Every reader meets files from outside, so broken ones give nothing.
class TestPreviewReaders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bitmapBecomesBmpFile_data();
    void bitmapBecomesBmpFile();
    void unsoundBitmaps_data();
    void unsoundBitmaps();
    void corelRealFiles_data();
    void corelRealFiles();
    void corelPackages_data();
    void corelPackages();
    void corelRiffChunks_data();
    void corelRiffChunks();
    void epsTiffPreview_data();
    void epsTiffPreview();

private:
    // Holds the package.cdr and riff.cdr files the slots write; removed with the test object.
    QTemporaryDir dir_;
};

namespace {

// Encodes into memory through Qt's BMP writer; a failed write gives an empty array, which the size
// check in bitmapBecomesBmpFile catches.
QByteArray BmpFile(const QImage &image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    return writer.write(image) ? buffer.data() : QByteArray();
}

// What Qt's BMP writer makes of a 5 × 3 picture of this format (a bare
// bitmap is that file without its first 14 bytes).
QImage Picture(QImage::Format format)
{
    // Starts as RGB32 so setPixel takes plain colours; the conversion then gives the 1-, 8- or
    // 32-bit layout a row needs.
    QImage image(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        // Black or white by the parity of x + y, e.g. (0,0) white and (1,0) black: two colours, so
        // every target format can hold the picture.
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, (x + y) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    return image.convertToFormat(format);
}

std::span<const std::uint8_t> Bytes(const QByteArray &bytes)
{
    return std::span(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()));
}

QImage Decoded(const QByteArray &file)
{
    return QImage::fromData(file);
}

// A bare 8-bit bitmap of 5 × 3 pixels, with `change` applied.
QByteArray Dib(const std::function<void(QByteArray &)> &change = {})
{
    // mid(14) drops the 14-byte file header, leaving the info header, colour table and pixels a
    // bare bitmap holds; change then patches that copy.
    QByteArray dib = BmpFile(Picture(QImage::Format_Indexed8)).mid(14);
    if (change)
        change(dib);
    return dib;
}

// Overwrites existing bytes in little-endian order; at plus four must lie inside bytes.
void Put32(QByteArray &bytes, int at, quint32 value)
{
    qToLittleEndian<quint32>(value, bytes.data() + at);
}

void Put16(QByteArray &bytes, int at, quint16 value)
{
    qToLittleEndian<quint16>(value, bytes.data() + at);
}

QString VectorFile(const char *name)
{
    // PIXTALLY_TEST_DATA_DIR is joined with "/vector/" as adjacent string literals at compile
    // time.
    return QStringLiteral(PIXTALLY_TEST_DATA_DIR "/vector/") + QLatin1String(name);
}

// A RIFF drawing: the form type, then chunks of these ids and contents.
QByteArray Riff(const QList<QPair<QByteArray, QByteArray>> &chunks)
{
    // The body starts with the 4-byte form type and is what the outer size counts, not the leading
    // RIFF and size field.
    QByteArray body = "CDR9";
    for (const auto &[id, data] : chunks) {
        QByteArray size(4, '\0');
        Put32(size, 0, quint32(data.size()));
        body += id + size + data;
        // Odd-sized data gets one pad byte that its size field leaves out, e.g. 3 data bytes take
        // 4 in the body while the size says 3.
        if (data.size() % 2)
            body += '\0';
    }
    QByteArray size(4, '\0');
    Put32(size, 0, quint32(body.size()));
    return "RIFF" + size + body;
}

} // namespace

void TestPreviewReaders::bitmapBecomesBmpFile_data()
{
    QTest::addColumn<QImage>("picture");

    QTest::newRow("two colours") << Picture(QImage::Format_Mono);
    QTest::newRow("256 colours") << Picture(QImage::Format_Indexed8);
    QTest::newRow("24-bit") << Picture(QImage::Format_RGB32);
    QTest::newRow("32-bit with alpha") << Picture(QImage::Format_ARGB32);
}

void TestPreviewReaders::bitmapBecomesBmpFile()
{
    QFETCH(QImage, picture);
    const QByteArray file = BmpFile(picture);
    // More than 14 bytes means the writer produced a file header and at least part of a bitmap.
    QVERIFY(file.size() > 14);
    // The file header put back is the one Qt's writer wrote.
    QCOMPARE(BmpFileFromDib(Bytes(file.mid(14))), file);
    // Bytes after the pixels are left out.
    QCOMPARE(BmpFileFromDib(Bytes(file.mid(14) + QByteArray(9, 'x'))), file);
}

void TestPreviewReaders::unsoundBitmaps_data()
{
    // Rows below patch info-header fields by offset: 0 its size, 4 width, 8 height, 12 planes, 14
    // bits a pixel, 16 compression, 32 colours used.
    QTest::addColumn<QByteArray>("dib");

    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("header cut short") << Dib().left(39);
    // One byte missing from the last pixel row is enough to refuse the whole bitmap.
    QTest::newRow("last row cut short") << Dib().chopped(1);
    // 40 header bytes plus just one 4-byte entry of the colour table an 8-bit bitmap needs.
    QTest::newRow("colour table cut short") << Dib().left(44);
    QTest::newRow("OS/2 header") << Dib([](QByteArray &d) { Put32(d, 0, 12); });
    QTest::newRow("header longer than the bitmap") << Dib([](QByteArray &d) { Put32(d, 0, 124); }).left(100);
    QTest::newRow("two planes") << Dib([](QByteArray &d) { Put16(d, 12, 2); });
    QTest::newRow("7 bits a pixel") << Dib([](QByteArray &d) { Put16(d, 14, 7); });
    QTest::newRow("no width") << Dib([](QByteArray &d) { Put32(d, 4, 0); });
    // quint32(-5) stores the two's-complement bit pattern, so the reader sees a width of −5.
    QTest::newRow("negative width") << Dib([](QByteArray &d) { Put32(d, 4, quint32(-5)); });
    QTest::newRow("huge width") << Dib([](QByteArray &d) { Put32(d, 4, 40000); });
    // 0x80000000 is the one 32-bit height whose absolute value does not fit in 32 bits.
    QTest::newRow("most negative height") << Dib([](QByteArray &d) { Put32(d, 8, 0x80000000u); });
    // 257 entries cannot all be reached by an 8-bit index, whose range is 0 to 255.
    QTest::newRow("more colours than 8 bits index") << Dib([](QByteArray &d) { Put32(d, 32, 257); });
    QTest::newRow("JPEG inside") << Dib([](QByteArray &d) { Put32(d, 16, 4); });
    QTest::newRow("8-bit run lengths at 24 bits") << Dib([](QByteArray &d) {
        Put16(d, 14, 24);
        Put32(d, 16, 1);
    });
    QTest::newRow("bit fields at 8 bits") << Dib([](QByteArray &d) { Put32(d, 16, 3); });
}

void TestPreviewReaders::unsoundBitmaps()
{
    QFETCH(QByteArray, dib);
    // Each unsound bitmap must give an empty array, never a partial file.
    QCOMPARE(BmpFileFromDib(Bytes(dib)), QByteArray());
}

void TestPreviewReaders::corelRealFiles_data()
{
    QTest::addColumn<QString>("path");

    // Both keep a 96 × 96 bitmap after a 32-bit number in their DISP chunk.
    QTest::newRow("drawing") << VectorFile("probe.cdr");
    QTest::newRow("exchange file") << VectorFile("probe.cmx");
}

void TestPreviewReaders::corelRealFiles()
{
    QFETCH(QString, path);
    // Only the decoded size is compared, since the sample's pixels are not known here.
    const QImage preview = Decoded(ReadCorelPreview(QFile::encodeName(path)));
    QCOMPARE(preview.size(), QSize(96, 96));
}

void TestPreviewReaders::corelPackages_data()
{
    QTest::addColumn<QByteArrayList>("names");
    QTest::addColumn<QByteArrayList>("parts");
    QTest::addColumn<QSize>("preview"); // empty: none

    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    picture.save(&png, "PNG");
    QImage other(8, 6, QImage::Format_RGB32);
    other.fill(Qt::blue);
    const QByteArray content = "<document/>";

    QTest::newRow("PNG preview") << QByteArrayList{"content/root.dat", "previews/thumbnail.png"}
                                 << QByteArrayList{content, png.data()} << QSize(30, 20);
    QTest::newRow("BMP file") << QByteArrayList{"metadata/thumbnails/thumbnail.bmp"}
                              << QByteArrayList{BmpFile(other)} << QSize(8, 6);
    QTest::newRow("bare bitmap") << QByteArrayList{"metadata/thumbnails/thumbnail.bmp"}
                                 << QByteArrayList{BmpFile(other).mid(14)} << QSize(8, 6);
    // The bitmap part comes first in the zip, yet the 30 × 20 PNG is expected, so the PNG is
    // preferred whatever its position.
    QTest::newRow("the PNG before the bitmap")
        << QByteArrayList{"metadata/thumbnails/thumbnail.bmp", "previews/thumbnail.png"}
        << QByteArrayList{BmpFile(other), png.data()} << QSize(30, 20);
    // The PNG part holds text, so the reader must move on to the bitmap instead of giving up.
    QTest::newRow("a broken part, then a sound one")
        << QByteArrayList{"previews/thumbnail.png", "metadata/thumbnails/thumbnail.bmp"}
        << QByteArrayList{"not a picture", BmpFile(other)} << QSize(8, 6);
    QTest::newRow("no preview") << QByteArrayList{"content/root.dat"} << QByteArrayList{content} << QSize();
}

void TestPreviewReaders::corelPackages()
{
    QFETCH(QByteArrayList, names);
    QFETCH(QByteArrayList, parts);
    QFETCH(QSize, preview);
    const QString path = dir_.filePath(QStringLiteral("package.cdr"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ZipPackage package(file, 6);
        for (qsizetype i = 0; i < names.size(); ++i) {
            package.beginEntry(names[i]);
            package.write(parts[i]);
        }
        package.finish();
        QVERIFY(!package.error());
    }
    // An empty preview size means no picture may be found; otherwise the bytes must decode to that
    // size.
    const QByteArray file = ReadCorelPreview(QFile::encodeName(path));
    if (preview.isEmpty())
        QCOMPARE(file, QByteArray());
    else
        QCOMPARE(Decoded(file).size(), preview);
}

void TestPreviewReaders::corelRiffChunks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("preview"); // empty: none

    const QByteArray version("\x02\x00", 2);
    // Four 0x08 bytes play the 32-bit number that comes before the bitmap in the sample files'
    // DISP chunks.
    const QByteArray disp = QByteArray(4, '\x08') + Dib();
    QTest::newRow("sound") << Riff({{"vrsn", version}, {"DISP", disp}}) << QSize(5, 3);
    QTest::newRow("bitmap without the number") << Riff({{"vrsn", version}, {"DISP", Dib()}}) << QSize(5, 3);
    QTest::newRow("no DISP chunk") << Riff({{"vrsn", version}, {"LIST", QByteArray(100, 'x')}}) << QSize();
    // DISP is the last chunk, so cutting 10 bytes off the end removes pixels its size field still
    // claims.
    QTest::newRow("DISP chunk cut short") << Riff({{"vrsn", version}, {"DISP", disp}}).chopped(10) << QSize();
    QTest::newRow("DISP holds no bitmap")
        << Riff({{"vrsn", version}, {"DISP", QByteArray(200, '\x01')}}) << QSize();
    // The DISP chunk is appended after the outer RIFF size was computed, with a size field far
    // larger than the bytes that follow.
    QTest::newRow("chunk size past the end")
        << Riff({{"vrsn", version}}) + "DISP" + QByteArray("\xFF\xFF\xFF\x7F", 4) + disp << QSize();
    QTest::newRow("not RIFF") << QByteArray("hello, this is no drawing at all") << QSize();
    // Starts like a zip local header, but the rest is filler, so the package path must fail and
    // give nothing.
    QTest::newRow("broken zip package") << QByteArray("PK\x03\x04", 4) + QByteArray(200, '\x05') << QSize();
}

void TestPreviewReaders::corelRiffChunks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, preview);
    const QString path = test::WriteBytes(dir_.filePath(QStringLiteral("riff.cdr")), bytes);
    const QByteArray file = ReadCorelPreview(QFile::encodeName(path));
    if (preview.isEmpty())
        QCOMPARE(file, QByteArray());
    else
        QCOMPARE(Decoded(file).size(), preview);
}

void TestPreviewReaders::epsTiffPreview_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("tiff");

    const QByteArray postScript = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n%%EndComments\n";
    // A little-endian TIFF byte-order mark followed by filler; the reader must return the section
    // unchanged, not parse it.
    const QByteArray tiff = QByteArray("II*\0", 4) + QByteArray(64, '\x11');
    const QByteArray sound = test::DosEpsWithTiff(postScript, tiff);
    QTest::newRow("TIFF after the PostScript") << sound << tiff;
    QTest::newRow("big-endian TIFF") << test::DosEpsWithTiff(postScript, QByteArray("MM\0*", 4) + tiff.mid(4))
                                     << QByteArray("MM\0*", 4) + tiff.mid(4);

    // Copies the sound file and overwrites one 32-bit header field: at 20 the TIFF section's
    // offset, at 24 its length.
    const auto withHeader = [&sound](int at, quint32 value) {
        QByteArray changed = sound;
        Put32(changed, at, value);
        return changed;
    };
    QTest::newRow("plain EPS") << postScript << QByteArray();
    QTest::newRow("no preview") << test::DosEpsWithTiff(postScript, QByteArray()) << QByteArray();
    // 64 bytes that start with neither TIFF byte-order mark, placed where the TIFF would be; they
    // must not be returned.
    QTest::newRow("WMF preview") << test::DosEpsWithTiff(postScript, QByteArray(64, '\x01')) << QByteArray();
    QTest::newRow("section past the end") << sound.chopped(1) << QByteArray();
    // An offset of 10 points back into the header itself, so the section would overlap it.
    QTest::newRow("offset inside the header") << withHeader(20, 10) << QByteArray();
    // 0xFFFFFFF0 plus any offset over 15 passes 2³², so a 32-bit sum would wrap to a position
    // inside the file.
    QTest::newRow("offset and length overflow") << withHeader(24, 0xFFFFFFF0u) << QByteArray();
    // 25 bytes stop inside the length field at offsets 24 to 27.
    QTest::newRow("header cut short") << sound.left(25) << QByteArray();
}

void TestPreviewReaders::epsTiffPreview()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, tiff);
    const ByteSource source(Bytes(bytes));
    // The result must be exactly the TIFF section, or empty for each unsound case.
    QCOMPARE(ReadEpsTiffPreview(source), tiff);
}

QTEST_GUILESS_MAIN(TestPreviewReaders)
#include "tst_preview_readers.moc"
