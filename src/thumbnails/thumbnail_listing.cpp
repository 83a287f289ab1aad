#include "thumbnails/thumbnail_listing.h"

#include "common/folder_walk.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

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

QFuture<QStringList> ListThumbnailImagesInBatches(QThreadPool *pool, const QString &folder,
                                                  qsizetype firstBatch)
{
    return QtConcurrent::run(pool, [folder, firstBatch](QPromise<QStringList> &promise) {
        const QStringList names = ListThumbnailImages(folder);
        qsizetype batch = std::max<qsizetype>(firstBatch, 1);
        for (qsizetype first = 0; first < names.size() && !promise.isCanceled(); first += batch, batch *= 2)
            promise.addResult(names.mid(first, batch));
    });
}

} // namespace pixtally
