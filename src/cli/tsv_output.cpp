#include "cli/tsv_output.h"

#include "output/quote.h"
#include "output/quote_texts.h"

#include <cstdio>

namespace pixtally::cli {

namespace {

// A tab or a line break inside a cell would split the table: it becomes a blank.
constexpr bool BreaksTable(char16_t c)
{
    return c == u'\t' || c == u'\r' || c == u'\n';
}

QString TsvCell(QString text)
{
    for (QChar &c : text) {
        if (BreaksTable(c.unicode()))
            c = QLatin1Char(' ');
    }
    return text;
}

} // namespace

TsvTableWriter::TsvTableWriter(std::FILE *out) : out_(out)
{
    bytes_.reserve(kPiece + kPiece / 4);
}

TsvTableWriter::~TsvTableWriter()
{
    flush();
}

void TsvTableWriter::writeHeadings(const ColumnHeadings &headings)
{
    writeLine(headings);
}

void TsvTableWriter::writeRow(const ResultRow &row)
{
    writeLine(row);
}

void TsvTableWriter::writeTotals(const Totals &totals)
{
    writeLine(std::array<QString, 4>{TotalsLabel(), totals.files, totals.area, totals.amount});
}

template <typename Cells> void TsvTableWriter::writeLine(const Cells &cells)
{
    bool first = true;
    for (const QString &cell : cells) {
        if (!first)
            bytes_ += '\t';
        first = false;
        appendCell(cell);
    }
    bytes_ += '\n';
    if (bytes_.size() >= kPiece)
        flush();
}

// A cell's UTF-8 is its own: a tab never stands inside a surrogate pair, so
// the cells of a line encode as the whole line would.
void TsvTableWriter::appendCell(const QString &cell)
{
    const qsizetype size = cell.size();
    const char16_t *text = reinterpret_cast<const char16_t *>(cell.constData());
    qsizetype ascii = 0;
    while (ascii < size && text[ascii] < 0x80)
        ++ascii;
    if (ascii < size) {
        bytes_ += TsvCell(cell).toUtf8();
        return;
    }
    const qsizetype start = bytes_.size();
    bytes_.resize(start + size);
    char *out = bytes_.data() + start;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i];
        out[i] = BreaksTable(c) ? ' ' : char(c);
    }
}

void TsvTableWriter::flush()
{
    std::fwrite(bytes_.constData(), 1, size_t(bytes_.size()), out_);
    bytes_.resize(0);
}

void PrintTsvTable(const Quote &quote, std::FILE *out)
{
    TsvTableWriter writer(out);
    writer.writeHeadings(quote.headings);
    for (const ResultRow &row : quote.rows())
        writer.writeRow(row);
    writer.writeTotals(quote.totals());
}

} // namespace pixtally::cli
