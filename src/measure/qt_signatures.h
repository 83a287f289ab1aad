#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace pixtally {

// Whether Qt's image readers, as installed, may read a file with these first
// bytes: true when they carry the signature of a format Qt reports it reads
// (icons and cursors, Apple icons, MNG, PBM/PGM/PPM, XBM, XPM, WBMP, JPEG
// 2000, DDS, OpenEXR, Radiance HDR, PCX, Sun raster, SGI, QOI, JPEG XL, GIMP
// XCF, Softimage PIC, animated cursors, HEIF). Asking the plugins about every
// other file costs more than reading it: most files of a mixed tree are no
// image at all. Formats without a signature (TGA) are not measured, but for
// a TGA file that begins as a WBMP header may. With the file's size known,
// a WBMP header counts only when its pixels fill the file, as Qt's reader
// requires.
bool HasQtFormatSignature(std::span<const std::uint8_t> head,
                          std::optional<std::uint64_t> fileSize = std::nullopt);

} // namespace pixtally
