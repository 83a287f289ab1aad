#include "output/text_export.h"

#include "common/gb18030_save_file.h"
#include "common/text_file.h"
#include "results/result_columns.h"

#include <QList>

namespace pixtally {

namespace {

// The text, handed to `out` (anything with a write(QStringView)) as it is
// made.
template <typename Out>
void WriteExportText(Out &out, const ResultTable &table, const ColumnWidths &widths,
                     const QString &customerText, const Totals &totals)
{
    const QStringView lineEnd = u"\r\n";
    const QStringView headingGap = u"    ";
    const QStringView cellGap = u"   ";

    const QList<int> shown = ShownColumns(widths);

    out.write(u"客户名称：");
    out.write(customerText);
    out.write(u"\r\n\r\n扫描结果：\r\n\r\n共扫描");
    out.write(totals.files);
    out.write(u"个文件，总面积");
    out.write(totals.area);
    out.write(u"平方米，总金额");
    out.write(totals.amount);
    out.write(u"元\r\n\r\n");
    for (int column : shown) {
        out.write(table.columnHeading(column));
        out.write(headingGap);
    }
    out.write(lineEnd);
    out.write(lineEnd);
    const int rows = table.rowCount();
    for (int row = 0; row < rows; ++row) {
        for (int column : shown) {
            out.write(table.cell(row, column));
            out.write(cellGap);
        }
        out.write(lineEnd);
    }
}

struct TextCollector
{
    QString text;
    void write(QStringView piece) { text += piece; }
};

} // namespace

QByteArray BuildTextExport(const ResultTable &table, const ColumnWidths &widths, const QString &customerText,
                           const Totals &totals)
{
    TextCollector collector;
    WriteExportText(collector, table, widths, customerText, totals);
    return EncodeGb18030(collector.text);
}

std::optional<QString> WriteTextExport(const QString &path, const ResultTable &table,
                                       const ColumnWidths &widths, const QString &customerText,
                                       const Totals &totals)
{
    Gb18030SaveFile file(path);
    WriteExportText(file, table, widths, customerText, totals);
    return file.commit();
}

} // namespace pixtally
