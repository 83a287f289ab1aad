/*
 * Checks how Photoshop documents (PSD and PSB) and HEIC/AVIF files are measured from their
 * headers: pixel size, physical size in centimetres and square metres, stored resolution and
 * colour depth. Fixtures from the support library are turned into bytes, written to a temporary
 * directory and passed through ReadImageProperties. One test feeds a ByteSource directly to
 * MeasureImageBytes to count how many bytes are read. Rows cover good files, files damaged after a
 * whole header, HEIF major brands and inputs that must be refused. Where no usable resolution is
 * found, the expected values fall back to 96 pixels per inch.
 */
#include "measure/byte_source.h"
#include "measure/image_properties.h"
#include "measure/measure_route.h"

#include "support/image_fixtures.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace pixtally;
using namespace pixtally::test;

// QTest data columns and QFETCH need these fixture structs registered as metatypes.
Q_DECLARE_METATYPE(pixtally::test::PsdFixture)
Q_DECLARE_METATYPE(pixtally::test::HeifFixture)

namespace {

// Centimetres per inch. Physical sizes are expected as pixels / ppi * kCm; for example, 40 px at
// 300 ppi gives 0.3387 cm.
constexpr double kCm = 2.54;

// Views the array's bytes without copying them, so the span is valid only while the array lives
// unmodified.
std::span<const std::uint8_t> Bytes(const QByteArray &bytes)
{
    return {reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())};
}

// Stores ppi as 16.16 fixed point on both axes, as the resolution fields expect: 72.5 becomes
// 4751360. A ppi of 0 gives a field of 0, which the reader treats as no resolution.
PsdFixture Psd(quint32 width, quint32 height, double ppi)
{
    PsdFixture fixture;
    fixture.width = width;
    fixture.height = height;
    fixture.xResolution = fixture.yResolution = quint32(ppi * 65536);
    return fixture;
}

// Writes four big-endian bytes at `at` with no bounds check, so `at + 4` must not exceed the
// array's size.
void PutBigEndian32(QByteArray &bytes, qsizetype at, quint32 value)
{
    qToBigEndian(value, bytes.data() + at);
}

// Reads a big-endian 32-bit value at `at`. As with PutBigEndian32, the caller keeps `at + 4`
// within the array.
quint32 BigEndian32At(const QByteArray &bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

// A default HEIF fixture; the rows below expect it to measure 40 x 30 at 24 bits.
HeifFixture Heif(bool avif)
{
    HeifFixture fixture;
    fixture.avif = avif;
    return fixture;
}

} // namespace

// Photoshop documents, HEIC and AVIF files read by their header readers:
// header only, with the resolution the file stores.
class TestPsdHeif : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void psdMeasures_data();
    void psdMeasures();
    void psdColorDepth_data();
    void psdColorDepth();
    void psdDamagedAfterItsHeader_data();
    void psdDamagedAfterItsHeader();
    void psdSkipsSectionsUnread();
    void heifMeasures_data();
    void heifMeasures();
    void heifToldByMajorBrand_data();
    void heifToldByMajorBrand();
    void rejects_data();
    void rejects();

private:
    // Writes the bytes under `name` inside the temporary directory and returns the path that
    // ReadImageProperties is given. The file name matters only to rows that test extensions.
    QString write(const QString &name, const QByteArray &bytes)
    {
        return WriteBytes(dir_.filePath(name), bytes);
    }

    // Lives as long as the test object, so every file written by write() stays on disk for the
    // whole run.
    QTemporaryDir dir_;
};

