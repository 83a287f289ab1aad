/*
 * Opens a Photoshop document (PSD, or PSB when the version is 2) by reading its header, the
 * palette offset, the thumbnail resource and the offset of the merged image data. read then
 * returns the embedded JPEG thumbnail when it is at least the requested size. Otherwise it decodes
 * every step-th row and column of the merged image. Offsets and lengths taken from the file are
 * checked against a section end or the file size before use.
 */
#include "acquire/psd_picture.h"

#include "acquire/decode_limit.h"
#include "acquire/jpeg_picture.h"
#include "measure/byte_source.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pixtally {

namespace {

constexpr std::uint16_t kThumbnailResource = 0x040C;
// Format, width, height, row bytes, total size, compressed size, bits per
// pixel, planes; then the JPEG.
constexpr std::uint32_t kThumbnailHeader = 28;
// Only the JPEG form of the thumbnail is used; any other format word leaves the document without a
// thumbnail.
constexpr std::uint32_t kJpegThumbnail = 1;
// Bounds the resource walk, so a damaged section of tiny blocks cannot keep open busy.
constexpr int kMaxResourceBlocks = 4096;
// 256 entries stored as three planes: all reds, then all greens, then all blues, which readMerged
// indexes at 0, 256 and 512.
constexpr std::uint32_t kPaletteLength = 768;

enum ColorMode {
    Bitmap = 0,
    Grey = 1,
    Indexed = 2,
    Rgb = 3,
    Cmyk = 4,
    Multichannel = 7,
    Duotone = 8,
    Lab = 9
};

std::uint16_t U16(const std::uint8_t *p)
{
    return std::uint16_t(p[0] << 8 | p[1]);
}

std::uint32_t U32(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}

std::uint64_t U64(const std::uint8_t *p)
{
    return std::uint64_t(U32(p)) << 32 | U32(p + 4);
}

// PackBits, as Photoshop compresses each row of each channel.
bool UnpackBits(const std::uint8_t *in, std::size_t inLength, std::uint8_t *out, std::size_t outLength)
{
    std::size_t at = 0;
    std::size_t written = 0;
    while (at < inLength && written < outLength) {
        const auto header = static_cast<std::int8_t>(in[at++]);
        if (header >= 0) {
            const std::size_t count = std::size_t(header) + 1;
            if (at + count > inLength || written + count > outLength)
                return false;
            std::memcpy(out + written, in + at, count);
            at += count;
            written += count;
        } else if (header != -128) {
            const std::size_t count = std::size_t(1 - header);
            if (at >= inLength || written + count > outLength)
                return false;
            std::memset(out + written, in[at++], count);
            written += count;
        }
    }
    // A row counts only when it is filled exactly. Input left over is ignored, and too little
    // input fails.
    return written == outLength;
}

} // namespace

bool PsdPicture::open()
{
    std::uint8_t header[30];
    if (source_.readAt(0, header, sizeof header) != sizeof header || std::memcmp(header, "8BPS", 4) != 0)
        return false;
    version_ = U16(header + 4);
    // Version 1 is PSD and 2 is PSB, whose sides may be ten times longer and whose layer section
    // length is eight bytes wide.
    if (version_ != 1 && version_ != 2)
        return false;
    channels_ = U16(header + 12);
    const std::uint32_t height = U32(header + 14);
    const std::uint32_t width = U32(header + 18);
    depth_ = U16(header + 22);
    colorMode_ = U16(header + 24);
    const std::uint32_t maxSide = version_ == 1 ? 30000 : 300000;
    if (channels_ < 1 || channels_ > 56 || width < 1 || height < 1 || width > maxSide || height > maxSide)
        return false;
    size_ = QSize(int(width), int(height));

    // Colour mode data: the palette of an indexed document.
    paletteAt_ = sizeof header;
    // The palette length is the colour mode data length; the image resources start right after
    // that data.
    paletteLength_ = U32(header + 26);
    std::uint64_t at = paletteAt_ + paletteLength_;

    // Image resources, walked for the thumbnail.
    std::uint8_t length[8];
    // A file too short to hold the resources length still opens, but with no thumbnail and no
    // image data offset set.
    if (source_.readAt(at, length, 4) != 4)
        return true;
    const std::uint64_t resourcesEnd = at + 4 + U32(length);
    std::uint64_t block = at + 4;
    // A block needs at least 12 bytes: signature, ID, a two-byte empty name and the size.
    for (int count = 0; count < kMaxResourceBlocks && block + 12 <= resourcesEnd; ++count) {
        std::uint8_t head[8];
        if (source_.readAt(block, head, sizeof head) != sizeof head)
            break;
        const std::uint16_t id = U16(head + 4);
        // The name is a length byte plus text, padded to an even total: length 0 takes 2 bytes, 3
        // takes 4, and 4 takes 6.
        const std::uint64_t sizeAt = block + 6 + ((std::uint64_t(head[6]) + 2) & ~std::uint64_t(1));
        std::uint8_t sizeBytes[4];
        if (sizeAt + 4 > resourcesEnd || source_.readAt(sizeAt, sizeBytes, 4) != 4)
            break;
        const std::uint32_t dataSize = U32(sizeBytes);
        const std::uint64_t dataAt = sizeAt + 4;
        // Written as a subtraction so a huge size cannot overflow; the check above guarantees
        // dataAt is not past resourcesEnd.
        if (dataSize > resourcesEnd - dataAt)
            break;
        // A thumbnail is read whole: one that claims more than the file
        // holds is damaged, not a reason to allocate what it claims.
        if (id == kThumbnailResource && dataSize > kThumbnailHeader && dataAt + dataSize <= source_.size()) {
            std::uint8_t thumb[kThumbnailHeader];
            if (source_.readAt(dataAt, thumb, sizeof thumb) == sizeof thumb && U32(thumb) == kJpegThumbnail) {
                // No break follows, so when several JPEG thumbnail resources exist, the last one
                // wins.
                thumbnailAt_ = dataAt + kThumbnailHeader;
                thumbnailLength_ = dataSize - kThumbnailHeader;
                thumbnailSize_ = QSize(int(U32(thumb + 4)), int(U32(thumb + 8)));
            }
        }
        block = dataAt + dataSize + (dataSize & 1);
    }

    // The layer and mask section is skipped by its length (8 bytes in a PSB).
    at = resourcesEnd;
    const std::size_t lengthSize = version_ == 1 ? 4 : 8;
    if (source_.readAt(at, length, lengthSize) == lengthSize)
        imageDataAt_ = at + lengthSize + (version_ == 1 ? U32(length) : U64(length));
    return true;
}

