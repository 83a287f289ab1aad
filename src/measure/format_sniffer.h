#pragma once

#include <cstdint>
#include <span>

namespace pixtally {

// The formats the measuring route reads itself; everything else goes to
// Qt's image plugins.
enum class ImageFormat { Other, Jpeg, Png, Tiff, Bmp, Gif, WebP, Psd, Heif };

// Tells the format from a file's first bytes, whatever the file is called.
// Sixteen bytes are enough for every signature it knows.
ImageFormat SniffImageFormat(std::span<const std::uint8_t> head);

// Whether the file starts with a file type box that names a brand of the
// HEIF family (HEIC, AVIF and their structural brands), as its major brand
// or among its compatible brands within `head`. Videos (MP4, QuickTime, 3GP)
// have such a box too, without those brands.
bool NamesHeifBrand(std::span<const std::uint8_t> head);

} // namespace pixtally
