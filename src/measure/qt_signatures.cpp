#include "measure/qt_signatures.h"

#include <QByteArrayList>
#include <QImageReader>

#include <cstring>
#include <string_view>

namespace pixtally {

namespace {

using Head = std::span<const std::uint8_t>;
using namespace std::string_view_literals;

bool StartsWith(Head head, std::string_view prefix, std::size_t at = 0)
{
    return head.size() >= at + prefix.size() &&
           std::memcmp(head.data() + at, prefix.data(), prefix.size()) == 0;
}

bool IsBlank(std::uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsNetpbm(Head head)
{
    return head.size() >= 3 && head[0] == 'P' && head[1] >= '1' && head[1] <= '6' &&
           (IsBlank(head[2]) || head[2] == '#');
}

bool IsXbm(Head head)
{
    std::size_t at = 0;
    while (at < head.size() && IsBlank(head[at]))
        ++at;
    return StartsWith(head, "#define"sv, at);
}

// Type 0 and a fixed header with no extension bits.
bool IsWbmp(Head head)
{
    return head.size() >= 2 && head[0] == 0 && (head[1] & 0x9F) == 0;
}

bool IsPcx(Head head)
{
    return head.size() >= 3 && head[0] == 0x0A && head[1] <= 5 && head[2] == 1;
}

struct Signature
{
    const char *format; // as QImageReader::supportedImageFormats() names it
    bool (*matches)(Head);
};

constexpr Signature kSignatures[] = {
    {"ico", [](Head h) { return StartsWith(h, "\0\0\1\0"sv); }},
    {"cur", [](Head h) { return StartsWith(h, "\0\0\2\0"sv); }},
    {"icns", [](Head h) { return StartsWith(h, "icns"sv); }},
    {"mng", [](Head h) { return StartsWith(h, "\x8AMNG\r\n\x1A\n"sv); }},
    {"pbm", IsNetpbm},
    {"pgm", IsNetpbm},
    {"ppm", IsNetpbm},
    {"xbm", IsXbm},
    {"xpm", [](Head h) { return StartsWith(h, "/* XPM */"sv); }},
    {"wbmp", IsWbmp},
    {"jp2", [](Head h) { return StartsWith(h, "\0\0\0\x0CjP  \r\n\x87\n"sv); }},
    {"j2k", [](Head h) { return StartsWith(h, "\xFF\x4F\xFF\x51"sv); }},
    {"dds", [](Head h) { return StartsWith(h, "DDS "sv); }},
    {"exr", [](Head h) { return StartsWith(h, "\x76\x2F\x31\x01"sv); }},
    {"hdr", [](Head h) { return StartsWith(h, "#?RADIANCE"sv) || StartsWith(h, "#?RGBE"sv); }},
    {"pcx", IsPcx},
    {"ras", [](Head h) { return StartsWith(h, "\x59\xA6\x6A\x95"sv); }},
    {"sgi", [](Head h) { return StartsWith(h, "\x01\xDA"sv); }},
    {"rgb", [](Head h) { return StartsWith(h, "\x01\xDA"sv); }},
    {"qoi", [](Head h) { return StartsWith(h, "qoif"sv); }},
    {"jxl",
     [](Head h) { return StartsWith(h, "\xFF\x0A"sv) || StartsWith(h, "\0\0\0\x0CJXL \r\n\x87\n"sv); }},
    {"xcf", [](Head h) { return StartsWith(h, "gimp xcf"sv); }},
    {"pic", [](Head h) { return StartsWith(h, "\x53\x80\xF6\x34"sv); }},
    {"ani", [](Head h) { return StartsWith(h, "RIFF"sv) && StartsWith(h, "ACON"sv, 8); }},
    {"heif", [](Head h) { return StartsWith(h, "ftyp"sv, 4); }},
    {"avif", [](Head h) { return StartsWith(h, "ftyp"sv, 4); }},
};

bool IsSupportedByQt(const char *format)
{
    // Asking loads every image plugin, which costs more than measuring a
    // hundred files: it is asked once, and only when a file carries one of
    // the signatures (a folder of photos and text files never asks). The
    // installed readers do not change while the program runs.
    static const QByteArrayList supported = QImageReader::supportedImageFormats();
    return supported.contains(QByteArray(format));
}

} // namespace

bool HasQtFormatSignature(Head head)
{
    for (const Signature &signature : kSignatures) {
        if (signature.matches(head) && IsSupportedByQt(signature.format))
            return true;
    }
    return false;
}

} // namespace pixtally
