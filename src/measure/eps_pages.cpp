#include "measure/eps_pages.h"

#include "measure/decimal_text.h"
#include "measure/line_reader.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

namespace pixtally {

namespace {

// The header comments of real files take a few kilobytes; a file whose
// comments go on past this has no usable header.
constexpr std::uint64_t kHeaderLimit = 256 * 1024;
// Where a trailer's "(atend)" values are looked for.
constexpr std::uint64_t kTrailerWindow = 64 * 1024;

constexpr std::string_view kHiResKey = "%%HiResBoundingBox:";
constexpr std::string_view kKey = "%%BoundingBox:";

// The stretch of the file that holds the PostScript.
struct Section
{
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

std::uint32_t LittleEndian32(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// The whole file, or the PostScript section a DOS EPS header names (its
// offset and length, little-endian, at bytes 4 to 11); a section running
// past the end of the file is cut there. None when the header points
// outside the file.
std::optional<Section> PostScriptSection(const ByteSource &source)
{
    const auto head = source.head();
    const bool dosHeader =
        head.size() >= 4 && head[0] == 0xC5 && head[1] == 0xD0 && head[2] == 0xD3 && head[3] == 0xC6;
    if (!dosHeader)
        return Section{0, source.size()};
    if (head.size() < 12)
        return std::nullopt;
    const std::uint64_t offset = LittleEndian32(head.data() + 4);
    const std::uint64_t length = LittleEndian32(head.data() + 8);
    if (offset < 12 || offset >= source.size() || length == 0)
        return std::nullopt;
    return Section{offset, std::min(offset + length, source.size())};
}

bool StartsWith(const QByteArray &line, std::string_view prefix)
{
    return line.startsWith(QByteArrayView(prefix.data(), qsizetype(prefix.size())));
}

// A bounding box comment's value, in points.
struct Box
{
    enum class State { Absent, AtEnd, Given };
    State state = State::Absent;
    double width = 0;
    double height = 0;

    bool usable() const
    {
        return state == State::Given && width > 0 && height > 0 && std::isfinite(width) &&
               std::isfinite(height);
    }
};

// The value after `key` on `line`: "(atend)", or llx lly urx ury. Anything
// else leaves the box absent.
Box ReadBox(const QByteArray &line, std::string_view key)
{
    Box box;
    const QString value = QString::fromLatin1(line.mid(qsizetype(key.size()))).simplified();
    if (value == QLatin1String("(atend)")) {
        box.state = Box::State::AtEnd;
        return box;
    }
    const QStringList fields = value.split(QLatin1Char(' '));
    std::array<double, 4> corners;
    if (fields.size() != 4)
        return box;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        if (!ReadDecimalNumber(fields[qsizetype(i)], corners[i]))
            return box;
    }
    box.state = Box::State::Given;
    box.width = corners[2] - corners[0];
    box.height = corners[3] - corners[1];
    return box;
}

// The two boxes of the header comments, each as first given there.
struct HeaderBoxes
{
    Box hiRes;
    Box plain;
    bool found = false; // the section starts as PostScript does
};

HeaderBoxes ReadHeaderBoxes(const ByteSource &source, const Section &section)
{
    HeaderBoxes boxes;
    LineReader lines(source, section.begin, std::min(section.end, section.begin + kHeaderLimit));
    QByteArray line;
    if (!lines.next(line) || !line.startsWith("%!"))
        return boxes;
    boxes.found = true;
    while (lines.next(line)) {
        if (!line.startsWith('%') || line.startsWith("%%EndComments"))
            break;
        if (boxes.hiRes.state == Box::State::Absent && StartsWith(line, kHiResKey))
            boxes.hiRes = ReadBox(line, kHiResKey);
        else if (boxes.plain.state == Box::State::Absent && StartsWith(line, kKey))
            boxes.plain = ReadBox(line, kKey);
    }
    return boxes;
}

// The last box given under `key` in the section's last 64 KiB: the
// trailer's, after any embedded document's.
Box ReadTrailerBox(const ByteSource &source, const Section &section, std::string_view key)
{
    const std::uint64_t begin = section.end - std::min(section.end - section.begin, kTrailerWindow);
    LineReader lines(source, begin, section.end);
    QByteArray line;
    // A window starting inside the section starts inside a line.
    if (begin > section.begin && !lines.next(line))
        return {};
    Box last;
    while (lines.next(line)) {
        if (StartsWith(line, key)) {
            const Box box = ReadBox(line, key);
            if (box.state == Box::State::Given)
                last = box;
        }
    }
    return last;
}

} // namespace

DocumentPages ReadEpsPages(const ByteSource &source)
{
    const std::optional<Section> section = PostScriptSection(source);
    if (!section)
        return FailedDocument(DocumentFailure::Damaged);
    HeaderBoxes boxes = ReadHeaderBoxes(source, *section);
    if (!boxes.found)
        return FailedDocument(DocumentFailure::Damaged);
    if (boxes.hiRes.state == Box::State::AtEnd)
        boxes.hiRes = ReadTrailerBox(source, *section, kHiResKey);
    if (boxes.plain.state == Box::State::AtEnd)
        boxes.plain = ReadTrailerBox(source, *section, kKey);
    const Box &box = boxes.hiRes.usable() ? boxes.hiRes : boxes.plain;
    if (!box.usable())
        return FailedDocument(DocumentFailure::Damaged);
    DocumentPages result;
    result.pages.push_back({box.width * kCmPerPoint, box.height * kCmPerPoint});
    return result;
}

} // namespace pixtally
