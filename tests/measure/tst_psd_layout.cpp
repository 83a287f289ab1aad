#include "measure/byte_source.h"
#include "measure/psd_layout.h"

#include <QTest>
#include <QtEndian>

using namespace pixtally;

namespace {

std::span<const std::uint8_t> Bytes(const QByteArray &bytes)
{
    return {reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())};
}

QByteArray U16(quint16 value)
{
    char bytes[2];
    qToBigEndian(value, bytes);
    return QByteArray(bytes, 2);
}

QByteArray U32(quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    return QByteArray(bytes, 4);
}

// An image resource block with an empty name.
QByteArray Block(const char *signature, quint16 id, const QByteArray &data)
{
    QByteArray block =
        QByteArray(signature, 4) + U16(id) + QByteArray(2, '\0') + U32(quint32(data.size())) + data;
    return data.size() % 2 ? block + '\0' : block;
}

QByteArray ResolutionInfo(quint32 ppi)
{
    const QByteArray axis = U32(ppi << 16) + U16(1) + U16(1);
    return Block("8BIM", 0x03ED, axis + axis);
}

// A thumbnail resource: format (1 JPEG), width, height, row bytes, total
// size, compressed size, bits per pixel, planes; then `data` (60 bytes
// standing in for the JPEG, which the layout never reads).
QByteArray Thumbnail(quint32 format, QByteArray data = QByteArray(60, '\xD8'))
{
    return Block("8BIM", 0x040C,
                 U32(format) + U32(64) + U32(43) + U32(192) + U32(192 * 43) + U32(quint32(data.size())) +
                     U16(24) + U16(1) + data);
}

// A 40 x 30 RGB document: header, no colour mode data, the resources,
// an empty layer section (8 bytes long in a PSB), then the merged image.
QByteArray Document(const QList<QByteArray> &blocks, int version = 1)
{
    QByteArray psd = "8BPS" + U16(quint16(version)) + QByteArray(6, '\0') + U16(3) + U32(30) + U32(40) +
                     U16(8) + U16(3) + U32(0);
    const QByteArray resources = blocks.join();
    psd += U32(quint32(resources.size())) + resources;
    psd += version == 1 ? U32(0) : U32(0) + U32(0);
    return psd + U16(0) + QByteArray(40 * 30 * 3, '\x40');
}

// Where the first thumbnail resource's JPEG starts.
qint64 ThumbnailJpegAt(const QByteArray &psd)
{
    const qsizetype block = psd.indexOf(QByteArray("8BIM\x04\x0C", 6));
    return block < 0 ? -1 : block + 12 + 28;
}

// Where the merged image of Document() starts: its compression field.
qint64 ImageDataAt(const QByteArray &psd)
{
    return psd.size() - 40 * 30 * 3 - 2;
}

} // namespace

// The structure of Photoshop documents as the measuring and the thumbnails
// both read it: the resources they each look for, and the merged image.
class TestPsdLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resources_data();
    void resources();
};

void TestPsdLayout::resources_data()
{
    QTest::addColumn<QByteArray>("psd");
    QTest::addColumn<double>("resolution");  // 0: none found
    QTest::addColumn<qint64>("thumbnailAt"); // -1: none found
    QTest::addColumn<qint64>("imageDataAt"); // -1: none found

    const QByteArray thumbnail = Thumbnail(1);
    QByteArray psd = Document({ResolutionInfo(300), thumbnail});
    QTest::newRow("resolution, then thumbnail") << psd << 300.0 << ThumbnailJpegAt(psd) << ImageDataAt(psd);
    psd = Document({thumbnail, ResolutionInfo(240)});
    QTest::newRow("thumbnail, then resolution") << psd << 240.0 << ThumbnailJpegAt(psd) << ImageDataAt(psd);
    psd = Document({Block("MeSa", 0x0400, "abc"), ResolutionInfo(300), thumbnail});
    QTest::newRow("after a block of another Adobe program")
        << psd << 300.0 << ThumbnailJpegAt(psd) << ImageDataAt(psd);
    // Both readers stop at the same block: the thumbnail is not taken from
    // a section the resolution is not believed from.
    psd = Document({Block("XXXX", 0x0400, "abc"), ResolutionInfo(300), thumbnail});
    QTest::newRow("after a block of no known signature") << psd << 0.0 << qint64(-1) << ImageDataAt(psd);
    psd = Document({ResolutionInfo(300), Block("8BIM", 0x0400, "abc").replace(0, 4, "8BIX"), thumbnail});
    QTest::newRow("resolution before a block of no known signature, thumbnail after")
        << psd << 300.0 << qint64(-1) << ImageDataAt(psd);

    psd = Document({Thumbnail(0)});
    QTest::newRow("thumbnail of raw pixels") << psd << 0.0 << qint64(-1) << ImageDataAt(psd);
    psd = Document({Thumbnail(1, QByteArray())});
    QTest::newRow("thumbnail of its header alone") << psd << 0.0 << qint64(-1) << ImageDataAt(psd);
    psd = Document({Thumbnail(0), thumbnail});
    QTest::newRow("the first thumbnail resource counts") << psd << 0.0 << qint64(-1) << ImageDataAt(psd);

    psd = Document({ResolutionInfo(300), thumbnail});
    const qsizetype sizeField = ThumbnailJpegAt(psd) - 28 - 4;
    psd.replace(sizeField, 4, U32(0xC0000000));
    QTest::newRow("thumbnail claiming more than the file") << psd << 300.0 << qint64(-1) << ImageDataAt(psd);
    psd = Document({ResolutionInfo(300), thumbnail});
    psd.replace(30, 4, U32(0xF0000000));
    QTest::newRow("resources claiming more than the file")
        << psd << 300.0 << ThumbnailJpegAt(psd) << qint64(-1);

    psd = Document({ResolutionInfo(300), thumbnail}, 2);
    QTest::newRow("psb") << psd << 300.0 << ThumbnailJpegAt(psd) << ImageDataAt(psd);
    psd = Document({ResolutionInfo(300), thumbnail});
    QTest::newRow("header only") << psd.left(26) << 0.0 << qint64(-1) << qint64(-1);
    QTest::newRow("cut in the resource section's length") << psd.left(32) << 0.0 << qint64(-1) << qint64(-1);
}

void TestPsdLayout::resources()
{
    QFETCH(QByteArray, psd);
    QFETCH(double, resolution);
    QFETCH(qint64, thumbnailAt);
    QFETCH(qint64, imageDataAt);
    const ByteSource source(Bytes(psd), 64);
    const std::optional<PsdLayout> layout = PsdLayout::Read(source);
    QVERIFY(layout);
    QCOMPARE(layout->width(), 40u);
    QCOMPARE(layout->height(), 30u);

    const std::optional<PsdResolution> stored = layout->resolution();
    QCOMPARE(stored ? stored->x : 0.0, resolution);
    QCOMPARE(stored ? stored->y : 0.0, resolution);
    const std::optional<PsdThumbnail> found = layout->thumbnail();
    QCOMPARE(found ? qint64(found->offset) : -1, thumbnailAt);
    if (found) {
        QCOMPARE(found->length, 60u);
        QCOMPARE(found->width, 64u);
        QCOMPARE(found->height, 43u);
    }
    const std::optional<std::uint64_t> imageData = layout->imageDataOffset();
    QCOMPARE(imageData ? qint64(*imageData) : -1, imageDataAt);
}

QTEST_GUILESS_MAIN(TestPsdLayout)
#include "tst_psd_layout.moc"
