#pragma once

#include "measure/byte_source.h"
#include "measure/document_pages.h"

namespace pixtally {

// The one page of an EPS file or a PostScript-based Illustrator file: its
// bounding box from the header comments, %%HiResBoundingBox before
// %%BoundingBox, either also given as "(atend)" and then taken from the
// trailer at the end of the PostScript. A DOS EPS file (binary header
// C5 D0 D3 C6) is read in the PostScript section its header points at.
// Only the header comments and, for "(atend)", the last 64 KiB of the
// PostScript are read. Damaged when no usable box is found.
DocumentPages ReadEpsPages(const ByteSource &source);

} // namespace pixtally
