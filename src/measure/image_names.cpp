#include "measure/image_names.h"

#include <span>

namespace pixtally {

namespace {

// The extensions shops have always received, then the Photoshop documents,
// phone photos and web images they receive today.
const QLatin1StringView kImageExtensions[] = {
    QLatin1StringView(".JPG"),  QLatin1StringView(".JPEG"), QLatin1StringView(".JPE"),
    QLatin1StringView(".JFIF"), QLatin1StringView(".TIFF"), QLatin1StringView(".TIF"),
    QLatin1StringView(".BMP"),  QLatin1StringView(".PNG"),  QLatin1StringView(".GIF"),
    QLatin1StringView(".PSD"),  QLatin1StringView(".PSB"),  QLatin1StringView(".HEIC"),
    QLatin1StringView(".HEIF"), QLatin1StringView(".AVIF"), QLatin1StringView(".WEBP"),
};

// Designers' files: PDF and Illustrator, EPS, SVG plain and compressed,
// CorelDRAW and its exchange format.
const QLatin1StringView kDocumentExtensions[] = {
    QLatin1StringView(".PDF"), QLatin1StringView(".AI"),   QLatin1StringView(".EPS"),
    QLatin1StringView(".SVG"), QLatin1StringView(".SVGZ"), QLatin1StringView(".CDR"),
    QLatin1StringView(".CMX"),
};

// The extension with its ".", empty when the name has no ".".
QStringView Extension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QStringView() : QStringView(name).mid(dot);
}

// Whether the name's extension is one of `extensions`, ignoring case.
bool HasExtensionIn(const QString &name, std::span<const QLatin1StringView> extensions)
{
    const QStringView extension = Extension(name);
    for (const QLatin1StringView listed : extensions) {
        if (extension.compare(listed, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

bool IsThumbnailImageName(const QString &name)
{
    const QStringView extension = Extension(name);
    if (extension.isEmpty())
        return false;
    for (const QLatin1StringView listed : kImageExtensions) {
        if (extension.contains(listed, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool HasImageExtension(const QString &name)
{
    return HasExtensionIn(name, kImageExtensions);
}

bool IsDocumentFileName(const QString &name)
{
    return HasExtensionIn(name, kDocumentExtensions);
}

} // namespace pixtally