void TestPsdHeif::psdMeasures_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<PsdFixture>("fixture");
    QTest::addColumn<double>("pixelWidth");
    QTest::addColumn<double>("pixelHeight");
    QTest::addColumn<double>("xPixelsPerInch");
    QTest::addColumn<double>("yPixelsPerInch");
    QTest::addColumn<double>("colorDepth");

    // The columns in order are: file name, fixture, pixel width, pixel height, x ppi, y ppi,
    // colour depth.
    QTest::newRow("300 ppi") << "poster.psd" << Psd(40, 30, 300) << 40.0 << 30.0 << 300.0 << 300.0 << 24.0;
    // Photoshop stores pixels per inch either way; the unit is only how it shows them.
    PsdFixture perCm = Psd(40, 30, 300);
    perCm.displayUnit = 2;
    QTest::newRow("300 ppi shown per cm") << "poster.psd" << perCm << 40.0 << 30.0 << 300.0 << 300.0 << 24.0;
    QTest::newRow("fraction of the fixed point")
        << "poster.psd" << Psd(40, 30, 72.5) << 40.0 << 30.0 << 72.5 << 72.5 << 24.0;
    PsdFixture axes = Psd(40, 30, 300);
    // 150 << 16 is 150 ppi in 16.16 fixed point, set on y alone, so width and height are converted
    // with different resolutions.
    axes.yResolution = 150 << 16;
    QTest::newRow("x for the width, y for the height")
        << "poster.psd" << axes << 40.0 << 30.0 << 300.0 << 150.0 << 24.0;
    PsdFixture none = Psd(40, 30, 300);
    none.resolutionInfo = false;
    // Without the resource, both axes fall back to 96 ppi.
    QTest::newRow("no ResolutionInfo") << "poster.psd" << none << 40.0 << 30.0 << 96.0 << 96.0 << 24.0;
    PsdFixture only = Psd(40, 30, 240);
    only.otherResources = false;
    QTest::newRow("ResolutionInfo the only resource")
        << "poster.psd" << only << 40.0 << 30.0 << 240.0 << 240.0 << 24.0;
    PsdFixture zero = Psd(40, 30, 0);
    QTest::newRow("resolution of 0") << "poster.psd" << zero << 40.0 << 30.0 << 96.0 << 96.0 << 24.0;
    PsdFixture negative = Psd(40, 30, 300);
    negative.xResolution = 0xFFFF0000; // -1 as signed fixed point
    // Only the x axis is rejected and falls back to 96; y keeps 300. The width in cm then uses 96
    // while the height uses 300.
    QTest::newRow("negative resolution") << "poster.psd" << negative << 40.0 << 30.0 << 96.0 << 300.0 << 24.0;
    PsdFixture indexed = Psd(40, 30, 200);
    indexed.colorMode = 2;
    indexed.channels = 1;
    indexed.colorModeData = QByteArray(768, '\x11'); // the palette, skipped by its length
    QTest::newRow("indexed, palette before the resources")
        << "poster.psd" << indexed << 40.0 << 30.0 << 200.0 << 200.0 << 8.0;
    // The extension says JPEG but the bytes are a PSD, and the PSD reader still measures it, so
    // the format is judged by content.
    QTest::newRow("named .jpg") << "poster.jpg" << Psd(40, 30, 300) << 40.0 << 30.0 << 300.0 << 300.0 << 24.0;
    // Version 2 (PSB) allows a width of 30001; the rejects rows show a PSD of that width is
    // refused.
    PsdFixture psb = Psd(30001, 2, 300);
    psb.version = 2;
    QTest::newRow("psb wider than a psd may be")
        << "banner.psb" << psb << 30001.0 << 2.0 << 300.0 << 300.0 << 24.0;
    psb.resolutionInfo = false;
    QTest::newRow("psb without ResolutionInfo")
        << "banner.psb" << psb << 30001.0 << 2.0 << 96.0 << 96.0 << 24.0;
}

void TestPsdHeif::psdMeasures()
{
    QFETCH(QString, fileName);
    QFETCH(PsdFixture, fixture);
    QFETCH(double, pixelWidth);
    QFETCH(double, pixelHeight);
    QFETCH(double, xPixelsPerInch);
    QFETCH(double, yPixelsPerInch);
    QFETCH(double, colorDepth);

    ImageProperties p;
    QVERIFY(ReadImageProperties(write(fileName, PsdBytes(fixture)), p));
    QCOMPARE(p.pixelWidth, pixelWidth);
    QCOMPARE(p.pixelHeight, pixelHeight);
    // Width uses x ppi and height uses y ppi, while `resolution` reports y alone. For the 300/150
    // row, 30 / 150 * 2.54 = 0.508 cm.
    QCOMPARE(p.widthCm, pixelWidth / xPixelsPerInch * kCm);
    QCOMPARE(p.heightCm, pixelHeight / yPixelsPerInch * kCm);
    // Area in square metres from two lengths in cm: 1 cm² = 0.0001 m².
    QCOMPARE(p.areaM2, p.widthCm * p.heightCm * 0.0001);
    QCOMPARE(p.resolution, yPixelsPerInch);
    QCOMPARE(p.colorDepth, colorDepth);
}

