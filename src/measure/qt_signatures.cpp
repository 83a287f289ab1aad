#include "measure/qt_signatures.h"

#include "measure/format_sniffer.h"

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

// A WBMP header has no magic number: two zero bytes (which every MP4 video
// and many other files start with) and two sizes. Qt's reader takes the file
// only when its pixels fill the rest of it exactly; known the file's size,
// the same is asked here, so such files do not load every plugin in vain.
bool WbmpFillsFile(Head head, std::uint64_t fileSize)
{
    if (head.size() < 2 || head[0] != 0 || head[1] != 0)
        return false;
    std::size_t at = 2;
    const auto readSize = [&](std::uint64_t &value) {
        value = 0;
        // Qt reads at most four bytes of seven bits each.
        for (int count = 0; count < 4 && at < head.size(); ++count) {
            const std::uint8_t byte = head[at++];
            value = (value << 7) | (byte & 0x7F);
            if (!(byte & 0x80))
                return true;
        }
        return false;
    };
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    if (!readSize(width) || !readSize(height))
        return false;
    return fileSize >= at && height * ((width + 7) / 8) == fileSize - at;
}

// Qt's TGA reader, which has no signature to go by, was offered the files that
// start as a WBMP header may; those of them that carry a TGA image type still
// are.
bool IsTgaWithoutImageId(Head head)
{
    if (!IsWbmp(head) || head.size() < 3)
        return false;
    for (const std::uint8_t type : {1, 2, 3, 9, 10, 11})
        if (head[2] == type)
            return true;
    return false;
}

bool IsPcx(Head head)
{
    return head.size() >= 3 && head[0] == 0x0A && head[1] <= 5 && head[2] == 1;
}

struct Signature
{
    const char *format; // as QImageReader::supportedImageFormats() names it
    bool (*matches)(Head);
    // For a signature too weak on its own: whether the file of that size can
    // be one; null when the signature says enough.
    bool (*fits)(Head, std::uint64_t fileSize) = nullptr;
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
    {"wbmp", IsWbmp, WbmpFillsFile},
    {"tga", IsTgaWithoutImageId},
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
    {"heif", NamesHeifBrand},
    {"avif", NamesHeifBrand},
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

bool HasQtFormatSignature(Head head, std::optional<std::uint64_t> fileSize)
{
    for (const Signature &signature : kSignatures) {
        if (!signature.matches(head))
            continue;
        if (fileSize && signature.fits && !signature.fits(head, *fileSize))
            continue;
        if (IsSupportedByQt(signature.format))
            return true;
    }
    return false;
}

} // namespace pixtally
