#pragma once

#include "measure/byte_source.h"
#include "measure/probed_image.h"

#include <QImage>

#include <optional>

namespace pixtally {

// Measures any other raster format Qt's image plugins can read. The plugins
// tell a resolution only on a decoded image, so the image is decoded, but
// only when the size its header claims is plausible for the file: at most
// kMaxDecodedPixels, and at most kMaxPixelsPerFileByte for each byte of the
// file, so a small hostile file cannot make it allocate gigabytes. Drawings
// (SVG) are not measured.
std::optional<ProbedImage> ProbeWithQt(const ByteSource &source);

inline constexpr qint64 kMaxDecodedPixels = 64LL * 1024 * 1024;
// Far above what run-length or deflate compression of a real image reaches.
inline constexpr qint64 kMaxPixelsPerFileByte = 1024;

// Bits per pixel for a decoded image's pixel format: the depths of the
// layouts the measuring table knows, 24 for any other.
double QtColorDepth(QImage::Format format);

} // namespace pixtally
