#pragma once

#include "measure/byte_source.h"
#include "measure/probed_image.h"

#include <optional>

namespace pixtally {

// Reads a WebP's features (canvas size, alpha) with libwebp from the start
// of the file. WebP stores no resolution.
std::optional<ProbedImage> ProbeWebp(const ByteSource &source);

} // namespace pixtally
