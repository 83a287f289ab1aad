#include "measure/format_sniffer.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace pixtally {

namespace {

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view prefix, std::size_t at = 0)
{
    return bytes.size() >= at + prefix.size() &&
           std::memcmp(bytes.data() + at, prefix.data(), prefix.size()) == 0;
}

// Major brands of the still-image files of the HEIF family (HEVC-coded
// HEIC, AV1-coded AVIF, and the codec-neutral structural brands).
constexpr std::string_view kHeifBrands[] = {"heic", "heix", "hevc", "hevx", "heim", "heis", "hevm",
                                            "hevs", "mif1", "mif2", "msf1", "miaf", "avif", "avis"};

bool IsHeif(std::span<const std::uint8_t> bytes)
{
    using namespace std::string_view_literals;
    // The file type box comes first: its size, "ftyp", the major brand.
    if (!StartsWith(bytes, "ftyp"sv, 4) || bytes.size() < 12)
        return false;
    const std::string_view major(reinterpret_cast<const char *>(bytes.data()) + 8, 4);
    for (std::string_view brand : kHeifBrands) {
        if (major == brand)
            return true;
    }
    return false;
}

} // namespace

bool NamesHeifBrand(std::span<const std::uint8_t> head)
{
    using namespace std::string_view_literals;
    if (!StartsWith(head, "ftyp"sv, 4))
        return false;
    // The box: its size, "ftyp", the major brand, a version, then the
    // compatible brands up to its end.
    const std::size_t boxSize = std::size_t(head[0]) << 24 | std::size_t(head[1]) << 16 |
                                std::size_t(head[2]) << 8 | std::size_t(head[3]);
    // Sizes 0 (to the end of the file) and 1 (a 64-bit size follows) are
    // read as reaching past `head`.
    const std::size_t end = boxSize < 16 ? head.size() : std::min(boxSize, head.size());
    for (std::size_t at = 8; at + 4 <= end; at += at == 8 ? 8 : 4) {
        const std::string_view brand(reinterpret_cast<const char *>(head.data()) + at, 4);
        for (std::string_view heif : kHeifBrands) {
            if (brand == heif)
                return true;
        }
    }
    return false;
}

ImageFormat SniffImageFormat(std::span<const std::uint8_t> head)
{
    using namespace std::string_view_literals;
    // libjpeg itself asks for no more than the start-of-image marker.
    if (StartsWith(head, "\xFF\xD8"sv))
        return ImageFormat::Jpeg;
    if (StartsWith(head, "\x89PNG\r\n\x1A\n"sv))
        return ImageFormat::Png;
    // Classic and BigTIFF, either byte order.
    if (StartsWith(head, "II\x2A\x00"sv) || StartsWith(head, "MM\x00\x2A"sv) ||
        StartsWith(head, "II\x2B\x00"sv) || StartsWith(head, "MM\x00\x2B"sv))
        return ImageFormat::Tiff;
    if (StartsWith(head, "BM"sv))
        return ImageFormat::Bmp;
    if (StartsWith(head, "GIF87a"sv) || StartsWith(head, "GIF89a"sv))
        return ImageFormat::Gif;
    if (StartsWith(head, "RIFF"sv) && StartsWith(head, "WEBP"sv, 8))
        return ImageFormat::WebP;
    // Version 1 is a Photoshop document, version 2 its large document format.
    if (StartsWith(head, "8BPS\x00\x01"sv) || StartsWith(head, "8BPS\x00\x02"sv))
        return ImageFormat::Psd;
    if (IsHeif(head))
        return ImageFormat::Heif;
    return ImageFormat::Other;
}

} // namespace pixtally
