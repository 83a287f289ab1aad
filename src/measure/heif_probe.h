#pragma once

#include "measure/byte_source.h"
#include "measure/probed_image.h"

#include <optional>

namespace pixtally {

// Reads the primary image of a HEIF file (HEIC, AVIF) with libheif, handed
// a reader over the bytes; nothing is decoded. libheif reads the boxes and,
// on opening, the stored data of every item (the Debian 12 version copies
// each item's data, coded images included, into memory): a HEIF file costs
// a read of the whole file. The size is the one the file declares for
// display: a rotation by 90 or 270 degrees (irot) swaps width and height,
// a clean aperture (clap) crops. The resolution comes from the image's EXIF
// block when it has one, the colour depth is three times the luma bit depth.
std::optional<ProbedImage> ProbeHeif(const ByteSource &source);

} // namespace pixtally
