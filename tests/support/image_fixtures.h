#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include <optional>

// Small image files made on the spot, with exactly the header fields a test
// needs. Each maker returns the file's bytes; the Make* forms write them to a
// path (creating its folders) and return the path.

struct heif_context;

namespace pixtally::test {

// An EXIF APP1 payload: "Exif\0\0", a TIFF header and IFD0 holding the
// resolution tags.
struct ExifFixture
{
    quint32 xNumerator = 300;
    quint32 xDenominator = 1;
    quint32 yNumerator = 300;
    quint32 yDenominator = 1;
    int unit = 2;           // ResolutionUnit: 2 inch, 3 cm; 0 leaves the tag out
    bool withX = true;      // false leaves XResolution out
    bool bigEndian = false; // "MM" instead of "II"
};
QByteArray ExifPayload(const ExifFixture &fixture);

struct JpegFixture
{
    int width = 16;
    int height = 16;
    int components = 3;  // 1 grey, 3 colour, 4 CMYK
    bool jfif = true;    // write a JFIF APP0 segment
    int densityUnit = 1; // 0 aspect ratio only, 1 dots per inch, 2 dots per cm
    int xDensity = 72;
    int yDensity = 72;
    QByteArray app1;    // when not empty, an APP1 segment with this payload
    int app1Repeat = 1; // how many copies of that APP1 segment
};
QByteArray JpegBytes(const JpegFixture &fixture);
QString MakeJpeg(const QString &path, const JpegFixture &fixture);

// Offset of the first segment with `marker` (0xC0 for a baseline frame
// header, 0xDA for the first scan, 0xE1 for APP1), or -1.
qsizetype JpegMarkerOffset(const QByteArray &jpeg, int marker);

// What libjpeg reports when handed the whole file in memory at once: the
// reference for the chunked header reader.
struct JpegWholeFileHeader
{
    int width = 0;
    int height = 0;
    int components = 0;
    int densityUnit = 0;
    int xDensity = 0;
    int yDensity = 0;
};
std::optional<JpegWholeFileHeader> ReadJpegWholeFile(const QByteArray &bytes);

struct PngFixture
{
    int width = 16;
    int height = 16;
    int colorType = 2; // PNG colour type: 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
    int bitDepth = 8;
    bool phys = false;
    quint32 xPerUnit = 0;
    quint32 yPerUnit = 0;
    int physUnit = 1; // 1 metre, 0 unknown
    // When not 0, the size IHDR claims instead of the size of the pixel data.
    quint32 claimedWidth = 0;
    quint32 claimedHeight = 0;
};
QByteArray PngBytes(const PngFixture &fixture);
QString MakePng(const QString &path, const PngFixture &fixture);

struct TiffFixture
{
    int width = 16;
    int height = 16;
    int photometric = 2; // 0 min-is-white, 1 min-is-black, 2 RGB, 3 palette, 5 CMYK
    int bitsPerSample = 8;
    int samplesPerPixel = 3;
    bool resolution = true;
    double xResolution = 300;
    double yResolution = 300;
    int resolutionUnit = 2; // 1 none, 2 inch, 3 cm; 0 leaves the tag out
};
QByteArray TiffBytes(const TiffFixture &fixture);
QString MakeTiff(const QString &path, const TiffFixture &fixture);

struct BmpFixture
{
    int width = 16;
    int height = 16; // negative: rows stored top-down
    int bitCount = 24;
    qint32 xPerMetre = 2835;
    qint32 yPerMetre = 2835;
    quint32 headerSize = 40; // 12 for the OS/2 core header
};
QByteArray BmpBytes(const BmpFixture &fixture);

// Qt reads GIF but does not write it: giflib does, every pixel in `colour`
// (the first of a two-colour map).
QByteArray GifBytes(int width, int height, const QColor &colour = Qt::white);

// Lossy (no alpha) or lossless with a transparent pixel.
QByteArray WebpBytes(int width, int height, bool alpha);

// A Photoshop document: header, colour mode data, image resources (an IPTC
// block with a name and an odd length before ResolutionInfo), an empty layer
// section and the raw pixels.
struct PsdFixture
{
    int version = 1; // 1 PSD, 2 PSB (the large document format)
    quint32 width = 16;
    quint32 height = 16;
    int channels = 3;
    int depth = 8;
    int colorMode = 3; // 0 bitmap, 1 grey, 2 indexed, 3 RGB, 4 CMYK, 9 Lab
    bool resolutionInfo = true;
    quint32 xResolution = 300 << 16; // 16.16 fixed point, pixels per inch
    quint32 yResolution = 300 << 16;
    int displayUnit = 1;        // how Photoshop shows the resolution: 1 per inch, 2 per cm
    bool otherResources = true; // the IPTC block before ResolutionInfo
    QByteArray colorModeData;   // a palette for indexed colour, duotone data
};
QByteArray PsdBytes(const PsdFixture &fixture);
// Offset of the image resource section's length field.
qsizetype PsdResourceSectionOffset(const QByteArray &psd);

// The bytes of a libheif context as its writer hands them over.
QByteArray HeifContextBytes(heif_context *context);

// A HEIC (HEVC, x265) or an AVIF (AV1, aom) encoded by libheif.
struct HeifFixture
{
    int width = 40;
    int height = 30;
    bool avif = false;
    int bitDepth = 8; // 8, 10 (HEVC only) or 12
    bool grey = false;
    QByteArray exif;        // when not empty, the image's Exif block (libheif adds the offset field)
    int rotation = 0;       // 90: the stored image is turned for display by an irot box
    bool thumbnail = false; // a second, smaller image attached as the thumbnail
};
// Empty when libheif has no encoder for the format.
QByteArray HeifBytes(const HeifFixture &fixture);
// Offset of the first box of `type` ("ftyp", "meta", "mdat", "ispe", …)
// found by scanning the bytes, or -1.
qsizetype HeifBoxOffset(const QByteArray &heif, const char *type);

// Hand-built HEIF files: the boxes laid out by the test itself, for what no
// encoder writes (clean apertures, grids, item data in the idat box, every
// iloc layout) and for damaged files. The bytes of an item are never decoded,
// so any bytes stand in for a coded image.
QByteArray BmffBox(const char *type, const QByteArray &content);
QByteArray BmffFullBox(const char *type, int version, quint32 flags, const QByteArray &content);
QByteArray BigEndian16(quint32 value);
QByteArray BigEndian32(quint32 value);
QByteArray BigEndian64(quint64 value);

// Property boxes.
QByteArray IspeBox(quint32 width, quint32 height);
QByteArray HvccBox(int lumaBits);     // an HEVC configuration with one parameter set
QByteArray Av1cBox(int bits);         // 8, 10 or 12
QByteArray IrotBox(int quarterTurns); // anticlockwise; the byte as written
QByteArray ImirBox(int axis);
QByteArray PixiBox(int bitsPerChannel); // three channels
// Width, height and the offsets as fractions (numerator, denominator).
QByteArray ClapBox(quint32 widthN, quint32 widthD, quint32 heightN, quint32 heightD, qint32 horizontalN = 0,
                   quint32 horizontalD = 1, qint32 verticalN = 0, quint32 verticalD = 1);

// An Exif item's data: the offset field (from its end to the TIFF header)
// and the APP1-style payload ("Exif\0\0" and the TIFF structure).
QByteArray HeifExifItem(const QByteArray &exifPayload, quint32 offsetField = 6);

struct HeifBoxItem
{
    quint32 id = 1;
    QByteArray type = "hvc1"; // empty: an infe box of version 0, without a type
    bool hidden = false;
    QByteArray data = QByteArray(64, '\x5A');
    int constructionMethod = 0; // 1: the data in the idat box (2 is written as it is, data in mdat)
    QByteArray contentEncoding; // of a "mime" item
    int extents = 1;            // the data split into this many extents
    QList<int> properties;      // 1-based indices into HeifBoxFile::properties; 0 names none
    bool located = true;        // false: no iloc entry
};

struct HeifBoxReference
{
    QByteArray type; // "thmb", "cdsc", "dimg", "auxl", ...
    quint32 from = 0;
    QList<quint32> to;
};

// ftyp, meta (hdlr, pitm, iinf, iloc, iprp with ipco and ipma, iref, idat),
// then mdat with the data of every item not in the idat box.
struct HeifBoxFile
{
    QByteArray majorBrand = "heic";
    QList<QByteArray> compatibleBrands = {"mif1", "heic"};
    QByteArray handler = "pict"; // empty: no hdlr box
    quint32 primary = 1;
    QList<HeifBoxItem> items = {[] {
        HeifBoxItem image;
        image.properties = {1, 2};
        return image;
    }()};
    QList<QByteArray> properties = {IspeBox(40, 30), HvccBox(8)};
    QList<HeifBoxReference> references;
    int ilocVersion = 1;
    int offsetSize = 4;
    int lengthSize = 4;
    int baseOffsetSize = 0; // 4 or 8: extents count from the start of the data
    int indexSize = 0;      // written for iloc version 1 and 2
    bool wideIndices = false;
    QByteArray metaTail; // boxes appended to the meta box
    QByteArray fileTail; // bytes after the mdat box
};
QByteArray HeifBoxFileBytes(const HeifBoxFile &file);

// `image` written by Qt's plugin for `format` ("ppm", "pgm", "pbm", "ico", …).
QByteArray QtImageBytes(const QImage &image, const char *format);

} // namespace pixtally::test
