/*
 * Builds pictures of one solid colour as bytes or files, so a test can tell from pixel colours
 * which picture it decoded. Common formats go through Qt's image writers. The JPEG Exif segment
 * and the Photoshop document, with its PackBits rows and JPEG thumbnail resource, are assembled
 * byte by byte. HEIC and AVIF are encoded through libheif. PutU16 and PutU32 write every
 * big-endian field, and Solid with Encoded produce the coloured images that the other makers
 * reuse. Files reach disk through WriteBytes, which creates the folders and returns the path.
 */
#include "support/picture_fixtures.h"

#include "support/image_fixtures.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

#include <cstring>

#include <libheif/heif.h>

namespace pixtally::test {

namespace {

// Writes the low 16 bits of `value`, high byte first, because the char casts keep only one byte
// each; 0x0300 becomes 03 00.
void PutU16(QByteArray &out, quint32 value)
{
    out.append(char(value >> 8)).append(char(value));
}

// Writes 32 bits big-endian as two halves, so 768 becomes 00 00 03 00.
void PutU32(QByteArray &out, quint32 value)
{
    PutU16(out, value >> 16);
    PutU16(out, value & 0xFFFF);
}

QImage Solid(QSize size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QByteArray Encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // Quality 95 keeps JPEG and WebP colours close to the filled colour, so pixel checks can use a
    // small tolerance.
    writer.setQuality(95);
    writer.write(image);
    return bytes;
}

// PackBits for one row: runs of equal bytes as repeats, the rest literally.
QByteArray PackBits(const QByteArray &row)
{
    // Each chunk starts with a header byte: 1 - n for a run of n equal bytes, or n - 1 for n
    // literal bytes. "AABC" traces to FF 'A' 01 'B' 'C'.
    QByteArray out;
    qsizetype at = 0;
    while (at < row.size()) {
        qsizetype run = 1;
        // A run is capped at 128, so its header stays within -127 (1 - 128).
        while (at + run < row.size() && run < 128 && row[at + run] == row[at])
            ++run;
        if (run >= 2) {
            out.append(char(1 - run));
            out.append(row[at]);
            at += run;
            continue;
        }
        qsizetype literal = 1;
        // A literal ends before two equal bytes, so that pair can start a repeat, and it is capped
        // at 128 bytes (header 127).
        while (at + literal < row.size() && literal < 128 &&
               !(at + literal + 1 < row.size() && row[at + literal] == row[at + literal + 1]))
            ++literal;
        out.append(char(literal - 1));
        out.append(row.mid(at, literal));
        at += literal;
    }
    return out;
}

} // namespace

QString MakeSolidPicture(const QString &path, QSize size, const QColor &colour, const char *format)
{
    // GIF bytes come from GifBytes and not from a QImageWriter.
    if (qstrcmp(format, "gif") == 0)
        return WriteBytes(path, GifBytes(size.width(), size.height(), colour));
    return WriteBytes(path, Encoded(Solid(size, colour), format));
}

// The result is 32 bytes. "Exif\0\0" is followed by an "II" little-endian TIFF header, whose first
// IFD sits 8 bytes in, then one 12-byte entry and a zero next-IFD offset.
QByteArray OrientationExif(int orientation)
{
    // "Exif\0\0", a little-endian TIFF header, IFD0 with the Orientation tag.
    QByteArray exif("Exif\0\0II\x2A\0\x08\0\0\0", 14);
    exif.append("\x01\0", 2);                   // one entry
    exif.append("\x12\x01\x03\0\x01\0\0\0", 8); // Orientation, SHORT, count 1
    // A SHORT value is stored in the first two bytes of the entry's value field, so orientations 1
    // to 8 fit in its low byte.
    exif.append(char(orientation)).append("\0\0\0", 3);
    exif.append("\0\0\0\0", 4); // no next IFD
    return exif;
}

QString MakeOrientedJpeg(const QString &path, const QImage &stored, int orientation)
{
    const QByteArray exif = OrientationExif(orientation);
    QByteArray segment("\xFF\xE1", 2);
    // The APP1 length counts itself but not the marker: 32 payload bytes give 34.
    PutU16(segment, quint32(exif.size() + 2));
    segment.append(exif);
    QByteArray jpeg = Encoded(stored, "jpg");
    jpeg.insert(2, segment); // right after SOI
    return WriteBytes(path, jpeg);
}

QString MakeOrientedJpeg(const QString &path, QSize size, const QColor &colour, int orientation)
{
    return MakeOrientedJpeg(path, Solid(size, colour), orientation);
}

QByteArray PsdPictureBytes(const PsdPicture &psd)
{
    const int width = psd.size.width();
    const int height = psd.size.height();
    QList<int> values; // one value per channel
    // The number of values is the channel count: 1 for grey and indexed, 4 for CMYK, and 3 for
    // everything else.
    switch (psd.colorMode) {
    case 1:
        values = {qGray(psd.colour.rgb())};
        break;
    case 2:
        values = {5}; // palette entry 5 holds the colour
        break;
    case 4: {
        // Stored inverted: 255 is no ink. A pure colour needs no black.
        const QColor cmyk = psd.colour.toCmyk();
        // Qt's pure red has cyan 0, magenta 255, yellow 255 and black 0, which are stored as 255,
        // 0, 0, 255.
        values = {255 - cmyk.cyan(), 255 - cmyk.magenta(), 255 - cmyk.yellow(), 255 - cmyk.black()};
        break;
    }
    default:
        values = {psd.colour.red(), psd.colour.green(), psd.colour.blue()};
        break;
    }

    // The 26-byte header holds the signature, version, six reserved zero bytes, channel count,
    // height, width, depth and colour mode. The colour mode data length follows.
    QByteArray out("8BPS");
    PutU16(out, quint32(psd.version));
    out.append(6, '\0');
    PutU16(out, quint32(values.size()));
    PutU32(out, quint32(height));
    PutU32(out, quint32(width));
    PutU16(out, quint32(psd.depth));
    PutU16(out, quint32(psd.colorMode));
    if (psd.colorMode == 2) {
        // The palette is three 256-byte planes (reds, greens, blues), so entry 5 is set at offsets
        // 5, 261 and 517.
        QByteArray palette(768, '\0');
        palette[5] = char(psd.colour.red());
        palette[256 + 5] = char(psd.colour.green());
        palette[512 + 5] = char(psd.colour.blue());
        PutU32(out, 768);
        out.append(palette);
    } else {
        PutU32(out, 0);
    }

    QByteArray resources;
    if (psd.thumbnailColour.isValid()) {
        const QByteArray jpeg = Encoded(Solid(psd.thumbnailSize, psd.thumbnailColour), "jpg");
        QByteArray data;
        // Rows of 24-bit pixels are padded to a multiple of 32 bits: a width of 64 gives (1536 +
        // 31) / 32 * 4 = 192 bytes.
        const quint32 rowBytes = (quint32(psd.thumbnailSize.width()) * 24 + 31) / 32 * 4;
        PutU32(data, 1); // JPEG, RGB
        PutU32(data, quint32(psd.thumbnailSize.width()));
        PutU32(data, quint32(psd.thumbnailSize.height()));
        PutU32(data, rowBytes);
        PutU32(data, rowBytes * quint32(psd.thumbnailSize.height()));
        PutU32(data, quint32(jpeg.size()));
        // 24 bits per pixel and one plane.
        PutU16(data, 24);
        PutU16(data, 1);
        data.append(jpeg);
        // The resource block is "8BIM", the ID, a Pascal name padded to even length (two zero
        // bytes when empty), the data size, and the data.
        resources.append("8BIM");
        PutU16(resources, 0x040C);
        resources.append("\0\0", 2); // empty name, padded
        PutU32(resources, quint32(data.size()));
        resources.append(data);
        // The size field keeps the unpadded length, while the data itself is padded to an even
        // length.
        if (data.size() % 2)
            resources.append('\0');
    }
    PutU32(out, quint32(resources.size()));
    out.append(resources);

    // A PSB's layer and mask length takes 8 bytes, which are written here as two zero words.
    if (psd.version == 2)
        PutU32(out, 0);
    PutU32(out, 0); // no layers
    // Compression 0 is raw and 1 is PackBits.
    PutU16(out, psd.packBits ? 1 : 0);

    // A solid colour makes every row of a channel equal, so one row per channel is built and then
    // repeated `height` times.
    QList<QByteArray> rows;
    for (const int value : std::as_const(values)) {
        QByteArray row;
        for (int x = 0; x < width; ++x) {
            if (psd.depth == 32) {
                // For depth 32 each sample is a big-endian float from 0 to 1, so 255 becomes 1.0.
                const float sample = float(value) / 255.0f;
                quint32 bits;
                std::memcpy(&bits, &sample, sizeof bits);
                PutU32(row, bits);
                continue;
            }
            row.append(char(value));
            // Repeating the byte gives 16-bit samples of value * 257: 0xAB becomes 0xABAB.
            if (psd.depth == 16)
                row.append(char(value));
        }
        rows.append(row);
    }
    // The data is planar: all rows of the first channel, then all rows of the next.
    if (!psd.packBits) {
        for (const QByteArray &row : std::as_const(rows))
            for (int y = 0; y < height; ++y)
                out.append(row);
        return out;
    }
    QList<QByteArray> packed;
    for (const QByteArray &row : std::as_const(rows))
        packed.append(PackBits(row));
    // The byte counts of every row of every channel come first, 16-bit in PSD and 32-bit in PSB,
    // followed by the packed rows in the same order.
    for (const QByteArray &row : std::as_const(packed)) {
        for (int y = 0; y < height; ++y) {
            if (psd.version == 1)
                PutU16(out, quint32(row.size()));
            else
                PutU32(out, quint32(row.size()));
        }
    }
    for (const QByteArray &row : std::as_const(packed))
        for (int y = 0; y < height; ++y)
            out.append(row);
    return out;
}

// Returns empty when no encoder is available or any step fails. Each step runs only while `error`
// is still Ok, so the first failure stops the rest. Everything allocated is released on every path
// that passes the encoder check.
QByteArray HeifPictureBytes(const QImage &picture, bool avif, const QImage &thumbnailPicture,
                            int thumbnailEdge, const QByteArray &exif)
{
    heif_context *context = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    if (heif_context_get_encoder_for_format(context, avif ? heif_compression_AV1 : heif_compression_HEVC,
                                            &encoder)
            .code != heif_error_Ok) {
        heif_context_free(context);
        return {};
    }
    heif_encoder_set_lossy_quality(encoder, 90);
    // The lambda converts to interleaved RGB888 and copies row by row, because the plane's stride
    // may be wider than width * 3.
    const auto encodable = [](const QImage &source) {
        const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
        heif_image *image = nullptr;
        heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                          &image);
        heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8);
        int stride = 0;
        uint8_t *plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        for (int y = 0; y < rgb.height(); ++y)
            std::memcpy(plane + y * stride, rgb.constScanLine(y), std::size_t(rgb.width()) * 3);
        return image;
    };
    heif_image *image = encodable(picture);
    heif_image_handle *handle = nullptr;
    QByteArray out;
    heif_error error = heif_context_encode_image(context, image, encoder, nullptr, &handle);
    heif_image *thumbnail = nullptr;
    if (error.code == heif_error_Ok && !thumbnailPicture.isNull()) {
        thumbnail = encodable(thumbnailPicture);
        error = heif_context_encode_thumbnail(context, thumbnail, handle, encoder, nullptr, thumbnailEdge,
                                              nullptr);
    }
    if (error.code == heif_error_Ok && !exif.isEmpty())
        error = heif_context_add_exif_metadata(context, handle, exif.constData(), int(exif.size()));
    if (error.code == heif_error_Ok)
        out = HeifContextBytes(context);
    heif_image_handle_release(handle);
    if (thumbnail)
        heif_image_release(thumbnail);
    heif_image_release(image);
    heif_encoder_release(encoder);
    heif_context_free(context);
    return out;
}

QByteArray HeifPictureBytes(QSize size, const QColor &colour, bool avif, const QColor &thumbnailColour,
                            int thumbnailEdge)
{
    // The thumbnail is a full-size solid image in the other colour; `thumbnailEdge` bounds the
    // side of the thumbnail that gets stored.
    return HeifPictureBytes(Solid(size, colour), avif,
                            thumbnailColour.isValid() ? Solid(size, thumbnailColour) : QImage(),
                            thumbnailEdge);
}

// Alpha is ignored and the bounds are inclusive: with tolerance 2, a red of 253 matches an
// expected 255.
bool NearColour(QRgb actual, const QColor &expected, int tolerance)
{
    return std::abs(qRed(actual) - expected.red()) <= tolerance &&
           std::abs(qGreen(actual) - expected.green()) <= tolerance &&
           std::abs(qBlue(actual) - expected.blue()) <= tolerance;
}

} // namespace pixtally::test
