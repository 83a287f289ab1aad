// Writes a seed corpus for the header fuzzer: small files of every format
// the measuring engine reads, made by the test fixtures.

#include "support/image_fixtures.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>

#include <cstdio>

using namespace pixtally::test;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: make_seeds FOLDER\n", stderr);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const auto seed = [&](const char *name, const QByteArray &bytes) {
        WriteBytes(dir.filePath(QLatin1String(name)), bytes);
    };

    JpegFixture jfif;
    seed("jfif.jpg", JpegBytes(jfif));
    JpegFixture perCm;
    perCm.densityUnit = 2;
    perCm.xDensity = 118;
    perCm.yDensity = 59;
    perCm.components = 1;
    seed("jfif-per-cm-grey.jpg", JpegBytes(perCm));
    JpegFixture exif;
    exif.jfif = false;
    exif.app1 = ExifPayload({});
    seed("exif.jpg", JpegBytes(exif));
    ExifFixture bigEndian;
    bigEndian.bigEndian = true;
    bigEndian.unit = 3;
    exif.app1 = ExifPayload(bigEndian);
    exif.components = 4;
    seed("exif-big-endian-cmyk.jpg", JpegBytes(exif));

    for (int type : {0, 2, 3, 4, 6}) {
        PngFixture png;
        png.colorType = type;
        png.bitDepth = type == 3 ? 4 : 8;
        png.phys = type != 0;
        png.xPerUnit = 11811;
        png.yPerUnit = 5906;
        seed(qPrintable(QStringLiteral("type-%1.png").arg(type)), PngBytes(png));
    }

    TiffFixture tiff;
    seed("rgb.tif", TiffBytes(tiff));
    tiff.photometric = 3;
    tiff.samplesPerPixel = 1;
    tiff.bitsPerSample = 4;
    tiff.resolutionUnit = 3;
    seed("palette.tif", TiffBytes(tiff));

    BmpFixture bmp;
    seed("info.bmp", BmpBytes(bmp));
    bmp.headerSize = 12;
    bmp.bitCount = 8;
    seed("core.bmp", BmpBytes(bmp));
    bmp.headerSize = 124;
    bmp.height = -16;
    seed("v5-top-down.bmp", BmpBytes(bmp));

    seed("screen.gif", GifBytes(16, 16));
    seed("lossy.webp", WebpBytes(16, 16, false));
    seed("lossless-alpha.webp", WebpBytes(16, 16, true));

    PsdFixture psd;
    seed("rgb.psd", PsdBytes(psd));
    psd.version = 2;
    psd.displayUnit = 2;
    psd.channels = 4;
    psd.depth = 16;
    seed("rgba-16.psb", PsdBytes(psd));
    psd = {};
    psd.colorMode = 2;
    psd.channels = 1;
    psd.colorModeData = QByteArray(768, '\x10');
    psd.otherResources = false;
    seed("indexed.psd", PsdBytes(psd));

    // Small images: the coded pixels are never decoded, the boxes around them are read.
    HeifFixture heif;
    heif.width = 16;
    heif.height = 12;
    heif.exif = ExifPayload({});
    seed("exif.heic", HeifBytes(heif));
    heif.rotation = 90;
    heif.thumbnail = true;
    heif.exif = ExifPayload({}).mid(6);
    seed("rotated-thumbnail.heic", HeifBytes(heif));
    heif = {};
    heif.width = 16;
    heif.height = 12;
    heif.avif = true;
    heif.bitDepth = 12; // libaom of Debian 12 asserts on 10-bit AV1 as libheif sets it up
    seed("deep.avif", HeifBytes(heif));

    // Hand-built boxes no encoder writes: a grid, a clean aperture, Exif in
    // the idat box and in pieces, every iloc layout, 32-bit item ids.
    HeifBoxFile grid;
    grid.properties = {IspeBox(80, 30), IspeBox(40, 30), HvccBox(10), ClapBox(77, 2, 51, 2), IrotBox(1)};
    grid.items = QList<HeifBoxItem>(4);
    grid.items[0].type = "grid";
    grid.items[0].properties = {1, 4, 5};
    grid.items[0].data = QByteArray("\0\0\0\1\0\x50\0\x1E", 8);
    grid.items[0].constructionMethod = 1;
    for (int i : {1, 2}) {
        grid.items[i].id = quint32(i + 1);
        grid.items[i].properties = {2, 3};
        grid.items[i].hidden = true;
    }
    grid.items[3].id = 4;
    grid.items[3].type = "Exif";
    grid.items[3].data = HeifExifItem(ExifPayload({}));
    grid.items[3].constructionMethod = 1;
    grid.items[3].extents = 2;
    grid.references = {{"dimg", 1, {2, 3}}, {"cdsc", 4, {1}}};
    seed("grid-clap-idat.heic", HeifBoxFileBytes(grid));
    HeifBoxFile wide;
    wide.items[0].id = 70000;
    wide.primary = 70000;
    wide.items.append(HeifBoxItem());
    wide.items[1].id = 70001;
    wide.items[1].type = "Exif";
    wide.items[1].data = HeifExifItem(ExifPayload({}), 0);
    wide.items[1].extents = 3;
    wide.references = {{"cdsc", 70001, {70000}}};
    wide.ilocVersion = 2;
    wide.offsetSize = 8;
    wide.baseOffsetSize = 8;
    wide.indexSize = 4;
    wide.wideIndices = true;
    seed("wide-ids-iloc2.heic", HeifBoxFileBytes(wide));

    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    for (const char *format : {"ppm", "pbm", "pgm", "ico", "xpm", "xbm", "wbmp", "icns"})
        seed(qPrintable(QStringLiteral("qt.%1").arg(QLatin1String(format))), QtImageBytes(image, format));

    // Formats Qt reads but does not write: a true-colour TGA, plain and
    // run-length encoded, and the smallest MNG.
    QByteArray tga("\0\0\x02\0\0\0\0\0\0\0\0\0\x10\0\x10\0\x18\0", 18);
    seed("qt.tga", tga + QByteArray(16 * 16 * 3, '\x40'));
    tga[2] = 10;
    QByteArray runs;
    for (int i = 0; i < 2; ++i)
        runs += QByteArray("\xFF\x40\x40\x40", 4); // 128 pixels each
    seed("qt-rle.tga", tga + runs);
    const QByteArray mhdr =
        QByteArray::fromHex("0000001c4d484452000000100000001000000001000000000000000000000000"
                            "00000001");
    seed("qt.mng", QByteArray("\x8AMNG\r\n\x1A\n", 8) + mhdr + QByteArray::fromHex("00000000") +
                       QByteArray::fromHex("000000004d454e44") + QByteArray::fromHex("00000000"));
    return 0;
}
