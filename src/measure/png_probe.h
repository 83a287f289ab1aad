#pragma once

#include "measure/byte_source.h"
#include "measure/probed_image.h"

#include <optional>

namespace pixtally {

// Reads a PNG's chunks up to its first image data with libpng: the size and
// colour type from IHDR, the resolution from pHYs when its unit is the metre.
std::optional<ProbedImage> ProbePng(const ByteSource &source);

// Bits per pixel for a PNG colour type and bit depth.
double PngColorDepth(int colorType, int bitDepth);

} // namespace pixtally
