/*
 * Builds test images in memory or on disk. JPEG, PNG, TIFF, GIF, WebP and HEIF/AVIF go through
 * their own libraries, while Exif, BMP, PSD and raw ISO BMFF boxes are assembled byte by byte with
 * the PutU16/PutU32 and BigEndian helpers. Several builders take fixture fields that let a file
 * claim sizes, resolutions or layouts that its data does not match. JpegMarkerOffset,
 * PsdResourceSectionOffset and HeifBoxOffset locate structures so tests can patch bytes
 * afterwards. HeifBoxFileBytes lays out ftyp, meta and mdat, building meta once to measure it so
 * the item offsets can point into mdat.
 */
#include "support/image_fixtures.h"

#include "support/test_support.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>

#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <libheif/heif.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>

namespace pixtally::test {

namespace {

// Writes the low 16 bits of value and drops any higher bits. For example, 0x1234 becomes 12 34 in
// big-endian and 34 12 in little-endian.
void PutU16(QByteArray &out, quint32 value, bool bigEndian)
{
    if (bigEndian) {
        out.append(char(value >> 8));
        out.append(char(value));
    } else {
        out.append(char(value));
        out.append(char(value >> 8));
    }
}

// Splits value into two 16-bit halves and writes the high half first only when big-endian. For
// example, 0x00010002 in little-endian becomes 02 00 01 00.
void PutU32(QByteArray &out, quint32 value, bool bigEndian)
{
    if (bigEndian) {
        PutU16(out, value >> 16, true);
        PutU16(out, value & 0xFFFF, true);
    } else {
        PutU16(out, value & 0xFFFF, false);
        PutU16(out, value >> 16, false);
    }
}

// Bitwise reflected CRC-32 with polynomial 0xEDB88320, the checksum PNG chunks carry. The register
// starts at all ones and the result is inverted.
quint32 Crc32(const char *data, qsizetype length)
{
    quint32 crc = 0xFFFFFFFF;
    for (qsizetype i = 0; i < length; ++i) {
        crc ^= quint8(data[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// Extends libjpeg's error manager with a jump buffer, so error_exit can reach the buffer from
// c->err through a cast; this works because c->err points at this whole object.
struct SilentJpegErrors : jpeg_error_mgr
{
    std::jmp_buf jump;
};

} // namespace

// One TIFF directory holding YResolution (0x011A/0x011B are X/Y), an optional XResolution and an
// optional ResolutionUnit, in ascending tag order. Offsets count from the "II"/"MM" header,
// because the six-byte "Exif\0\0" prefix is added only at the end.
QByteArray ExifPayload(const ExifFixture &fixture)
{
    const bool be = fixture.bigEndian;
    struct Entry
    {
        quint16 tag;
        quint16 type;
        quint32 value; // inline SHORT, or the offset of a RATIONAL
    };
    std::vector<Entry> entries;
    // With X and a unit there are 3 entries, so dataOffset = 8 + 2 + 36 + 4 = 50. X's rational
    // then sits at 50 and Y's at 58.
    const int count = (fixture.withX ? 1 : 0) + 1 + (fixture.unit ? 1 : 0);
    const quint32 dataOffset = 8 + 2 + 12 * count + 4; // rationals after the directory
    quint32 next = dataOffset;
    if (fixture.withX) {
        entries.push_back({0x011A, 5, next});
        next += 8;
    }
    entries.push_back({0x011B, 5, next});
    if (fixture.unit)
        entries.push_back({0x0128, 3, quint32(fixture.unit)});

    QByteArray tiff(be ? "MM" : "II");
    PutU16(tiff, 42, be);
    PutU32(tiff, 8, be);
    PutU16(tiff, quint16(entries.size()), be);
    for (const Entry &e : entries) {
        PutU16(tiff, e.tag, be);
        PutU16(tiff, e.type, be);
        PutU32(tiff, 1, be);
        // A SHORT fills the first two bytes of the four-byte value field, and the rest is zero
        // padding.
        if (e.type == 3) {
            PutU16(tiff, e.value, be);
            PutU16(tiff, 0, be);
        } else {
            PutU32(tiff, e.value, be);
        }
    }
    PutU32(tiff, 0, be); // no next directory
    // The rationals are written in the same order their offsets were handed out, so X, when
    // present, comes before Y.
    if (fixture.withX) {
        PutU32(tiff, fixture.xNumerator, be);
        PutU32(tiff, fixture.xDenominator, be);
    }
    PutU32(tiff, fixture.yNumerator, be);
    PutU32(tiff, fixture.yDenominator, be);
    return QByteArray("Exif\0\0", 6) + tiff;
}

// Compresses a uniform image of the fixture's size in memory. Any component count other than 1 or
// 3 is treated as CMYK.
QByteArray JpegBytes(const JpegFixture &fixture)
{
    jpeg_compress_struct c;
    jpeg_error_mgr errors;
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(fixture.width);
    c.image_height = JDIMENSION(fixture.height);
    c.input_components = fixture.components;
    c.in_color_space = fixture.components == 1 ? JCS_GRAYSCALE : fixture.components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&c);
    // The JFIF segment is written by hand, so that any unit and density
    // (and a CMYK file with one) can be made.
    c.write_JFIF_header = FALSE;
    // Markers can only be written after jpeg_start_compress and before the first scanline, so the
    // APP segments are added here.
    jpeg_start_compress(&c, TRUE);
    if (fixture.jfif) {
        // JFIF APP0 content: the identifier with its NUL, version 1.01, the unit, two big-endian
        // densities, then a zero thumbnail width and height. For example, unit 1 at 300 dpi gives
        // 01 01 2C 01 2C 00 00.
        QByteArray jfif("JFIF\0\x01\x01", 7);
        jfif.append(char(fixture.densityUnit));
        PutU16(jfif, quint32(fixture.xDensity), true);
        PutU16(jfif, quint32(fixture.yDensity), true);
        jfif.append(2, '\0');
        jpeg_write_marker(&c, JPEG_APP0, reinterpret_cast<const JOCTET *>(jfif.constData()), jfif.size());
    }
    // The APP1 payload is repeated app1Repeat times, and nothing is written when it is empty.
    for (int i = 0; !fixture.app1.isEmpty() && i < fixture.app1Repeat; ++i)
        jpeg_write_marker(&c, JPEG_APP0 + 1, reinterpret_cast<const JOCTET *>(fixture.app1.constData()),
                          fixture.app1.size());
    // One row of mid-grey samples is reused for every scanline.
    std::vector<JSAMPLE> row(size_t(fixture.width) * size_t(fixture.components), 128);
    while (c.next_scanline < c.image_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // jpeg_mem_dest allocated the output with malloc, so it is copied out and then released with
    // std::free.
    QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(size));
    std::free(out);
    return bytes;
}

QString MakeJpeg(const QString &path, const JpegFixture &fixture)
{
    return WriteBytes(path, JpegBytes(fixture));
}

// Walks the segments that follow SOI and returns the offset of the 0xFF byte of the first segment
// whose marker code equals marker. It returns -1 when SOS or EOI comes first or the data runs out.
qsizetype JpegMarkerOffset(const QByteArray &jpeg, int marker)
{
    // Reads past the end as 0, so a truncated length never reads out of bounds.
    const auto byte = [&](qsizetype i) { return i < jpeg.size() ? quint8(jpeg[i]) : 0; };
    qsizetype i = 2; // after the start-of-image marker
    while (i + 4 <= jpeg.size()) {
        const int m = byte(i + 1);
        if (byte(i) != 0xFF || m == 0xFF) { // stray or fill byte, as libjpeg skips them
            ++i;
            continue;
        }
        if (m == marker)
            return i;
        if (m == 0xDA || m == 0xD9)
            return -1;
        // The length field counts itself but not the marker. For example, an APP0 at 2 with length
        // 16 puts the next marker at 20.
        i += 2 + (byte(i + 2) << 8 | byte(i + 3));
    }
    return -1;
}

// Parses only the header with libjpeg and returns libjpeg's own view of the size, components and
// JFIF density, for comparison with the header reader.
std::optional<JpegWholeFileHeader> ReadJpegWholeFile(const QByteArray &bytes)
{
    struct State
    {
        jpeg_decompress_struct d;
        SilentJpegErrors errors;
    };
    // The decompressor and error manager live in one heap object reached through a pointer that is
    // not changed after setjmp, so they are still valid when longjmp returns there.
    const auto state = std::make_unique<State>();
    jpeg_decompress_struct &d = state->d;
    d.err = jpeg_std_error(&state->errors);
    // Jumps back to the setjmp below instead of letting libjpeg's default handler end the process;
    // the two lambdas after it drop warnings and messages.
    state->errors.error_exit = [](j_common_ptr c) {
        std::longjmp(static_cast<SilentJpegErrors *>(c->err)->jump, 1);
    };
    state->errors.emit_message = [](j_common_ptr, int) {};
    state->errors.output_message = [](j_common_ptr) {};
    // setjmp returns nonzero only when error_exit jumped back, and then the half-read decompressor
    // is destroyed and no header is reported.
    if (setjmp(state->errors.jump)) {
        jpeg_destroy_decompress(&state->d);
        return std::nullopt;
    }
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char *>(bytes.constData()), (unsigned long)bytes.size());
    jpeg_read_header(&d, TRUE);
    const JpegWholeFileHeader header{int(d.image_width), int(d.image_height), d.num_components,
                                     d.density_unit,     d.X_density,         d.Y_density};
    jpeg_destroy_decompress(&d);
    return header;
}

// Encodes through libpng into a QByteArray by way of the write callback. The pixel rows are all
// zero.
QByteArray PngBytes(const PngFixture &fixture)
{
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t length) {
            static_cast<QByteArray *>(png_get_io_ptr(p))
                ->append(reinterpret_cast<const char *>(data), qsizetype(length));
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(fixture.width), png_uint_32(fixture.height), fixture.bitDepth,
                 fixture.colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // A palette of 2^bitDepth entries, capped at 256, all one colour. It is attached only for
    // palette images, whose zero rows all index entry 0.
    std::vector<png_color> palette(size_t(1) << std::min(fixture.bitDepth, 8), png_color{10, 20, 30});
    if (fixture.colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (fixture.phys)
        png_set_pHYs(png, info, fixture.xPerUnit, fixture.yPerUnit, fixture.physUnit);
    png_write_info(png, info);
    std::vector<png_byte> row(png_get_rowbytes(png, info), 0);
    for (int y = 0; y < fixture.height; ++y)
        png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Patches IHDR after encoding, so the header claims a size the pixel data was not written for;
    // a zero claim keeps the real value.
    if (fixture.claimedWidth || fixture.claimedHeight) {
        // IHDR follows the signature: length, type, width, height, …, CRC.
        QByteArray size;
        PutU32(size, fixture.claimedWidth ? fixture.claimedWidth : quint32(fixture.width), true);
        PutU32(size, fixture.claimedHeight ? fixture.claimedHeight : quint32(fixture.height), true);
        // Width and height sit at 16 and 20: an 8-byte signature, then IHDR's 4-byte length and
        // 4-byte type.
        out.replace(16, 8, size);
        QByteArray crc;
        // The CRC covers the type and the 13 data bytes, 17 bytes from offset 12, and is stored
        // right after them at 29.
        PutU32(crc, Crc32(out.constData() + 12, 17), true);
        out.replace(29, 4, crc);
    }
    return out;
}

QString MakePng(const QString &path, const PngFixture &fixture)
{
    return WriteBytes(path, PngBytes(fixture));
}

// Writes a single-strip, uncompressed TIFF of zero rows with libtiff. An empty file is written
// first, and the path is returned even when libtiff cannot open it.
QString MakeTiff(const QString &path, const TiffFixture &fixture)
{
    WriteBytes(path, {});
    TIFFOpenOptions *options = TIFFOpenOptionsAlloc();
    // Both handlers print nothing, so odd fixture fields do not fill the test output with libtiff
    // messages.
    const auto silent = [](TIFF *, void *, const char *, const char *, va_list) { return 1; };
    TIFFOpenOptionsSetErrorHandlerExtR(options, silent, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, silent, nullptr);
    TIFF *tiff = TIFFOpenExt(QFile::encodeName(path).constData(), "w", options);
    TIFFOpenOptionsFree(options);
    if (!tiff)
        return path;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, quint32(fixture.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, quint32(fixture.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, quint16(fixture.bitsPerSample));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, quint16(fixture.samplesPerPixel));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, quint16(fixture.photometric));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, quint32(fixture.height));
    // Colour samples per photometric: RGB 3, separated 4, any other 1. Samples beyond these are
    // declared unassociated alpha, so RGB with 4 samples gets one extra.
    const int colourSamples = fixture.photometric == PHOTOMETRIC_RGB         ? 3
                              : fixture.photometric == PHOTOMETRIC_SEPARATED ? 4
                                                                             : 1;
    if (fixture.samplesPerPixel > colourSamples) {
        std::vector<quint16> extra(size_t(fixture.samplesPerPixel - colourSamples), EXTRASAMPLE_UNASSALPHA);
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, quint16(extra.size()), extra.data());
    }
    // A TIFF colour map holds 2^BitsPerSample entries per channel; here they are all zero, and the
    // count is capped at 2^16.
    std::vector<quint16> map(size_t(1) << std::min(fixture.bitsPerSample, 16), 0);
    if (fixture.photometric == PHOTOMETRIC_PALETTE)
        TIFFSetField(tiff, TIFFTAG_COLORMAP, map.data(), map.data(), map.data());
    if (fixture.resolution) {
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, fixture.xResolution);
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, fixture.yResolution);
    }
    if (fixture.resolutionUnit)
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, quint16(fixture.resolutionUnit));
    // TIFFScanlineSize is derived from the fields set above, so all of them must be set before
    // this line.
    std::vector<unsigned char> row(size_t(TIFFScanlineSize(tiff)), 0);
    for (int y = 0; y < fixture.height; ++y)
        TIFFWriteScanline(tiff, row.data(), quint32(y), 0);
    TIFFClose(tiff);
    return path;
}

