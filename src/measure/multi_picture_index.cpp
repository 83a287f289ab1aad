#include "measure/multi_picture_index.h"

#include "measure/tiff_data.h"

namespace pixtally {

namespace {

constexpr std::uint16_t kTagImageList = 0xB002; // MPEntry
// Attribute, length, offset and two dependent images.
constexpr std::size_t kImageEntrySize = 16;
// A camera lists two or three images; a count past this is damage.
constexpr std::size_t kMaxImages = 64;
// Individual image types (the low 24 bits of the attribute).
constexpr std::uint32_t kLargeThumbnailVga = 0x010001;
constexpr std::uint32_t kLargeThumbnailFullHd = 0x010002;

} // namespace

std::vector<CameraPreview> CameraPreviewsIn(std::span<const std::uint8_t> index, std::uint64_t indexOffset)
{
    std::vector<CameraPreview> previews;
    const std::optional<TiffData> opened = TiffData::open(index);
    if (!opened)
        return previews;
    const TiffData &data = *opened;
    std::optional<std::size_t> list;
    std::size_t images = 0;
    data.walk(data.firstDirectory(), [&](std::size_t at, std::uint16_t tag) {
        if (tag != kTagImageList || list)
            return;
        images = data.u32(at + TiffData::kCountAt) / kImageEntrySize;
        // Two or more images never fit in the entry's own four bytes.
        list = data.u32(at + TiffData::kValueAt);
    });
    if (!list || images < 2 || images > kMaxImages || !data.has(*list, images * kImageEntrySize))
        return previews;
    // The first image is the photo itself.
    for (std::size_t image = 1; image < images; ++image) {
        const std::size_t at = *list + image * kImageEntrySize;
        const std::uint32_t type = data.u32(at) & 0xFFFFFF;
        const std::uint32_t length = data.u32(at + 4);
        const std::uint32_t offset = data.u32(at + 8);
        if ((type == kLargeThumbnailVga || type == kLargeThumbnailFullHd) && offset > 0 && length > 0)
            previews.push_back({indexOffset + offset, length});
    }
    return previews;
}

} // namespace pixtally
