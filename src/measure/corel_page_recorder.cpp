/*
 * Converts the page sizes libcdr reports into centimetres and keeps one entry per sized page. A
 * page lacking either side only raises a flag, which stays set.
 */
#include "measure/corel_page_recorder.h"

#include <cmath>
#include <optional>

namespace pixtally {

namespace {

// A page side in centimetres; libcdr gives inches, the default unit of its
// property lists.
std::optional<double> LengthCm(const librevenge::RVNGPropertyList &properties, const char *name)
{
    const librevenge::RVNGProperty *property = properties[name];
    if (!property)
        return std::nullopt;
    double cm = 0;
    switch (property->getUnit()) {
    case librevenge::RVNG_INCH:
        cm = property->getDouble() * kCmPerInch;
        break;
    case librevenge::RVNG_POINT:
        cm = property->getDouble() * kCmPerPoint;
        break;
    case librevenge::RVNG_TWIP:
        // A twip is a twentieth of a point, so 1440 twips give the same length as 72 points.
        cm = property->getDouble() * kCmPerPoint / 20;
        break;
    // Any other unit gives no length.
    default:
        return std::nullopt;
    }
    // Written as a negation so that a NaN, which fails every comparison, is refused along with
    // zero and negative sides.
    if (!(cm > 0) || !std::isfinite(cm))
        return std::nullopt;
    return cm;
}

} // namespace

void CorelPageRecorder::startPage(const librevenge::RVNGPropertyList &properties)
{
    const std::optional<double> width = LengthCm(properties, "svg:width");
    const std::optional<double> height = LengthCm(properties, "svg:height");
    if (!width || !height) {
        unsizedPage_ = true;
        return;
    }
    pages_.push_back({*width, *height});
}

} // namespace pixtally
