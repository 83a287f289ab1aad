#pragma once

#include "measure/image_properties.h"
#include "results/result_columns.h"
#include "settings/settings.h"

#include <QString>

namespace pixtally {

class ResultTable;

// The area of one piece in square metres, from the cell texts: the width and
// height cells for centimetres and metres, the hidden centimetre cells for
// inches (inch texts carry less precision than the centimetres they came
// from).
double RowAreaFromCells(const ResultRow &row, LengthUnit unit);

// The unit price a session starts with (the price box is not saved).
inline const QString kStartingUnitPrice = QStringLiteral("50.00");

// The amount cell: an area (all pieces of the row) times a unit price, with
// the amount decimals. The one place an amount is computed.
QString AmountCell(double area, double unitPrice, int amountDecimals);

// The cells of a new row of one piece of a printed size, numbered `number`,
// with the pixel size, resolution and colour depth empty, as for a page of a
// designer's file. Each cell is computed from the texts of the cells before
// it, so the area comes from the two-decimal sizes as shown; the amount from
// the unrounded area.
ResultRow MakeSizedRow(int number, double widthCm, double heightCm, const QString &folderName,
                       const QString &fileName, const QString &folderPath, const QString &unitPrice,
                       const Settings &settings);

// The same for one measured image, with its pixel size, resolution and
// colour depth.
ResultRow MakeImageRow(int number, const ImageProperties &image, const QString &folderName,
                       const QString &fileName, const QString &folderPath, const QString &unitPrice,
                       const Settings &settings);

// After the length unit or a number of decimals changed: headings of columns
// 3 and 4, then sizes, area (all pieces) and amount of every row from the
// hidden centimetre cells, quantity and unit price, then the totals.
void RecomputeAllRows(ResultTable &table, const Settings &settings);

// After the operator edited the width, height, quantity or unit price of a
// row: the centimetre cells follow the edited sizes, then area and amount.
void RecomputeRow(ResultTable &table, int row, const Settings &settings);

} // namespace pixtally
