#pragma once

#include "measure/byte_source.h"
#include "measure/probed_image.h"

#include <optional>

namespace pixtally {

// Reads a Photoshop document (PSD, or PSB, the large document format)
// through its layout (PsdLayout): the pixel size, channel count and bit
// depth from its file header, the resolution from the ResolutionInfo
// resource of its image resource section. The colour mode data is skipped by
// its length and the resources are walked block by block, so only a few
// hundred bytes are read whatever the size of the document.
//
// A file whose header is cut short or out of range is no image. Once the
// header is whole, damage further on (a section length running past the
// end, a block that does not fit its section) only means no resolution is
// stored: 96 pixels per inch, as for any file without one.
std::optional<ProbedImage> ProbePsd(const ByteSource &source);

} // namespace pixtally
