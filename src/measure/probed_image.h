#pragma once

namespace pixtally {

// What the decoder route learns from one image's headers: its pixel size,
// its resolution in pixels per inch along each axis (96 when the file
// stores none) and its colour depth in bits per pixel.
struct ProbedImage
{
    double pixelWidth = 0;
    double pixelHeight = 0;
    double xPixelsPerInch = 96;
    double yPixelsPerInch = 96;
    double colorDepth = 24;
};

// Resolution assumed for a file that stores none.
inline constexpr double kDefaultPixelsPerInch = 96.0;
inline constexpr double kCentimetresPerInch = 2.54;
inline constexpr double kMetresPerInch = 0.0254;

} // namespace pixtally
