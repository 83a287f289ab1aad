/*
 * Measures one image file from its headers alone. The file name picks a route, a ByteSource opened
 * on the file feeds either libjpeg's header reader or a format sniffer, and the result becomes
 * centimetres, square metres, pixels, resolution and colour depth. On the JPEG route the header is
 * read once: when its JFIF density is unusable, that same header goes on to ProbeByContent, so the
 * file is not parsed twice. Every other format goes to the probe its first bytes name, and
 * unrecognised content goes to the Qt probe.
 */
#include "measure/image_properties.h"

#include "common/diagnostics.h"
#include "common/file_names.h"
#include "measure/bmp_probe.h"
#include "measure/format_sniffer.h"
#include "measure/gif_probe.h"
#include "measure/heif_probe.h"
#include "measure/jpeg_probe.h"
#include "measure/measure_route.h"
#include "measure/png_probe.h"
#include "measure/psd_probe.h"
#include "measure/qt_probe.h"
#include "measure/tiff_probe.h"
#include "measure/webp_probe.h"

#include <sys/stat.h>

namespace pixtally {

namespace {

// A JFIF density of 1 or less is what libjpeg reports without a JFIF header.
constexpr double kNoDensity = 1.0;
constexpr double kSquareCentimetresToSquareMetres = 0.0001;

// A dot inside a folder name does not count: "a.b/c" has no extension, because the dot comes
// before the last slash.
QStringView Extension(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0 || dot < slash)
        return {};
    return QStringView(path).mid(dot);
}

bool MeasureJfif(const JpegHeader &header, ImageProperties &out)
{
    // A density of 1 or less means no usable JFIF density, so the caller falls back to probing by
    // content.
    if (header.xDensity <= kNoDensity || header.yDensity <= kNoDensity)
        return false;
    const double width = header.width;
    const double height = header.height;
    // Unit 0 (aspect ratio only) is read as dots per inch; any unit other
    // than 0 and 1 as dots per centimetre.
    if (header.densityUnit == 0 || header.densityUnit == 1) {
        // Pixels divided by dots per inch gives inches: 3000 pixels at 300 dpi is 10 inches, times
        // kCentimetresPerInch.
        out.heightCm = height / header.yDensity * kCentimetresPerInch;
        out.widthCm = width / header.xDensity * kCentimetresPerInch;
    } else {
        out.heightCm = height / header.yDensity;
        out.widthCm = width / header.xDensity;
    }
    // For example, 20 cm by 30 cm is 600 cm², times 0.0001, which is 0.06 m².
    out.areaM2 = out.widthCm * out.heightCm * kSquareCentimetresToSquareMetres;
    out.pixelHeight = height;
    out.pixelWidth = width;
    out.resolution = header.yDensity;
    // One component gives 8 bits, three give 24, and any other count, such as four, gives 32.
    out.colorDepth = header.components == 1 ? 8 : header.components == 3 ? 24 : 32;
    return true;
}

std::optional<ProbedImage> ProbeByContent(const ByteSource &source,
                                          const std::optional<JpegHeader> &jpegAlreadyRead, bool jpegTried)
{
    // Every signature lies in the first sixteen bytes; reading them does not
    // depend on how large the first chunk happens to be.
    std::uint8_t start[16];
    // For a file under sixteen bytes, known is smaller, and the sniffer sees only the bytes that
    // were read.
    const std::size_t known = source.readAt(0, start, sizeof start);
    switch (SniffImageFormat({start, known})) {
    case ImageFormat::Jpeg: {
        // If the JPEG route already tried the header, that result is reused, even when it is
        // empty. A JPEG reached by the decoder route is read here for the first time.
        const std::optional<JpegHeader> header = jpegTried ? jpegAlreadyRead : ReadJpegHeader(source);
        if (!header)
            return std::nullopt;
        return ProbeJpeg(*header);
    }
    case ImageFormat::Png:
        return ProbePng(source);
    case ImageFormat::Tiff:
        return ProbeTiff(source);
    case ImageFormat::Bmp:
        return ProbeBmp(source);
    case ImageFormat::Gif:
        return ProbeGif(source);
    case ImageFormat::WebP:
        return ProbeWebp(source);
    case ImageFormat::Psd:
        return ProbePsd(source);
    case ImageFormat::Heif:
        return ProbeHeif(source);
    case ImageFormat::Other:
        break;
    }
    return ProbeWithQt(source);
}

bool MeasureProbed(const ProbedImage &image, ImageProperties &out)
{
    // Same conversion as JFIF, but with pixels per inch taken from whichever probe matched.
    out.heightCm = image.pixelHeight / image.yPixelsPerInch * kCentimetresPerInch;
    out.widthCm = image.pixelWidth / image.xPixelsPerInch * kCentimetresPerInch;
    out.areaM2 = out.widthCm * out.heightCm * kSquareCentimetresToSquareMetres;
    out.pixelHeight = image.pixelHeight;
    out.pixelWidth = image.pixelWidth;
    out.resolution = image.yPixelsPerInch;
    out.colorDepth = image.colorDepth;
    // NaN compares false as well.
    return out.widthCm > 0 && out.heightCm > 0;
}

} // namespace

