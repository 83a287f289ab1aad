#pragma once

#include "measure/byte_source.h"
#include "measure/probed_image.h"

#include <optional>

namespace pixtally {

// Reads a BMP's file and information headers directly.
std::optional<ProbedImage> ProbeBmp(const ByteSource &source);

} // namespace pixtally
