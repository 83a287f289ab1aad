/*
 * Parses only the resolution out of IFD0 of Exif TIFF data, using a small reader of its own.
 * ParseExifResolution checks the byte order mark and the number 42, then scans the 12-byte
 * entries. It stops at the first entry that does not fit. XResolution and YResolution become
 * doubles through rational, and a SHORT ResolutionUnit replaces the inch default.
 */
#include "measure/exif_resolution.h"

#include <cstring>

namespace pixtally {

namespace {

constexpr std::uint16_t kTagXResolution = 0x011A;
constexpr std::uint16_t kTagYResolution = 0x011B;
constexpr std::uint16_t kTagResolutionUnit = 0x0128;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeRational = 5;
constexpr std::uint16_t kTypeSignedRational = 10;
constexpr std::size_t kEntrySize = 12;

// u16 and u32 read in the data's byte order without checking bounds, so every caller checks has
// first.
class TiffReader
{
public:
    TiffReader(std::span<const std::uint8_t> data, bool bigEndian) : data_(data), bigEndian_(bigEndian) {}

    // Written as a subtraction so that offset plus length cannot overflow: for a 100-byte span,
    // has(96, 8) is false because 8 > 100 - 96.
    bool has(std::uint64_t offset, std::uint64_t length) const
    {
        return offset <= data_.size() && length <= data_.size() - offset;
    }

    std::uint16_t u16(std::size_t offset) const
    {
        const std::uint8_t *p = data_.data() + offset;
        return bigEndian_ ? std::uint16_t(p[0] << 8 | p[1]) : std::uint16_t(p[1] << 8 | p[0]);
    }

    std::uint32_t u32(std::size_t offset) const
    {
        const std::uint32_t a = u16(offset);
        const std::uint32_t b = u16(offset + 2);
        // Built from two u16 reads, so in little-endian data the second halfword is the high one.
        return bigEndian_ ? (a << 16 | b) : (b << 16 | a);
    }

    // A RATIONAL or SRATIONAL entry; nothing when it is malformed or its
    // denominator is zero.
    std::optional<double> rational(std::size_t entry) const
    {
        const std::uint16_t type = u16(entry + 2);
        // At least one value must be present; only the first is read, from the offset in the value
        // field, since an 8-byte rational never fits in the four inline bytes.
        if ((type != kTypeRational && type != kTypeSignedRational) || u32(entry + 4) < 1)
            return std::nullopt;
        const std::uint32_t at = u32(entry + 8);
        if (!has(at, 8))
            return std::nullopt;
        const std::uint32_t numerator = u32(at);
        const std::uint32_t denominator = u32(at + 4);
        // Both words are reinterpreted as int32, so 0xFFFFFFFF over 2 gives -0.5.
        if (type == kTypeSignedRational) {
            const auto n = static_cast<std::int32_t>(numerator);
            const auto d = static_cast<std::int32_t>(denominator);
            if (d == 0)
                return std::nullopt;
            return static_cast<double>(n) / static_cast<double>(d);
        }
        if (denominator == 0)
            return std::nullopt;
        return static_cast<double>(numerator) / static_cast<double>(denominator);
    }

private:
    std::span<const std::uint8_t> data_;
    bool bigEndian_;
};

} // namespace

std::span<const std::uint8_t> ExifTiffData(std::span<const std::uint8_t> app1Payload)
{
    static constexpr char kIdentifier[] = "Exif\0"; // with its terminator: six bytes
    if (app1Payload.size() < sizeof kIdentifier ||
        std::memcmp(app1Payload.data(), kIdentifier, sizeof kIdentifier))
        return {};
    return app1Payload.subspan(sizeof kIdentifier);
}

std::optional<ExifResolution> ParseExifResolution(std::span<const std::uint8_t> tiff)
{
    if (tiff.size() < 8)
        return std::nullopt;
    bool bigEndian;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        bigEndian = false;
    else if (tiff[0] == 'M' && tiff[1] == 'M')
        bigEndian = true;
    else
        return std::nullopt;
    const TiffReader reader(tiff, bigEndian);
    if (reader.u16(2) != 42)
        return std::nullopt;
    const std::uint32_t ifd = reader.u32(4);
    if (!reader.has(ifd, 2))
        return std::nullopt;

    std::optional<double> x;
    std::optional<double> y;
    ExifResolution result;
    const std::uint16_t count = reader.u16(ifd);
    // The count comes from the data and may claim up to 65535 entries; the bounds check below ends
    // the loop at the data's end.
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t entry = std::uint64_t(ifd) + 2 + std::uint64_t(i) * kEntrySize;
        // A directory cut short keeps the entries that are complete.
        if (!reader.has(entry, kEntrySize))
            break;
        const std::size_t at = static_cast<std::size_t>(entry);
        switch (reader.u16(at)) {
        case kTagXResolution:
            // Of duplicate tags the later one counts, and a later malformed one clears an earlier
            // good value.
            x = reader.rational(at);
            break;
        case kTagYResolution:
            y = reader.rational(at);
            break;
        case kTagResolutionUnit:
            // Any SHORT value is taken, not only 2 or 3. Another type, or a count of 0, leaves the
            // default 2.
            if (reader.u16(at + 2) == kTypeShort && reader.u32(at + 4) >= 1)
                result.unit = reader.u16(at + 8);
            break;
        default:
            break;
        }
    }
    if (!x || !y)
        return std::nullopt;
    result.x = *x;
    result.y = *y;
    return result;
}

} // namespace pixtally
