#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace pixtally {

// The resolution a camera writes into the first directory (IFD0) of its
// Exif block.
struct ExifResolution
{
    double x = 0;
    double y = 0;
    int unit = 2; // 2 inch (also when the tag is missing), 3 centimetre
};

// Where the JPEG thumbnail of the second directory (IFD1) lies, counted from
// the start of the TIFF structure.
struct ExifThumbnail
{
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

// The first two directories of TIFF-structured Exif data (what follows
// "Exif\0\0" in a JPEG's APP1 segment), walked once: IFD0 for the resolution
// and the orientation, IFD1 for the embedded thumbnail. A directory cut
// short keeps its complete entries; of two entries with one tag the later
// counts.
class ExifReader
{
public:
    // Walks `tiff`, which need not outlive the reader.
    explicit ExifReader(std::span<const std::uint8_t> tiff);

    // XResolution, YResolution and ResolutionUnit. Nothing when the data is
    // malformed or either resolution is missing or has a zero denominator.
    const std::optional<ExifResolution> &resolution() const { return resolution_; }

    // The Orientation tag: 1 upright as stored, 2 to 8 mirrored or turned;
    // 1 when it is missing, out of range or malformed.
    int orientation() const { return orientation_; }

    // JPEGInterchangeFormat and JPEGInterchangeFormatLength; nothing unless
    // both are there and the thumbnail lies inside the data.
    const std::optional<ExifThumbnail> &thumbnail() const { return thumbnail_; }

private:
    std::optional<ExifResolution> resolution_;
    int orientation_ = 1;
    std::optional<ExifThumbnail> thumbnail_;
};

// The bytes of an APP1 payload after the "Exif\0\0" identifier, or an empty
// span when the payload is not an Exif block.
std::span<const std::uint8_t> ExifTiffData(std::span<const std::uint8_t> app1Payload);

} // namespace pixtally
