#pragma once

#include "measure/byte_source.h"
#include "measure/probed_image.h"

#include <optional>

namespace pixtally {

// Reads a PNG's chunks up to its first image data with libpng: the size and
// colour type from IHDR, the resolution from pHYs when its unit is the metre.
std::optional<ProbedImage> ProbePng(const ByteSource &source);

// Whether every chunk of a PNG but its image data lies within the file.
// libpng allocates what a text, profile or unknown chunk claims before it
// reads a byte of it, so a damaged length (a chunk of 2 GiB in a file of a
// few hundred bytes) would cost that much memory in every decoder built on
// it. Image data is streamed, so it may run past the end: a file cut short
// still decodes as far as it goes.
bool PngChunksFitInFile(const ByteSource &source);

// Bits per pixel for a PNG colour type and bit depth.
double PngColorDepth(int colorType, int bitDepth);

} // namespace pixtally
