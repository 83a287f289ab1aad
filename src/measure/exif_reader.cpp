/*
 * Reads the first two Exif directories through TiffData. One walk of IFD0 collects the resolution,
 * unit and orientation and yields the next directory's offset. A second walk of that directory
 * finds the JPEG thumbnail. Data that does not open as TIFF leaves every result at its default.
 */
#include "measure/exif_reader.h"

#include "measure/tiff_data.h"

#include <cstring>

namespace pixtally {

namespace {

// IFD0
constexpr std::uint16_t kTagOrientation = 0x0112;
constexpr std::uint16_t kTagXResolution = 0x011A;
constexpr std::uint16_t kTagYResolution = 0x011B;
constexpr std::uint16_t kTagResolutionUnit = 0x0128;
// IFD1
constexpr std::uint16_t kTagJpegInterchangeFormat = 0x0201;
constexpr std::uint16_t kTagJpegInterchangeFormatLength = 0x0202;

} // namespace

ExifReader::ExifReader(std::span<const std::uint8_t> tiff)
{
    const std::optional<TiffData> opened = TiffData::open(tiff);
    if (!opened)
        return;
    const TiffData &data = *opened;

    std::optional<double> x;
    std::optional<double> y;
    int unit = 2;
    const std::optional<std::uint32_t> ifd1 =
        data.walk(data.firstDirectory(), [&](std::size_t at, std::uint16_t tag) {
            switch (tag) {
            case kTagXResolution:
                x = data.rational(at);
                break;
            case kTagYResolution:
                y = data.rational(at);
                break;
            case kTagResolutionUnit:
                // A malformed unit leaves the one before it.
                if (const std::optional<std::uint16_t> value = data.shortValue(at))
                    unit = *value;
                break;
            case kTagOrientation: {
                const std::optional<std::uint16_t> value = data.shortValue(at);
                // Each Orientation entry overwrites the last, so a later malformed or out-of-range
                // one resets an earlier good value to 1.
                orientation_ = value && *value >= 1 && *value <= 8 ? *value : 1;
                break;
            }
            default:
                break;
            }
        });
    // The resolution is kept only when both X and Y were read; a unit on its own is dropped.
    if (x && y)
        resolution_ = ExifResolution{*x, *y, unit};
    // No next-directory offset, or an offset of 0, means there is no IFD1 and so no thumbnail.
    if (!ifd1 || *ifd1 == 0)
        return;

    std::optional<std::uint32_t> offset;
    std::optional<std::uint32_t> length;
    data.walk(*ifd1, [&](std::size_t at, std::uint16_t tag) {
        if (tag == kTagJpegInterchangeFormat)
            offset = data.unsignedValue(at);
        else if (tag == kTagJpegInterchangeFormatLength)
            length = data.unsignedValue(at);
    });
    // The thumbnail is kept only when both tags were read, the length is not zero and data.has
    // places the whole range inside the data.
    if (offset && length && *length > 0 && data.has(*offset, *length))
        thumbnail_ = ExifThumbnail{*offset, *length};
}

std::span<const std::uint8_t> ExifTiffData(std::span<const std::uint8_t> app1Payload)
{
    static constexpr char kIdentifier[] = "Exif\0"; // with its terminator: six bytes
    if (app1Payload.size() < sizeof kIdentifier ||
        std::memcmp(app1Payload.data(), kIdentifier, sizeof kIdentifier))
        return {};
    return app1Payload.subspan(sizeof kIdentifier);
}

} // namespace pixtally
