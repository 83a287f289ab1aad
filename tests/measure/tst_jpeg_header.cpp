#include "measure/byte_source.h"
#include "measure/jpeg_probe.h"

#include "support/image_fixtures.h"
#include "support/test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pixtally;
using namespace pixtally::test;

namespace {

// Chunk sizes from one byte (every marker straddles a boundary) to more
// than the whole file.
const std::size_t kChunkSizes[] = {1, 2, 3, 7, 64, 1000, ByteSource::kDefaultChunkSize};

std::span<const std::uint8_t> Bytes(const QByteArray &bytes)
{
    return {reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())};
}

// The same description for the chunked reader's answer and for libjpeg
// reading the whole buffer, so the two can be compared as texts.
template <typename Header> QString Describe(const std::optional<Header> &h)
{
    if (!h)
        return QStringLiteral("rejected");
    return QStringLiteral("%1x%2 c%3 u%4 %5/%6")
        .arg(h->width)
        .arg(h->height)
        .arg(h->components)
        .arg(h->densityUnit)
        .arg(h->xDensity)
        .arg(h->yDensity);
}

// A JPEG with the awkward parts of camera files before its frame header:
// an EXIF block, a large XMP-like APP1, stray bytes and fill bytes.
QByteArray AwkwardJpeg()
{
    JpegFixture fixture;
    fixture.width = 33;
    fixture.height = 17;
    fixture.densityUnit = 2;
    fixture.xDensity = 118;
    fixture.yDensity = 59;
    fixture.app1 = ExifPayload({});
    QByteArray jpeg = JpegBytes(fixture);
    const qsizetype frame = JpegMarkerOffset(jpeg, 0xC0);
    QByteArray xmp("\xFF\xE1", 2);
    const QByteArray payload = "http://ns.adobe.com/xap/1.0/" + QByteArray(300, 'x');
    xmp.append(char((payload.size() + 2) >> 8)).append(char(payload.size() + 2)).append(payload);
    // Bytes that are no marker, then fill bytes before the frame header.
    jpeg.insert(frame, xmp + QByteArray("junk\xFF\xFF\xFF", 7));
    return jpeg;
}

} // namespace

class TestJpegHeader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chunkedReadEqualsWholeFile_data();
    void chunkedReadEqualsWholeFile();
    void everyCutEqualsWholeFile();
    void fileReadEqualsMemoryRead();
    void exifFoundAcrossChunks();
    void firstExifBlockCounts();
    void stopsAtFirstScan();
};

void TestJpegHeader::chunkedReadEqualsWholeFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray awkward = AwkwardJpeg();
    QTest::newRow("awkward") << awkward;
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a jpeg") << QByteArray("\x89PNG\r\n\x1A\n");

    // Segments whose length runs past the end: the reader must meet the
    // same end-of-image markers as with the whole file in memory.
    JpegFixture big;
    big.app1 = QByteArray(65533, 'x');
    big.app1Repeat = 3;
    const QByteArray bigJpeg = JpegBytes(big);
    for (qsizetype cut : {qsizetype(100), qsizetype(65540), qsizetype(131060), qsizetype(196610)})
        QTest::addRow("three full APP1 segments, cut at %lld", qlonglong(cut)) << bigJpeg.left(cut);
    QTest::newRow("three full APP1 segments") << bigJpeg;

    // Odd segment lengths below the two bytes of the length itself.
    QByteArray shortApp1 = JpegBytes({});
    shortApp1.insert(2, QByteArray("\xFF\xE1\x00\x01\xFF\xE1\x00\x00", 8));
    QTest::newRow("APP1 lengths 1 and 0") << shortApp1;
    QByteArray truncatedExif = JpegBytes({});
    truncatedExif.insert(2, QByteArray("\xFF\xE1\x00\x06"
                                       "Exif",
                                       8));
    QTest::newRow("APP1 shorter than the EXIF identifier") << truncatedExif;
}

void TestJpegHeader::chunkedReadEqualsWholeFile()
{
    QFETCH(QByteArray, bytes);
    const QString expected = Describe(ReadJpegWholeFile(bytes));
    for (std::size_t chunk : kChunkSizes) {
        const ByteSource source(Bytes(bytes), chunk);
        QVERIFY2(Describe(ReadJpegHeader(source)) == expected, qPrintable(QString::number(chunk)));
    }
}

