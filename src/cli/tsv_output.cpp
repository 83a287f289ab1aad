#include "cli/tsv_output.h"

#include "results/result_table.h"

#include <cstdio>

namespace pixtally::cli {

namespace {

QString TsvCell(QString text)
{
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

void PrintTsvLine(const QStringList &cells, std::FILE *out)
{
    QStringList clean;
    clean.reserve(cells.size());
    for (const QString &cell : cells)
        clean << TsvCell(cell);
    const QByteArray line = clean.join(QLatin1Char('\t')).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), out);
}

} // namespace

void PrintTsvTable(const ResultTable &table, std::FILE *out)
{
    QStringList headings;
    for (int column = 0; column < kColumnCount; ++column)
        headings << table.columnHeading(column);
    PrintTsvLine(headings, out);
    for (int row = 0; row < table.rowCount(); ++row) {
        const ResultRow &cells = table.row(row);
        PrintTsvLine(QStringList(cells.begin(), cells.end()), out);
    }
    const Totals &totals = table.totals();
    PrintTsvLine({QStringLiteral("合计"), totals.files, totals.area, totals.amount}, out);
}

} // namespace pixtally::cli
