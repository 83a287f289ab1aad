/*
 * Reads a JPEG's frame header, density and EXIF resolution by running the shared JpegDecompressor
 * up to the first scan. It then turns that header into a ProbedImage for the decoder route.
 */
#include "measure/jpeg_probe.h"

#include "measure/jpeg_decompressor.h"

namespace pixtally {

std::optional<JpegHeader> ReadJpegHeader(const ByteSource &source)
{
    JpegDecompressor jpeg(source, source.chunkSize());
    if (!jpeg.create() || !jpeg.readHeader())
        return std::nullopt;
    const jpeg_decompress_struct &info = jpeg.info();
    JpegHeader header;
    header.width = static_cast<int>(info.image_width);
    header.height = static_cast<int>(info.image_height);
    header.components = info.num_components;
    header.densityUnit = info.density_unit;
    header.xDensity = info.X_density;
    header.yDensity = info.Y_density;
    header.exifResolution = ExifReader(ExifTiffData(jpeg.exifPayload())).resolution();
    return header;
}

ProbedImage ProbeJpeg(const JpegHeader &header)
{
    ProbedImage image;
    image.pixelWidth = header.width;
    image.pixelHeight = header.height;
    // Any component count other than one is reported as 24 bits, unlike the JFIF path in
    // MeasureJfif, which gives 32 for four.
    image.colorDepth = header.components == 1 ? 8 : 24;
    // Unit 0 is only an aspect ratio, so it falls through to EXIF. Unit 2 is dots per centimetre,
    // multiplied up to inches.
    const bool absoluteUnit = header.densityUnit == 1 || header.densityUnit == 2;
    if (absoluteUnit && header.xDensity > 0 && header.yDensity > 0) {
        const double factor = header.densityUnit == 2 ? kCentimetresPerInch : 1.0;
        image.xPixelsPerInch = header.xDensity * factor;
        image.yPixelsPerInch = header.yDensity * factor;
    } else if (const auto &exif = header.exifResolution; exif && exif->x > 0 && exif->y > 0) {
        // EXIF unit 3 is centimetres; any other unit is taken as inches.
        const double factor = exif->unit == 3 ? kCentimetresPerInch : 1.0;
        image.xPixelsPerInch = exif->x * factor;
        image.yPixelsPerInch = exif->y * factor;
    }
    return image;
}

} // namespace pixtally
