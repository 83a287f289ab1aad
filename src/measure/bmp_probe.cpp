/*
 * Reads a BMP's size, colour depth and resolution straight from its first 54 bytes instead of
 * decoding it. One read at offset 0 takes the 14-byte file header and up to 40 bytes of the
 * information header. The header's own size then picks the layout: 16-bit sides for the 12-byte
 * core header, 32-bit sides otherwise, and a resolution only when the header reaches 40 bytes.
 */
#include "measure/bmp_probe.h"

#include <QtEndian>

#include <cstdlib>

namespace pixtally {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12; // OS/2 1.x: 16-bit sizes, no resolution
constexpr std::uint32_t kInfoHeaderSize = 40; // the first header with a resolution

std::uint16_t U16(const std::uint8_t *p)
{
    return qFromLittleEndian<quint16>(p);
}

std::uint32_t U32(const std::uint8_t *p)
{
    return qFromLittleEndian<quint32>(p);
}

std::int32_t I32(const std::uint8_t *p)
{
    return static_cast<std::int32_t>(U32(p));
}

bool KnownHeaderSize(std::uint32_t size)
{
    switch (size) {
    case 12:  // OS/2 1.x core header
    case 16:  // OS/2 2.x, shortened
    case 40:  // Windows information header
    case 52:  // with the RGB masks
    case 56:  // with the RGBA masks
    case 64:  // OS/2 2.x
    case 108: // version 4
    case 124: // version 5
        return true;
    default:
        return false;
    }
}

double ColorDepth(std::uint16_t bitCount)
{
    switch (bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        return bitCount;
    default:
        // An unlisted count, such as 0 or 2, is taken as 24 bits.
        return 24;
    }
}

double PixelsPerInch(std::int32_t perMetre)
{
    // A stored 0 means the file gives no resolution, so the program's default applies.
    return perMetre == 0 ? kDefaultPixelsPerInch : perMetre * kMetresPerInch;
}

} // namespace

std::optional<ProbedImage> ProbeBmp(const ByteSource &source)
{
    // Zero-filled, so a short file leaves defined bytes; the checks on got still decide which
    // bytes may be used.
    std::uint8_t header[kFileHeaderSize + kInfoHeaderSize] = {};
    const std::size_t got = source.readAt(0, header, sizeof header);
    // 18 bytes is the least that holds the signature and the information header's size field.
    if (got < kFileHeaderSize + 4 || header[0] != 'B' || header[1] != 'M')
        return std::nullopt;
    const std::uint8_t *info = header + kFileHeaderSize;
    const std::uint32_t infoSize = U32(info);
    // A 16-byte header needs 30 bytes read; any header of 40 bytes or more needs all 54.
    if (!KnownHeaderSize(infoSize) || got < kFileHeaderSize + std::min(infoSize, kInfoHeaderSize))
        return std::nullopt;

    ProbedImage image;
    if (infoSize == kCoreHeaderSize) {
        image.pixelWidth = U16(info + 4);
        image.pixelHeight = U16(info + 6);
        image.colorDepth = ColorDepth(U16(info + 10));
        return image;
    }
    image.pixelWidth = I32(info + 4);
    // A negative height marks rows stored top-down.
    image.pixelHeight = std::abs(static_cast<std::int64_t>(I32(info + 8)));
    image.colorDepth = ColorDepth(U16(info + 14));
    // Only headers of 40 bytes or more hold the two resolution fields, so a 16-byte header leaves
    // them as ProbedImage has them.
    if (infoSize >= kInfoHeaderSize) {
        image.xPixelsPerInch = PixelsPerInch(I32(info + 24));
        image.yPixelsPerInch = PixelsPerInch(I32(info + 28));
    }
    return image;
}

} // namespace pixtally