void TestPsdHeif::psdColorDepth_data()
{
    // The expected depth is channels times bits per channel, e.g. RGB with alpha at 16 bits is 4 *
    // 16 = 64. Bitmap mode gives 1 for its single 1-bit channel.
    QTest::addColumn<int>("colorMode");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("depth");
    QTest::addColumn<double>("colorDepth");
    QTest::newRow("bitmap") << 0 << 1 << 1 << 1.0;
    QTest::newRow("grey 8") << 1 << 1 << 8 << 8.0;
    QTest::newRow("grey 16") << 1 << 1 << 16 << 16.0;
    QTest::newRow("indexed") << 2 << 1 << 8 << 8.0;
    QTest::newRow("rgb 8") << 3 << 3 << 8 << 24.0;
    QTest::newRow("rgb 8 with alpha") << 3 << 4 << 8 << 32.0;
    QTest::newRow("rgb 16") << 3 << 3 << 16 << 48.0;
    QTest::newRow("rgb 16 with alpha") << 3 << 4 << 16 << 64.0;
    QTest::newRow("rgb 32") << 3 << 3 << 32 << 96.0;
    QTest::newRow("cmyk 8") << 4 << 4 << 8 << 32.0;
    QTest::newRow("lab 8") << 9 << 3 << 8 << 24.0;
}

void TestPsdHeif::psdColorDepth()
{
    QFETCH(int, colorMode);
    QFETCH(int, channels);
    QFETCH(int, depth);
    QFETCH(double, colorDepth);
    // Each row runs as PSD (version 1) and PSB (version 2), and both must agree on depth and keep
    // the 300 ppi resolution.
    for (int version : {1, 2}) {
        PsdFixture fixture = Psd(16, 16, 300);
        fixture.version = version;
        fixture.colorMode = colorMode;
        fixture.channels = channels;
        fixture.depth = depth;
        ImageProperties p;
        QVERIFY(ReadImageProperties(write(QStringLiteral("depth.psd"), PsdBytes(fixture)), p));
        QCOMPARE(p.colorDepth, colorDepth);
        QCOMPARE(p.resolution, 300.0);
    }
}

