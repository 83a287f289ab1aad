/*
 * Tests ReadImageProperties, which turns an image file into its size in pixels, its size in
 * centimetres and square metres, its resolution and its colour depth. The data-driven slots build
 * small synthetic files from fixtures, write them into one temporary folder and compare every
 * field against numbers worked out by hand. The JPEG-named rows show how the file name picks
 * between a JPEG route and a decoder route, while other formats are told apart by their content.
 * Further slots cover PNG chunk bounds through PngChunksFitInFile, rejection of damaged, special
 * and folder entries, agreement across worker threads, and MeasureImageBytes giving one answer
 * whatever the chunk size of its ByteSource.
 */
#include "measure/byte_source.h"
#include "measure/image_properties.h"
#include "measure/measure_route.h"
#include "measure/png_probe.h"

#include "support/image_fixtures.h"
#include "support/special_entries.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QtConcurrent>

#include <sys/stat.h>

using namespace pixtally;
using namespace pixtally::test;

namespace {

// Centimetres per inch. Expected sizes are pixels divided by dots per inch, times kCm; for example
// 3000 px at 300 dpi is 10 in, and 10 × 2.54 = 25.4 cm.
constexpr double kCm = 2.54;

// A JFIF file whose density has no unit: the JPEG route reads it as 300 dots
// per inch, the decoder route ignores it (96), so it shows which route a name takes.
QByteArray UnitlessJfif()
{
    JpegFixture fixture;
    fixture.width = 40;
    fixture.height = 30;
    fixture.densityUnit = 0;
    fixture.xDensity = 300;
    fixture.yDensity = 300;
    return JpegBytes(fixture);
}

// Builds a JPEG fixture without a JFIF segment, so its resolution has to come from EXIF or from
// the 96 dpi default. The 40 × 30 default matches the pixel sizes expected by most rows.
JpegFixture NoJfif(int width = 40, int height = 30)
{
    JpegFixture fixture;
    fixture.width = width;
    fixture.height = height;
    fixture.jfif = false;
    return fixture;
}

// Starts from NoJfif, so the EXIF APP1 payload is the only source of density and the image stays
// 40 × 30.
JpegFixture WithExif(const ExifFixture &exif)
{
    JpegFixture fixture = NoJfif();
    fixture.app1 = ExifPayload(exif);
    return fixture;
}

// A PNG chunk: length, type, data and a CRC (not checked by the chunk walk).
QByteArray PngChunk(const char *type, const QByteArray &data, quint32 claimedLength)
{
    QByteArray chunk;
    // Writes the length big-endian, most significant byte first. The length comes from
    // claimedLength rather than data.size(), so a row can make a chunk claim far more bytes than
    // it carries.
    for (int shift : {24, 16, 8, 0})
        chunk += char(claimedLength >> shift & 0xFF);
    return chunk + type + data + QByteArray(4, '\0');
}

// `png` with `chunk` just before its first image data or its end.
QByteArray WithChunkBefore(QByteArray png, const char *type, const QByteArray &chunk)
{
    // Each chunk's 4-byte length field comes before its type name, so inserting 4 bytes ahead of
    // the first match of type puts the new chunk in front of that chunk's length field.
    return png.insert(png.indexOf(type) - 4, chunk);
}

} // namespace

// Qt Test runs each slot once per row of the matching _data slot. Every file written by any slot
// lives in dir_, which is shared across all slots.
class TestImageProperties : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void measures_data();
    void measures();
    void measuresClaimedSizeFromHeaders_data();
    void measuresClaimedSizeFromHeaders();
    void pngColorDepth_data();
    void pngColorDepth();
    void pngChunksFitInFile_data();
    void pngChunksFitInFile();
    void tiffColorDepth_data();
    void tiffColorDepth();
    void bmpColorDepth_data();
    void bmpColorDepth();
    void rejects_data();
    void rejects();
    void rejectsWithoutBlocking_data();
    void rejectsWithoutBlocking();
    void rejectsFolders();
    void concurrentReadsAgree();
    void measuresTheSameInAnyChunks();

private:
    // Names are relative to dir_ and may hold folders, such as "c/a.jpg" or the long CJK path row.
    QString write(const QString &name, const QByteArray &bytes)
    {
        return WriteBytes(dir_.filePath(name), bytes);
    }

    // QTemporaryDir creates a unique folder when constructed and deletes it, with its contents,
    // when destroyed.
    QTemporaryDir dir_;
};

