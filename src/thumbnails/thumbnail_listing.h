#pragma once

#include "measure/image_names.h"

#include <QFuture>
#include <QString>
#include <QStringList>

class QThreadPool;

namespace pixtally {

// The names of the image files directly in `folder` (sub-folders are not
// entered, and a folder is never listed, whatever its name), in the order
// the scan meets them. Only regular files and links to them are listed:
// devices, pipes and sockets are never opened. An empty path lists nothing,
// and so does a folder that cannot be read.
QStringList ListThumbnailImages(const QString &folder);

// The first batch of ListThumbnailImagesInBatches: more than a screenful of
// the smallest cells, so the window fills at once.
inline constexpr qsizetype kFirstThumbnailBatch = 200;

// ListThumbnailImages run on `pool`: the future's results, one after the
// other, are its names in batches, the first of `firstBatch` names and each
// further one twice as large as the one before (the last holds what is left),
// so that a long listing comes in a few batches and the first one early. A
// folder with no image has no result. Cancelling the future stops the batches
// still to come (the folder itself is read to its end).
QFuture<QStringList> ListThumbnailImagesInBatches(QThreadPool *pool, const QString &folder,
                                                  qsizetype firstBatch = kFirstThumbnailBatch);

} // namespace pixtally