void TestJpegHeader::everyCutEqualsWholeFile()
{
    // Every length of the file up to a little past its first scan header:
    // each cut must be rejected or accepted exactly as libjpeg would with
    // the whole (cut) file in memory.
    const QByteArray jpeg = AwkwardJpeg();
    const qsizetype scan = JpegMarkerOffset(jpeg, 0xDA);
    QVERIFY(scan > 0);
    int accepted = 0;
    for (qsizetype cut = 0; cut <= scan + 20; ++cut) {
        const QByteArray bytes = jpeg.left(cut);
        const QString expected = Describe(ReadJpegWholeFile(bytes));
        accepted += expected != QLatin1String("rejected");
        for (std::size_t chunk :
             {std::size_t(1), std::size_t(5), std::size_t(64), ByteSource::kDefaultChunkSize}) {
            const ByteSource source(Bytes(bytes), chunk);
            const QString got = Describe(ReadJpegHeader(source));
            if (got != expected)
                QFAIL(qPrintable(QStringLiteral("cut %1, chunk %2: %3, whole file: %4")
                                     .arg(cut)
                                     .arg(chunk)
                                     .arg(got, expected)));
        }
    }
    // Cuts inside the scan header are accepted too: libjpeg completes it
    // with the end-of-image marker it inserts.
    QVERIFY(accepted > 0);
}

void TestJpegHeader::fileReadEqualsMemoryRead()
{
    QTemporaryDir dir;
    const QByteArray jpeg = AwkwardJpeg();
    const qsizetype scan = JpegMarkerOffset(jpeg, 0xDA);
    for (qsizetype cut : {qsizetype(0), qsizetype(40), scan - 1, scan + 5, jpeg.size()}) {
        const QByteArray bytes = jpeg.left(cut);
        const QString path = WriteBytes(dir.filePath(QStringLiteral("cut.jpg")), bytes);
        for (std::size_t chunk : {std::size_t(3), ByteSource::kDefaultChunkSize}) {
            ByteSource file;
            QVERIFY(file.openFile(QFile::encodeName(path), chunk));
            QCOMPARE(Describe(ReadJpegHeader(file)), Describe(ReadJpegWholeFile(bytes)));
        }
    }
}

void TestJpegHeader::exifFoundAcrossChunks()
{
    ExifFixture exif;
    exif.xNumerator = 240;
    exif.yNumerator = 180;
    exif.unit = 3;
    JpegFixture fixture;
    fixture.jfif = false;
    fixture.app1 = ExifPayload(exif);
    const QByteArray jpeg = JpegBytes(fixture);
    for (std::size_t chunk : kChunkSizes) {
        const ByteSource source(Bytes(jpeg), chunk);
        const std::optional<JpegHeader> header = ReadJpegHeader(source);
        QVERIFY(header);
        QVERIFY(header->exifResolution);
        QCOMPARE(header->exifResolution->x, 240.0);
        QCOMPARE(header->exifResolution->y, 180.0);
        QCOMPARE(header->exifResolution->unit, 3);
    }
}

void TestJpegHeader::firstExifBlockCounts()
{
    ExifFixture second;
    second.xNumerator = second.yNumerator = 72;
    JpegFixture fixture;
    fixture.jfif = false;
    fixture.app1 = ExifPayload({});
    QByteArray jpeg = JpegBytes(fixture);
    const QByteArray payload = ExifPayload(second);
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char((payload.size() + 2) >> 8)).append(char(payload.size() + 2)).append(payload);
    jpeg.insert(JpegMarkerOffset(jpeg, 0xC0), segment);
    const ByteSource source(Bytes(jpeg));
    const std::optional<JpegHeader> header = ReadJpegHeader(source);
    QVERIFY(header && header->exifResolution);
    QCOMPARE(header->exifResolution->y, 300.0);
}

void TestJpegHeader::stopsAtFirstScan()
{
    // Megabytes of scan data are never read.
    const QByteArray jpeg = JpegBytes({}) + QByteArray(8 * 1024 * 1024, '\x55');
    const ByteSource source(Bytes(jpeg), 4096);
    QVERIFY(ReadJpegHeader(source));
    QCOMPARE_LE(source.bytesRead(), 4096u);

    // Nor is a large segment skipped on the way to the frame header.
    JpegFixture big;
    big.app1 = QByteArray(65533, 'x');
    big.app1Repeat = 8;
    const QByteArray bigJpeg = JpegBytes(big);
    const ByteSource skipping(Bytes(bigJpeg), 4096);
    QVERIFY(ReadJpegHeader(skipping));
    QCOMPARE_LE(skipping.bytesRead(), 4096u * 10);
}

QTEST_GUILESS_MAIN(TestJpegHeader)
#include "tst_jpeg_header.moc"