MeasureRoute RouteForFileName(const QString &path)
{
    const QStringView extension = Extension(path);
    // This is a substring test, so ".db", ".DB" and ".dbx" are all ruled out without being opened.
    if (extension.contains(u".db", Qt::CaseInsensitive))
        return MeasureRoute::NotAnImage;
    // ".JPE" also covers ".JPEG".
    for (const char16_t *jpeg : {u".jpg", u".jpe", u".jfif"}) {
        if (extension.contains(QStringView(jpeg), Qt::CaseInsensitive))
            return MeasureRoute::Jpeg;
    }
    return MeasureRoute::Decoder;
}

bool MeasureImageBytes(const ByteSource &source, MeasureRoute route, ImageProperties &properties)
{
    if (route == MeasureRoute::NotAnImage)
        return false;
    // An empty jpeg together with jpegRoute true means libjpeg rejected the header. Off the JPEG
    // route it means the header was never tried.
    std::optional<JpegHeader> jpeg;
    const bool jpegRoute = route == MeasureRoute::Jpeg;
    if (jpegRoute) {
        jpeg = ReadJpegHeader(source);
        // A JFIF density is used directly. Otherwise, if the content sniffs as JPEG, the header
        // goes to ProbeJpeg, which can still use an EXIF resolution.
        if (jpeg && MeasureJfif(*jpeg, properties))
            return true;
    }
    const std::optional<ProbedImage> probed = ProbeByContent(source, jpeg, jpegRoute);
    return probed && MeasureProbed(*probed, properties);
}

namespace {

bool MeasureFile(MeasureRoute route, const QByteArray &nativePath, ImageProperties &properties)
{
    if (route == MeasureRoute::NotAnImage)
        return false;
    ByteSource source;
    if (!source.openFile(nativePath)) {
        qCDebug(lcFiles) << "not measured, could not be opened:" << DecodeFileName(nativePath);
        return false;
    }
    if (!MeasureImageBytes(source, route, properties)) {
        qCDebug(lcFiles) << "not measured, no readable size and resolution in its headers:"
                         << DecodeFileName(nativePath);
        return false;
    }
    return true;
}

} // namespace

bool ReadImageProperties(const QString &path, ImageProperties &properties)
{
    // The name alone may rule the file out; then its bytes are not looked for.
    const MeasureRoute route = RouteForFileName(path);
    return route != MeasureRoute::NotAnImage && MeasureFile(route, EncodeFileName(path), properties);
}

bool ReadImageProperties(const QByteArray &nativePath, ImageProperties &properties)
{
    // The route comes from the decoded name, but the file is opened by the native bytes as given,
    // not by re-encoding that name.
    return MeasureFile(RouteForFileName(DecodeFileName(nativePath)), nativePath, properties);
}

bool IsRegularFile(const QString &path)
{
    return IsRegularFile(EncodeFileName(path));
}

bool IsRegularFile(const QByteArray &nativePath)
{
    struct stat info;
    // stat follows symbolic links, so a link to a regular file counts. A failed stat, such as a
    // missing file, gives false.
    return ::stat(nativePath.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace pixtally