void TestPsdHeif::psdDamagedAfterItsHeader_data()
{
    // The header is whole: the document is measured, and what follows it
    // gives the resolution only as far as it can be trusted.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<double>("resolution");

    PsdFixture fixture = Psd(40, 30, 300);
    const QByteArray psd = PsdBytes(fixture);
    // Where the image resource section starts: its 4-byte length, followed by the first block.
    const qsizetype resources = PsdResourceSectionOffset(psd);
    const qsizetype resolutionInfo = psd.indexOf(QByteArray("8BIM\x03\xED", 6));
    QVERIFY(resolutionInfo > resources);
    // The ResolutionInfo block takes a 12-byte header (signature, id, empty name, size) plus 16
    // bytes of data, so this is the first byte after it.
    const qsizetype afterResolutionInfo = resolutionInfo + 12 + 16;

    // The PSD header is 26 bytes: signature, version, reserved, channels, height, width, depth and
    // mode. The colour mode data length starts at 26, so left(28) cuts inside it.
    QTest::newRow("header only") << psd.left(26) << 96.0;
    QTest::newRow("cut inside the colour mode length") << psd.left(28) << 96.0;
    QTest::newRow("cut before the resource section") << psd.left(resources) << 96.0;
    QTest::newRow("cut inside the ResolutionInfo data") << psd.left(afterResolutionInfo - 1) << 96.0;
    // Once all 16 bytes of ResolutionInfo are in the file, the value counts even though the
    // section's stated length runs past the cut.
    QTest::newRow("cut right after the ResolutionInfo data") << psd.left(afterResolutionInfo) << 300.0;
    QTest::newRow("cut inside the block after ResolutionInfo") << psd.left(afterResolutionInfo + 5) << 300.0;

    QByteArray colourModePastEnd = psd;
    // Offset 26 is the colour mode data length; a length past the end of the file means the
    // resources are never reached.
    PutBigEndian32(colourModePastEnd, 26, 0x7FFFFFFF);
    QTest::newRow("colour mode data longer than the file") << colourModePastEnd << 96.0;
    QByteArray colourModeOff = psd;
    PutBigEndian32(colourModeOff, 26, 3); // the resource section is looked for three bytes too far
    QTest::newRow("colour mode length off by three") << colourModeOff << 96.0;
    QByteArray sectionPastEnd = psd;
    PutBigEndian32(sectionPastEnd, resources, 0xFFFFFFFF);
    // An oversized section length is still followed block by block as far as the bytes go, so
    // ResolutionInfo is still found.
    QTest::newRow("resource section longer than the file") << sectionPastEnd << 300.0;
    QByteArray sectionShort = psd;
    // Makes the section end one byte before the end of ResolutionInfo's data, so the block no
    // longer fits inside its section.
    PutBigEndian32(sectionShort, resources, quint32(afterResolutionInfo - resources - 4 - 1));
    QTest::newRow("resource section ending inside ResolutionInfo") << sectionShort << 96.0;
    QByteArray blockPastEnd = psd;
    PutBigEndian32(blockPastEnd, resources + 4 + 12, 0xFFFFFFF0); // the IPTC block's size
    QTest::newRow("block before ResolutionInfo longer than the section") << blockPastEnd << 96.0;
    QByteArray foreignBlock = psd;
    // The first block's signature is replaced. The walk stops there, so the later ResolutionInfo
    // is not believed.
    foreignBlock.replace(resources + 4, 4, "XXXX");
    QTest::newRow("block without a known signature") << foreignBlock << 96.0;
    QByteArray shortInfo = psd;
    // The size field sits 8 bytes into the block; 8 bytes are fewer than the 16 that
    // ResolutionInfo's data needs.
    PutBigEndian32(shortInfo, resolutionInfo + 8, 8);
    QTest::newRow("ResolutionInfo of 8 bytes") << shortInfo << 96.0;
    // Each empty block is twelve bytes: signature, id, empty name, size 0.
    const QByteArray emptyBlock("8BIM\x04\x00\0\0\0\0\0\0", 12);
    // Inserts `count` empty blocks at the front of the section and grows the section length by 12
    // bytes for each, so the section stays consistent.
    const auto withEmptyBlocks = [&](int count) {
        QByteArray bytes = psd;
        bytes.insert(resources + 4, emptyBlock.repeated(count));
        PutBigEndian32(bytes, resources, BigEndian32At(psd, resources) + quint32(12 * count));
        return bytes;
    };
    // The reader walks only a bounded number of blocks. With 4000 before ResolutionInfo it is
    // reached; with 5000 it is not.
    QTest::newRow("ResolutionInfo after 4000 other resources") << withEmptyBlocks(4000) << 300.0;
    QTest::newRow("ResolutionInfo after 5000 other resources") << withEmptyBlocks(5000) << 96.0;
    QByteArray longName = psd;
    longName[resources + 4 + 6] = char(0xFF); // the IPTC block's name length
    QTest::newRow("block name running over its size") << longName << 96.0;
}

void TestPsdHeif::psdDamagedAfterItsHeader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(double, resolution);
    ImageProperties p;
    // Every row keeps a whole header, so measuring must succeed; only the resolution depends on
    // the damage.
    QVERIFY(ReadImageProperties(write(QStringLiteral("damaged.psd"), bytes), p));
    QCOMPARE(p.pixelWidth, 40.0);
    QCOMPARE(p.pixelHeight, 30.0);
    QCOMPARE(p.resolution, resolution);
    // A width in cm at the fallback of 96 ppi is 40 / 96 * 2.54 ≈ 1.058.
    QCOMPARE(p.widthCm, 40 / resolution * kCm);
}

