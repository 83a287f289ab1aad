#pragma once

#include <QtEndian>

#include <cstdint>
#include <optional>
#include <span>

// Data laid out as a TIFF file is: a header giving the byte order, then
// directories of 12-byte entries (tag, type, count, then the value or where
// it lies). Exif blocks and multi-picture indexes are such data; offsets
// count from the header's first byte.

namespace pixtally {

class TiffData
{
public:
    static constexpr std::uint16_t kTypeShort = 3;
    static constexpr std::uint16_t kTypeLong = 4;
    static constexpr std::uint16_t kTypeRational = 5;
    static constexpr std::uint16_t kTypeSignedRational = 10;

    // Tag, type, count, then the value or where it lies.
    static constexpr std::size_t kEntrySize = 12;
    static constexpr std::size_t kTypeAt = 2;
    static constexpr std::size_t kCountAt = 4;
    static constexpr std::size_t kValueAt = 8;

    TiffData(std::span<const std::uint8_t> data, bool bigEndian) : data_(data), bigEndian_(bigEndian) {}

    // The data after its header ("II" or "MM", 42) was checked; nothing
    // when it is no TIFF structure.
    static std::optional<TiffData> open(std::span<const std::uint8_t> data)
    {
        if (data.size() < 8)
            return std::nullopt;
        bool bigEndian;
        if (data[0] == 'I' && data[1] == 'I')
            bigEndian = false;
        else if (data[0] == 'M' && data[1] == 'M')
            bigEndian = true;
        else
            return std::nullopt;
        const TiffData opened(data, bigEndian);
        if (opened.u16(2) != 42)
            return std::nullopt;
        return opened;
    }

    // Where the first directory lies, as the header says.
    std::uint32_t firstDirectory() const { return u32(4); }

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

} // namespace pixtally