// Goes through a file because MakeTiff writes with libtiff to a path. It returns empty when the
// file cannot be read, and the temporary directory is removed on return.
QByteArray TiffBytes(const TiffFixture &fixture)
{
    QTemporaryDir dir;
    QFile file(MakeTiff(dir.filePath(QStringLiteral("image.tif")), fixture));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Hand-built BMP. A 12-byte header is the core form with 16-bit sizes and 3-byte palette entries,
// and any other size is the 40-byte info header followed by zeros up to headerSize.
QByteArray BmpBytes(const BmpFixture &fixture)
{
    const bool core = fixture.headerSize == 12;
    // A negative height marks a top-down image, but the pixel data still needs abs(height) rows.
    const int rows = std::abs(fixture.height);
    // Rows are padded to 32 bits: width 3 at 24 bits is 72 bits, rounded up to 96, which is 12
    // bytes.
    const int stride = ((fixture.width * fixture.bitCount + 31) / 32) * 4;
    const int colours = fixture.bitCount <= 8 ? 1 << fixture.bitCount : 0;
    const int paletteSize = colours * (core ? 3 : 4);
    // For example, 8 bits with a 40-byte header gives 14 + 40 + 256 * 4 = 1078.
    const quint32 pixelOffset = 14 + fixture.headerSize + quint32(paletteSize);

    QByteArray out("BM");
    PutU32(out, pixelOffset + quint32(stride * rows), false);
    PutU32(out, 0, false);
    PutU32(out, pixelOffset, false);
    PutU32(out, fixture.headerSize, false);
    if (core) {
        PutU16(out, quint32(fixture.width), false);
        PutU16(out, quint32(fixture.height), false);
        PutU16(out, 1, false);
        PutU16(out, quint32(fixture.bitCount), false);
    } else {
        PutU32(out, quint32(fixture.width), false);
        PutU32(out, quint32(fixture.height), false);
        PutU16(out, 1, false);
        PutU16(out, quint32(fixture.bitCount), false);
        PutU32(out, 0, false); // uncompressed
        PutU32(out, quint32(stride * rows), false);
        PutU32(out, quint32(fixture.xPerMetre), false);
        PutU32(out, quint32(fixture.yPerMetre), false);
        PutU32(out, quint32(colours), false);
        PutU32(out, 0, false);
        out.append(qsizetype(fixture.headerSize) - 40, '\0');
    }
    // Palette bytes are all 0x40, and the pixel indices that follow are all zero.
    out.append(paletteSize, '\x40');
    out.append(qsizetype(stride) * rows, '\0');
    return out;
}

// Encodes through giflib into a QByteArray by way of the write callback. A two-entry global map
// puts the given colour first, and every pixel uses index 0, so the image is that colour.
QByteArray GifBytes(int width, int height, const QColor &colour)
{
    QByteArray out;
    int error = 0;
    GifFileType *gif = EGifOpen(
        &out,
        [](GifFileType *g, const GifByteType *data, int length) {
            static_cast<QByteArray *>(g->UserData)->append(reinterpret_cast<const char *>(data), length);
            return length;
        },
        &error);
    GifColorType colours[2] = {
        {GifByteType(colour.red()), GifByteType(colour.green()), GifByteType(colour.blue())}, {0, 0, 0}};
    ColorMapObject *map = GifMakeMapObject(2, colours);
    // true selects the GIF89a version string.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, width, height, 1, 0, map);
    EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
    std::vector<GifPixelType> line(size_t(width), 0);
    for (int y = 0; y < height; ++y)
        EGifPutLine(gif, line.data(), width);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// With alpha, encodes lossless RGBA; without it, lossy RGB at quality 80. A failed encode returns
// size 0, which gives an empty result.
QByteArray WebpBytes(int width, int height, bool alpha)
{
    uint8_t *encoded = nullptr;
    size_t size = 0;
    if (alpha) {
        std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4, 200);
        rgba[3] = 0; // one transparent pixel, so the alpha channel is kept
        size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &encoded);
    } else {
        std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3, 200);
        size = WebPEncodeRGB(rgb.data(), width, height, width * 3, 80, &encoded);
    }
    QByteArray out(reinterpret_cast<const char *>(encoded), qsizetype(size));
    WebPFree(encoded);
    return out;
}

