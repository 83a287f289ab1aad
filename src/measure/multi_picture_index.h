#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace pixtally {

// A larger preview a camera stores after the photo itself in a JPEG file:
// where its own JPEG lies in the file.
struct CameraPreview
{
    std::uint64_t offset = 0;
    std::uint32_t length = 0;
};

// The previews a multi-picture index (the TIFF structure after "MPF\0" in an
// APP2 segment) lists besides the photo: the images of the large-thumbnail
// types (640 × 480 class and full-HD class), in the order listed. Image
// offsets count from the index's first byte, which lies at `indexOffset` in
// the file. Entries that are damaged, of other types (stereo pairs,
// panorama frames) or would lie before the index are left out; whether an
// image lies inside the file is the reader's to check.
std::vector<CameraPreview> CameraPreviewsIn(std::span<const std::uint8_t> index, std::uint64_t indexOffset);

} // namespace pixtally
