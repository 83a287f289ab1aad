#pragma once

#include "measure/byte_source.h"
#include "measure/exif_reader.h"
#include "measure/probed_image.h"

#include <optional>

namespace pixtally {

// A JPEG frame header and density as libjpeg reports them after reading up
// to the first scan.
struct JpegHeader
{
    int width = 0;
    int height = 0;
    int components = 0;
    // The JFIF density; libjpeg reports unit 0 and densities 1 and 1 when
    // the file has no JFIF header.
    int densityUnit = 0;
    int xDensity = 1;
    int yDensity = 1;
    // From IFD0 of the first EXIF block, when there is one.
    std::optional<ExifResolution> exifResolution;
};

// Reads the header with libjpeg-turbo, fed chunk by chunk so that reading
// stops at the first scan. Gives exactly what libjpeg gives when handed the
// whole file at once (an image is required); nothing when it rejects the file.
std::optional<JpegHeader> ReadJpegHeader(const ByteSource &source);

// How the decoder route measures a JPEG: the JFIF density when its unit is
// absolute, else the EXIF resolution, else 96 pixels per inch.
ProbedImage ProbeJpeg(const JpegHeader &header);

} // namespace pixtally
