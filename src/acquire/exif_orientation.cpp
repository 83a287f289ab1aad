/*
 * Finds the Orientation entry in the first IFD of TIFF-structured data. It reads the byte order
 * mark, the magic 42 and the IFD offset, then walks the IFD's 12-byte entries. Each read is
 * bounds-checked first, and any failure gives 1.
 */
#include "acquire/exif_orientation.h"

namespace pixtally {

namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;
constexpr std::size_t kEntrySize = 12;

} // namespace

int ParseExifOrientation(std::span<const std::uint8_t> tiff)
{
    if (tiff.size() < 8)
        return 1;
    bool bigEndian;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        bigEndian = false;
    else if (tiff[0] == 'M' && tiff[1] == 'M')
        bigEndian = true;
    else
        return 1;
    const auto u16 = [&](std::size_t at) {
        return bigEndian ? std::uint16_t(tiff[at] << 8 | tiff[at + 1])
                         : std::uint16_t(tiff[at + 1] << 8 | tiff[at]);
    };
    const auto u32 = [&](std::size_t at) {
        // Little-endian data keeps the low half first, so the order of the two halves follows the
        // byte order.
        return bigEndian ? std::uint32_t(u16(at)) << 16 | u16(at + 2)
                         : std::uint32_t(u16(at + 2)) << 16 | u16(at);
    };
    if (u16(2) != 42)
        return 1;
    const std::uint64_t ifd = u32(4);
    if (ifd + 2 > tiff.size())
        return 1;
    const std::uint16_t count = u16(std::size_t(ifd));
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint64_t entry = ifd + 2 + std::uint64_t(i) * kEntrySize;
        if (entry + kEntrySize > tiff.size())
            return 1;
        if (u16(std::size_t(entry)) != kOrientationTag)
            continue;
        // The value must be a SHORT with a count of at least one; it sits in the first two bytes
        // of the value field at entry+8.
        if (u16(std::size_t(entry) + 2) != kShortType || u32(std::size_t(entry) + 4) < 1)
            return 1;
        const int value = u16(std::size_t(entry) + 8);
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}

} // namespace pixtally
