#include "thumbnails/thumbnail_listing.h"

#include "common/folder_walk.h"

namespace pixtally {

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