// Hand-built PSD (version 1) or PSB (version 2): signature, version, six reserved bytes, channels,
// height before width, depth and colour mode, then the colour mode data, image resources, an empty
// layer section, raw compression and the pixel data.
QByteArray PsdBytes(const PsdFixture &fixture)
{
    QByteArray out("8BPS");
    PutU16(out, quint32(fixture.version), true);
    out.append(6, '\0');
    PutU16(out, quint32(fixture.channels), true);
    PutU32(out, fixture.height, true);
    PutU32(out, fixture.width, true);
    PutU16(out, quint32(fixture.depth), true);
    PutU16(out, quint32(fixture.colorMode), true);
    PutU32(out, quint32(fixture.colorModeData.size()), true);
    out.append(fixture.colorModeData);

    QByteArray resources;
    // Each resource block holds the signature, the id, a Pascal name padded so that its length
    // byte plus name is even, and data padded to an even length.
    const auto block = [&resources](quint16 id, const QByteArray &name, const QByteArray &data) {
        resources.append("8BIM");
        PutU16(resources, id, true);
        resources.append(char(name.size()));
        resources.append(name);
        // An even-length name makes the length byte plus name odd. For example, "IPTC" takes 5
        // bytes plus 1 pad.
        if (name.size() % 2 == 0)
            resources.append('\0'); // the name field is padded to an even length
        PutU32(resources, quint32(data.size()), true);
        resources.append(data);
        if (data.size() % 2)
            resources.append('\0');
    };
    if (fixture.otherResources)
        block(0x0404, "IPTC", QByteArray("\x1C\x02\x00\x00\x02\x00\x04", 7));
    if (fixture.resolutionInfo) {
        // ResolutionInfo (0x03ED): horizontal value, then two unit fields, then the same for
        // vertical. The fixture's values go in as given, and displayUnit fills all four unit
        // fields.
        QByteArray info;
        PutU32(info, fixture.xResolution, true);
        PutU16(info, quint32(fixture.displayUnit), true);
        PutU16(info, quint32(fixture.displayUnit), true);
        PutU32(info, fixture.yResolution, true);
        PutU16(info, quint32(fixture.displayUnit), true);
        PutU16(info, quint32(fixture.displayUnit), true);
        block(0x03ED, QByteArray(), info);
    }
    if (fixture.otherResources)
        block(0x0408, QByteArray(), QByteArray(12, '\0')); // grid and guides
    PutU32(out, quint32(resources.size()), true);
    out.append(resources);

    // No layers: the length of the layer and mask section, 64 bits in a PSB.
    if (fixture.version == 2)
        PutU32(out, 0, true);
    PutU32(out, 0, true);
    PutU16(out, 0, true); // raw pixel data follows
    const qsizetype bits = qsizetype(fixture.width) * fixture.depth;
    // Each row takes (width * depth + 7) / 8 bytes per channel. For example, width 10 at depth 1
    // takes 2 bytes, times height and channels.
    out.append((bits + 7) / 8 * qsizetype(fixture.height) * fixture.channels, '\x40');
    return out;
}

