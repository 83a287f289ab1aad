#pragma once

#include "measure/byte_source.h"

#include <QByteArray>

namespace pixtally {

// The TIFF preview of a DOS EPS file (binary header C5 D0 D3 C6): the
// section its header names at bytes 20 to 27 (offset and length,
// little-endian), as the bytes of a TIFF file. Empty for a plain EPS, a DOS
// EPS with no TIFF preview (a WMF one, or none), a section that does not lie
// inside the file after the header or one past 64 MiB.
QByteArray ReadEpsTiffPreview(const ByteSource &source);

} // namespace pixtally