void TestPsdHeif::psdSkipsSectionsUnread()
{
    // A duotone document with long colour mode data and a large resource
    // (say, a thumbnail) before ResolutionInfo: both are stepped over by
    // their lengths, never read.
    PsdFixture fixture = Psd(40, 30, 300);
    fixture.colorMode = 8;
    fixture.channels = 1;
    // Colour mode data of 300000 bytes, read neither by the reader nor by anything else in the
    // test.
    fixture.colorModeData = QByteArray(300000, '\x22');
    QByteArray psd = PsdBytes(fixture);
    const qsizetype resources = PsdResourceSectionOffset(psd);
    QByteArray thumbnail("8BIM\x04\x0C\0\0\0\0\0\0", 12); // id 0x040C, no name, size below
    const quint32 thumbnailSize = 500000;
    // The size field is 8 bytes into the block header, after the signature, the id and the empty
    // name.
    PutBigEndian32(thumbnail, 8, thumbnailSize);
    thumbnail.append(QByteArray(thumbnailSize, '\x33'));
    psd.insert(resources + 4, thumbnail);
    // Adds the inserted block to the section length so the walk reaches ResolutionInfo after the
    // thumbnail.
    PutBigEndian32(psd, resources, BigEndian32At(psd, resources) + quint32(thumbnail.size()));

    const ByteSource source(Bytes(psd), 64);
    ImageProperties p;
    QVERIFY(MeasureImageBytes(source, MeasureRoute::Decoder, p));
    QCOMPARE(p.resolution, 300.0);
    QCOMPARE(p.colorDepth, 8.0);
    // Roughly 800 kB lie before ResolutionInfo, yet at most 512 bytes may be read; this holds only
    // if both sections are skipped by their lengths.
    QCOMPARE_LE(source.bytesRead(), 512u);
}

void TestPsdHeif::heifMeasures_data()
{
    QTest::addColumn<HeifFixture>("fixture");
    QTest::addColumn<double>("pixelWidth");
    QTest::addColumn<double>("pixelHeight");
    QTest::addColumn<double>("xPixelsPerInch");
    QTest::addColumn<double>("yPixelsPerInch");
    QTest::addColumn<double>("colorDepth");

    for (const bool avif : {false, true}) {
        const char *format = avif ? "avif" : "heic";
        // Without Exif, both axes fall back to 96 ppi.
        QTest::addRow("%s without exif", format) << Heif(avif) << 40.0 << 30.0 << 96.0 << 96.0 << 24.0;
        HeifFixture exif = Heif(avif);
        exif.exif = ExifPayload({});
        QTest::addRow("%s exif inches", format) << exif << 40.0 << 30.0 << 300.0 << 300.0 << 24.0;
        ExifFixture perCm;
        // 118 pixels per centimetre with unit 3 is expected as 118 * 2.54 = 299.72 ppi.
        perCm.xNumerator = perCm.yNumerator = 118;
        perCm.unit = 3;
        exif.exif = ExifPayload(perCm);
        QTest::addRow("%s exif centimetres", format)
            << exif << 40.0 << 30.0 << 118 * kCm << 118 * kCm << 24.0;
        HeifFixture deep = Heif(avif);
        // libaom of Debian 12 asserts on 10-bit AV1 as libheif sets it up.
        deep.bitDepth = avif ? 12 : 10;
        QTest::addRow("%s %d bits", format, deep.bitDepth)
            << deep << 40.0 << 30.0 << 96.0 << 96.0 << 3.0 * deep.bitDepth;
    }

    HeifFixture bareTiff = Heif(false);
    // The TIFF structure straight after the offset field, without "Exif\0\0".
    ExifFixture bigEndian;
    bigEndian.bigEndian = true;
    bigEndian.xNumerator = 240;
    bigEndian.yNumerator = 180;
    // Dropping the first six bytes leaves the TIFF data directly, which the reader must still
    // find.
    bareTiff.exif = ExifPayload(bigEndian).mid(6);
    QTest::newRow("heic exif without identifier, x and y differ")
        << bareTiff << 40.0 << 30.0 << 240.0 << 180.0 << 24.0;
    HeifFixture noResolution = Heif(false);
    ExifFixture onlyY;
    onlyY.withX = false;
    noResolution.exif = ExifPayload(onlyY);
    // A missing x resolution drops both axes to the fallback of 96, not just x.
    QTest::newRow("heic exif without x resolution") << noResolution << 40.0 << 30.0 << 96.0 << 96.0 << 24.0;
    HeifFixture rotated = Heif(false);
    rotated.rotation = 90;
    rotated.exif = ExifPayload({});
    // A rotation of 90 swaps the reported dimensions to 30 x 40.
    QTest::newRow("heic turned by irot") << rotated << 30.0 << 40.0 << 300.0 << 300.0 << 24.0;
    rotated.avif = true;
    QTest::newRow("avif turned by irot") << rotated << 30.0 << 40.0 << 300.0 << 300.0 << 24.0;
    HeifFixture withThumbnail = Heif(false);
    withThumbnail.thumbnail = true;
    QTest::newRow("heic with a thumbnail") << withThumbnail << 40.0 << 30.0 << 96.0 << 96.0 << 24.0;
    HeifFixture grey = Heif(false);
    grey.grey = true;
    // The grey row still expects 24 bits.
    QTest::newRow("heic grey") << grey << 40.0 << 30.0 << 96.0 << 96.0 << 24.0;
}