// The fixed header is 26 bytes, so the colour mode length sits at 26 and the resources start after
// that length's data. The input must be at least 30 bytes.
qsizetype PsdResourceSectionOffset(const QByteArray &psd)
{
    const qsizetype colorModeLength = qFromBigEndian<quint32>(psd.constData() + 26);
    return 30 + colorModeLength;
}

// Collects what heif_context_write produces into a QByteArray; the callback reports every write as
// successful.
QByteArray HeifContextBytes(heif_context *context)
{
    QByteArray out;
    heif_writer writer;
    writer.writer_api_version = 1;
    writer.write = [](heif_context *, const void *data, size_t size, void *userdata) {
        static_cast<QByteArray *>(userdata)->append(static_cast<const char *>(data), qsizetype(size));
        return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
    };
    heif_context_write(context, &writer, &out);
    return out;
}

// Encodes a synthetic gradient with libheif's HEVC or AV1 encoder. It returns empty when no
// encoder for that format is present or any encoding step fails.
QByteArray HeifBytes(const HeifFixture &fixture)
{
    heif_context *context = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    if (heif_context_get_encoder_for_format(
            context, fixture.avif ? heif_compression_AV1 : heif_compression_HEVC, &encoder)
            .code != heif_error_Ok) {
        heif_context_free(context);
        return {};
    }
    heif_encoder_set_lossy_quality(encoder, 50);

    // Planes of luma and chroma (4:2:0), or luma alone, as the encoders take
    // them without a colour conversion of libheif's own.
    heif_image *image = nullptr;
    heif_image_create(fixture.width, fixture.height,
                      fixture.grey ? heif_colorspace_monochrome : heif_colorspace_YCbCr,
                      fixture.grey ? heif_chroma_monochrome : heif_chroma_420, &image);
    // Above 8 bits, each sample is 16-bit little-endian holding value * 4. For example, 199 gives
    // 796 = 0x031C, stored as 1C 03.
    const bool deep = fixture.bitDepth > 8;
    const auto fill = [&](heif_channel channel, int width, int height, int base) {
        heif_image_add_plane(image, channel, width, height, fixture.bitDepth);
        int stride = 0;
        uint8_t *plane = heif_image_get_plane(image, channel, &stride);
        // A gradient, so the encoder has something to code.
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int value = base + (x * 7 + y * 3) % 100;
                if (deep) {
                    plane[y * stride + 2 * x] = uint8_t(value << 2);
                    plane[y * stride + 2 * x + 1] = uint8_t(value >> 6);
                } else {
                    plane[y * stride + x] = uint8_t(value);
                }
            }
        }
    };
    fill(heif_channel_Y, fixture.width, fixture.height, 60);
    if (!fixture.grey) {
        // Chroma planes are half size, rounded up: 5×3 luma gives 3×2 chroma.
        fill(heif_channel_Cb, (fixture.width + 1) / 2, (fixture.height + 1) / 2, 80);
        fill(heif_channel_Cr, (fixture.width + 1) / 2, (fixture.height + 1) / 2, 100);
    }

    heif_encoding_options *options = heif_encoding_options_alloc();
    // Only 90 sets an orientation; any other rotation value encodes without one.
    if (fixture.rotation == 90)
        options->image_orientation = heif_orientation_rotate_90_cw;
    heif_image_handle *handle = nullptr;
    QByteArray out;
    heif_error error = heif_context_encode_image(context, image, encoder, options, &handle);
    if (error.code == heif_error_Ok && fixture.thumbnail)
        error = heif_context_encode_thumbnail(context, image, handle, encoder, options, 8, nullptr);
    if (error.code == heif_error_Ok && !fixture.exif.isEmpty())
        error = heif_context_add_exif_metadata(context, handle, fixture.exif.constData(),
                                               int(fixture.exif.size()));
    if (error.code == heif_error_Ok)
        out = HeifContextBytes(context);
    // Everything is released whether or not encoding succeeded.
    heif_image_handle_release(handle);
    heif_encoding_options_free(options);
    heif_image_release(image);
    heif_encoder_release(encoder);
    heif_context_free(context);
    return out;
}

