#pragma once

#include "output/quote.h"

#include <QString>
#include <QStringView>

#include <array>
#include <functional>
#include <optional>

// The Excel copy of the result list: one sheet holding the shown columns
// packed to the left —
//
//   row 1        the headings, bold (A1:N1 bold whatever the count)
//   rows 2…n+1   the list rows
//   row n+2      "合计" in column A, then the file count, total area and
//                total amount under the sheet columns of 数量, 面积 and 金额
//                when those are shown (a total in column A replaces 合计)
//
// Texts that are plain decimal numbers become numbers shown with the same
// decimals, so the sheet can sum them; every other text stays a string.
// Columns are as wide as their widest text.

namespace pixtally {

// A sheet holds 1,048,576 rows: the heading, the list rows, the totals.
inline constexpr int kMaxXlsxListRows = 1048576 - 2;

// A cell text read as a sheet number.
struct SheetNumber
{
    double value = 0;
    int decimals = 0; // shown with this many decimals ("0", "0.00", …)
};

// The number a cell text stands for, when the text is a plain decimal
// (optional "-", digits, optionally "." and digits) of at most 15
// significant digits that printing the number with its own decimals gives
// back exactly. "21.00" → 21 with 2 decimals; "0815", "+5", " 3", "1e5",
// "-0", "" → nothing.
std::optional<SheetNumber> ReadSheetNumber(const QString &text);

// Width of a text in sheet columns: East Asian wide and full-width
// characters count two, others one.
int DisplayWidth(QStringView text);

// The message for a list too long for one sheet.
QString TooManyRowsMessage(qsizetype rows);

// Writes the workbook to `path`: into a new file beside it, renamed over
// `path` only when complete, so a failure leaves any old file as it was.
// Returns the message for the operator (naming the path) on failure, also
// for a list of more than kMaxXlsxListRows rows, before anything is written.
[[nodiscard]] std::optional<FileError> WriteXlsxExport(const QString &path, const Quote &quote);

// The same over rows held elsewhere: `cell(row, column)` is read twice per
// shown cell, row after row, once to fit the columns and once to write.
struct SheetRows
{
    qsizetype count = 0;
    std::function<QString(qsizetype row, int column)> cell;
    ColumnHeadings headings;
};
[[nodiscard]] std::optional<FileError> WriteXlsxExport(const QString &path, const SheetRows &rows,
                                                       const ColumnWidths &widths, const Totals &totals);

} // namespace pixtally
