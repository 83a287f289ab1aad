#include "output/xlsx_export.h"

#include "common/numbers.h"
#include "common/sibling_file.h"
#include "common/text_file.h"
#include "results/result_columns.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>

#include <xlsxwriter.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <iterator>
#include <locale.h>

namespace pixtally {

namespace {

// Sheet rows and columns count from 0 here, as libxlsxwriter counts them.
constexpr int kHeadingRow = 0;
// A1:N1 is bold even when fewer columns are shown.
constexpr int kBoldHeadingColumns = 14;
// Excel keeps 15 significant digits, at most 30 decimals in a format and at
// most 32,767 characters in a cell, and no column is wider than 255.
constexpr int kMaxSignificantDigits = 15;
constexpr int kMaxDecimals = 30;
constexpr qsizetype kMaxCellLength = 32767;
constexpr double kMaxColumnWidth = 255;
// The powers of ten a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool IsWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
           (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

// libxlsxwriter prints numbers and widths with the C library, which follows
// the thread's locale; a German desktop would write "0,5" into the sheet.
class ScopedCLocale
{
public:
    ScopedCLocale()
        : c_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))), previous_(uselocale(c_))
    {
    }
    ~ScopedCLocale()
    {
        uselocale(previous_);
        if (c_)
            freelocale(c_);
    }
    ScopedCLocale(const ScopedCLocale &) = delete;
    ScopedCLocale &operator=(const ScopedCLocale &) = delete;

private:
    locale_t c_;
    locale_t previous_;
};

