#pragma once

#include "measure/byte_source.h"
#include "measure/probed_image.h"

#include <optional>

namespace pixtally::test {

// The primary image of a HEIF file as libheif reports it when it opens the
// file through a reader over the bytes: the independent answer the header
// reader is checked against. The size is libheif's (after clap and irot),
// the colour depth three times its luma bit depth, the resolution that of
// the first Exif block of the image that holds one.
std::optional<ProbedImage> ProbeHeifWithLibheif(const ByteSource &source);

} // namespace pixtally::test
