/*
 * Turns a bare Windows bitmap (header, colour table and pixels without a file header) into a BMP
 * file by putting a 14-byte file header before it. The bitmap is checked first: a Windows header
 * size, one plane, sides of 1 to 32768, a usual bit count and a compression that fits it. The
 * colour table, and for uncompressed pixels every row, must lie within the bytes given. The
 * CorelDRAW preview reader uses it for DISP chunks and for bare previews.
 */
#include "measure/dib_picture.h"

#include <QtEndian>

#include <cstdlib>

namespace pixtally {

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::int64_t kMaxSide = 32768;

enum Compression : std::uint32_t { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };

bool WindowsHeaderSize(std::uint32_t size)
{
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

bool CompressionFits(std::uint32_t compression, std::uint16_t bitCount)
{
    switch (compression) {
    case Rgb:
        return true;
    case Rle8:
        return bitCount == 8;
    case Rle4:
        return bitCount == 4;
    case BitFields:
        return bitCount == 16 || bitCount == 32;
    default:
        return false;
    }
}

} // namespace

QByteArray BmpFileFromDib(std::span<const std::uint8_t> dib)
{
    // 40 bytes keep every field read below within the span; the 12-byte core header is then
    // refused by the size check.
    if (dib.size() < kInfoHeaderSize)
        return {};
    const std::uint8_t *info = dib.data();
    const std::uint32_t headerSize = qFromLittleEndian<quint32>(info);
    const std::int64_t width = qint32(qFromLittleEndian<quint32>(info + 4));
    // A negative height marks rows stored top-down.
    const std::int64_t height = std::abs(std::int64_t(qint32(qFromLittleEndian<quint32>(info + 8))));
    const std::uint16_t planes = qFromLittleEndian<quint16>(info + 12);
    const std::uint16_t bitCount = qFromLittleEndian<quint16>(info + 14);
    const std::uint32_t compression = qFromLittleEndian<quint32>(info + 16);
    const std::uint32_t coloursUsed = qFromLittleEndian<quint32>(info + 32);
    if (!WindowsHeaderSize(headerSize) || headerSize > dib.size() || planes != 1)
        return {};
    if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide)
        return {};
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return {};
    if (!CompressionFits(compression, bitCount))
        return {};

    // Pictures of up to 256 colours index a table of them; deeper ones may
    // carry one for display on fewer colours.
    const std::uint64_t maxColours = bitCount <= 8 ? std::uint64_t(1) << bitCount : 256;
    // A count of 0 means a full table for depths up to 8 and no table beyond them. An 8-bit bitmap
    // with 0 gets 256 entries, 1024 bytes.
    const std::uint64_t colours = coloursUsed != 0 ? coloursUsed : (bitCount <= 8 ? maxColours : 0);
    if (colours > maxColours)
        return {};
    // The three bit masks follow the plain information header.
    const std::uint64_t masks = compression == BitFields && headerSize == kInfoHeaderSize ? 12 : 0;
    // With a 40-byte header, 8 bits and a full table, the pixels start at 40 + 0 + 1024 = 1064.
    const std::uint64_t pixelsAt = headerSize + masks + colours * 4;
    // At least one pixel byte must follow the table.
    if (pixelsAt >= dib.size())
        return {};
    std::uint64_t pixelBytes = dib.size() - pixelsAt;
    if (compression == Rgb || compression == BitFields) {
        // Rows are padded to 4 bytes: 3 pixels of 24 bits take (72 + 31) / 32 * 4 = 12 bytes.
        const std::uint64_t rowBytes = (std::uint64_t(width) * bitCount + 31) / 32 * 4;
        if (rowBytes * std::uint64_t(height) > pixelBytes)
            return {};
        // Bytes past the last row are dropped. RLE pixels keep everything after the table, because
        // their length is not computed.
        pixelBytes = rowBytes * std::uint64_t(height);
    }

    const std::uint64_t dibBytes = pixelsAt + pixelBytes;
    const std::uint32_t fileSize = std::uint32_t(kFileHeaderSize + dibBytes);
    // Zero-filled so the reserved bytes 6 to 9 stay 0.
    QByteArray file(kFileHeaderSize, '\0');
    file[0] = 'B';
    file[1] = 'M';
    qToLittleEndian<quint32>(fileSize, file.data() + 2);
    // The pixel offset counts from the start of the file, so the 14 header bytes are added: 1078
    // in the example above.
    qToLittleEndian<quint32>(std::uint32_t(kFileHeaderSize + pixelsAt), file.data() + 10);
    file.append(reinterpret_cast<const char *>(dib.data()), qsizetype(dibBytes));
    return file;
}

} // namespace pixtally