void TestPsdHeif::heifMeasures()
{
    QFETCH(HeifFixture, fixture);
    QFETCH(double, pixelWidth);
    QFETCH(double, pixelHeight);
    QFETCH(double, xPixelsPerInch);
    QFETCH(double, yPixelsPerInch);
    QFETCH(double, colorDepth);

    const QByteArray bytes = HeifBytes(fixture);
    // HeifBytes returns empty bytes when the encoder cannot write this fixture, so the row is
    // skipped rather than failed.
    if (bytes.isEmpty())
        QSKIP("libheif cannot encode this file here");
    // The same bytes are tried with a HEIC extension, a JPEG extension and none, so detection must
    // not depend on the name.
    for (const char *name : {"photo.heic", "photo.jpg", "photo"}) {
        ImageProperties p;
        QVERIFY2(ReadImageProperties(write(QLatin1String(name), bytes), p), name);
        QCOMPARE(p.pixelWidth, pixelWidth);
        QCOMPARE(p.pixelHeight, pixelHeight);
        QCOMPARE(p.widthCm, pixelWidth / xPixelsPerInch * kCm);
        QCOMPARE(p.heightCm, pixelHeight / yPixelsPerInch * kCm);
        QCOMPARE(p.resolution, yPixelsPerInch);
        QCOMPARE(p.colorDepth, colorDepth);
    }
}

void TestPsdHeif::heifToldByMajorBrand_data()
{
    // The same HEIC (its compatible brands still name mif1 and heic) under
    // other major brands: a still image of the family is measured, a movie
    // or a camera raw file in the same box structure is not taken for one.
    QTest::addColumn<QByteArray>("brand");
    QTest::addColumn<bool>("measured");
    for (const char *brand : {"heic", "heix", "heim", "heis", "hevc", "mif1", "msf1", "miaf", "avif", "avis"})
        QTest::newRow(brand) << QByteArray(brand) << true;
    for (const char *brand : {"mp42", "isom", "qt  ", "crx ", "jp2 "})
        QTest::newRow(brand) << QByteArray(brand) << false;
}

void TestPsdHeif::heifToldByMajorBrand()
{
    QFETCH(QByteArray, brand);
    QFETCH(bool, measured);
    QByteArray heic = HeifBytes(Heif(false));
    // Bytes 4 to 8 are the box type "ftyp" and bytes 8 to 12 are the major brand, which is the
    // only part overwritten.
    QCOMPARE(heic.mid(4, 8), QByteArray("ftypheic"));
    heic.replace(8, 4, brand);
    ImageProperties p;
    // The result of reading must match `measured` exactly: true for the listed still-image brands,
    // false for the movie, raw and JPEG 2000 brands.
    QCOMPARE(ReadImageProperties(write(QStringLiteral("brand.heic"), heic), p), measured);
}

