#include "acquire/thumbnail_listing.h"

#include "acquire/folder_walk.h"

namespace pixtally {

namespace {

// The extensions shops have always received, then the Photoshop documents,
// phone photos and web images they receive today.
const QLatin1StringView kListedExtensions[] = {
    QLatin1StringView(".JPG"),  QLatin1StringView(".JPEG"), QLatin1StringView(".JPE"),
    QLatin1StringView(".JFIF"), QLatin1StringView(".TIFF"), QLatin1StringView(".TIF"),
    QLatin1StringView(".BMP"),  QLatin1StringView(".PNG"),  QLatin1StringView(".GIF"),
    QLatin1StringView(".PSD"),  QLatin1StringView(".PSB"),  QLatin1StringView(".HEIC"),
    QLatin1StringView(".HEIF"), QLatin1StringView(".AVIF"), QLatin1StringView(".WEBP"),
};

} // namespace

bool IsThumbnailImageName(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QStringView extension = QStringView(name).mid(dot);
    for (const QLatin1StringView listed : kListedExtensions) {
        if (extension.contains(listed, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QStringList ListThumbnailImages(const QString &folder)
{
    QStringList names;
    // ListFolder reads an empty path as the working folder; the page has no
    // such notion, so a tree node without a path lists nothing.
    if (folder.isEmpty())
        return names;
    const QList<FolderEntry> entries = ListFolder(folder);
    for (const FolderEntry &entry : entries) {
        if (entry.kind == EntryKind::File && IsThumbnailImageName(entry.name))
            names.append(entry.name);
    }
    return names;
}

} // namespace pixtally
