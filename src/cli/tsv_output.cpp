#include "cli/tsv_output.h"

#include "output/quote.h"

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

void PrintTsvTable(const Quote &quote, std::FILE *out)
{
    PrintTsvLine(QStringList(quote.headings.begin(), quote.headings.end()), out);
    for (const ResultRow &cells : quote.rows())
        PrintTsvLine(QStringList(cells.begin(), cells.end()), out);
    const Totals &totals = quote.totals();
    PrintTsvLine({QStringLiteral("合计"), totals.files, totals.area, totals.amount}, out);
}

} // namespace pixtally::cli
