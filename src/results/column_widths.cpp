#include "results/column_widths.h"

#include "results/result_table.h"

namespace pixtally {

int Settings::*ColumnWidthSetting(int column)
{
    switch (column) {
    case ColumnFolderName:
        return &Settings::blFloderName;
    case ColumnFileName:
        return &Settings::blFileName;
    case ColumnWidth:
        return &Settings::blWidth;
    case ColumnHeight:
        return &Settings::blHeight;
    case ColumnQuantity:
        return &Settings::blNum;
    case ColumnPixelSize:
        return &Settings::blPixWH;
    case ColumnResolution:
        return &Settings::blPixPer;
    case ColumnColorDepth:
        return &Settings::blColorBit;
    case ColumnArea:
        return &Settings::blArea;
    case ColumnUnitPrice:
        return &Settings::blPrice;
    case ColumnFolderPath:
        return &Settings::blFilePath;
    case ColumnAmount:
        return &Settings::blMoney;
    default:
        return nullptr;
    }
}

void ApplyColumnWidthSettings(ResultTable &table, const Settings &settings)
{
    for (int column = 0; column < kColumnCount; ++column) {
        const auto member = ColumnWidthSetting(column);
        table.setColumnWidth(column, member ? settings.*member : DefaultColumnWidth(column));
    }
}

void StoreColumnWidthSettings(const ResultTable &table, Settings &settings)
{
    for (int column = 0; column < kColumnCount; ++column) {
        if (const auto member = ColumnWidthSetting(column))
            settings.*member = table.columnWidth(column);
    }
}

} // namespace pixtally