// Each row gives a file name, its bytes and the expected width and height in cm, pixel width,
// pixel height, resolution and bit depth. The area is not a column, because measures derives it
// from the two lengths.
void TestImageProperties::measures_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<double>("widthCm");
    QTest::addColumn<double>("heightCm");
    QTest::addColumn<double>("pixelWidth");
    QTest::addColumn<double>("pixelHeight");
    QTest::addColumn<double>("resolution");
    QTest::addColumn<double>("colorDepth");

    // JPEG route: the JFIF density.
    JpegFixture camera;
    // 3000 / 300 × 2.54 = 25.4 cm wide, and 2000 / 300 × 2.54 = 16.9333 cm high.
    camera.width = 3000;
    camera.height = 2000;
    camera.xDensity = camera.yDensity = 300;
    const QByteArray cameraBytes = JpegBytes(camera);
    QTest::newRow("jfif dots per inch")
        << "photo.jpg" << cameraBytes << 25.4 << 16.933333333333334 << 3000.0 << 2000.0 << 300.0 << 24.0;
    // On the JPEG route, unit 0 is read as dots per inch, so this row expects the same numbers as
    // the row above.
    camera.densityUnit = 0;
    QTest::newRow("jfif unit 0 read as dots per inch")
        << "photo.jpg" << JpegBytes(camera) << 25.4 << 16.933333333333334 << 3000.0 << 2000.0 << 300.0
        << 24.0;
    JpegFixture perCm;
    // With unit 2, 118 is dots per cm, so 1181 / 118 = 10.0085 cm. The reported resolution stays
    // 118 and is not converted to inches.
    perCm.width = perCm.height = 1181;
    perCm.densityUnit = 2;
    perCm.xDensity = perCm.yDensity = 118;
    QTest::newRow("jfif dots per cm, resolution kept per cm")
        << "photo.jpg" << JpegBytes(perCm) << 10.008474576271187 << 10.008474576271187 << 1181.0 << 1181.0
        << 118.0 << 24.0;
    JpegFixture oddUnit = perCm;
    // A unit above 2 is handled like unit 2, so this row expects the same numbers as the perCm
    // row.
    oddUnit.densityUnit = 7;
    QTest::newRow("jfif unit out of range read as dots per cm")
        << "photo.jpg" << JpegBytes(oddUnit) << 10.008474576271187 << 10.008474576271187 << 1181.0 << 1181.0
        << 118.0 << 24.0;
    JpegFixture axes;
    // The width uses the x density, 40 / 100 × 2.54 = 1.016 cm. The height uses the y density, 30
    // / 50 × 2.54 = 1.524 cm. The resolution reported is the y density, 50.
    axes.width = 40;
    axes.height = 30;
    axes.xDensity = 100;
    axes.yDensity = 50;
    QTest::newRow("jfif x density for width, y for height and resolution")
        << "photo.jpg" << JpegBytes(axes) << 40 / 100.0 * kCm << 30 / 50.0 * kCm << 40.0 << 30.0 << 50.0
        << 24.0;
    JpegFixture grey = axes;
    // On the JPEG route the depth follows the component count: 1 gives 8, 4 gives 32, and the
    // fixture's default gives 24.
    grey.components = 1;
    QTest::newRow("jfif grey") << "photo.jpg" << JpegBytes(grey) << 40 / 100.0 * kCm << 30 / 50.0 * kCm
                               << 40.0 << 30.0 << 50.0 << 8.0;
    JpegFixture cmyk = axes;
    cmyk.components = 4;
    QTest::newRow("jfif cmyk") << "photo.jpg" << JpegBytes(cmyk) << 40 / 100.0 * kCm << 30 / 50.0 * kCm
                               << 40.0 << 30.0 << 50.0 << 32.0;

    // Which names take the JPEG route: case-insensitive substring tests on the extension.
    const QByteArray unitless = UnitlessJfif();
    // For the same unitless file, the JPEG route reads 300 dpi and the decoder route reads 96. So
    // jw = 40 / 300 × 2.54 ≈ 0.339 cm, while dw = 40 / 96 × 2.54 ≈ 1.058 cm.
    const double jw = 40 / 300.0 * kCm, jh = 30 / 300.0 * kCm;
    const double dw = 40 / 96.0 * kCm, dh = 30 / 96.0 * kCm;
    // "photo.jpgx" shows the extension is matched as a substring. "x.db.jpg" takes the JPEG route
    // even though names ending in .db are rejected in rejects_data.
    for (const char *name : {"photo.JPEG", "photo.jpe", "photo.jfif", "photo.Jpg", "photo.jpgx", "x.db.jpg"})
        QTest::addRow("JPEG route for %s", name)
            << name << unitless << jw << jh << 40.0 << 30.0 << 300.0 << 24.0;
    // Far past the 259 bytes a Windows path could hold.
    const QString longPath = QString(80, u'长') + u'/' + QString(150, u'b') + QStringLiteral(".jpg");
    // The name includes a folder; at 80 CJK characters plus 155 more, it runs to 395 bytes in
    // UTF-8.
    QTest::newRow("long path") << longPath << unitless << jw << jh << 40.0 << 30.0 << 300.0 << 24.0;
    // These names take the decoder route: "photo.jp" has only part of the extension,
    // "photo.jpg.dat" has jpg only as an inner suffix, "album.jpg/photo" has it only in the folder
    // name, and "photo" has no extension.
    for (const char *name : {"photo.dat", "photo", "photo.jpg.dat", "album.jpg/photo", "photo.jp"})
        QTest::addRow("decoder route for %s", name)
            << name << unitless << dw << dh << 40.0 << 30.0 << 96.0 << 24.0;

    // JPEGs the JPEG route hands on: JFIF densities of 1 or less, or no JFIF.
    JpegFixture ones = NoJfif();
    // The decoder route still reports these densities as 1 dpi, so 40 px is 40 in, which is 101.6
    // cm.
    ones.jfif = true;
    ones.xDensity = ones.yDensity = 1;
    QTest::newRow("jfif densities 1 and 1 in inches")
        << "photo.jpg" << JpegBytes(ones) << 40 * kCm << 30 * kCm << 40.0 << 30.0 << 1.0 << 24.0;
    JpegFixture zero = NoJfif();
    zero.jfif = true;
    // One zero axis drops both axes to the 96 dpi default, even though the y density is 300.
    zero.xDensity = 0;
    zero.yDensity = 300;
    QTest::newRow("jfif density 0") << "photo.jpg" << JpegBytes(zero) << dw << dh << 40.0 << 30.0 << 96.0
                                    << 24.0;
    QTest::newRow("no jfif, no exif")
        << "photo.jpg" << JpegBytes(NoJfif()) << dw << dh << 40.0 << 30.0 << 96.0 << 24.0;
    JpegFixture greyNoJfif = NoJfif();
    greyNoJfif.components = 1;
    QTest::newRow("no jfif, grey") << "photo.jpg" << JpegBytes(greyNoJfif) << dw << dh << 40.0 << 30.0 << 96.0
                                   << 8.0;
    JpegFixture cmykNoJfif = NoJfif();
    cmykNoJfif.components = 4;
    // On the decoder route four components give 24 bits, whereas the JPEG route gives 32 in the
    // "jfif cmyk" row.
    QTest::newRow("no jfif, cmyk counts as 24 bits")
        << "photo.jpg" << JpegBytes(cmykNoJfif) << dw << dh << 40.0 << 30.0 << 96.0 << 24.0;
    // A default ExifFixture yields 300 dpi on both axes.
    QTest::newRow("exif inches") << "photo.jpg" << JpegBytes(WithExif({})) << 40 / 300.0 * kCm
                                 << 30 / 300.0 * kCm << 40.0 << 30.0 << 300.0 << 24.0;
    ExifFixture exifCm;
    exifCm.xNumerator = exifCm.yNumerator = 118;
    // Unit 3 means per centimetre, so 118 becomes 118 × 2.54 = 299.72 dpi and the width is 40 /
    // 299.72 × 2.54 ≈ 0.339 cm. Unlike JFIF on the JPEG route, the resolution is reported per
    // inch.
    exifCm.unit = 3;
    QTest::newRow("exif centimetres") << "photo.jpg" << JpegBytes(WithExif(exifCm)) << 40 / (118 * kCm) * kCm
                                      << 30 / (118 * kCm) * kCm << 40.0 << 30.0 << 118 * kCm << 24.0;
    ExifFixture exifNoUnit;
    // With no unit tag, the values are read as inches: x = 720 / 3 = 240 and y = 180. The
    // resolution comes from y, the same as in the JFIF rows.
    exifNoUnit.unit = 0;
    exifNoUnit.xNumerator = 720;
    exifNoUnit.xDenominator = 3; // 240
    exifNoUnit.yNumerator = 180;
    exifNoUnit.bigEndian = true;
    QTest::newRow("exif big-endian, no unit tag, x and y differ")
        << "photo.jpg" << JpegBytes(WithExif(exifNoUnit)) << 40 / 240.0 * kCm << 30 / 180.0 * kCm << 40.0
        << 30.0 << 180.0 << 24.0;
    ExifFixture zeroDenominator;
    // A zero denominator on one axis discards both axes, giving 96 dpi.
    zeroDenominator.yDenominator = 0;
    QTest::newRow("exif zero denominator")
        << "photo.jpg" << JpegBytes(WithExif(zeroDenominator)) << dw << dh << 40.0 << 30.0 << 96.0 << 24.0;
    ExifFixture onlyY;
    // Without an x resolution, the y value is not used alone and the default of 96 applies.
    onlyY.withX = false;
    QTest::newRow("exif without x resolution")
        << "photo.jpg" << JpegBytes(WithExif(onlyY)) << dw << dh << 40.0 << 30.0 << 96.0 << 24.0;
    JpegFixture twoExif = WithExif({});
    // Two APP1 segments carry the same 300 dpi EXIF, so the result must match the single-copy row.
    twoExif.app1Repeat = 2;
    twoExif.app1 = ExifPayload({}); // both 300: the second copy must not disturb the first
    QTest::newRow("exif repeated") << "photo.jpg" << JpegBytes(twoExif) << 40 / 300.0 * kCm
                                   << 30 / 300.0 * kCm << 40.0 << 30.0 << 300.0 << 24.0;
    // JFIF says 300 with no unit and EXIF says 200. The two routes disagree on which one wins.
    JpegFixture unitlessWithExif = NoJfif();
    unitlessWithExif.jfif = true;
    unitlessWithExif.densityUnit = 0;
    unitlessWithExif.xDensity = unitlessWithExif.yDensity = 300;
    ExifFixture exif200;
    exif200.xNumerator = exif200.yNumerator = 200;
    unitlessWithExif.app1 = ExifPayload(exif200);
    QTest::newRow("unitless jfif and exif, JPEG route takes jfif")
        << "photo.jpg" << JpegBytes(unitlessWithExif) << jw << jh << 40.0 << 30.0 << 300.0 << 24.0;
    QTest::newRow("unitless jfif and exif, decoder route takes exif")
        << "photo.dat" << JpegBytes(unitlessWithExif) << 40 / 200.0 * kCm << 30 / 200.0 * kCm << 40.0 << 30.0
        << 200.0 << 24.0;
    // The decoder route converts dots per cm to dpi, 118 × 2.54 = 299.72, so the width is the same
    // 10.0085 cm as on the JPEG route but the resolution differs.
    QTest::newRow("jfif dots per cm on the decoder route")
        << "photo.dat" << JpegBytes(perCm) << 1181 / (118 * kCm) * kCm << 1181 / (118 * kCm) * kCm << 1181.0
        << 1181.0 << 118 * kCm << 24.0;
    // Cutting 40 bytes into the scan data still measures, because only the headers before the SOS
    // marker (0xDA) are needed. Cutting before that marker is rejected in rejects_data.
    QTest::newRow("jpeg cut inside its scan data")
        << "photo.jpg" << cameraBytes.left(JpegMarkerOffset(cameraBytes, 0xDA) + 40) << 25.4
        << 16.933333333333334 << 3000.0 << 2000.0 << 300.0 << 24.0;

    // Other formats, told from their content.
    PngFixture png;
    png.width = 40;
    png.height = 30;
    QTest::newRow("png without pHYs")
        << "image.png" << PngBytes(png) << dw << dh << 40.0 << 30.0 << 96.0 << 24.0;
    // The format is found from content, so a PNG named .jpg is measured as a PNG.
    QTest::newRow("png named .jpg") << "image.jpg" << PngBytes(png) << dw << dh << 40.0 << 30.0 << 96.0
                                    << 24.0;
    png.phys = true;
    // At 11811 per metre × 0.0254 = 299.9994 dpi, the width is ≈ 0.3387 cm. The resolution comes
    // from y: 5906 × 0.0254 = 150.0124.
    png.xPerUnit = 11811;
    png.yPerUnit = 5906;
    QTest::newRow("png pHYs per metre")
        << "image.png" << PngBytes(png) << 40 / (11811 * 0.0254) * kCm << 30 / (5906 * 0.0254) * kCm << 40.0
        << 30.0 << 5906 * 0.0254 << 24.0;
    // A pHYs with unit 0, which has no physical unit, is ignored and falls back to 96.
    png.physUnit = 0;
    QTest::newRow("png pHYs without unit")
        << "image.png" << PngBytes(png) << dw << dh << 40.0 << 30.0 << 96.0 << 24.0;
    png.physUnit = 1;
    // Zero pixels per metre is ignored and falls back to 96.
    png.xPerUnit = png.yPerUnit = 0;
    QTest::newRow("png pHYs of zero")
        << "image.png" << PngBytes(png) << dw << dh << 40.0 << 30.0 << 96.0 << 24.0;

    TiffFixture tiff;
    tiff.width = 40;
    tiff.height = 30;
    // The width uses x = 300 and the height uses y = 150, and the reported resolution is the y
    // value.
    tiff.xResolution = 300;
    tiff.yResolution = 150;
    QTest::newRow("tiff inches") << "scan.tif" << TiffBytes(tiff) << 40 / 300.0 * kCm << 30 / 150.0 * kCm
                                 << 40.0 << 30.0 << 150.0 << 24.0;
    // Unit 3 is centimetres, so 118 is reported as 118 × 2.54 dpi.
    tiff.resolutionUnit = 3;
    tiff.xResolution = tiff.yResolution = 118;
    QTest::newRow("tiff centimetres") << "scan.tif" << TiffBytes(tiff) << 40 / (118 * kCm) * kCm
                                      << 30 / (118 * kCm) * kCm << 40.0 << 30.0 << 118 * kCm << 24.0;
    // With the unit tag left out, the values are taken as inches: 40 / 118 × 2.54 cm.
    tiff.resolutionUnit = 0;
    QTest::newRow("tiff without unit tag: inches") << "scan.tif" << TiffBytes(tiff) << 40 / 118.0 * kCm
                                                   << 30 / 118.0 * kCm << 40.0 << 30.0 << 118.0 << 24.0;
    tiff.resolution = false;
    QTest::newRow("tiff without resolution")
        << "scan.tif" << TiffBytes(tiff) << dw << dh << 40.0 << 30.0 << 96.0 << 24.0;
    // Told apart by content, the TIFF named .jpg gives the same default 96 as the row above.
    QTest::newRow("tiff named .jpg") << "scan.jpg" << TiffBytes(tiff) << dw << dh << 40.0 << 30.0 << 96.0
                                     << 24.0;

    BmpFixture bmp;
    bmp.width = 40;
    bmp.height = 30;
    // Pixels per metre are converted as for PNG, and the resolution comes from y: 3780 × 0.0254 =
    // 96.012.
    bmp.xPerMetre = 11811;
    bmp.yPerMetre = 3780;
    QTest::newRow("bmp per metre") << "image.bmp" << BmpBytes(bmp) << 40 / (11811 * 0.0254) * kCm
                                   << 30 / (3780 * 0.0254) * kCm << 40.0 << 30.0 << 3780 * 0.0254 << 24.0;
    // A negative height marks rows stored top-down. The reported pixel height is still 30.
    bmp.height = -30;
    QTest::newRow("bmp stored top-down")
        << "image.bmp" << BmpBytes(bmp) << 40 / (11811 * 0.0254) * kCm << 30 / (3780 * 0.0254) * kCm << 40.0
        << 30.0 << 3780 * 0.0254 << 24.0;
    bmp.xPerMetre = bmp.yPerMetre = 0;
    QTest::newRow("bmp without resolution")
        << "image.bmp" << BmpBytes(bmp) << dw << dh << 40.0 << 30.0 << 96.0 << 24.0;
    bmp.height = 30;
    // A 12-byte header with 8 bits per pixel reports a depth of 8.
    bmp.headerSize = 12;
    bmp.bitCount = 8;
    QTest::newRow("bmp with OS/2 core header")
        << "image.bmp" << BmpBytes(bmp) << dw << dh << 40.0 << 30.0 << 96.0 << 8.0;
    // With the 124-byte header, the resolution is read: 3780 per metre gives 96.012 dpi.
    bmp.headerSize = 124;
    bmp.xPerMetre = bmp.yPerMetre = 3780;
    QTest::newRow("bmp version 5 header")
        << "image.bmp" << BmpBytes(bmp) << 40 / (3780 * 0.0254) * kCm << 30 / (3780 * 0.0254) * kCm << 40.0
        << 30.0 << 3780 * 0.0254 << 8.0;

    // GIF reports 8 bits; lossy WebP reports 24 and lossless WebP with alpha reports 32.
    QTest::newRow("gif") << "anim.gif" << GifBytes(40, 30) << dw << dh << 40.0 << 30.0 << 96.0 << 8.0;
    QTest::newRow("webp lossy") << "image.webp" << WebpBytes(40, 30, false) << dw << dh << 40.0 << 30.0
                                << 96.0 << 24.0;
    QTest::newRow("webp lossless with alpha")
        << "image.webp" << WebpBytes(40, 30, true) << dw << dh << 40.0 << 30.0 << 96.0 << 32.0;

    // Formats only Qt's plugins read; they store no resolution.
    QImage rgb(40, 30, QImage::Format_RGB32);
    // These images are encoded by Qt itself. RGB32 PPM reports 32, PGM 8, and PBM 1 even when
    // named .jpg.
    rgb.fill(Qt::gray);
    QTest::newRow("ppm") << "image.ppm" << QtImageBytes(rgb, "ppm") << dw << dh << 40.0 << 30.0 << 96.0
                         << 32.0;
    QTest::newRow("pgm") << "image.pgm" << QtImageBytes(rgb.convertToFormat(QImage::Format_Grayscale8), "pgm")
                         << dw << dh << 40.0 << 30.0 << 96.0 << 8.0;
    QTest::newRow("pbm named .jpg") << "image.jpg"
                                    << QtImageBytes(rgb.convertToFormat(QImage::Format_Mono), "pbm") << dw
                                    << dh << 40.0 << 30.0 << 96.0 << 1.0;
}

