#include "measure/document_kind.h"

#include <cstring>
#include <string_view>

namespace pixtally {

namespace {

using namespace std::string_view_literals;

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view prefix, std::size_t at = 0)
{
    return bytes.size() >= at + prefix.size() &&
           std::memcmp(bytes.data() + at, prefix.data(), prefix.size()) == 0;
}

// A RIFF (or big-endian RIFX) file whose form type is a CorelDRAW drawing
// ("CDR" or "cdr" and a version letter) or an exchange file ("CMX1").
bool IsCorelRiff(std::span<const std::uint8_t> head)
{
    if (!StartsWith(head, "RIFF"sv) && !StartsWith(head, "RIFX"sv))
        return false;
    return StartsWith(head, "CDR"sv, 8) || StartsWith(head, "cdr"sv, 8) || StartsWith(head, "CMX1"sv, 8);
}

bool HasSuffix(const QString &name, const char *suffix)
{
    return name.endsWith(QLatin1StringView(suffix), Qt::CaseInsensitive);
}

// An XML text, after an optional UTF-8 byte order mark and blanks.
bool LooksLikeXml(std::span<const std::uint8_t> head)
{
    std::size_t at = StartsWith(head, "\xEF\xBB\xBF"sv) ? 3 : 0;
    while (at < head.size() && (head[at] == ' ' || head[at] == '\t' || head[at] == '\r' || head[at] == '\n'))
        ++at;
    return StartsWith(head, "<?xml"sv, at) || StartsWith(head, "<svg"sv, at) ||
           StartsWith(head, "<!DOCTYPE svg"sv, at);
}

} // namespace

DocumentKind DocumentKindOf(std::span<const std::uint8_t> head, const QString &name)
{
    if (StartsWith(head, "%PDF"sv))
        return DocumentKind::Pdf;
    if (StartsWith(head, "%!PS"sv) || StartsWith(head, "\xC5\xD0\xD3\xC6"sv))
        return DocumentKind::PostScript;
    if (IsCorelRiff(head))
        return DocumentKind::Corel;
    // Illustrator has written PDF since version 9; anything else named .ai
    // is left to qpdf, which finds a PDF header after leading bytes too.
    if (HasSuffix(name, ".pdf") || HasSuffix(name, ".ai"))
        return DocumentKind::Pdf;
    if (HasSuffix(name, ".eps"))
        return DocumentKind::PostScript;
    if (HasSuffix(name, ".svg") || HasSuffix(name, ".svgz"))
        return DocumentKind::Svg;
    // CorelDRAW X4 and later write a zip package.
    if (HasSuffix(name, ".cdr") || HasSuffix(name, ".cmx"))
        return DocumentKind::Corel;
    if (StartsWith(head, "\x1F\x8B"sv) || LooksLikeXml(head))
        return DocumentKind::Svg;
    return DocumentKind::Unknown;
}

} // namespace pixtally
