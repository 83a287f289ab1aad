#pragma once

#include <QStringView>

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

// The XML of one worksheet, put together row after row into a byte buffer
// that is handed on in large pieces: a sheet of a million rows is never
// held whole. Cells must come in sheet order, rows from the top and cells
// from the left. Strings are written inline in the cells; a number is
// written as the plain decimal text it was read from, so what the sheet
// holds never depends on how this machine prints numbers.

namespace pixtally {

class SheetXml
{
public:
    // `sink` receives the XML in order, in pieces.
    explicit SheetXml(std::function<void(std::string_view)> sink);
    ~SheetXml();
    SheetXml(const SheetXml &) = delete;
    SheetXml &operator=(const SheetXml &) = delete;

    // The start of the sheet: the used range (1-based last column and
    // row), then the column widths in characters, from column A.
    void begin(int lastColumn, qsizetype lastRow, const std::vector<double> &widths);

    // Cells; `row` and `column` count from 1, `style` indexes the cell
    // formats of the styles part (0 the default).
    void stringCell(qsizetype row, int column, QStringView text, int style);
    void numberCell(qsizetype row, int column, QStringView decimal, int style);
    void blankCell(qsizetype row, int column, int style);

    // Ends the sheet and hands on the rest.
    void end();

private:
    void startCell(qsizetype row, int column, int style);
    void appendText(QStringView text);
    void append(std::string_view bytes);
    char *room(std::size_t bytes);
    void handOn();

    std::function<void(std::string_view)> sink_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
    qsizetype openRow_ = 0; // the row whose <row> is open; 0 before the first
};

} // namespace pixtally
