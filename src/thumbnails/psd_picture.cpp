/*
 * Decodes a Photoshop document for a thumbnail, using the layout PsdLayout::Read finds. open()
 * must run first; it records the size, the embedded JPEG thumbnail and where the merged image data
 * starts. read() prefers the thumbnail, handed to JpegPicture through an in-memory ByteSource.
 * Otherwise it samples the merged image: every step-th row of each used channel is fetched raw or
 * PackBits-unpacked, and every step-th pixel becomes one RGB32 pixel. Channels past those the
 * colour mode needs are never read.
 */
#include "thumbnails/psd_picture.h"

#include "measure/byte_source.h"
#include "thumbnails/decode_limit.h"
#include "thumbnails/jpeg_picture.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <vector>

namespace pixtally {

namespace {

// Three 256-byte planes of an indexed palette: all reds, then all greens, then all blues.
constexpr std::uint32_t kPaletteLength = 768;

std::uint16_t U16(const std::uint8_t *p)
{
    return qFromBigEndian<quint16>(p);
}

std::uint32_t U32(const std::uint8_t *p)
{
    return qFromBigEndian<quint32>(p);
}

// PackBits, as Photoshop compresses each row of each channel.
bool UnpackBits(const std::uint8_t *in, std::size_t inLength, std::uint8_t *out, std::size_t outLength)
{
    // Succeeds only when exactly outLength bytes come out, so a row that runs short or overruns
    // fails the whole read; input left after the row is full is ignored.
    std::size_t at = 0;
    std::size_t written = 0;
    while (at < inLength && written < outLength) {
        // The signed header chooses the case: 0 to 127 copies header + 1 literal bytes, -1 to -127
        // repeats the next byte 1 - header times, and -128 is skipped.
        const auto header = static_cast<std::int8_t>(in[at++]);
        if (header >= 0) {
            const std::size_t count = std::size_t(header) + 1;
            // Both bounds are checked before copying, so neither buffer is overrun.
            if (at + count > inLength || written + count > outLength)
                return false;
            std::memcpy(out + written, in + at, count);
            at += count;
            written += count;
        } else if (header != -128) {
            // Example: header -3 writes the next byte 4 times.
            const std::size_t count = std::size_t(1 - header);
            if (at >= inLength || written + count > outLength)
                return false;
            std::memset(out + written, in[at++], count);
            written += count;
        }
    }
    return written == outLength;
}

} // namespace

bool PsdPicture::open()
{
    // layout_ keeps the parsed sections; the other methods read through it and source_.
    layout_ = PsdLayout::Read(source_);
    if (!layout_)
        return false;
    size_ = QSize(int(layout_->width()), int(layout_->height()));
    thumbnail_ = layout_->thumbnail();
    imageDataAt_ = layout_->imageDataOffset();
    return true;
}

QImage PsdPicture::read(QSize atLeast) const
{
    if (size_.isEmpty())
        return {};
    // A side below 1 would make the step division in readMerged divide by zero.
    atLeast = atLeast.expandedTo(QSize(1, 1));
    QImage thumbnail = readThumbnail(atLeast);
    return thumbnail.isNull() ? readMerged(atLeast) : thumbnail;
}

QImage PsdPicture::readThumbnail(QSize atLeast) const
{
    if (!thumbnail_ || int(thumbnail_->width) < atLeast.width() || int(thumbnail_->height) < atLeast.height())
        return {};
    // The thumbnail is a JPEG, read whole into memory so that JpegPicture can decode it at a
    // reduced scale.
    std::vector<std::uint8_t> jpeg(thumbnail_->length);
    if (source_.readAt(thumbnail_->offset, jpeg.data(), jpeg.size()) != jpeg.size())
        return {};
    const ByteSource bytes(jpeg);
    JpegPicture picture(bytes);
    if (!picture.open())
        return {};
    // Decoded at the smallest DCT scale that still covers `atLeast`.
    return picture.read(atLeast);
}

QImage PsdPicture::readMerged(QSize atLeast) const
{
    if (!imageDataAt_)
        return {};
    const int colorMode = layout_->colorMode();
    const int depth = layout_->depth();
    const int channels = layout_->channels();
    int used;
    // The number of channels that make one pixel in each mode; any further channels are not read.
    switch (colorMode) {
    case PsdLayout::Rgb:
        used = 3;
        break;
    case PsdLayout::Cmyk:
        used = 4;
        break;
    case PsdLayout::Bitmap:
    case PsdLayout::Grey:
    case PsdLayout::Duotone:
    case PsdLayout::Multichannel:
    case PsdLayout::Lab:
    case PsdLayout::Indexed:
        used = 1;
        break;
    default:
        return {};
    }
    // A depth of 1 is accepted only in bitmap mode.
    if (channels < used || (depth == 1 && colorMode != PsdLayout::Bitmap))
        return {};
    std::vector<std::uint8_t> palette;
    if (colorMode == PsdLayout::Indexed) {
        const std::optional<PsdSection> colorModeData = layout_->colorModeData();
        // Indexed colour needs the full 768-byte palette in the colour-mode data.
        if (!colorModeData || colorModeData->length < kPaletteLength)
            return {};
        palette.resize(kPaletteLength);
        if (source_.readAt(colorModeData->offset, palette.data(), kPaletteLength) != kPaletteLength)
            return {};
    }
    std::uint8_t compressionBytes[2];
    if (source_.readAt(*imageDataAt_, compressionBytes, 2) != 2)
        return {};
    // 0 is raw rows and 1 is PackBits; any other compression gives null.
    const int compression = U16(compressionBytes);
    if (compression != 0 && compression != 1)
        return {};

    const int width = size_.width();
    const int height = size_.height();
    // Every step-th row and column: the result is at least `atLeast`, and at
    // most about twice that, for the smooth scaling that follows.
    const int step = std::max(1, std::min(width / (2 * atLeast.width()), height / (2 * atLeast.height())));
    // Example: 6000 x 4000 with atLeast 256 x 256 gives step min(11, 7) = 7 and an output of 858 x
    // 572.
    const int outWidth = (width + step - 1) / step;
    const int outHeight = (height + step - 1) / step;
    // The limit is checked on the sampled output, not on the full picture.
    if (!WithinDecodeLimit(QSize(outWidth, outHeight)))
        return {};
    // Bytes in one row of one channel: bits packed eight to a byte at depth 1, otherwise depth / 8
    // bytes a sample (2 at 16, 4 at 32).
    const std::size_t rowBytes = depth == 1 ? (std::size_t(width) + 7) / 8 : std::size_t(width) * (depth / 8);

    // Where each row of the used channels starts, and how long it is.
    std::vector<std::uint64_t> rowAt(std::size_t(used) * height);
    // Raw rows all have rowBytes; PackBits rows get their stored count below.
    std::vector<std::uint32_t> rowLength(rowAt.size(), std::uint32_t(rowBytes));
    const std::uint64_t dataAt = *imageDataAt_ + 2;
    if (compression == 0) {
        // Raw data lies channel after channel and row after row, so table entry r starts r *
        // rowBytes after the data.
        for (std::size_t row = 0; row < rowAt.size(); ++row)
            rowAt[row] = dataAt + row * rowBytes;
    } else {
        // Row counts are 2 bytes in a version 1 file and 4 otherwise.
        const std::size_t countSize = layout_->version() == 1 ? 2 : 4;
        // Only the counts of the used channels are read; they come first in the table.
        std::vector<std::uint8_t> counts(rowAt.size() * countSize);
        if (source_.readAt(dataAt, counts.data(), counts.size()) != counts.size())
            return {};
        // Packed rows start after the counts of every channel, used or not. Example: 3 channels of
        // 100 rows with 2-byte counts put the first row 600 bytes past dataAt.
        std::uint64_t at = dataAt + std::uint64_t(channels) * height * countSize;
        for (std::size_t row = 0; row < rowAt.size(); ++row) {
            const std::uint8_t *count = counts.data() + row * countSize;
            rowLength[row] = countSize == 2 ? U16(count) : U32(count);
            rowAt[row] = at;
            at += rowLength[row];
        }
        // Rows that would end past the file give null before any pixel is read.
        if (at > source_.size())
            return {};
    }

    QImage image(outWidth, outHeight, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    std::vector<std::uint8_t> packed;
    // One unpacked row per used channel, reused for each output row.
    std::vector<std::vector<std::uint8_t>> rows{std::size_t(used), std::vector<std::uint8_t>(rowBytes)};
    const auto sample = [depth](const std::vector<std::uint8_t> &row, int x) -> int {
        switch (depth) {
        case 1:
            // Bit x is taken from the most significant end of its byte, and a set bit is black.
            return (row[std::size_t(x) >> 3] >> (7 - (x & 7))) & 1 ? 0 : 255; // 1 is black
        case 8:
            return row[std::size_t(x)];
        case 16:
            // Samples are big-endian, so the first byte is the high one.
            return row[std::size_t(x) * 2]; // the high byte
        // At depth 32 a sample is a big-endian float from 0 to 1, clamped and rounded. Example:
        // 0.5 gives int(128.0) = 128.
        default: {
            float value;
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
        // Only sampled source rows are read; the rows between are never unpacked.
        const int y = outY * step;
        for (int channel = 0; channel < used; ++channel) {
            // Channel planes follow one another, so channel c's row y is entry c * height + y.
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
            switch (colorMode) {
            case PsdLayout::Rgb:
                pixel[outX] = qRgb(first, sample(rows[1], x), sample(rows[2], x));
                break;
            case PsdLayout::Cmyk: {
                // Stored inverted: 255 is no ink.
                const int k = sample(rows[3], x);
                // Example: 200 with k 128 gives 200 * 128 / 255 = 100.
                pixel[outX] =
                    qRgb(first * k / 255, sample(rows[1], x) * k / 255, sample(rows[2], x) * k / 255);
                break;
            }
            case PsdLayout::Indexed:
                // Entry i of each plane is 256 bytes after that of the previous plane.
                pixel[outX] = qRgb(palette[std::size_t(first)], palette[256 + std::size_t(first)],
                                   palette[512 + std::size_t(first)]);
                break;
            default:
                // Grey, bitmap, duotone, multichannel and Lab come out as the grey of their first
                // channel.
                pixel[outX] = qRgb(first, first, first);
                break;
            }
        }
    }
    return image;
}

} // namespace pixtally
