/*
 * Builds the default heading text for each result column, picks out the columns a width table
 * leaves shown, and tells which columns accept in-place edits. Headings go through Qt translation
 * under one shared context, except the width and height headings, which come from the caption
 * helpers for the given length unit, and the two hidden centimetre columns, which keep fixed
 * untranslated names.
 */
#include "results/result_columns.h"

#include <QCoreApplication>

namespace pixtally {

namespace {

class ColumnTexts
{
    // Gives this empty class a static tr(), so every heading below is looked up under the
    // ColumnTexts translation context.
    Q_DECLARE_TR_FUNCTIONS(ColumnTexts)
};

} // namespace

QString DefaultColumnHeading(int column, LengthUnit unit)
{
    switch (column) {
    case ColumnNumber:
        return ColumnTexts::tr("序号");
    case ColumnFolderName:
        return ColumnTexts::tr("文件夹名");
    case ColumnFileName:
        return ColumnTexts::tr("文件名");
    case ColumnWidth:
        return WidthCaption(unit);
    case ColumnHeight:
        return HeightCaption(unit);
    case ColumnQuantity:
        return ColumnTexts::tr("数量");
    case ColumnPixelSize:
        return ColumnTexts::tr("像素尺寸");
    case ColumnResolution:
        return ColumnTexts::tr("分辨率");
    case ColumnColorDepth:
        return ColumnTexts::tr("色深");
    case ColumnArea:
        return ColumnTexts::tr("面积(㎡)");
    case ColumnUnitPrice:
        return ColumnTexts::tr("单价(元/㎡)");
    case ColumnFolderPath:
        return ColumnTexts::tr("文件路径");
    case ColumnAmount:
        return ColumnTexts::tr("金额");
    // The hidden centimetre columns get fixed names that never pass through translation.
    case ColumnWidthCm:
        return QStringLiteral("width");
    case ColumnHeightCm:
        return QStringLiteral("height");
    // A number that is not a known column gets an empty heading.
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
        // A width of zero or below means hidden, so that column is left out; the result stays in
        // ascending column order.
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
