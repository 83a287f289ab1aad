#include "support/image_fixtures.h"

#include "support/test_support.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>

namespace pixtally::test {

namespace {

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

struct SilentJpegErrors : jpeg_error_mgr
{
    std::jmp_buf jump;
};

} // namespace

QByteArray ExifPayload(const ExifSpec &spec)
{
    const bool be = spec.bigEndian;
    struct Entry
    {
        quint16 tag;
        quint16 type;
        quint32 value; // inline SHORT, or the offset of a RATIONAL
    };
    std::vector<Entry> entries;
    const int count = (spec.withX ? 1 : 0) + 1 + (spec.unit ? 1 : 0);
    const quint32 dataOffset = 8 + 2 + 12 * count + 4; // rationals after the directory
    quint32 next = dataOffset;
    if (spec.withX) {
        entries.push_back({0x011A, 5, next});
        next += 8;
    }
    entries.push_back({0x011B, 5, next});
    if (spec.unit)
        entries.push_back({0x0128, 3, quint32(spec.unit)});

    QByteArray tiff(be ? "MM" : "II");
    PutU16(tiff, 42, be);
    PutU32(tiff, 8, be);
    PutU16(tiff, quint16(entries.size()), be);
    for (const Entry &e : entries) {
        PutU16(tiff, e.tag, be);
        PutU16(tiff, e.type, be);
        PutU32(tiff, 1, be);
        if (e.type == 3) {
            PutU16(tiff, e.value, be);
            PutU16(tiff, 0, be);
        } else {
            PutU32(tiff, e.value, be);
        }
    }
    PutU32(tiff, 0, be); // no next directory
    if (spec.withX) {
        PutU32(tiff, spec.xNumerator, be);
        PutU32(tiff, spec.xDenominator, be);
    }
    PutU32(tiff, spec.yNumerator, be);
    PutU32(tiff, spec.yDenominator, be);
    return QByteArray("Exif\0\0", 6) + tiff;
}

QByteArray JpegBytes(const JpegSpec &spec)
{
    jpeg_compress_struct c;
    jpeg_error_mgr errors;
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(spec.width);
    c.image_height = JDIMENSION(spec.height);
    c.input_components = spec.components;
    c.in_color_space = spec.components == 1 ? JCS_GRAYSCALE : spec.components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&c);
    // The JFIF segment is written by hand, so that any unit and density
    // (and a CMYK file with one) can be made.
    c.write_JFIF_header = FALSE;
    jpeg_start_compress(&c, TRUE);
    if (spec.jfif) {
        QByteArray jfif("JFIF\0\x01\x01", 7);
        jfif.append(char(spec.densityUnit));
        PutU16(jfif, quint32(spec.xDensity), true);
        PutU16(jfif, quint32(spec.yDensity), true);
        jfif.append(2, '\0');
        jpeg_write_marker(&c, JPEG_APP0, reinterpret_cast<const JOCTET *>(jfif.constData()), jfif.size());
    }
    for (int i = 0; !spec.app1.isEmpty() && i < spec.app1Repeat; ++i)
        jpeg_write_marker(&c, JPEG_APP0 + 1, reinterpret_cast<const JOCTET *>(spec.app1.constData()),
                          spec.app1.size());
    std::vector<JSAMPLE> row(size_t(spec.width) * size_t(spec.components), 128);
    while (c.next_scanline < c.image_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(size));
    std::free(out);
    return bytes;
}

QString MakeJpeg(const QString &path, const JpegSpec &spec)
{
    return WriteBytes(path, JpegBytes(spec));
}

qsizetype JpegMarkerOffset(const QByteArray &jpeg, int marker)
{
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
        i += 2 + (byte(i + 2) << 8 | byte(i + 3));
    }
    return -1;
}

