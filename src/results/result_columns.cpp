#include "results/result_columns.h"

namespace pixtally {

QString DefaultColumnHeading(int column, LengthUnit unit)
{
    switch (column) {
    case ColumnNumber:
        return QStringLiteral("序号");
    case ColumnFolderName:
        return QStringLiteral("文件夹名");
    case ColumnFileName:
        return QStringLiteral("文件名");
    case ColumnWidth:
        return WidthCaption(unit);
    case ColumnHeight:
        return HeightCaption(unit);
    case ColumnQuantity:
        return QStringLiteral("数量");
    case ColumnPixelSize:
        return QStringLiteral("像素尺寸");
    case ColumnResolution:
        return QStringLiteral("分辨率");
    case ColumnColorDepth:
        return QStringLiteral("色深");
    case ColumnArea:
        return QStringLiteral("面积(㎡)");
    case ColumnUnitPrice:
        return QStringLiteral("单价(元/㎡)");
    case ColumnFolderPath:
        return QStringLiteral("文件路径");
    case ColumnAmount:
        return QStringLiteral("金额");
    case ColumnWidthCm:
        return QStringLiteral("width");
    case ColumnHeightCm:
        return QStringLiteral("height");
    default:
        return {};
    }
}

ColumnHeadings DefaultColumnHeadings(LengthUnit unit)
{
    ColumnHeadings headings;
    for (int column = 0; column < kResultColumnCount; ++column)
        headings[column] = DefaultColumnHeading(column, unit);
    return headings;
}

QList<int> ShownColumns(const ColumnWidths &widths)
{
    QList<int> shown;
    for (int column = 0; column < kResultColumnCount; ++column) {
        if (widths[column] > 0)
            shown.append(column);
    }
    return shown;
}

bool IsEditableColumn(int column)
{
    switch (column) {
    case ColumnFolderName:
    case ColumnFileName:
    case ColumnWidth:
    case ColumnHeight:
    case ColumnQuantity:
    case ColumnUnitPrice:
    case ColumnAmount:
        return true;
    default:
        return false;
    }
}

} // namespace pixtally