// Finds the first occurrence of the type bytes anywhere, inside a box's data or not, and steps
// back over the 4-byte size. It returns -1 when the type is absent or too near the start.
qsizetype HeifBoxOffset(const QByteArray &heif, const char *type)
{
    const qsizetype at = heif.indexOf(type);
    return at < 4 ? -1 : at - 4;
}

QByteArray BigEndian16(quint32 value)
{
    QByteArray out;
    PutU16(out, value, true);
    return out;
}

QByteArray BigEndian32(quint32 value)
{
    QByteArray out;
    PutU32(out, value, true);
    return out;
}

QByteArray BigEndian64(quint64 value)
{
    // High word first, matching the other big-endian helpers.
    return BigEndian32(quint32(value >> 32)) + BigEndian32(quint32(value));
}

// The size counts the 8-byte header, and type must point at four readable bytes.
QByteArray BmffBox(const char *type, const QByteArray &content)
{
    return BigEndian32(quint32(8 + content.size())) + QByteArray(type, 4) + content;
}

QByteArray BmffFullBox(const char *type, int version, quint32 flags, const QByteArray &content)
{
    // Version in the top byte, flags in the low 24 bits. For example, version 1 with flags 1 gives
    // 01 00 00 01.
    return BmffBox(type, BigEndian32(quint32(version) << 24 | (flags & 0xFFFFFF)) + content);
}

