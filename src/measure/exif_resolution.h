#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace pixtally {

// The resolution a camera writes into the first directory (IFD0) of its
// EXIF block.
struct ExifResolution
{
    double x = 0;
    double y = 0;
    int unit = 2; // 2 inch (also when the tag is missing), 3 centimetre
};

// Reads XResolution, YResolution and ResolutionUnit from IFD0 of the
// TIFF-structured EXIF data (what follows "Exif\0\0" in the APP1 segment).
// Nothing when the data is malformed or either resolution is missing or has
// a zero denominator.
std::optional<ExifResolution> ParseExifResolution(std::span<const std::uint8_t> tiff);

// The bytes of an APP1 payload after the "Exif\0\0" identifier, or an empty
// span when the payload is not an EXIF block.
std::span<const std::uint8_t> ExifTiffData(std::span<const std::uint8_t> app1Payload);

} // namespace pixtally
