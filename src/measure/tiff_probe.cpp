/*
 * Reads a TIFF's first directory through libtiff's client I/O, with a ByteSource behind it.
 * ProbeTiff wraps the source in a TiffRead cursor shared by the callbacks: ReadProc advances its
 * offset and SeekProc sets it. ProbeTiff then opens with bounded, silent options and copies the
 * size, sample and resolution tags into locals. It closes the handle and only then fills the
 * ProbedImage. Resolution is converted to per inch, and the sample layout to bits per pixel.
 */
#include "measure/tiff_probe.h"

#include <cstdarg>
#include <limits>

#include <tiffio.h>

namespace pixtally {

namespace {

// No single allocation while reading a directory may exceed this: tag
// arrays of real files are far smaller, hostile counts are refused.
constexpr tmsize_t kMaxSingleAllocation = 16 * 1024 * 1024;

// The state libtiff's callbacks share through their handle. bytes is borrowed and must outlive the
// TIFF handle; offset is where the next read starts.
struct TiffRead
{
    const ByteSource *bytes;
    std::uint64_t offset;
};

tsize_t ReadProc(thandle_t handle, tdata_t buffer, tsize_t size)
{
    auto *read = static_cast<TiffRead *>(handle);
    if (size <= 0)
        return 0;
    // A short read returns fewer bytes than asked, and the offset advances by what was actually
    // read, so a later SEEK_CUR stays in step.
    const std::size_t got = read->bytes->readAt(read->offset, buffer, static_cast<std::size_t>(size));
    read->offset += got;
    return static_cast<tsize_t>(got);
}

tsize_t WriteProc(thandle_t, tdata_t, tsize_t)
{
    // Writing is refused with -1; the handle is opened read only.
    return -1;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence)
{
    auto *read = static_cast<TiffRead *>(handle);
    std::uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = read->offset;
    else if (whence == SEEK_END)
        base = read->bytes->size();
    else if (whence != SEEK_SET)
        return static_cast<toff_t>(-1);
    // toff_t is unsigned; libtiff passes a negative relative seek as its
    // two's complement, so the sum wraps back into range.
    read->offset = base + offset;
    // Returns the new absolute offset, which is what libtiff takes from a seek.
    return read->offset;
}

int CloseProc(thandle_t)
{
    return 0;
}

toff_t SizeProc(thandle_t handle)
{
    return static_cast<TiffRead *>(handle)->bytes->size();
}

int MapProc(thandle_t, tdata_t *, toff_t *)
{
    // Returning 0 offers no mapping, so all reads go through ReadProc.
    return 0;
}

void UnmapProc(thandle_t, tdata_t, toff_t) {}

// Returning 1 keeps libtiff from passing the message on to its global handler.
int SilentHandler(TIFF *, void *, const char *, const char *, va_list)
{
    return 1;
}

TIFFOpenOptions *Options()
{
    // Null when allocation fails, which ProbeTiff treats as an unreadable file.
    TIFFOpenOptions *options = TIFFOpenOptionsAlloc();
    if (options) {
        TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxSingleAllocation);
        TIFFOpenOptionsSetErrorHandlerExtR(options, &SilentHandler, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options, &SilentHandler, nullptr);
    }
    return options;
}

// Negative and NaN values fail the test below as well and get the default.
double ResolutionPerInch(float value, int unit)
{
    // A missing or zero resolution counts as none stored.
    if (!(value > 0))
        return kDefaultPixelsPerInch;
    // Only centimetres are scaled: 118.11 per cm times 2.54 gives about 300 per inch. Any other
    // unit, none included, is taken as per inch.
    return unit == RESUNIT_CENTIMETER ? value * kCentimetresPerInch : value;
}

} // namespace

double TiffColorDepth(int photometric, int bitsPerSample, int samplesPerPixel)
{
    // Known layouts map to their depth: RGB at 8 bits with 4 samples gives 32, and palette at 4
    // bits gives 4. Every other combination falls through to 24, such as 12-bit grey or an unknown
    // photometric.
    switch (photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
        if (samplesPerPixel == 1 && (bitsPerSample == 1 || bitsPerSample == 8 || bitsPerSample == 16))
            return bitsPerSample;
        break;
    case PHOTOMETRIC_PALETTE:
        if (samplesPerPixel == 1 && (bitsPerSample == 4 || bitsPerSample == 8))
            return bitsPerSample;
        break;
    case PHOTOMETRIC_RGB:
        if (bitsPerSample == 8 && samplesPerPixel == 3)
            return 24;
        if (bitsPerSample == 8 && samplesPerPixel > 3)
            return 32;
        if (bitsPerSample == 16 && samplesPerPixel == 3)
            return 48;
        if (bitsPerSample == 16 && samplesPerPixel > 3)
            return 64;
        break;
    default:
        break;
    }
    return 24;
}

std::optional<ProbedImage> ProbeTiff(const ByteSource &source)
{
    TiffRead read{&source, 0};
    TIFFOpenOptions *options = Options();
    if (!options)
        return std::nullopt;
    // Read only, no memory mapping, no strip chopping, strip tables loaded
    // on demand (never here).
    TIFF *tiff = TIFFClientOpenExt("image", "rmcO", &read, &ReadProc, &WriteProc, &SeekProc, &CloseProc,
                                   &SizeProc, &MapProc, &UnmapProc, options);
    TIFFOpenOptionsFree(options);
    if (!tiff)
        return std::nullopt;

    // Width and height stay 0 when their tags are absent, since TIFFGetField's result is not
    // checked.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t bitsPerSample = 1;
    std::uint16_t samplesPerPixel = 1;
    // Starts at a value that matches no case in TiffColorDepth, so a file without the tag is
    // reported as 24 bits.
    std::uint16_t photometric = std::numeric_limits<std::uint16_t>::max();
    std::uint16_t unit = RESUNIT_INCH;
    float xResolution = 0;
    float yResolution = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &xResolution);
    TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &yResolution);
    // Closed before the result is built; every value needed was already copied into the locals
    // above.
    TIFFClose(tiff);

    ProbedImage image;
    image.pixelWidth = width;
    image.pixelHeight = height;
    image.xPixelsPerInch = ResolutionPerInch(xResolution, unit);
    image.yPixelsPerInch = ResolutionPerInch(yResolution, unit);
    image.colorDepth = TiffColorDepth(photometric, bitsPerSample, samplesPerPixel);
    return image;
}

} // namespace pixtally
