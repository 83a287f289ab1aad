/*
 * Builds the two clipboard forms of chosen result rows in one pass: tab-separated text with CRLF
 * line ends, and an HTML table. Both begin with a heading row of the shown columns. One row
 * follows for each index in rows, in the order given. HTML data cells get their opening tags from
 * a DataCellTags cache that lives for one call.
 */
#include "output/copied_rows.h"

#include "output/xlsx_export.h"
#include "results/result_columns.h"

#include <algorithm>

namespace pixtally {

namespace {

void AppendTabSeparatedCell(QString &out, const QString &text)
{
    // Quoted when the cell starts with a quote or holds a tab or line break, and inner quotes are
    // then doubled. Quotes inside a cell that needs no quoting are left as they are.
    const bool quoted =
        text.startsWith(QLatin1Char('"')) || std::any_of(text.cbegin(), text.cend(), [](QChar c) {
            return c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
        });
    if (!quoted) {
        out += text;
        return;
    }
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    out += QLatin1Char('"');
    out += doubled;
    out += QLatin1Char('"');
}

// A number with decimals keeps them in the sheet it is pasted into
// ("21.00", not 21): LibreOffice reads `sdnum`, Excel `mso-number-format`.
// One opening tag for each count of decimals, made once.
class DataCellTags
{
public:
    // The reference points into tags_ and holds only until the next call, since a resize may move
    // the list; CopyRows uses it at once. Text like 21.00, with two decimals, gets a tag with
    // format 0.00, and text that is no sheet number gets a plain td.
    const QString &tagFor(const QString &text)
    {
        const std::optional<SheetNumber> number = ReadSheetNumber(text);
        const int decimals = number ? number->decimals : 0;
        if (decimals >= tags_.size())
            tags_.resize(decimals + 1);
        QString &tag = tags_[decimals];
        if (tag.isEmpty()) {
            if (decimals == 0) {
                tag = QStringLiteral("<td>");
            } else {
                const QString format = QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
                tag = QStringLiteral("<td sdnum=\"1033;0;%1\" style=\"mso-number-format:'%1'\">").arg(format);
            }
        }
        return tag;
    }

private:
    QList<QString> tags_;
};

void AppendHtmlCell(QString &out, const QString &openTag, const QString &text, QLatin1String closeTag)
{
    out += openTag;
    // Most cells need no escaping; those are appended as they are.
    const bool plain = std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('&') ||
               c == QLatin1Char('"');
    });
    out += plain ? text : text.toHtmlEscaped();
    out += closeTag;
}

} // namespace

CopiedRows CopyRows(const ResultTable &table, const ColumnWidths &widths, const QList<int> &rows)
{
    const QList<int> shown = ShownColumns(widths);
    CopiedRows copied;
    QString &text = copied.tabSeparated;
    QString &html = copied.html;
    html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>\n<table border=\"1\">\n<tr>");
    const QString headingTag = QStringLiteral("<th>");
    // Headings use plain th tags; number formats apply only to data cells.
    for (int k = 0; k < shown.size(); ++k) {
        const QString heading = table.columnHeading(shown[k]);
        if (k > 0)
            text += QLatin1Char('\t');
        AppendTabSeparatedCell(text, heading);
        AppendHtmlCell(html, headingTag, heading, QLatin1String("</th>"));
    }
    text += QLatin1String("\r\n");
    html += QLatin1String("</tr>\n");

    DataCellTags tags;
    // Room for rows of the usual length up front: 100,000 rows make tens of
    // megabytes, grown piece by piece otherwise.
    text.reserve(text.size() + rows.size() * shown.size() * 12);
    html.reserve(html.size() + rows.size() * shown.size() * 24);
    for (int row : rows) {
        html += QLatin1String("<tr>");
        for (int k = 0; k < shown.size(); ++k) {
            const QString &cell = table.cell(row, shown[k]);
            if (k > 0)
                text += QLatin1Char('\t');
            AppendTabSeparatedCell(text, cell);
            AppendHtmlCell(html, tags.tagFor(cell), cell, QLatin1String("</td>"));
        }
        text += QLatin1String("\r\n");
        html += QLatin1String("</tr>\n");
    }
    // The HTML is closed only after the last row, so an empty rows list still yields a valid table
    // holding just the heading row.
    html += QLatin1String("</table>\n</body></html>\n");
    return copied;
}

} // namespace pixtally