void TestImageProperties::measures()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(double, widthCm);
    QFETCH(double, heightCm);
    QFETCH(double, pixelWidth);
    QFETCH(double, pixelHeight);
    QFETCH(double, resolution);
    QFETCH(double, colorDepth);

    ImageProperties p;
    // ReadImageProperties reads from the path written into dir_, not from the bytes in memory.
    QVERIFY(ReadImageProperties(write(fileName, bytes), p));
    QCOMPARE(p.widthCm, widthCm);
    QCOMPARE(p.heightCm, heightCm);
    // 1 cm² = 0.0001 m², so for example 25.4 × 16.9333 cm gives 0.04301 m². QCOMPARE on doubles
    // uses a fuzzy comparison.
    QCOMPARE(p.areaM2, widthCm * heightCm * 0.0001);
    QCOMPARE(p.pixelWidth, pixelWidth);
    QCOMPARE(p.pixelHeight, pixelHeight);
    QCOMPARE(p.resolution, resolution);
    QCOMPARE(p.colorDepth, colorDepth);
}

// Each row has a header claiming a size no allocation could hold, and expects that claimed size
// back.
void TestImageProperties::measuresClaimedSizeFromHeaders_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<double>("pixelWidth");
    QTest::addColumn<double>("pixelHeight");

    // Sizes no memory could hold, in files of a few hundred bytes: only the
    // headers are read, nothing is allocated for the pixels.
    PngFixture png;
    png.claimedWidth = png.claimedHeight = 0x7FFFFFFF;
    // 0x7FFFFFFF is 2147483647, the largest signed 32-bit value.
    QTest::newRow("png") << "huge.png" << PngBytes(png) << 2147483647.0 << 2147483647.0;
    QByteArray bmp = BmpBytes({});
    bmp.replace(18, 8, QByteArray("\xFF\xFF\xFF\x7F\x00\x00\x00\x80", 8)); // width 2^31-1, height -2^31
    // The height −2^31 is reported as its magnitude, 2147483648, which no signed 32-bit value can
    // hold; the columns are double.
    QTest::newRow("bmp") << "huge.bmp" << bmp << 2147483647.0 << 2147483648.0;
    // Only the first 30 bytes are kept, yet the logical screen size in the header is still read.
    QTest::newRow("gif") << "huge.gif" << GifBytes(65535, 1).left(30) << 65535.0 << 1.0;
    QByteArray jpeg = JpegBytes({});
    const qsizetype frame = JpegMarkerOffset(jpeg, 0xC0);
    // Overwrites the frame header's height and width fields, two bytes each, in place.
    jpeg.replace(frame + 5, 4, QByteArray("\xFF\xDC\xFF\xDC", 4)); // 65500 × 65500
    QTest::newRow("jpeg") << "huge.jpg" << jpeg << 65500.0 << 65500.0;
    // The same bytes with a non-JPEG name must give the same size through the decoder route.
    QTest::newRow("jpeg, decoder route") << "huge.dat" << jpeg << 65500.0 << 65500.0;
}