QByteArray IspeBox(quint32 width, quint32 height)
{
    return BmffFullBox("ispe", 0, 0, BigEndian32(width) + BigEndian32(height));
}

// A minimal hvcC with one VPS array. The bit depth bytes keep the reserved high bits and store
// bits − 8 in the low three, so 10 bits gives 0xFA.
QByteArray HvccBox(int lumaBits)
{
    QByteArray content;
    content.append(char(1));                     // configuration version
    content.append(char(1));                     // Main profile
    content.append(BigEndian32(0x60000000));     // compatibility flags
    content.append(QByteArray(6, '\0'));         // constraint flags
    content.append(char(90));                    // level 3
    content.append(BigEndian16(0xF000));         // min spatial segmentation
    content.append(char(0xFC));                  // parallelism
    content.append(char(0xFD));                  // 4:2:0
    content.append(char(0xF8 | (lumaBits - 8))); // luma bit depth
    content.append(char(0xF8 | (lumaBits - 8))); // chroma bit depth
    content.append(BigEndian16(0));              // frame rate
    content.append(char(0x0F));                  // four-byte NAL lengths
    content.append(char(1));                     // one array: a parameter set
    content.append(char(0xA0));                  // VPS
    content.append(BigEndian16(1));
    content.append(BigEndian16(4));
    content.append(QByteArray("\x40\x01\x0C\x01", 4));
    return BmffBox("hvcC", content);
}

QByteArray Av1cBox(int bits)
{
    QByteArray content;
    content.append(char(0x81));                                                   // marker, version 1
    content.append(char(0x08));                                                   // profile 0, level 8
    // 0x40 marks high bit depth and 0x20 twelve-bit, and 0x0C sets both subsampling bits. For
    // example, 10 bits gives 0x4C.
    content.append(char((bits > 8 ? 0x40 : 0) | (bits == 12 ? 0x20 : 0) | 0x0C)); // 4:2:0
    content.append(char(0));
    return BmffBox("av1C", content);
}

