#pragma once

#include "measure/byte_source.h"
#include "measure/document_pages.h"

namespace pixtally {

// The page of an SVG drawing, plain or gzip-compressed (SVGZ, told by its
// first bytes): the root element's width and height in their units (mm, cm,
// in, pt, pc, px or none, which is px at 96 per inch); a width or height
// missing, in percent or in a unit without a printed size takes the
// viewBox's in px instead, each side by itself. Damaged when a side has no
// size either way, or when the text is not SVG.
//
// The XML is read up to the root element's start and no further, at most
// the first 1 MiB of text (inflated, for SVGZ); nothing it names outside the
// file (a DTD, an external entity) is ever fetched.
DocumentPages ReadSvgPages(const ByteSource &source);

} // namespace pixtally
