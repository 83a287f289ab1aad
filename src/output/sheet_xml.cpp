#include "output/sheet_xml.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace pixtally {

namespace {

// The buffer is handed on once it holds this much, between cells.
constexpr std::size_t kHandOnSize = 64 * 1024;
// The most bytes one UTF-16 unit of a string becomes: a control character
// written as "_x0001_".
constexpr std::size_t kMaxBytesPerUnit = 7;

constexpr std::string_view kSheetStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
constexpr std::string_view kSheetEnd = "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" "
                                       "bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/></worksheet>";

// Column widths are stored in characters of the default font's digit,
// 7 pixels wide, and cover the column's pixels including 5 pixels of
// margin, in 256ths of a character: a width of 6 is stored as 6.7109375.
double StoredWidth(double characters)
{
    constexpr double kDigitPixels = 7;
    constexpr double kMarginPixels = 5;
    const double pixels = std::floor(characters * kDigitPixels + 0.5) + kMarginPixels;
    return std::floor(pixels / kDigitPixels * 256.0) / 256.0;
}

char *PutNumber(char *to, qsizetype value)
{
    return std::to_chars(to, to + 20, value).ptr;
}

char *PutNumber(char *to, double value)
{
    return std::to_chars(to, to + 32, value).ptr;
}

// "A", "B", … "Z", "AA", …, from 1.
char *PutColumn(char *to, int column)
{
    char letters[4];
    int count = 0;
    for (int n = column; n > 0; n = (n - 1) / 26)
        letters[count++] = static_cast<char>('A' + (n - 1) % 26);
    while (count > 0)
        *to++ = letters[--count];
    return to;
}

char *PutLiteral(char *to, std::string_view text)
{
    std::memcpy(to, text.data(), text.size());
    return to + text.size();
}

bool IsHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// "_x" four hex digits "_": a spreadsheet reads it as the character it
// names.
bool IsEscapeAt(QStringView text, qsizetype i)
{
    if (i + 7 > text.size() || text[i + 1] != u'x' || text[i + 6] != u'_')
        return false;
    for (qsizetype k = i + 2; k < i + 6; ++k) {
        if (!IsHexDigit(text[k].unicode()))
            return false;
    }
    return true;
}

char *PutEscape(char *to, char16_t c)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    to = PutLiteral(to, "_x");
    for (int shift = 12; shift >= 0; shift -= 4)
        *to++ = kHex[(c >> shift) & 0xF];
    *to++ = '_';
    return to;
}

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

} // namespace

SheetXml::SheetXml(std::function<void(std::string_view)> sink) : sink_(std::move(sink)) {}

SheetXml::~SheetXml() = default;

void SheetXml::begin(int lastColumn, qsizetype lastRow, const std::vector<double> &widths)
{
    append(kSheetStart);
    char *to = room(64);
    to = PutLiteral(to, "<dimension ref=\"A1:");
    to = PutColumn(to, lastColumn);
    to = PutNumber(to, lastRow);
    to = PutLiteral(to, "\"/>");
    used_ = static_cast<std::size_t>(to - buffer_.get());
    append("<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
           "<sheetFormatPr defaultRowHeight=\"15\"/>");
    if (!widths.empty()) {
        append("<cols>");
        for (std::size_t k = 0; k < widths.size(); ++k) {
            to = room(128);
            const qsizetype column = static_cast<qsizetype>(k) + 1;
            to = PutLiteral(to, "<col min=\"");
            to = PutNumber(to, column);
            to = PutLiteral(to, "\" max=\"");
            to = PutNumber(to, column);
            to = PutLiteral(to, "\" width=\"");
            to = PutNumber(to, StoredWidth(widths[k]));
            to = PutLiteral(to, "\" customWidth=\"1\"/>");
            used_ = static_cast<std::size_t>(to - buffer_.get());
        }
        append("</cols>");
    }
    append("<sheetData>");
}

void SheetXml::stringCell(qsizetype row, int column, QStringView text, int style)
{
    // A NUL ends the text: workbooks have always held a text up to its
    // first NUL, and the same list gives the same sheet.
    text = text.left(text.indexOf(u'\0'));
    startCell(row, column, style);
    // Blanks at either end are kept only when the text says so.
    const bool preserve =
        !text.isEmpty() && (IsBlank(text.front().unicode()) || IsBlank(text.back().unicode()));
    append(preserve ? std::string_view(" t=\"inlineStr\"><is><t xml:space=\"preserve\">")
                    : std::string_view(" t=\"inlineStr\"><is><t>"));
    appendText(text);
    append("</t></is></c>");
}

