#include "pricing/calculator.h"

#include "common/numbers.h"
#include "results/row_arithmetic.h"

namespace pixtally {

namespace {

// The double nearest to 1 / 2.54: inches per centimetre.
constexpr double kInchesPerCentimetre = 0.39370078740157477;

// area × price × quantity, multiplied in that order.
QString TotalText(double area, const CalculatorFields &fields)
{
    return FormatFixed(area * ParseNumber(fields.unitPrice) * ParseNumber(fields.quantity), 2);
}

} // namespace

CalculatorFields::CalculatorFields() : unitPrice(kStartingUnitPrice) {}

void RecomputeFromPixels(CalculatorFields &fields)
{
    const double pixelWidth = ParseNumber(fields.pixelWidth);
    const double pixelHeight = ParseNumber(fields.pixelHeight);
    const double resolution = ParseNumber(fields.resolution);
    double width = 0;
    double height = 0;
    double area = 0;
    // An empty or non-numeric resolution would print "inf" or "nan" in
    // every field; nothing can be printed at no resolution, so all is 0.
    if (resolution != 0) {
        width = pixelWidth / resolution * 2.54;
        height = pixelHeight / resolution * 2.54;
        area = height * width * 0.0001;
    }
    fields.printedWidth = FormatFixed(width, 2);
    fields.printedHeight = FormatFixed(height, 2);
    fields.area = FormatFixed(area, 4);
    fields.total = TotalText(area, fields);
}

void RecomputeFromSize(CalculatorFields &fields)
{
    const double width = ParseNumber(fields.printedWidth);
    const double height = ParseNumber(fields.printedHeight);
    const double resolution = ParseNumber(fields.resolution);
    const double area = height * width * 0.0001;
    fields.pixelWidth = FormatFixed(resolution * width * kInchesPerCentimetre, 0);
    fields.pixelHeight = FormatFixed(resolution * height * kInchesPerCentimetre, 0);
    fields.area = FormatFixed(area, 4);
    fields.total = TotalText(area, fields);
}

void RecomputeFromArea(CalculatorFields &fields)
{
    fields.total = TotalText(ParseNumber(fields.area), fields);
}

} // namespace pixtally
