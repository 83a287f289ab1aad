#include "output/xlsx_export.h"

#include "common/numbers.h"
#include "common/sibling_file.h"
#include "common/text_file.h"
#include "output/quote_texts.h"
#include "output/sheet_xml.h"
#include "output/workbook_parts.h"
#include "output/zip_package.h"
#include "results/result_columns.h"

#include <QDateTime>
#include <QFile>
#include <QList>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

namespace pixtally {

namespace {

// A1:N1 is bold even when fewer columns are shown.
constexpr int kBoldHeadingColumns = 14;
// Excel keeps 15 significant digits, at most 30 decimals in a format and at
// most 32,767 characters in a cell, and no column is wider than 255.
constexpr int kMaxSignificantDigits = 15;
constexpr int kMaxDecimals = 30;
constexpr qsizetype kMaxCellLength = 32767;
constexpr int kMaxColumnWidth = 255;
// The powers of ten a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// Deflating is most of the work of a long list's workbook. Of a list of
// 100,000 rows, level 1 wrote 7.0 MB, level 2 6.3 MB in the same time within
// the noise, level 3 5.8 MB in about a tenth more; level 6 (zlib's default)
// 5.3 MB.
constexpr int kDeflateLevel = 2;

bool IsWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
           (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

// A string as a cell holds it: cut to the cell's length, never between the
// halves of a surrogate pair.
QStringView CellString(const QString &text)
{
    if (text.size() <= kMaxCellLength)
        return text;
    const qsizetype cut = text.at(kMaxCellLength - 1).isHighSurrogate() ? kMaxCellLength - 1 : kMaxCellLength;
    return QStringView(text).left(cut);
}

// Hands the sheet's cells to `visitor` in sheet order, rows and columns
// counted from 1: the headings (bold blanks up to N), the list rows, the
// totals. Stops early once the visitor has failed.
template <typename Visitor>
void VisitCells(const SheetRows &rows, const QList<int> &shown, const Totals &totals, Visitor &visitor)
{
    constexpr qsizetype kHeadingRow = 1;
    const int shownCount = static_cast<int>(shown.size());
    for (int k = 0; k < shownCount; ++k)
        visitor.heading(k + 1, rows.headings[shown[k]]);
    for (int k = shownCount; k < kBoldHeadingColumns; ++k)
        visitor.blankHeading(k + 1);

    for (qsizetype row = 0; row < rows.count && !visitor.failed(); ++row) {
        for (int k = 0; k < shownCount; ++k)
            visitor.cell(kHeadingRow + 1 + row, k + 1, rows.cell(row, shown[k]));
    }

    // The totals row is put together first: a total whose column is the
    // first shown one takes the place of 合计 ("Total").
    QList<QString> totalsRow(std::max<qsizetype>(shownCount, 1));
    totalsRow[0] = TotalsLabel();
    for (int k = 0; k < shownCount; ++k) {
        if (std::optional<QString> total = TotalUnderColumn(totals, shown[k]))
            totalsRow[k] = std::move(*total);
    }
    for (int k = 0; k < totalsRow.size(); ++k)
        visitor.cell(kHeadingRow + 1 + rows.count, k + 1, totalsRow[k]);
}

// The first pass: how wide each column's widest text is.
class ColumnFitter
{
public:
    explicit ColumnFitter(qsizetype columns) : widths_(static_cast<size_t>(columns), 0) {}

    void heading(int column, const QString &text) { fit(column, CellString(text)); }
    void blankHeading(int) {}
    void cell(qsizetype, int column, const QString &text) { fit(column, CellString(text)); }
    bool failed() const { return false; }

    // Widths in characters: one more than the widest text, at most 255.
    std::vector<double> columnWidths() const
    {
        std::vector<double> widths;
        for (const int width : widths_)
            widths.push_back(std::min(kMaxColumnWidth, width + 1));
        return widths;
    }

private:
    void fit(int column, QStringView text)
    {
        int &width = widths_[static_cast<size_t>(column - 1)];
        width = std::max(width, DisplayWidth(text));
    }

    std::vector<int> widths_;
};

// The second pass: each cell into the sheet, plain decimals as numbers
// shown with their own decimals, other texts as strings.
class CellWriter
{
public:
    CellWriter(SheetXml &sheet, const ZipPackage &package) : sheet_(sheet), package_(package) {}

    void heading(int column, const QString &text)
    {
        if (text.isEmpty())
            blankHeading(column);
        else
            sheet_.stringCell(1, column, CellString(text), kHeadingStyle);
    }

    void blankHeading(int column) { sheet_.blankCell(1, column, kHeadingStyle); }

    void cell(qsizetype row, int column, const QString &text)
    {
        if (text.isEmpty())
            return;
        // The text itself is the number's value: it reads back as exactly
        // the double ReadSheetNumber() gives.
        if (const std::optional<SheetNumber> number = ReadSheetNumber(text))
            sheet_.numberCell(row, column, text, numberStyle(number->decimals));
        else
            sheet_.stringCell(row, column, CellString(text), kDefaultStyle);
    }

    bool failed() const { return package_.error().has_value(); }

    // The decimals of each number format, in the order of their styles.
    const std::vector<int> &formats() const { return formats_; }

private:
    int numberStyle(int decimals)
    {
        int &style = styles_[static_cast<size_t>(decimals)];
        if (style == 0) {
            style = kFirstNumberStyle + static_cast<int>(formats_.size());
            formats_.push_back(decimals);
        }
        return style;
    }

    SheetXml &sheet_;
    const ZipPackage &package_;
    std::array<int, kMaxDecimals + 1> styles_{}; // by decimals; 0 while unused
    std::vector<int> formats_;
};

// Writes the whole workbook into `file`; the reason when that failed.
std::optional<QString> WriteWorkbook(QFile &file, const SheetRows &rows, const ColumnWidths &widths,
                                     const Totals &totals)
{
    const QList<int> shown = ShownColumns(widths);
    // The widths head the sheet, so a first pass finds them.
    ColumnFitter fitter(std::max<qsizetype>(shown.size(), 1));
    VisitCells(rows, shown, totals, fitter);

    ZipPackage package(file, kDeflateLevel);
    AddPackageParts(package, QDateTime::currentDateTimeUtc());
    package.beginEntry(kSheetPart);
    SheetXml sheet(
        [&package](std::string_view xml) { package.write(QByteArrayView(xml.data(), xml.size())); });
    sheet.begin(std::max(kBoldHeadingColumns, static_cast<int>(shown.size())), rows.count + 2,
                fitter.columnWidths());
    CellWriter writer(sheet, package);
    VisitCells(rows, shown, totals, writer);
    sheet.end();
    AddStylesPart(package, writer.formats());
    package.finish();
    return package.error();
}

} // namespace

std::optional<SheetNumber> ReadSheetNumber(const QString &text)
{
    const qsizetype size = text.size();
    qsizetype i = 0;
    const bool negative = size > 0 && text.at(0) == QLatin1Char('-');
    if (negative)
        ++i;
    auto isDigit = [&](qsizetype at) {
        return at < size && text.at(at) >= QLatin1Char('0') && text.at(at) <= QLatin1Char('9');
    };
    // Every digit, the point left out: at most 15 significant digits fit
    // an integer a double holds exactly.
    std::int64_t digits = 0;
    int significant = 0;
    auto takeDigit = [&](qsizetype at) {
        const int digit = text.at(at).unicode() - '0';
        if (significant > 0 || digit != 0)
            ++significant;
        if (significant <= kMaxSignificantDigits)
            digits = digits * 10 + digit;
    };
    const qsizetype integerStart = i;
    while (isDigit(i))
        takeDigit(i++);
    const qsizetype integerLength = i - integerStart;
    if (integerLength == 0)
        return std::nullopt;
    int decimals = 0;
    if (i < size && text.at(i) == QLatin1Char('.')) {
        ++i;
        const qsizetype fractionStart = i;
        while (isDigit(i))
            takeDigit(i++);
        decimals = static_cast<int>(i - fractionStart);
        if (decimals == 0)
            return std::nullopt;
    }
    if (i != size || significant > kMaxSignificantDigits || decimals > kMaxDecimals)
        return std::nullopt;
    // Printing never puts a zero before the first digit of the whole part.
    if (integerLength > 1 && text.at(integerStart) == QLatin1Char('0'))
        return std::nullopt;
    // A sheet has no negative zero: "-0.00" would show as "0.00".
    if (negative && digits == 0)
        return std::nullopt;
    if (decimals < static_cast<int>(std::size(kExactPowersOfTen))) {
        // The digits and the power of ten are exact doubles, so one division
        // rounds to the double nearest the text, as reading it would. That
        // double lies within a quarter of the last decimal of the text (15
        // significant digits are fewer than a double's 15.95), so printing
        // it with the text's decimals gives the text back.
        const double magnitude = static_cast<double>(digits) / kExactPowersOfTen[decimals];
        return SheetNumber{negative ? -magnitude : magnitude, decimals};
    }
    // Past 10^22 powers of ten are not exact: read and print.
    const double value = ParseNumber(text);
    if (FormatFixed(value, decimals) != text)
        return std::nullopt;
    return SheetNumber{value, decimals};
}

int DisplayWidth(QStringView text)
{
    int width = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        width += IsWide(c) ? 2 : 1;
    }
    return width;
}

QString TooManyRowsMessage(qsizetype rows)
{
    return QuoteTexts::tr("清单共有 %1 行，超过 Excel 工作表所能容纳的 %2 行，无法导出。")
        .arg(rows)
        .arg(kMaxXlsxListRows);
}

std::optional<FileError> WriteXlsxExport(const QString &path, const SheetRows &rows,
                                         const ColumnWidths &widths, const Totals &totals)
{
    if (rows.count > kMaxXlsxListRows)
        return FileError{path, TooManyRowsMessage(rows.count)};

    SiblingFile file(path);
    if (std::optional<FileError> cannotOpen = file.openError())
        return cannotOpen;
    std::optional<QString> reason;
    {
        QFile out(file.path());
        // The package keeps its own buffer.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            reason = out.errorString();
        else
            reason = WriteWorkbook(out, rows, widths, totals);
    }
    if (reason)
        return FileError{path, *reason};
    return file.commit();
}

std::optional<FileError> WriteXlsxExport(const QString &path, const Quote &quote)
{
    const std::vector<ResultRow> &list = quote.rows();
    SheetRows rows;
    rows.count = static_cast<qsizetype>(list.size());
    rows.cell = [&list](qsizetype row, int column) { return list[static_cast<size_t>(row)][column]; };
    rows.headings = quote.headings;
    return WriteXlsxExport(path, rows, quote.widths(), quote.totals());
}

} // namespace pixtally