void TestImageProperties::measuresClaimedSizeFromHeaders()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(double, pixelWidth);
    QFETCH(double, pixelHeight);
    ImageProperties p;
    QVERIFY(ReadImageProperties(write(fileName, bytes), p));
    QCOMPARE(p.pixelWidth, pixelWidth);
    QCOMPARE(p.pixelHeight, pixelHeight);
}

void TestImageProperties::pngColorDepth_data()
{
    QTest::addColumn<int>("colorType");
    QTest::addColumn<int>("bitDepth");
    QTest::addColumn<double>("colorDepth");
    // The depth is not just bits × channels: grey with alpha at 8 bits gives 32, palette at 2 bits
    // gives 4, and grey at 2 or 4 bits gives 8.
    const struct
    {
        int type, bits;
        double depth;
    } rows[] = {{3, 1, 1},   {3, 2, 4},  {3, 4, 4},   {3, 8, 8},   {0, 1, 1},
                {0, 2, 8},   {0, 4, 8},  {0, 8, 8},   {0, 16, 16}, {4, 8, 32},
                {4, 16, 64}, {2, 8, 24}, {2, 16, 48}, {6, 8, 32},  {6, 16, 64}};
    for (const auto &row : rows)
        QTest::addRow("type %d, %d bits", row.type, row.bits) << row.type << row.bits << row.depth;
}

