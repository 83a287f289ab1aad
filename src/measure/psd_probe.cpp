#include "measure/psd_probe.h"

#include "measure/psd_layout.h"

namespace pixtally {

namespace {

// Photoshop stores the resolution in pixels per inch whatever unit the
// document shows it in; nothing or a value below zero stores none.
double PixelsPerInch(double stored)
{
    return stored > 0 ? stored : kDefaultPixelsPerInch;
}

} // namespace

std::optional<ProbedImage> ProbePsd(const ByteSource &source)
{
    const std::optional<PsdLayout> layout = PsdLayout::Read(source);
    if (!layout)
        return std::nullopt;
    ProbedImage image;
    image.pixelWidth = layout->width();
    image.pixelHeight = layout->height();
    image.colorDepth = double(layout->channels()) * layout->depth();
    if (const std::optional<PsdResolution> resolution = layout->resolution()) {
        image.xPixelsPerInch = PixelsPerInch(resolution->x);
        image.yPixelsPerInch = PixelsPerInch(resolution->y);
    }
    return image;
}

} // namespace pixtally