QByteArray IrotBox(int quarterTurns)
{
    return BmffBox("irot", QByteArray(1, char(quarterTurns)));
}

QByteArray ImirBox(int axis)
{
    return BmffBox("imir", QByteArray(1, char(axis)));
}

QByteArray PixiBox(int bitsPerChannel)
{
    // Three channels, each declared with the same bit depth.
    return BmffFullBox("pixi", 0, 0, QByteArray(1, char(3)) + QByteArray(3, char(bitsPerChannel)));
}

QByteArray ClapBox(quint32 widthN, quint32 widthD, quint32 heightN, quint32 heightD, qint32 horizontalN,
                   quint32 horizontalD, qint32 verticalN, quint32 verticalD)
{
    // The signed offsets are stored as their two's-complement 32-bit pattern.
    return BmffBox("clap", BigEndian32(widthN) + BigEndian32(widthD) + BigEndian32(heightN) +
                               BigEndian32(heightD) + BigEndian32(quint32(horizontalN)) +
                               BigEndian32(horizontalD) + BigEndian32(quint32(verticalN)) +
                               BigEndian32(verticalD));
}

// Prefixes the big-endian offset field. With ExifPayload, 6 points past "Exif\0\0", and 0 leaves
// the identifier in front of the TIFF header.
QByteArray HeifExifItem(const QByteArray &exifPayload, quint32 offsetField)
{
    return BigEndian32(offsetField) + exifPayload;
}

