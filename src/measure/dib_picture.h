#pragma once

#include <QByteArray>

#include <cstdint>
#include <span>

namespace pixtally {

// A device-independent bitmap as Windows programs embed one (an information
// header, its colour table and its pixels, without the file header a .bmp
// file starts with) turned into the bytes of a .bmp file, which Qt reads:
// the file header is put in front, pointing at the pixels after the colour
// table. Empty unless the bitmap is sound: a Windows information header
// (40, 52, 56, 108 or 124 bytes), one plane, 1, 4, 8, 16, 24 or 32 bits a
// pixel, sides of 1 to 32768 pixels, uncompressed, run-length or bit-field
// coded as its depth allows, with its colour table and (uncompressed) every
// row present. Bytes past the pixels are left out.
QByteArray BmpFileFromDib(std::span<const std::uint8_t> dib);

} // namespace pixtally
