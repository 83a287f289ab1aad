#include "measure/multi_picture_index.h"

#include <QtEndian>

namespace pixtally {

namespace {

constexpr std::uint16_t kTagImageList = 0xB002; // MPEntry
constexpr std::size_t kEntrySize = 16;
// A camera lists two or three images; a count past this is damage.
constexpr std::size_t kMaxImages = 64;
// Individual image types (the low 24 bits of the attribute).
constexpr std::uint32_t kLargeThumbnailVga = 0x010001;
constexpr std::uint32_t kLargeThumbnailFullHd = 0x010002;

class IndexReader
{
public:
    explicit IndexReader(std::span<const std::uint8_t> data) : data_(data)
    {
        bigEndian_ = data.size() >= 2 && data[0] == 'M' && data[1] == 'M';
    }

    bool has(std::size_t at, std::size_t length) const
    {
        return at <= data_.size() && length <= data_.size() - at;
    }
    std::uint16_t u16(std::size_t at) const
    {
        return bigEndian_ ? qFromBigEndian<quint16>(data_.data() + at)
                          : qFromLittleEndian<quint16>(data_.data() + at);
    }
    std::uint32_t u32(std::size_t at) const
    {
        return bigEndian_ ? qFromBigEndian<quint32>(data_.data() + at)
                          : qFromLittleEndian<quint32>(data_.data() + at);
    }

private:
    std::span<const std::uint8_t> data_;
    bool bigEndian_ = false;
};

} // namespace

std::vector<CameraPreview> CameraPreviewsIn(std::span<const std::uint8_t> index, std::uint64_t indexOffset)
{
    std::vector<CameraPreview> previews;
    const IndexReader reader(index);
    const bool byteOrder =
        index.size() >= 8 && ((index[0] == 'I' && index[1] == 'I') || (index[0] == 'M' && index[1] == 'M'));
    if (!byteOrder || reader.u16(2) != 42)
        return previews;
    const std::size_t directory = reader.u32(4);
    if (!reader.has(directory, 2))
        return previews;
    const std::size_t entries = reader.u16(directory);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + 12 * i;
        if (!reader.has(entry, 12))
            break;
        if (reader.u16(entry) != kTagImageList)
            continue;
        const std::size_t bytes = reader.u32(entry + 4);
        const std::size_t images = bytes / kEntrySize;
        // Two or more images never fit in the entry's own four bytes.
        const std::size_t list = reader.u32(entry + 8);
        if (images < 2 || images > kMaxImages || !reader.has(list, images * kEntrySize))
            return previews;
        // The first image is the photo itself.
        for (std::size_t image = 1; image < images; ++image) {
            const std::size_t at = list + image * kEntrySize;
            const std::uint32_t type = reader.u32(at) & 0xFFFFFF;
            const std::uint32_t length = reader.u32(at + 4);
            const std::uint32_t offset = reader.u32(at + 8);
            if ((type == kLargeThumbnailVga || type == kLargeThumbnailFullHd) && offset > 0 && length > 0)
                previews.push_back({indexOffset + offset, length});
        }
        return previews;
    }
    return previews;
}

} // namespace pixtally