std::optional<JpegWholeFileHeader> ReadJpegWholeFile(const QByteArray &bytes)
{
    struct State
    {
        jpeg_decompress_struct d;
        SilentJpegErrors errors;
    };
    const auto state = std::make_unique<State>();
    jpeg_decompress_struct &d = state->d;
    d.err = jpeg_std_error(&state->errors);
    state->errors.error_exit = [](j_common_ptr c) {
        std::longjmp(static_cast<SilentJpegErrors *>(c->err)->jump, 1);
    };
    state->errors.emit_message = [](j_common_ptr, int) {};
    state->errors.output_message = [](j_common_ptr) {};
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

QByteArray PngBytes(const PngSpec &spec)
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
    png_set_IHDR(png, info, png_uint_32(spec.width), png_uint_32(spec.height), spec.bitDepth, spec.colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(size_t(1) << std::min(spec.bitDepth, 8), png_color{10, 20, 30});
    if (spec.colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (spec.phys)
        png_set_pHYs(png, info, spec.xPerUnit, spec.yPerUnit, spec.physUnit);
    png_write_info(png, info);
    std::vector<png_byte> row(png_get_rowbytes(png, info), 0);
    for (int y = 0; y < spec.height; ++y)
        png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    if (spec.claimedWidth || spec.claimedHeight) {
        // IHDR follows the signature: length, type, width, height, …, CRC.
        QByteArray size;
        PutU32(size, spec.claimedWidth ? spec.claimedWidth : quint32(spec.width), true);
        PutU32(size, spec.claimedHeight ? spec.claimedHeight : quint32(spec.height), true);
        out.replace(16, 8, size);
        QByteArray crc;
        PutU32(crc, Crc32(out.constData() + 12, 17), true);
        out.replace(29, 4, crc);
    }
    return out;
}

QString MakePng(const QString &path, const PngSpec &spec)
{
    return WriteBytes(path, PngBytes(spec));
}

QString MakeTiff(const QString &path, const TiffSpec &spec)
{
    WriteBytes(path, {});
    TIFFOpenOptions *options = TIFFOpenOptionsAlloc();
    const auto silent = [](TIFF *, void *, const char *, const char *, va_list) { return 1; };
    TIFFOpenOptionsSetErrorHandlerExtR(options, silent, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, silent, nullptr);
    TIFF *tiff = TIFFOpenExt(QFile::encodeName(path).constData(), "w", options);
    TIFFOpenOptionsFree(options);
    if (!tiff)
        return path;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, quint32(spec.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, quint32(spec.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, quint16(spec.bitsPerSample));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, quint16(spec.samplesPerPixel));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, quint16(spec.photometric));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, quint32(spec.height));
    const int colourSamples = spec.photometric == PHOTOMETRIC_RGB         ? 3
                              : spec.photometric == PHOTOMETRIC_SEPARATED ? 4
                                                                          : 1;
    if (spec.samplesPerPixel > colourSamples) {
        std::vector<quint16> extra(size_t(spec.samplesPerPixel - colourSamples), EXTRASAMPLE_UNASSALPHA);
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, quint16(extra.size()), extra.data());
    }
    std::vector<quint16> map(size_t(1) << std::min(spec.bitsPerSample, 16), 0);
    if (spec.photometric == PHOTOMETRIC_PALETTE)
        TIFFSetField(tiff, TIFFTAG_COLORMAP, map.data(), map.data(), map.data());
    if (spec.resolution) {
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, spec.xResolution);
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, spec.yResolution);
    }
    if (spec.resolutionUnit)
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, quint16(spec.resolutionUnit));
    std::vector<unsigned char> row(size_t(TIFFScanlineSize(tiff)), 0);
    for (int y = 0; y < spec.height; ++y)
        TIFFWriteScanline(tiff, row.data(), quint32(y), 0);
    TIFFClose(tiff);
    return path;
}

QByteArray TiffBytes(const TiffSpec &spec)
{
    QTemporaryDir dir;
    QFile file(MakeTiff(dir.filePath(QStringLiteral("image.tif")), spec));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QByteArray BmpBytes(const BmpSpec &spec)
{
    const bool core = spec.headerSize == 12;
    const int rows = std::abs(spec.height);
    const int stride = ((spec.width * spec.bitCount + 31) / 32) * 4;
    const int colours = spec.bitCount <= 8 ? 1 << spec.bitCount : 0;
    const int paletteSize = colours * (core ? 3 : 4);
    const quint32 pixelOffset = 14 + spec.headerSize + quint32(paletteSize);

    QByteArray out("BM");
    PutU32(out, pixelOffset + quint32(stride * rows), false);
    PutU32(out, 0, false);
    PutU32(out, pixelOffset, false);
    PutU32(out, spec.headerSize, false);
    if (core) {
        PutU16(out, quint32(spec.width), false);
        PutU16(out, quint32(spec.height), false);
        PutU16(out, 1, false);
        PutU16(out, quint32(spec.bitCount), false);
    } else {
        PutU32(out, quint32(spec.width), false);
        PutU32(out, quint32(spec.height), false);
        PutU16(out, 1, false);
        PutU16(out, quint32(spec.bitCount), false);
        PutU32(out, 0, false); // uncompressed
        PutU32(out, quint32(stride * rows), false);
        PutU32(out, quint32(spec.xPerMetre), false);
        PutU32(out, quint32(spec.yPerMetre), false);
        PutU32(out, quint32(colours), false);
        PutU32(out, 0, false);
        out.append(qsizetype(spec.headerSize) - 40, '\0');
    }
    out.append(paletteSize, '\x40');
    out.append(qsizetype(stride) * rows, '\0');
    return out;
}

QByteArray GifBytes(int width, int height)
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
    GifColorType colours[2] = {{0, 0, 0}, {255, 255, 255}};
    ColorMapObject *map = GifMakeMapObject(2, colours);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, width, height, 1, 0, map);
    EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
    std::vector<GifPixelType> line(size_t(width), 1);
    for (int y = 0; y < height; ++y)
        EGifPutLine(gif, line.data(), width);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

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
