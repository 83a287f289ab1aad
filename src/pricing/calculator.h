#pragma once

#include <QString>

namespace pixtally {

// The nine fields of the size and price calculator, held only as the texts
// the operator sees; every number is read from them at the moment of a
// recomputation. The calculator always works in centimetres and square
// metres, whatever unit and decimals the result list uses.
struct CalculatorFields
{
    QString pixelWidth;
    QString pixelHeight;
    QString resolution = QStringLiteral("240"); // pixels per inch
    QString printedWidth;                       // centimetres
    QString printedHeight;                      // centimetres
    QString area = QStringLiteral("0");         // square metres, one piece
    QString quantity = QStringLiteral("1");
    QString unitPrice; // yuan per square metre; starts as the main window's price
    QString total = QStringLiteral("0");

    CalculatorFields();

    friend bool operator==(const CalculatorFields &, const CalculatorFields &) = default;
};

// Printed width and height ("%.2f" cm), area ("%.4f" m²) and total ("%.2f")
// from the pixel size and the resolution. The total is priced from the
// unrounded area. A resolution that reads as 0 gives a printed size, area
// and total of 0 rather than the infinities a division by it would show.
void RecomputeFromPixels(CalculatorFields &fields);

// Pixel width and height ("%.0f"), area and total from the printed size and
// the resolution.
void RecomputeFromSize(CalculatorFields &fields);

// The total from an area typed by hand, the quantity and the unit price.
void RecomputeFromArea(CalculatorFields &fields);

} // namespace pixtally
