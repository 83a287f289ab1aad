#include "output/text_export.h"

#include "common/text_file.h"

#include <QList>

namespace pixtally {

QByteArray BuildTextExport(const ResultTable &table, const ColumnWidths &widths, const QString &customerText,
                           const Totals &totals)
{
    const QLatin1String lineEnd("\r\n");
    const QLatin1String headingGap("    ");
    const QLatin1String cellGap("   ");

    QList<int> shown;
    for (int column = 0; column < kColumnCount; ++column) {
        if (widths[column] > 0)
            shown.append(column);
    }

    const int rows = table.rowCount();
    qsizetype size = 256 + customerText.size();
    for (int row = 0; row < rows; ++row) {
        for (int column : shown)
            size += table.cell(row, column).size() + cellGap.size();
        size += lineEnd.size();
    }

    QString text;
    text.reserve(size);
    text += QStringLiteral("客户名称：") + customerText + lineEnd + lineEnd;
    text += QStringLiteral("扫描结果：") + lineEnd + lineEnd;
    text += QStringLiteral("共扫描") + totals.files + QStringLiteral("个文件，总面积") + totals.area +
            QStringLiteral("平方米，总金额") + totals.amount + QStringLiteral("元") + lineEnd + lineEnd;
    for (int column : shown)
        text += table.columnHeading(column) + headingGap;
    text += lineEnd + lineEnd;
    for (int row = 0; row < rows; ++row) {
        for (int column : shown) {
            text += table.cell(row, column);
            text += cellGap;
        }
        text += lineEnd;
    }
    return EncodeGb18030(text);
}

std::optional<QString> WriteTextExport(const QString &path, const ResultTable &table,
                                       const ColumnWidths &widths, const QString &customerText,
                                       const Totals &totals)
{
    if (WriteFileAtomically(path, BuildTextExport(table, widths, customerText, totals)))
        return std::nullopt;
    return QStringLiteral("无法写入文件：%1").arg(path);
}

} // namespace pixtally
