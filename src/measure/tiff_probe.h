#pragma once

#include "measure/byte_source.h"
#include "measure/probed_image.h"

#include <optional>

namespace pixtally {

// Reads the first directory of a TIFF with libtiff: size, resolution and
// sample layout. Strip and tile tables are left unread.
std::optional<ProbedImage> ProbeTiff(const ByteSource &source);

// Bits per pixel for a TIFF photometric interpretation and sample layout.
double TiffColorDepth(int photometric, int bitsPerSample, int samplesPerPixel);

} // namespace pixtally
