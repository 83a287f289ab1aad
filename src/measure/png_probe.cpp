#include "measure/png_probe.h"

#include "common/diagnostics.h"

#include <QtEndian>

#include <cstring>

#include <png.h>

namespace pixtally {

namespace {

struct PngRead
{
    const ByteSource *bytes;
    std::uint64_t offset;
};

void ReadData(png_structp png, png_bytep out, size_t length)
{
    auto *read = static_cast<PngRead *>(png_get_io_ptr(png));
    if (read->bytes->readAt(read->offset, out, length) != length)
        png_error(png, "unexpected end of file");
    read->offset += length;
}

// libpng's own handlers would print to standard error; its messages go to
// the files category instead, quiet unless that is turned on.
[[noreturn]] void ReportError(png_structp png, png_const_charp message)
{
    qCWarning(lcFiles) << "libpng error:" << message;
    png_longjmp(png, 1);
}

void ReportWarning(png_structp, png_const_charp message)
{
    qCWarning(lcFiles) << "libpng warning:" << message;
}

// Runs libpng up to the first image data; false on any libpng error.
bool ReadInfo(png_structp png, png_infop info)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // No pixel is ever allocated, so the 1,000,000-pixel default limits
    // would only turn away valid files.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    // Only pHYs matters: every other ancillary chunk is skipped unread, so
    // a large or compressed profile or text chunk costs nothing.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    static const png_byte kPhys[] = {'p', 'H', 'Y', 's', '\0'};
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kPhys, 1);
    png_read_info(png, info);
    return true;
}

constexpr std::uint64_t kSignatureSize = 8;
// Length, type, and the CRC after the data.
constexpr std::uint64_t kChunkFrame = 12;

} // namespace

bool PngChunksFitInFile(const ByteSource &source)
{
    std::uint64_t at = kSignatureSize;
    std::uint8_t header[8];
    while (source.readAt(at, header, sizeof header) == sizeof header) {
        const std::uint32_t length = qFromBigEndian<quint32>(header);
        if (length > PNG_UINT_31_MAX)
            return false;
        const std::uint64_t next = at + kChunkFrame + length;
        if (std::memcmp(header + 4, "IEND", 4) == 0)
            return true;
        if (std::memcmp(header + 4, "IDAT", 4) != 0 && next > source.size())
            return false;
        at = next;
    }
    return true;
}

double PngColorDepth(int colorType, int bitDepth)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_PALETTE:
        return bitDepth == 1 ? 1 : bitDepth == 8 ? 8 : 4;
    case PNG_COLOR_TYPE_GRAY:
        return bitDepth == 1 ? 1 : bitDepth == 16 ? 16 : 8;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return bitDepth == 16 ? 64 : 32;
    case PNG_COLOR_TYPE_RGB:
        return bitDepth == 16 ? 48 : 24;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return bitDepth == 16 ? 64 : 32;
    default:
        return 24;
    }
}

std::optional<ProbedImage> ProbePng(const ByteSource &source)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &ReportError, &ReportWarning);
    if (!png)
        return std::nullopt;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return std::nullopt;
    }
    PngRead read{&source, 0};
    png_set_read_fn(png, &read, &ReadData);

    std::optional<ProbedImage> result;
    if (ReadInfo(png, info)) {
        ProbedImage image;
        image.pixelWidth = png_get_image_width(png, info);
        image.pixelHeight = png_get_image_height(png, info);
        image.colorDepth = PngColorDepth(png_get_color_type(png, info), png_get_bit_depth(png, info));
        png_uint_32 xPerMetre = 0;
        png_uint_32 yPerMetre = 0;
        int unit = PNG_RESOLUTION_UNKNOWN;
        if (png_get_pHYs(png, info, &xPerMetre, &yPerMetre, &unit) && unit == PNG_RESOLUTION_METER) {
            // A density of 0 stores no resolution; it must not make the print infinite.
            if (xPerMetre > 0)
                image.xPixelsPerInch = xPerMetre * kMetresPerInch;
            if (yPerMetre > 0)
                image.yPixelsPerInch = yPerMetre * kMetresPerInch;
        }
        result = image;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}

} // namespace pixtally