void SheetXml::numberCell(qsizetype row, int column, QStringView decimal, int style)
{
    startCell(row, column, style);
    char *to = room(static_cast<std::size_t>(decimal.size()) + 16);
    to = PutLiteral(to, "><v>");
    for (const QChar c : decimal)
        *to++ = static_cast<char>(c.unicode());
    to = PutLiteral(to, "</v></c>");
    used_ = static_cast<std::size_t>(to - buffer_.get());
}

void SheetXml::blankCell(qsizetype row, int column, int style)
{
    startCell(row, column, style);
    append("/>");
}

void SheetXml::end()
{
    if (openRow_ > 0)
        append("</row>");
    append(kSheetEnd);
    handOn();
}

void SheetXml::startCell(qsizetype row, int column, int style)
{
    if (row != openRow_) {
        if (openRow_ > 0)
            append("</row>");
        if (used_ >= kHandOnSize)
            handOn();
        char *to = room(32);
        to = PutLiteral(to, "<row r=\"");
        to = PutNumber(to, row);
        to = PutLiteral(to, "\">");
        used_ = static_cast<std::size_t>(to - buffer_.get());
        openRow_ = row;
    }
    char *to = room(48);
    to = PutLiteral(to, "<c r=\"");
    to = PutColumn(to, column);
    to = PutNumber(to, row);
    *to++ = '"';
    if (style != 0) {
        to = PutLiteral(to, " s=\"");
        to = PutNumber(to, static_cast<qsizetype>(style));
        *to++ = '"';
    }
    used_ = static_cast<std::size_t>(to - buffer_.get());
}

// UTF-8 with what XML cannot hold written the spreadsheet's way: control
// characters other than tab and line feed as _xHHHH_, as are U+FFFE and
// U+FFFF, which no XML file may contain; text that already looks like such
// an escape has its underscore escaped, so it reads back as written. A half
// of a surrogate pair on its own becomes "?", as converting it to UTF-8
// always made it.
void SheetXml::appendText(QStringView text)
{
    char *to = room(static_cast<std::size_t>(text.size()) * kMaxBytesPerUnit);
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            if (c >= 0x20 || c == u'\t' || c == u'\n') {
                switch (c) {
                case u'&':
                    to = PutLiteral(to, "&amp;");
                    break;
                case u'<':
                    to = PutLiteral(to, "&lt;");
                    break;
                case u'>':
                    to = PutLiteral(to, "&gt;");
                    break;
                case u'_':
                    if (IsEscapeAt(text, i)) {
                        to = PutEscape(to, c);
                        for (qsizetype k = i + 1; k < i + 7; ++k)
                            *to++ = static_cast<char>(text[k].unicode());
                        i += 6;
                        break;
                    }
                    [[fallthrough]];
                default:
                    *to++ = static_cast<char>(c);
                }
            } else {
                to = PutEscape(to, c);
            }
        } else if (c < 0x800) {
            *to++ = static_cast<char>(0xC0 | (c >> 6));
            *to++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (QChar::isSurrogate(c)) {
            if (QChar::isHighSurrogate(c) && i + 1 < size && text[i + 1].isLowSurrogate()) {
                const char32_t u = QChar::surrogateToUcs4(c, text[i + 1].unicode());
                ++i;
                *to++ = static_cast<char>(0xF0 | (u >> 18));
                *to++ = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
                *to++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
                *to++ = static_cast<char>(0x80 | (u & 0x3F));
            } else {
                *to++ = '?';
            }
        } else if (c >= 0xFFFE) {
            to = PutEscape(to, c);
        } else {
            *to++ = static_cast<char>(0xE0 | (c >> 12));
            *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *to++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    used_ = static_cast<std::size_t>(to - buffer_.get());
}

void SheetXml::append(std::string_view bytes)
{
    char *to = room(bytes.size());
    used_ = static_cast<std::size_t>(PutLiteral(to, bytes) - buffer_.get());
}

// Room for `bytes` more after what the buffer holds; the caller moves
// used_ past what it wrote.
char *SheetXml::room(std::size_t bytes)
{
    if (used_ + bytes > capacity_) {
        const std::size_t capacity = std::max(2 * kHandOnSize, 2 * (used_ + bytes));
        std::unique_ptr<char[]> grown(new char[capacity]);
        if (used_ > 0)
            std::memcpy(grown.get(), buffer_.get(), used_);
        buffer_ = std::move(grown);
        capacity_ = capacity;
    }
    return buffer_.get() + used_;
}

void SheetXml::handOn()
{
    if (used_ > 0)
        sink_(std::string_view(buffer_.get(), used_));
    used_ = 0;
}

} // namespace pixtally