void TestImageProperties::pngColorDepth()
{
    QFETCH(int, colorType);
    QFETCH(int, bitDepth);
    QFETCH(double, colorDepth);
    PngFixture fixture;
    fixture.colorType = colorType;
    fixture.bitDepth = bitDepth;
    ImageProperties p;
    // Each row overwrites the same depth.png in dir_.
    QVERIFY(ReadImageProperties(write(QStringLiteral("depth.png"), PngBytes(fixture)), p));
    QCOMPARE(p.colorDepth, colorDepth);
}

void TestImageProperties::pngChunksFitInFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("fit");

    const QByteArray png = PngBytes(PngFixture());
    // The size 13 is given explicitly: "Comment" (7) + NUL (1) + "hello" (5). A plain C string
    // would stop at the NUL.
    const QByteArray comment("Comment\0hello", 13);
    const QByteArray text = PngChunk("tEXt", comment, 13);
    QTest::newRow("as written") << png << true;
    QTest::newRow("a text chunk") << WithChunkBefore(png, "IDAT", text) << true;
    // A claim of 0x7FFFFFF0 bytes in a file of a few dozen bytes does not fit.
    QTest::newRow("a text chunk claiming 2 GiB")
        << WithChunkBefore(png, "IDAT", PngChunk("tEXt", comment, 0x7FFFFFF0)) << false;
    // The chunk walk continues past the image data, so an overlong chunk before IEND also fails.
    QTest::newRow("a text chunk after the image, claiming past the end")
        << WithChunkBefore(png, "IEND", PngChunk("tEXt", comment, 4096)) << false;
    // 0x80000000 is one past 2^31 − 1, which is beyond what a PNG chunk length may hold.
    QTest::newRow("a length beyond 2^31 - 1")
        << WithChunkBefore(png, "IDAT", PngChunk("tEXt", comment, 0x80000000)) << false;
    // Image data is streamed: a file cut short in it still decodes.
    QTest::newRow("cut short in the image data") << png.left(png.indexOf("IDAT") + 10) << true;
    QTest::newRow("cut short in a text chunk")
        << WithChunkBefore(png, "IDAT", text).left(png.indexOf("IDAT") + 4) << false;
    // Chunks after IEND are not walked, so even a 2 GiB claim there does not matter.
    QTest::newRow("bytes after the end are no chunks") << png + PngChunk("tEXt", "x", 0x7FFFFFF0) << true;
    // Only the 8-byte signature and no chunks counts as fitting.
    QTest::newRow("the signature alone") << png.left(8) << true;
}