namespace {

// Writes 4 or 8 bytes; any other size, such as an iloc field size of 0, writes nothing, which
// leaves that field out.
QByteArray SizedField(quint64 value, int size)
{
    return size == 4 ? BigEndian32(quint32(value)) : size == 8 ? BigEndian64(value) : QByteArray();
}

// The meta box, with the item data of the file starting at `mdatData`.
QByteArray HeifMeta(const HeifBoxFile &file, quint64 mdatData)
{
    // An id above 16 bits needs a 32-bit field and a box version that allows it.
    const auto wide = [](quint32 id) { return id > 0xFFFF; };
    QByteArray meta;
    if (!file.handler.isEmpty()) {
        // hdlr content: a zero pre-defined field, the handler type, 12 reserved bytes and an empty
        // name.
        meta += BmffFullBox("hdlr", 0, 0,
                            BigEndian32(0) + file.handler + QByteArray(12, '\0') + QByteArray(1, '\0'));
    }
    meta += wide(file.primary) ? BmffFullBox("pitm", 1, 0, BigEndian32(file.primary))
                               : BmffFullBox("pitm", 0, 0, BigEndian16(file.primary));

    QByteArray infes;
    for (const HeifBoxItem &item : file.items) {
        if (item.type.isEmpty()) {
            // An item with no type gets a version 0 infe: the id, a zero protection index, then
            // three empty strings.
            infes += BmffFullBox("infe", 0, 0, BigEndian16(item.id) + BigEndian16(0) + QByteArray(3, '\0'));
            continue;
        }
        QByteArray content = wide(item.id) ? BigEndian32(item.id) : BigEndian16(item.id);
        content += BigEndian16(0) + item.type.left(4) + QByteArray(1, '\0');
        if (item.type == "mime")
            content += QByteArray("application/rdf+xml", 20) + item.contentEncoding + QByteArray(1, '\0');
        // Version 3 carries a 32-bit id and version 2 a 16-bit one, and flag 1 marks the item
        // hidden. A "mime" item adds the 19-character content type with its NUL, then its
        // encoding.
        infes += BmffFullBox("infe", wide(item.id) ? 3 : 2, item.hidden ? 1 : 0, content);
    }
    meta += BmffFullBox("iinf", 0, 0, BigEndian16(quint32(file.items.size())) + infes);

    // iloc: every located item, its data split into extents.
    const bool wideIds = file.ilocVersion >= 2;
    // The four field sizes are packed into nibbles. For example, offset 4, length 4, base 0 and
    // index 0 give 0x4400.
    QByteArray iloc = BigEndian16(
        quint32(file.offsetSize << 12 | file.lengthSize << 8 | file.baseOffsetSize << 4 | file.indexSize));
    QList<const HeifBoxItem *> located;
    for (const HeifBoxItem &item : file.items) {
        if (item.located)
            located.append(&item);
    }
    iloc += wideIds ? BigEndian32(quint32(located.size())) : BigEndian16(quint32(located.size()));
    quint64 mdatAt = mdatData;
    quint64 idatAt = 0;
    for (const HeifBoxItem *item : located) {
        iloc += wideIds ? BigEndian32(item->id) : BigEndian16(item->id);
        if (file.ilocVersion >= 1)
            iloc += BigEndian16(quint32(item->constructionMethod));
        iloc += BigEndian16(0); // data reference: this file
        // Items built with method 1 are placed one after another from the start of idat, and the
        // rest from mdatData. The reference advances the matching counter by each item's size.
        quint64 &at = item->constructionMethod == 1 ? idatAt : mdatAt;
        // With a base offset the extents count from the item's first byte.
        const quint64 base = file.baseOffsetSize ? at : 0;
        iloc += SizedField(base, file.baseOffsetSize);
        iloc += BigEndian16(quint32(item->extents));
        // The data is split into equal parts, and the last extent takes the remainder: 10 bytes in
        // 3 extents gives 3, 3 and 4.
        const qsizetype part = item->data.size() / item->extents;
        for (int e = 0; e < item->extents; ++e) {
            const qsizetype length = e + 1 == item->extents ? item->data.size() - part * e : part;
            if (file.ilocVersion >= 1)
                iloc += SizedField(e, file.indexSize);
            iloc += SizedField(at + quint64(part * e) - base, file.offsetSize);
            iloc += SizedField(quint64(length), file.lengthSize);
        }
        at += quint64(item->data.size());
    }
    meta += BmffFullBox("iloc", file.ilocVersion, 0, iloc);

    QByteArray ipco;
    for (const QByteArray &property : file.properties)
        ipco += property;
    QByteArray ipma;
    quint32 entries = 0;
    bool wideIpmaIds = false;
    // One 32-bit id anywhere switches every ipma id to 32 bits (version 1). Items without
    // properties get no entry.
    for (const HeifBoxItem &item : file.items) {
        wideIpmaIds = wideIpmaIds || wide(item.id);
        entries += item.properties.isEmpty() ? 0 : 1;
    }
    ipma += BigEndian32(entries);
    for (const HeifBoxItem &item : file.items) {
        if (item.properties.isEmpty())
            continue;
        ipma += wideIpmaIds ? BigEndian32(item.id) : BigEndian16(item.id);
        ipma += char(item.properties.size());
        for (int index : item.properties)
            ipma += file.wideIndices ? BigEndian16(quint32(index)) : QByteArray(1, char(index));
    }
    meta += BmffBox("iprp", BmffBox("ipco", ipco) +
                                BmffFullBox("ipma", wideIpmaIds ? 1 : 0, file.wideIndices ? 1 : 0, ipma));

    if (!file.references.isEmpty()) {
        // One id above 16 bits, as source or target, makes every reference use 32-bit ids. Each
        // reference is a box typed by its reference type.
        bool wideRefs = false;
        for (const HeifBoxReference &reference : file.references) {
            wideRefs = wideRefs || wide(reference.from);
            for (quint32 to : reference.to)
                wideRefs = wideRefs || wide(to);
        }
        QByteArray iref;
        for (const HeifBoxReference &reference : file.references) {
            QByteArray content = wideRefs ? BigEndian32(reference.from) : BigEndian16(reference.from);
            content += BigEndian16(quint32(reference.to.size()));
            for (quint32 to : reference.to)
                content += wideRefs ? BigEndian32(to) : BigEndian16(to);
            iref += BmffBox(reference.type.constData(), content);
        }
        meta += BmffFullBox("iref", wideRefs ? 1 : 0, 0, iref);
    }

    QByteArray idat;
    // idat holds the method 1 items in the same order their offsets were assigned above.
    for (const HeifBoxItem &item : file.items) {
        if (item.located && item.constructionMethod == 1)
            idat += item.data;
    }
    if (!idat.isEmpty())
        meta += BmffBox("idat", idat);
    // metaTail goes in raw inside meta, after everything else.
    meta += file.metaTail;
    return BmffFullBox("meta", 0, 0, meta);
}

} // namespace

// ftyp holds the major brand, minor version 0 and the compatible brands. mdat collects the located
// items not in idat, in the same order HeifMeta assigns their offsets.
QByteArray HeifBoxFileBytes(const HeifBoxFile &file)
{
    QByteArray ftyp = file.majorBrand + BigEndian32(0);
    for (const QByteArray &brand : file.compatibleBrands)
        ftyp += brand;
    ftyp = BmffBox("ftyp", ftyp);
    QByteArray mdat;
    for (const HeifBoxItem &item : file.items) {
        if (item.located && item.constructionMethod != 1)
            mdat += item.data;
    }
    // The meta box's size does not depend on the offsets written into it.
    const quint64 mdatData = quint64(ftyp.size() + HeifMeta(file, 0).size() + 8);
    // fileTail follows the mdat box unchanged.
    return ftyp + HeifMeta(file, mdatData) + BmffBox("mdat", mdat) + file.fileTail;
}

// Encodes image through Qt's image writer for format into memory. The result of the write is not
// checked.
QByteArray QtImageBytes(const QImage &image, const char *format)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.write(image);
    return out;
}

} // namespace pixtally::test
