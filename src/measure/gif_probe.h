#pragma once

#include "measure/byte_source.h"
#include "measure/probed_image.h"

#include <optional>

namespace pixtally {

// Reads a GIF's logical screen descriptor with giflib. A GIF stores no
// resolution; its depth is always reported as 8 bits.
std::optional<ProbedImage> ProbeGif(const ByteSource &source);

} // namespace pixtally
