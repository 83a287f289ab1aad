#include "output/copied_rows.h"

#include "output/xlsx_export.h"
#include "results/result_columns.h"

namespace pixtally {

namespace {

QString TabSeparatedCell(const QString &text)
{
    const bool quoted = text.contains(QLatin1Char('\t')) || text.contains(QLatin1Char('\n')) ||
                        text.contains(QLatin1Char('\r')) || text.startsWith(QLatin1Char('"'));
    if (!quoted)
        return text;
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

// A number with decimals keeps them in the sheet it is pasted into
// ("21.00", not 21): LibreOffice reads `sdnum`, Excel `mso-number-format`.
QString HtmlCellAttributes(const QString &text)
{
    const std::optional<SheetNumber> number = ReadSheetNumber(text);
    if (!number || number->decimals == 0)
        return {};
    const QString format = QStringLiteral("0.") + QString(number->decimals, QLatin1Char('0'));
    return QStringLiteral(" sdnum=\"1033;0;%1\" style=\"mso-number-format:'%1'\"").arg(format);
}

// One line of both forms: `cellOf(column)` gives each shown cell.
template <typename CellOf>
void AppendLine(CopiedRows &copied, const QList<int> &shown, const QLatin1String &htmlCell, CellOf cellOf)
{
    copied.html += QLatin1String("<tr>");
    for (int k = 0; k < shown.size(); ++k) {
        const QString text = cellOf(shown[k]);
        if (k > 0)
            copied.tabSeparated += QLatin1Char('\t');
        copied.tabSeparated += TabSeparatedCell(text);
        const QString attributes = htmlCell == QLatin1String("td") ? HtmlCellAttributes(text) : QString();
        copied.html += QLatin1Char('<') + htmlCell + attributes + QLatin1Char('>') + text.toHtmlEscaped() +
                       QLatin1String("</") + htmlCell + QLatin1Char('>');
    }
    copied.tabSeparated += QLatin1String("\r\n");
    copied.html += QLatin1String("</tr>\n");
}

} // namespace

CopiedRows CopyRows(const ResultTable &table, const ColumnWidths &widths, const QList<int> &rows)
{
    const QList<int> shown = ShownColumns(widths);
    CopiedRows copied;
    copied.html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>\n<table border=\"1\">\n");
    AppendLine(copied, shown, QLatin1String("th"),
               [&table](int column) { return table.columnHeading(column); });
    for (int row : rows)
        AppendLine(copied, shown, QLatin1String("td"),
                   [&table, row](int column) { return table.cell(row, column); });
    copied.html += QLatin1String("</table>\n</body></html>\n");
    return copied;
}

} // namespace pixtally