void TestPsdHeif::rejects_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");

    // Header offsets patched below: version at 4, channels at 12, height at 14, width at 18, depth
    // at 22 and colour mode at 24.
    const QByteArray psd = PsdBytes(Psd(40, 30, 300));
    QTest::newRow("psd signature only") << "x.psd" << psd.left(4);
    QTest::newRow("psd cut inside its header") << "x.psd" << psd.left(25);
    QTest::newRow("psd cut inside its header, named .jpg") << "x.jpg" << psd.left(25);
    // Returns a copy of the valid PSD with `bytes` written over it at `at`; the length stays the
    // same.
    const auto patched = [&psd](qsizetype at, const QByteArray &bytes) {
        QByteArray copy = psd;
        copy.replace(at, bytes.size(), bytes);
        return copy;
    };
    QTest::newRow("psd version 3") << "x.psd" << patched(4, QByteArray("\0\3", 2));
    QTest::newRow("psd with no channel") << "x.psd" << patched(12, QByteArray("\0\0", 2));
    QTest::newRow("psd with 57 channels") << "x.psd" << patched(12, QByteArray("\0\x39", 2));
    QTest::newRow("psd of height 0") << "x.psd" << patched(14, QByteArray("\0\0\0\0", 4));
    QTest::newRow("psd of width 0") << "x.psd" << patched(18, QByteArray("\0\0\0\0", 4));
    QTest::newRow("psd wider than a psd may be") << "x.psd" << patched(18, QByteArray("\0\0\x75\x31", 4));
    QTest::newRow("psb wider than a psb may be")
        << "x.psb" << patched(4, QByteArray("\0\2", 2)).replace(18, 4, QByteArray("\0\x04\x93\xE1", 4));
    QTest::newRow("psd of 7 bits a channel") << "x.psd" << patched(22, QByteArray("\0\7", 2));
    QTest::newRow("psd of an unknown colour mode") << "x.psd" << patched(24, QByteArray("\0\5", 2));
    // Starting with the PSD signature is not enough; the rest of the header must also be valid.
    QTest::newRow("text starting with 8BPS") << "x.txt" << QByteArray("8BPS tariff for large prints\r\n");

    const QByteArray heic = HeifBytes(Heif(false));
    QVERIFY(!heic.isEmpty());
    const qsizetype meta = HeifBoxOffset(heic, "meta");
    const qsizetype mdat = HeifBoxOffset(heic, "mdat");
    QVERIFY(meta > 0 && mdat > meta);
    // Everything from the meta box on is missing.
    QTest::newRow("heic file type box only") << "x.heic" << heic.left(meta);
    QTest::newRow("heic cut inside its meta box") << "x.heic" << heic.left(meta + (mdat - meta) / 2);
    QTest::newRow("heic cut inside its meta box, named .jpg") << "x.jpg" << heic.left(meta + 40);
    QByteArray metaPastEnd = heic;
    // A meta box claiming far more bytes than the file holds makes the file refused.
    PutBigEndian32(metaPastEnd, meta, 0x7FFFFFFF);
    QTest::newRow("heic meta box longer than the file") << "x.heic" << metaPastEnd;
    QByteArray noPrimary = heic;
    const qsizetype pitm = HeifBoxOffset(heic, "pitm");
    QVERIFY(pitm > meta);
    // Twelve bytes into pitm follow its box header and version/flags, then the 16-bit primary item
    // id, which is set to an id no item has.
    noPrimary.replace(pitm + 12, 2, QByteArray("\x7F\x7F", 2));
    QTest::newRow("heic whose primary item does not exist") << "x.heic" << noPrimary;
    QTest::newRow("text after a heic file type box")
        << "x.heic" << heic.left(meta) + QByteArray("prices for May, prices for June");
    // Every item's data must lie in the file, as libheif requires (the
    // measuring gives libheif's answers), though the image is never read.
    QTest::newRow("heic cut inside its coded image")
        << "x.heic" << heic.left(mdat + (heic.size() - mdat) / 2);
    HeifFixture withExif = Heif(false);
    withExif.exif = ExifPayload({});
    const QByteArray heicWithExif = HeifBytes(withExif);
    QTest::newRow("heic cut inside the exif block it lists")
        << "x.heic" << heicWithExif.left(HeifBoxOffset(heicWithExif, "mdat") + 12);
}

void TestPsdHeif::rejects()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    ImageProperties p;
    // Each row must be refused; whatever ImageProperties holds afterwards is not checked.
    QVERIFY(!ReadImageProperties(write(fileName, bytes), p));
}

QTEST_GUILESS_MAIN(TestPsdHeif)
#include "tst_psd_heif.moc"
