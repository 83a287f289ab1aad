#pragma once

#include "measure/byte_source.h"
#include "measure/probed_image.h"

#include <optional>

namespace pixtally {

// Reads the primary image of a HEIF file (HEIC, AVIF) from its boxes;
// nothing is decoded and the coded images are never read. The answer is the
// one libheif 1.15 gives when it opens the file: the same boxes are required,
// the same damage makes the file no image (every item's data must lie inside
// the file, though only the Exif data is read), and the size is the one the
// file declares for display: the primary image's ispe, cropped by a clean
// aperture (clap) and turned by 90 or 270 degrees (irot) when those follow
// the ispe among the image's properties. A grid is measured by its own ispe.
// The resolution comes from the first Exif item describing the primary image
// that holds one, the colour depth is three times the luma bit depth of the
// coded image (a grid's first tile), 24 when it is unknown.
std::optional<ProbedImage> ProbeHeif(const ByteSource &source);

// How the primary image is meant to be turned beyond what libheif does with
// it: the Orientation (1 to 8) of the first readable Exif item describing
// it, when the image declares no rotation (irot) or mirroring (imir) of its
// own. libheif applies those when it decodes, and Exif written beside them
// describes the image before they apply. 1 otherwise, and for a file that
// is no HEIF image.
int HeifExifOrientation(const ByteSource &source);

} // namespace pixtally