QImage PsdPicture::read(QSize atLeast) const
{
    if (size_.isEmpty())
        return {};
    // Forced to at least 1x1, so the divisions by atLeast in readMerged never divide by zero.
    atLeast = atLeast.expandedTo(QSize(1, 1));
    QImage thumbnail = readThumbnail(atLeast);
    return thumbnail.isNull() ? readMerged(atLeast) : thumbnail;
}

QImage PsdPicture::readThumbnail(QSize atLeast) const
{
    if (!hasThumbnail() || thumbnailSize_.width() < atLeast.width() ||
        thumbnailSize_.height() < atLeast.height())
        return {};
    std::vector<std::uint8_t> jpeg(thumbnailLength_);
    if (source_.readAt(thumbnailAt_, jpeg.data(), jpeg.size()) != jpeg.size())
        return {};
    // The JpegPicture keeps a pointer to bytes, which is declared first so it outlives the
    // picture.
    const ByteSource bytes(jpeg);
    JpegPicture picture(bytes);
    if (!picture.open())
        return {};
    return picture.read(atLeast);
}

QImage PsdPicture::readMerged(QSize atLeast) const
{
    if (imageDataAt_ == 0)
        return {};
    int used;
    // The number of channels read: three for RGB and four for CMYK. Otherwise only the first
    // channel is read, shown as grey or looked up in the palette.
    switch (colorMode_) {
    case Rgb:
        used = 3;
        break;
    case Cmyk:
        used = 4;
        break;
    case Bitmap:
    case Grey:
    case Duotone:
    case Multichannel:
    case Lab:
    case Indexed:
        used = 1;
        break;
    default:
        return {};
    }
    if (channels_ < used ||
        !(depth_ == 8 || depth_ == 16 || depth_ == 32 || (depth_ == 1 && colorMode_ == Bitmap)))
        return {};
    std::vector<std::uint8_t> palette;
    if (colorMode_ == Indexed) {
        if (paletteLength_ < kPaletteLength)
            return {};
        palette.resize(kPaletteLength);
        if (source_.readAt(paletteAt_, palette.data(), kPaletteLength) != kPaletteLength)
            return {};
    }
    std::uint8_t compressionBytes[2];
    if (source_.readAt(imageDataAt_, compressionBytes, 2) != 2)
        return {};
    const int compression = U16(compressionBytes);
    if (compression != 0 && compression != 1)
        return {};

    const int width = size_.width();
    const int height = size_.height();
    // Every step-th row and column: the result is at least `atLeast`, and at
    // most about twice that, for the smooth scaling that follows.
    const int step = std::max(1, std::min(width / (2 * atLeast.width()), height / (2 * atLeast.height())));
    const int outWidth = (width + step - 1) / step;
    const int outHeight = (height + step - 1) / step;
    if (!WithinDecodeLimit(QSize(outWidth, outHeight)))
        return {};
    // A 10-pixel row takes 2 bytes at 1 bit, 10 bytes at 8 bits and 20 bytes at 16 bits.
    const std::size_t rowBytes =
        depth_ == 1 ? (std::size_t(width) + 7) / 8 : std::size_t(width) * (depth_ / 8);

    // Where each row of the used channels starts, and how long it is.
    std::vector<std::uint64_t> rowAt(std::size_t(used) * height);
    std::vector<std::uint32_t> rowLength(rowAt.size(), std::uint32_t(rowBytes));
    const std::uint64_t dataAt = imageDataAt_ + 2;
    if (compression == 0) {
        for (std::size_t row = 0; row < rowAt.size(); ++row)
            rowAt[row] = dataAt + row * rowBytes;
    } else {
        // The PackBits count table holds a 2-byte length per row (4 bytes in a PSB). Only the used
        // channels' counts are read, since they come first.
        const std::size_t countSize = version_ == 1 ? 2 : 4;
        std::vector<std::uint8_t> counts(rowAt.size() * countSize);
        if (source_.readAt(dataAt, counts.data(), counts.size()) != counts.size())
            return {};
        // Row data starts after the counts of all channels, not only the used ones.
        std::uint64_t at = dataAt + std::uint64_t(channels_) * height * countSize;
        for (std::size_t row = 0; row < rowAt.size(); ++row) {
            const std::uint8_t *count = counts.data() + row * countSize;
            rowLength[row] = countSize == 2 ? U16(count) : U32(count);
            rowAt[row] = at;
            at += rowLength[row];
        }
        if (at > source_.size())
            return {};
    }

    QImage image(outWidth, outHeight, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    std::vector<std::uint8_t> packed;
    // One buffer per used channel, reused for each output row; packed holds one row's compressed
    // bytes.
    std::vector<std::vector<std::uint8_t>> rows{std::size_t(used), std::vector<std::uint8_t>(rowBytes)};
    const auto sample = [this](const std::vector<std::uint8_t> &row, int x) -> int {
        switch (depth_) {
        case 1:
            return (row[std::size_t(x) >> 3] >> (7 - (x & 7))) & 1 ? 0 : 255; // 1 is black
        case 8:
            return row[std::size_t(x)];
        case 16:
            return row[std::size_t(x) * 2]; // the high byte
        default: {
            float value;
            // The float is big-endian like every sample: it is reordered as an integer and then
            // reinterpreted, so 0.5 gives 128.
            const std::uint32_t bits = U32(row.data() + std::size_t(x) * 4);
            std::memcpy(&value, &bits, sizeof value);
            // NaN, which compares false with everything, is black.
            if (!(value > 0.0f))
                return 0;
            return value >= 1.0f ? 255 : int(value * 255.0f + 0.5f);
        }
        }
    };

    for (int outY = 0; outY < outHeight; ++outY) {
        // Only every step-th row is read; rowAt lets the rows in between be skipped even when they
        // are compressed.
        const int y = outY * step;
        for (int channel = 0; channel < used; ++channel) {
            const std::size_t row = std::size_t(channel) * height + y;
            std::vector<std::uint8_t> &out = rows[std::size_t(channel)];
            if (compression == 0) {
                if (source_.readAt(rowAt[row], out.data(), rowBytes) != rowBytes)
                    return {};
                continue;
            }
            packed.resize(rowLength[row]);
            if (source_.readAt(rowAt[row], packed.data(), packed.size()) != packed.size() ||
                !UnpackBits(packed.data(), packed.size(), out.data(), rowBytes))
                return {};
        }
        auto *pixel = reinterpret_cast<QRgb *>(image.scanLine(outY));
        for (int outX = 0; outX < outWidth; ++outX) {
            const int x = outX * step;
            const int first = sample(rows[0], x);
            switch (colorMode_) {
            case Rgb:
                pixel[outX] = qRgb(first, sample(rows[1], x), sample(rows[2], x));
                break;
            case Cmyk: {
                // Stored inverted: 255 is no ink.
                const int k = sample(rows[3], x);
                // 255 in a channel means no ink, so C=255, M=255, Y=0, K=128 gives (128, 128, 0).
                pixel[outX] =
                    qRgb(first * k / 255, sample(rows[1], x) * k / 255, sample(rows[2], x) * k / 255);
                break;
            }
            case Indexed:
                pixel[outX] = qRgb(palette[std::size_t(first)], palette[256 + std::size_t(first)],
                                   palette[512 + std::size_t(first)]);
                break;
            default:
                pixel[outX] = qRgb(first, first, first);
                break;
            }
        }
    }
    return image;
}

} // namespace pixtally