void TestImageProperties::pngChunksFitInFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, fit);
    // Reads straight from memory; the span points into bytes, which outlives source within this
    // slot.
    const ByteSource source(
        std::span(reinterpret_cast<const std::uint8_t *>(bytes.constData()), bytes.size()));
    QCOMPARE(PngChunksFitInFile(source), fit);
}

void TestImageProperties::tiffColorDepth_data()
{
    QTest::addColumn<int>("photometric");
    QTest::addColumn<int>("bitsPerSample");
    QTest::addColumn<int>("samplesPerPixel");
    QTest::addColumn<double>("colorDepth");
    // The columns are PhotometricInterpretation, BitsPerSample and SamplesPerPixel. Combinations
    // outside the listed ones, including CMYK, report 24.
    QTest::newRow("bilevel") << 1 << 1 << 1 << 1.0;
    QTest::newRow("bilevel, min-is-white") << 0 << 1 << 1 << 1.0;
    QTest::newRow("grey 8") << 1 << 8 << 1 << 8.0;
    QTest::newRow("grey 16") << 1 << 16 << 1 << 16.0;
    QTest::newRow("grey 4: other") << 1 << 4 << 1 << 24.0;
    QTest::newRow("grey and alpha: other") << 1 << 8 << 2 << 24.0;
    QTest::newRow("palette 4") << 3 << 4 << 1 << 4.0;
    QTest::newRow("palette 8") << 3 << 8 << 1 << 8.0;
    QTest::newRow("rgb 8") << 2 << 8 << 3 << 24.0;
    QTest::newRow("rgb 8 and alpha") << 2 << 8 << 4 << 32.0;
    QTest::newRow("rgb 16") << 2 << 16 << 3 << 48.0;
    QTest::newRow("rgb 16 and alpha") << 2 << 16 << 4 << 64.0;
    QTest::newRow("cmyk") << 5 << 8 << 4 << 24.0;
}

void TestImageProperties::tiffColorDepth()
{
    QFETCH(int, photometric);
    QFETCH(int, bitsPerSample);
    QFETCH(int, samplesPerPixel);
    QFETCH(double, colorDepth);
    TiffFixture fixture;
    fixture.photometric = photometric;
    fixture.bitsPerSample = bitsPerSample;
    fixture.samplesPerPixel = samplesPerPixel;
    ImageProperties p;
    QVERIFY(ReadImageProperties(write(QStringLiteral("depth.tif"), TiffBytes(fixture)), p));
    QCOMPARE(p.colorDepth, colorDepth);
    // The default fixture's 300 dpi must still be read whatever the sample layout.
    QCOMPARE(p.resolution, 300.0);
}

void TestImageProperties::bmpColorDepth_data()
{
    QTest::addColumn<int>("bitCount");
    QTest::addColumn<double>("colorDepth");
    // These bit counts are reported as they are; 2 and 64 fall back to 24.
    for (int bits : {1, 4, 8, 16, 24, 32})
        QTest::addRow("%d bits", bits) << bits << double(bits);
    QTest::newRow("2 bits: other") << 2 << 24.0;
    QTest::newRow("64 bits: other") << 64 << 24.0;
}

void TestImageProperties::bmpColorDepth()
{
    QFETCH(int, bitCount);
    QFETCH(double, colorDepth);
    BmpFixture fixture;
    fixture.bitCount = bitCount;
    ImageProperties p;
    QVERIFY(ReadImageProperties(write(QStringLiteral("depth.bmp"), BmpBytes(fixture)), p));
    QCOMPARE(p.colorDepth, colorDepth);
}

