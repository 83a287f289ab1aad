#include "results/row_arithmetic.h"

#include "common/numbers.h"
#include "results/result_table.h"

#include <QCoreApplication>

namespace pixtally {

namespace {

class RowTexts
{
    Q_DECLARE_TR_FUNCTIONS(RowTexts)
};

// Cells 3 and 4 from the centimetre cells in the given unit. In centimetres
// the texts usually come out equal to the centimetre cells; they then share
// one string, which keeps a large list small.
void DeriveUnitSizes(ResultRow &row, LengthUnit unit)
{
    const double factor = UnitFactor(unit);
    for (auto [shown, cm] :
         {std::pair{ColumnWidth, ColumnWidthCm}, std::pair{ColumnHeight, ColumnHeightCm}}) {
        const QString text = FormatFixed(ParseNumber(row[cm]) * factor, 2);
        row[shown] = text == row[cm] ? row[cm] : text;
    }
}

// Area (all pieces) and amount from the size, quantity and unit-price cells.
// From the unrounded area, like a new row: rounding it first would price a
// row of 0.0430 m² at 50 as 2.00 instead of 2.15, and switching the unit
// there and back would change amounts.
void RecomputeAreaAndAmount(ResultRow &row, const Settings &settings)
{
    const double area = RowAreaFromCells(row, settings.lengthUnit) * ParseNumber(row[ColumnQuantity]);
    row[ColumnArea] = FormatArea(area, settings.areaDecimals);
    row[ColumnAmount] = AmountCell(area, ParseNumber(row[ColumnUnitPrice]), settings.amountDecimals);
}

} // namespace

QString AmountCell(double area, double unitPrice, int amountDecimals)
{
    return FormatAmount(area * unitPrice, amountDecimals);
}

double RowAreaFromCells(const ResultRow &row, LengthUnit unit)
{
    switch (unit) {
    case LengthUnit::Inch:
        return ParseNumber(row[ColumnWidthCm]) * ParseNumber(row[ColumnHeightCm]) * 0.0001;
    case LengthUnit::Metre:
        return ParseNumber(row[ColumnWidth]) * ParseNumber(row[ColumnHeight]);
    case LengthUnit::Centimetre:
        break;
    }
    return ParseNumber(row[ColumnWidth]) * ParseNumber(row[ColumnHeight]) * 0.0001;
}

ResultRow MakeSizedRow(int number, double widthCm, double heightCm, const QString &folderName,
                       const QString &fileName, const QString &folderPath, const QString &unitPrice,
                       const Settings &settings)
{
    ResultRow row;
    row[ColumnNumber] = QString::number(number);
    row[ColumnFolderName] = folderName;
    row[ColumnFileName] = fileName;
    row[ColumnWidthCm] = FormatFixed(widthCm, 2);
    row[ColumnHeightCm] = FormatFixed(heightCm, 2);
    row[ColumnQuantity] = QStringLiteral("1");
    row[ColumnUnitPrice] = unitPrice;
    row[ColumnFolderPath] = folderPath;
    DeriveUnitSizes(row, settings.lengthUnit);
    RecomputeAreaAndAmount(row, settings);
    return row;
}

ResultRow MakeImageRow(int number, const ImageProperties &image, const QString &folderName,
                       const QString &fileName, const QString &folderPath, const QString &unitPrice,
                       const Settings &settings)
{
    ResultRow row = MakeSizedRow(number, image.widthCm, image.heightCm, folderName, fileName, folderPath,
                                 unitPrice, settings);
    row[ColumnPixelSize] =
        FormatFixed(image.pixelWidth, 0) + QStringLiteral("×") + FormatFixed(image.pixelHeight, 0);
    row[ColumnResolution] = FormatFixed(image.resolution, 0);
    // Made in the window's language, then kept as data like any cell.
    row[ColumnColorDepth] = RowTexts::tr("%1位").arg(FormatFixed(image.colorDepth, 0));
    return row;
}

void RecomputeAllRows(ResultTable &table, const Settings &settings)
{
    table.applyUnitHeadings();
    table.rewriteRows(0, table.rowCount() - 1, [&settings](int, ResultRow &row) {
        DeriveUnitSizes(row, settings.lengthUnit);
        RecomputeAreaAndAmount(row, settings);
    });
    table.updateTotals();
}

void RecomputeRow(ResultTable &table, int row, const Settings &settings)
{
    if (row < 0 || row >= table.rowCount())
        return;
    table.rewriteRows(row, row, [&settings](int, ResultRow &cells) {
        if (settings.lengthUnit == LengthUnit::Centimetre) {
            cells[ColumnWidthCm] = cells[ColumnWidth];
            cells[ColumnHeightCm] = cells[ColumnHeight];
        } else {
            const double factor = UnitFactor(settings.lengthUnit);
            cells[ColumnWidthCm] = FormatFixed(ParseNumber(cells[ColumnWidth]) / factor, 2);
            cells[ColumnHeightCm] = FormatFixed(ParseNumber(cells[ColumnHeight]) / factor, 2);
        }
        RecomputeAreaAndAmount(cells, settings);
    });
}

} // namespace pixtally