const QRegularExpression &EscapeLookalike()
{
    static const QRegularExpression lookalike(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    return lookalike;
}

// One worksheet being written row after row in libxlsxwriter's constant
// memory mode: a row is flushed to disk as soon as the next one starts, so
// rows and the cells within them are written in order. Remembers the first
// failure and writes nothing after it.
class SheetWriter
{
public:
    SheetWriter(lxw_workbook *workbook, lxw_worksheet *sheet) : workbook_(workbook), sheet_(sheet)
    {
        bold_ = workbook_add_format(workbook_);
        format_set_bold(bold_);
    }

    void writeHeading(int column, const QString &text) { writeString(kHeadingRow, column, text, bold_); }

    void writeBoldBlank(int column)
    {
        if (error_ == LXW_NO_ERROR)
            error_ = worksheet_write_blank(sheet_, kHeadingRow, static_cast<lxw_col_t>(column), bold_);
    }

    void writeCell(qsizetype row, int column, const QString &text)
    {
        if (text.isEmpty())
            return;
        if (const std::optional<SheetNumber> number = ReadSheetNumber(text)) {
            fitWidth(column, text);
            if (error_ == LXW_NO_ERROR)
                error_ = worksheet_write_number(sheet_, static_cast<lxw_row_t>(row),
                                                static_cast<lxw_col_t>(column), number->value,
                                                numberFormat(number->decimals));
            return;
        }
        writeString(row, column, text, nullptr);
    }

    // Column widths go into the sheet's header, which libxlsxwriter puts
    // together when the workbook closes, so they can follow the rows.
    void fitColumns()
    {
        for (int column = 0; column < static_cast<int>(widths_.size()) && error_ == LXW_NO_ERROR; ++column) {
            const double width = std::min(kMaxColumnWidth, widths_[column] + 1.0);
            error_ = worksheet_set_column(sheet_, static_cast<lxw_col_t>(column),
                                          static_cast<lxw_col_t>(column), width, nullptr);
        }
    }

    lxw_error error() const { return error_; }

private:
    void writeString(qsizetype row, int column, QString text, lxw_format *format)
    {
        if (text.size() > kMaxCellLength) {
            qsizetype cut = kMaxCellLength;
            if (text.at(cut - 1).isHighSurrogate())
                --cut;
            text.truncate(cut);
        }
        fitWidth(column, text);
        // A spreadsheet reads "_x0041_" in a string as the character it
        // names (libxlsxwriter writes control characters that way); text
        // that merely looks like it has its underscore escaped the same way.
        if (text.contains(QLatin1String("_x")))
            text.replace(EscapeLookalike(), QStringLiteral("_x005F_\\1"));
        if (error_ == LXW_NO_ERROR)
            error_ =
                worksheet_write_string(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                       text.toUtf8().constData(), format);
    }

    lxw_format *numberFormat(int decimals)
    {
        lxw_format *&format = numberFormats_[decimals];
        if (!format) {
            format = workbook_add_format(workbook_);
            const QByteArray code = decimals == 0 ? QByteArray("0") : "0." + QByteArray(decimals, '0');
            format_set_num_format(format, code.constData());
        }
        return format;
    }

    void fitWidth(int column, const QString &text)
    {
        if (column >= static_cast<int>(widths_.size()))
            widths_.resize(column + 1, 0);
        widths_[column] = std::max(widths_[column], DisplayWidth(text));
    }

    lxw_workbook *workbook_;
    lxw_worksheet *sheet_;
    lxw_format *bold_ = nullptr;
    std::array<lxw_format *, kMaxDecimals + 1> numberFormats_{};
    std::vector<int> widths_;
    lxw_error error_ = LXW_NO_ERROR;
};

// Writes the whole workbook to `file`; returns libxlsxwriter's error.
lxw_error WriteWorkbook(const QString &file, const QString &scratchFolder, const SheetRows &rows,
                        const ColumnWidths &widths, const Totals &totals)
{
    QByteArray scratch = QFile::encodeName(scratchFolder);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = scratch.data();
    lxw_workbook *workbook = workbook_new_opt(QFile::encodeName(file).constData(), &options);
    if (!workbook)
        return LXW_ERROR_MEMORY_MALLOC_FAILED;
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    if (!sheet) {
        workbook_close(workbook);
        return LXW_ERROR_MEMORY_MALLOC_FAILED;
    }
    SheetWriter writer(workbook, sheet);

    const QList<int> shown = ShownColumns(widths);

    for (int k = 0; k < shown.size(); ++k)
        writer.writeHeading(k, rows.headings[shown[k]]);
    for (int k = static_cast<int>(shown.size()); k < kBoldHeadingColumns; ++k)
        writer.writeBoldBlank(k);

    for (qsizetype row = 0; row < rows.count && writer.error() == LXW_NO_ERROR; ++row) {
        for (int k = 0; k < shown.size(); ++k)
            writer.writeCell(row + 1, k, rows.cell(row, shown[k]));
    }

    // The totals row is put together first: a total whose column is the
    // first shown one takes the place of 合计.
    QList<QString> totalsRow(std::max<qsizetype>(shown.size(), 1));
    totalsRow[0] = QStringLiteral("合计");
    for (int k = 0; k < shown.size(); ++k) {
        if (std::optional<QString> total = TotalUnderColumn(totals, shown[k]))
            totalsRow[k] = std::move(*total);
    }
    for (int k = 0; k < totalsRow.size(); ++k)
        writer.writeCell(rows.count + 1, k, totalsRow[k]);

    writer.fitColumns();
    const lxw_error closed = workbook_close(workbook);
    return writer.error() != LXW_NO_ERROR ? writer.error() : closed;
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

int DisplayWidth(const QString &text)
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
    return QStringLiteral("清单共有 %1 行，超过 Excel 工作表所能容纳的 %2 行，无法导出。")
        .arg(rows)
        .arg(kMaxXlsxListRows);
}

std::optional<QString> WriteXlsxExport(const QString &path, const SheetRows &rows, const ColumnWidths &widths,
                                       const Totals &totals)
{
    if (rows.count > kMaxXlsxListRows)
        return TooManyRowsMessage(rows.count);

    SiblingFile file(path);
    if (std::optional<QString> cannotOpen = file.openError())
        return cannotOpen;
    lxw_error error;
    {
        ScopedCLocale c;
        error = WriteWorkbook(file.path(), QFileInfo(file.path()).absolutePath(), rows, widths, totals);
    }
    if (error != LXW_NO_ERROR)
        return CannotWriteMessage(path, QString::fromUtf8(lxw_strerror(error)));
    return file.commit();
}

std::optional<QString> WriteXlsxExport(const QString &path, const Quote &quote)
{
    const std::vector<ResultRow> &list = quote.rows();
    SheetRows rows;
    rows.count = static_cast<qsizetype>(list.size());
    rows.cell = [&list](qsizetype row, int column) { return list[static_cast<size_t>(row)][column]; };
    rows.headings = quote.headings;
    return WriteXlsxExport(path, rows, quote.widths(), quote.totals());
}

} // namespace pixtally