void TestImageProperties::rejects_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");

    // Never opened, whatever they hold.
    const QByteArray jpeg = JpegBytes({});
    // Names ending in .db in any case, or containing .dbx, are refused even though the bytes are a
    // valid JPEG, while "x.db.jpg" is measured.
    QTest::newRow("Thumbs.db") << "Thumbs.db" << jpeg;
    QTest::newRow(".dbx") << "x.dbx" << jpeg;
    QTest::newRow(".DB upper case") << "x.DB" << jpeg;
    QTest::newRow(".jpg.db") << "x.jpg.db" << jpeg;

    // Zero-length files are rejected for every name, with or without an extension.
    QTest::newRow("empty .jpg") << "empty.jpg" << QByteArray();
    QTest::newRow("empty .png") << "empty.png" << QByteArray();
    QTest::newRow("empty, no extension") << "empty" << QByteArray();
    QTest::newRow("text") << "notes.txt" << QByteArray("Prices for May\r\n");
    QTest::newRow("text named .jpg") << "notes.jpg" << QByteArray("Prices for May\r\n");
    QTest::newRow("jpeg start only") << "x.jpg" << QByteArray("\xFF\xD8", 2);

    const qsizetype frame = JpegMarkerOffset(jpeg, 0xC0);
    const qsizetype scan = JpegMarkerOffset(jpeg, 0xDA);
    // Confirms the fixture has both markers, with the frame before the scan, before rows are cut
    // at those offsets.
    QVERIFY(frame > 0 && scan > frame);
    QTest::newRow("jpeg cut before its frame header") << "x.jpg" << jpeg.left(frame);
    QTest::newRow("jpeg cut before its frame header, decoder route") << "x.dat" << jpeg.left(frame);
    // frame + 9 ends inside the frame header, before the full size can be read.
    QTest::newRow("jpeg cut inside its frame header") << "x.jpg" << jpeg.left(frame + 9);
    // Even with the whole frame header, a JPEG cut before SOS is rejected; compare row 239, which
    // cuts after it and is measured.
    QTest::newRow("jpeg cut before its first scan") << "x.jpg" << jpeg.left(scan);
    JpegFixture bigExif;
    bigExif.jfif = false;
    // The 60000 bytes of padding make the APP1 segment run well past the 30000-byte cut.
    bigExif.app1 = ExifPayload({}) + QByteArray(60000, 'x');
    const QByteArray withExif = JpegBytes(bigExif);
    QTest::newRow("jpeg cut inside its EXIF block") << "x.jpg" << withExif.left(30000);

    const QByteArray png = PngBytes({});
    QTest::newRow("png signature only") << "x.png" << png.left(8);
    QTest::newRow("png cut inside IHDR") << "x.png" << png.left(20);
    // 8 signature bytes + 25 bytes of IHDR (4 length, 4 type, 13 data, 4 CRC) = 33, so the file
    // ends right after IHDR.
    QTest::newRow("png cut before its image data") << "x.png" << png.left(33);
    QByteArray badCrc = png;
    // Byte 29 is the first byte of IHDR's CRC (8 + 4 + 4 + 13), so the CRC no longer matches.
    badCrc[29] = char(badCrc[29] ^ 0x55);
    QTest::newRow("png with a damaged IHDR") << "x.png" << badCrc;
    QByteArray zeroWidth = png;
    // Bytes 16 to 19 hold IHDR's width, right after the signature, length and type.
    zeroWidth.replace(16, 4, QByteArray(4, '\0'));
    QTest::newRow("png of width 0") << "x.png" << zeroWidth;

    const QByteArray tiff = TiffBytes({});
    QTest::newRow("tiff header only") << "x.tif" << tiff.left(8);
    QByteArray badOffset = tiff;
    // Bytes 4 to 7 of a TIFF hold the offset of its first directory; this sets it far past the end
    // of the file.
    badOffset.replace(4, 4, QByteArray("\xFF\xFF\xFF\x7F", 4));
    QTest::newRow("tiff directory beyond the end") << "x.tif" << badOffset;

    // 14 bytes is only the BMP file header, with no info header after it.
    QTest::newRow("bmp file header only") << "x.bmp" << BmpBytes({}).left(14);
    // Plain text whose first two bytes match the BMP signature.
    QTest::newRow("text starting with BM") << "x.bmp" << QByteArray("BMW owners club: 2024 prices");
    BmpFixture zeroWide;
    zeroWide.width = 0;
    QTest::newRow("bmp of width 0") << "x.bmp" << BmpBytes(zeroWide);
    BmpFixture negativeResolution;
    negativeResolution.xPerMetre = -3780;
    QTest::newRow("bmp with a negative resolution") << "x.bmp" << BmpBytes(negativeResolution);

    QTest::newRow("gif cut inside its colour table") << "x.gif" << GifBytes(4, 4).left(15);
    QTest::newRow("webp cut inside its header") << "x.webp" << WebpBytes(4, 4, false).left(20);
    // The header claims 100000 × 100000 = 10^10 pixels.
    QTest::newRow("ppm claiming more pixels than may be decoded")
        << "x.ppm" << QByteArray("P6\n100000 100000\n255\n");
    // Would abort the command-line tool if it were rendered to be measured.
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\">"
                           "<text x=\"10\" y=\"50\">50元</text></svg>";
    QTest::newRow("svg drawing with text") << "logo.svg" << svg;
    // Rejected whether named .svg or .jpg, since formats are told apart by content.
    QTest::newRow("svg drawing with text, named .jpg") << "logo.jpg" << svg;
    // 1000 × 1000 × 3 = 3,000,000 bytes are needed, but only 3 follow the header.
    QTest::newRow("ppm claiming far more pixels than its bytes could hold")
        << "x.ppm" << QByteArray("P6\n1000 1000\n255\n\x01\x02\x03");
    // 40 × 30 × 3 = 3600 bytes are needed, but only 2 follow the header.
    QTest::newRow("ppm cut short") << "x.ppm" << QByteArray("P6\n40 30\n255\n\x01\x02");
}

void TestImageProperties::rejects()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    ImageProperties p;
    QVERIFY(!ReadImageProperties(write(fileName, bytes), p));
}

void TestImageProperties::rejectsWithoutBlocking_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("special");
    QTest::addColumn<test::SpecialEntry>("kind");
    QTest::addColumn<bool>("measured");
    // With special false no entry is created, so kind is unused and the path does not exist.
    QTest::newRow("missing .jpg") << "missing.jpg" << false << test::SpecialEntry::Folder << false;
    QTest::newRow("missing .png") << "missing.png" << false << test::SpecialEntry::Folder << false;
    // A named pipe without a writer would block a reader forever; a device
    // would feed it without end. Only a link to a picture is measured.
    for (const test::SpecialEntry kind : test::SpecialEntries()) {
        const bool measured = test::LeadsToRegularFile(kind);
        for (const char *extension : {".jpg", ".png"}) {
            const QString name = test::SpecialEntryName(kind) + QLatin1String(extension);
            QTest::newRow(qPrintable(name)) << name << true << kind << measured;
        }
    }
}

