#pragma once

#include <cstdint>
#include <span>

namespace pixtally {

// The Orientation tag (0x0112) of IFD0 in TIFF-structured EXIF data (what
// follows "Exif\0\0" in a JPEG's APP1 segment): 1 upright as stored, 2 to 8
// mirrored or turned. 1 when the tag is missing, out of range or the data is
// malformed.
int ParseExifOrientation(std::span<const std::uint8_t> tiff);

} // namespace pixtally
