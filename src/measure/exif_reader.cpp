#include "measure/exif_reader.h"

#include <QtEndian>

#include <cstring>

namespace pixtally {

namespace {

// IFD0
constexpr std::uint16_t kTagOrientation = 0x0112;
constexpr std::uint16_t kTagXResolution = 0x011A;
constexpr std::uint16_t kTagYResolution = 0x011B;
constexpr std::uint16_t kTagResolutionUnit = 0x0128;
// IFD1
constexpr std::uint16_t kTagJpegInterchangeFormat = 0x0201;
constexpr std::uint16_t kTagJpegInterchangeFormatLength = 0x0202;

constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeLong = 4;
constexpr std::uint16_t kTypeRational = 5;
constexpr std::uint16_t kTypeSignedRational = 10;

// Tag, type, count, then the value or where it lies.
constexpr std::size_t kEntrySize = 12;
constexpr std::size_t kTypeAt = 2;
constexpr std::size_t kCountAt = 4;
constexpr std::size_t kValueAt = 8;

class TiffData
{
public:
    TiffData(std::span<const std::uint8_t> data, bool bigEndian) : data_(data), bigEndian_(bigEndian) {}

    bool has(std::uint64_t offset, std::uint64_t length) const
    {
        return offset <= data_.size() && length <= data_.size() - offset;
    }

    std::uint16_t u16(std::size_t offset) const
    {
        const std::uint8_t *p = data_.data() + offset;
        return bigEndian_ ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p);
    }

    std::uint32_t u32(std::size_t offset) const
    {
        const std::uint8_t *p = data_.data() + offset;
        return bigEndian_ ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
    }

    // Calls onEntry(where the entry lies, its tag) for each complete entry
    // of the directory at `ifd`. Gives the offset of the next directory,
    // 0 when there is none or the directory is cut short; nothing when the
    // directory lies outside the data.
    template <typename OnEntry> std::optional<std::uint32_t> walk(std::uint32_t ifd, OnEntry onEntry) const
    {
        if (!has(ifd, 2))
            return std::nullopt;
        const std::uint16_t count = u16(ifd);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint64_t entry = std::uint64_t(ifd) + 2 + std::uint64_t(i) * kEntrySize;
            if (!has(entry, kEntrySize))
                return 0;
            const auto at = static_cast<std::size_t>(entry);
            onEntry(at, u16(at));
        }
        const std::uint64_t link = std::uint64_t(ifd) + 2 + std::uint64_t(count) * kEntrySize;
        return has(link, 4) ? u32(static_cast<std::size_t>(link)) : 0;
    }

    // A SHORT entry's value; nothing when the entry is of another type or
    // holds no value.
    std::optional<std::uint16_t> shortValue(std::size_t entry) const
    {
        if (u16(entry + kTypeAt) != kTypeShort || u32(entry + kCountAt) < 1)
            return std::nullopt;
        return u16(entry + kValueAt);
    }

    // A SHORT or LONG entry's value.
    std::optional<std::uint32_t> unsignedValue(std::size_t entry) const
    {
        if (u16(entry + kTypeAt) == kTypeLong && u32(entry + kCountAt) >= 1)
            return u32(entry + kValueAt);
        return shortValue(entry);
    }

    // A RATIONAL or SRATIONAL entry; nothing when it is malformed or its
    // denominator is zero.
    std::optional<double> rational(std::size_t entry) const
    {
        const std::uint16_t type = u16(entry + kTypeAt);
        if ((type != kTypeRational && type != kTypeSignedRational) || u32(entry + kCountAt) < 1)
            return std::nullopt;
        const std::uint32_t at = u32(entry + kValueAt);
        if (!has(at, 8))
            return std::nullopt;
        const std::uint32_t numerator = u32(at);
        const std::uint32_t denominator = u32(at + 4);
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

ExifReader::ExifReader(std::span<const std::uint8_t> tiff)
{
    if (tiff.size() < 8)
        return;
    bool bigEndian;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        bigEndian = false;
    else if (tiff[0] == 'M' && tiff[1] == 'M')
        bigEndian = true;
    else
        return;
    const TiffData data(tiff, bigEndian);
    if (data.u16(2) != 42)
        return;

    std::optional<double> x;
    std::optional<double> y;
    int unit = 2;
    const std::optional<std::uint32_t> ifd1 = data.walk(data.u32(4), [&](std::size_t at, std::uint16_t tag) {
        switch (tag) {
        case kTagXResolution:
            x = data.rational(at);
            break;
        case kTagYResolution:
            y = data.rational(at);
            break;
        case kTagResolutionUnit:
            // A malformed unit leaves the one before it.
            if (const std::optional<std::uint16_t> value = data.shortValue(at))
                unit = *value;
            break;
        case kTagOrientation: {
            const std::optional<std::uint16_t> value = data.shortValue(at);
            orientation_ = value && *value >= 1 && *value <= 8 ? *value : 1;
            break;
        }
        default:
            break;
        }
    });
    if (x && y)
        resolution_ = ExifResolution{*x, *y, unit};
    if (!ifd1 || *ifd1 == 0)
        return;

    std::optional<std::uint32_t> offset;
    std::optional<std::uint32_t> length;
    data.walk(*ifd1, [&](std::size_t at, std::uint16_t tag) {
        if (tag == kTagJpegInterchangeFormat)
            offset = data.unsignedValue(at);
        else if (tag == kTagJpegInterchangeFormatLength)
            length = data.unsignedValue(at);
    });
    if (offset && length && *length > 0 && data.has(*offset, *length))
        thumbnail_ = ExifThumbnail{*offset, *length};
}

std::span<const std::uint8_t> ExifTiffData(std::span<const std::uint8_t> app1Payload)
{
    static constexpr char kIdentifier[] = "Exif\0"; // with its terminator: six bytes
    if (app1Payload.size() < sizeof kIdentifier ||
        std::memcmp(app1Payload.data(), kIdentifier, sizeof kIdentifier))
        return {};
    return app1Payload.subspan(sizeof kIdentifier);
}

} // namespace pixtally
