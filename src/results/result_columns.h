#pragma once

#include "settings/length_unit.h"
#include "settings/settings.h"

#include <QList>
#include <QString>

#include <array>

namespace pixtally {

// The fifteen columns of the result list. The index is the common vocabulary
// of the program: list files, exports, printing and the settings all address
// cells by it, so the numbers must never change.
enum ResultColumn : int {
    ColumnNumber = 0,     // 序号, 1-based position
    ColumnFolderName = 1, // 文件夹名
    ColumnFileName = 2,   // 文件名
    ColumnWidth = 3,      // width in the current length unit
    ColumnHeight = 4,     // height in the current length unit
    ColumnQuantity = 5,   // 数量
    ColumnPixelSize = 6,  // 像素尺寸
    ColumnResolution = 7, // 分辨率
    ColumnColorDepth = 8, // 色深
    ColumnArea = 9,       // 面积(㎡), all copies of the row
    ColumnUnitPrice = 10, // 单价(元/㎡), as typed
    ColumnFolderPath = 11,
    ColumnAmount = 12,   // 金额
    ColumnWidthCm = 13,  // hidden: printed width in centimetres
    ColumnHeightCm = 14, // hidden: printed height in centimetres
};

// One row of the result list: its cell texts and nothing else. Every number
// is read back from these texts when it is needed.
using ResultRow = std::array<QString, kResultColumnCount>;

// The image file of a row: its folder path, "/", its file name.
inline QString ImageFilePath(const ResultRow &row)
{
    return row[ColumnFolderPath] + QLatin1Char('/') + row[ColumnFileName];
}

// Heading of a column; columns 3 and 4 name the length unit.
QString DefaultColumnHeading(int column, LengthUnit unit);

using ColumnHeadings = std::array<QString, kResultColumnCount>;
ColumnHeadings DefaultColumnHeadings(LengthUnit unit);

// The columns the list shows (width above 0), in list order: the columns
// every copy of the list leaves in.
QList<int> ShownColumns(const ColumnWidths &widths);

// Folder name, file name, width, height, quantity, unit price and amount may
// be edited in place; the number, pixel size, resolution, depth, area and
// folder path may not.
bool IsEditableColumn(int column);

} // namespace pixtally