void TestImageProperties::rejectsWithoutBlocking()
{
    QFETCH(QString, fileName);
    QFETCH(bool, special);
    QFETCH(test::SpecialEntry, kind);
    QFETCH(bool, measured);
    const QString path = dir_.filePath(QStringLiteral("blocking/") + fileName);
    QVERIFY(QDir().mkpath(dir_.filePath(QStringLiteral("blocking"))));
    if (special) {
        PngFixture png;
        // The PNG that link-type entries point to.
        const QString picture = MakePng(dir_.filePath(QStringLiteral("blocking/picture.png")), png);
        QVERIFY(test::MakeSpecialEntry(path, kind, picture, dir_.path()));
    }
    ImageProperties p;
    // The read must return for every kind, with true only where measured says so.
    QCOMPARE(ReadImageProperties(path, p), measured);
}

void TestImageProperties::rejectsFolders()
{
    // Folders are rejected even when their names carry an image extension.
    for (const char *name : {"album.jpg", "album.png", "album"}) {
        const QString path = dir_.filePath(QLatin1String(name));
        QVERIFY(QDir().mkpath(path));
        ImageProperties p;
        QVERIFY2(!ReadImageProperties(path, p), name);
    }
}

// Each route's files are measured once in order, then 400 times in parallel, and every parallel
// line must equal its sequential one.
void TestImageProperties::concurrentReadsAgree()
{
    // Scans measure on worker threads: every route at once, with the same
    // results as one at a time.
    QImage grey(40, 30, QImage::Format_Grayscale8);
    grey.fill(Qt::gray);
    HeifFixture heic;
    heic.exif = ExifPayload({});
    HeifFixture avif;
    avif.avif = true;
    const QStringList paths = {
        write(QStringLiteral("c/a.jpg"), UnitlessJfif()),
        write(QStringLiteral("c/b.jpg"), JpegBytes(WithExif({}))),
        write(QStringLiteral("c/c.png"), PngBytes({})),
        write(QStringLiteral("c/d.tif"), TiffBytes({})),
        write(QStringLiteral("c/e.pgm"), QtImageBytes(grey, "pgm")),
        write(QStringLiteral("c/f.ppm"), QByteArray("P6\n40 30\n255\n\x01")),
        write(QStringLiteral("c/g.gif"), GifBytes(8, 8)),
        write(QStringLiteral("c/h.psd"), PsdBytes({})),
        write(QStringLiteral("c/i.heic"), HeifBytes(heic)),
        write(QStringLiteral("c/j.avif"), HeifBytes(avif)),
    };
    const auto measure = [](const QString &path) {
        ImageProperties p;
        const bool ok = ReadImageProperties(path, p);
        // The path and 17 significant digits make each line exact and tie it to its file.
        return QStringList{path, QString::number(ok), QString::number(p.widthCm, 'g', 17),
                           QString::number(p.resolution, 'g', 17), QString::number(p.colorDepth)}
            .join(u' ');
    };
    QStringList expected;
    for (const QString &path : paths)
        expected << measure(path);
    QStringList many;
    // 40 copies of the 10 paths make 400 calls, so the 8 threads overlap on every route.
    for (int i = 0; i < 40; ++i)
        many << paths;
    QThreadPool pool;
    pool.setMaxThreadCount(8);
    const QStringList results = QtConcurrent::blockingMapped(&pool, many, measure);
    // blockingMapped keeps input order, so result i belongs to paths[i % 10].
    for (qsizetype i = 0; i < results.size(); ++i)
        QCOMPARE(results[i], expected[i % paths.size()]);
}

// Compares three ways of feeding the same bytes: one whole span, the same span split into chunks,
// and the file read back in chunks.
void TestImageProperties::measuresTheSameInAnyChunks()
{
    // Headers straddle chunk boundaries; from memory or from the file, the
    // result never depends on where the boundaries fall.
    PngFixture png;
    png.phys = true;
    png.xPerUnit = 11811;
    png.yPerUnit = 5906;
    TiffFixture tiff;
    tiff.xResolution = 240;
    HeifFixture heic;
    heic.exif = ExifPayload({});
    const QByteArray files[] = {JpegBytes(WithExif({})), UnitlessJfif(), PngBytes(png),
                                TiffBytes(tiff),         BmpBytes({}),   GifBytes(9, 7),
                                WebpBytes(9, 7, true),   PsdBytes({}),   HeifBytes(heic)};
    const auto describe = [](const ByteSource &source, MeasureRoute route) {
        ImageProperties p;
        const bool ok = MeasureImageBytes(source, route, p);
        return QStringList{QString::number(ok), QString::number(p.widthCm, 'g', 17),
                           QString::number(p.heightCm, 'g', 17), QString::number(p.resolution, 'g', 17),
                           QString::number(p.colorDepth)}
            .join(u' ');
    };
    for (const QByteArray &bytes : files) {
        const std::span<const std::uint8_t> span(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                                 std::size_t(bytes.size()));
        // Each file overwrites the same chunks.bin before its routes are tried.
        const QString path = write(QStringLiteral("chunks.bin"), bytes);
        for (MeasureRoute route : {MeasureRoute::Jpeg, MeasureRoute::Decoder}) {
            const QString expected = describe(ByteSource(span), route);
            // QString::number(true) is "1", so every file must measure on both routes.
            QVERIFY(expected.startsWith(u'1'));
            // A chunk of 1 byte splits every multi-byte field; 7 and 100 put the boundaries at
            // other offsets.
            for (std::size_t chunk : {1, 7, 100}) {
                QCOMPARE(describe(ByteSource(span, chunk), route), expected);
                ByteSource file;
                // QFile::encodeName gives the local 8-bit path that openFile takes.
                QVERIFY(file.openFile(QFile::encodeName(path), chunk));
                QCOMPARE(describe(file, route), expected);
            }
        }
    }
}

// Runs under QCoreApplication without a GUI. The .moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestImageProperties)
#include "tst_image_properties.moc"
