#pragma once

#include "measure/image_names.h"

#include <QString>
#include <QStringList>

namespace pixtally {

// The names of the image files directly in `folder` (sub-folders are not
// entered, and a folder is never listed, whatever its name), in the order
// the scan meets them. Only regular files and links to them are listed:
// devices, pipes and sockets are never opened. An empty path lists nothing,
// and so does a folder that cannot be read.
QStringList ListThumbnailImages(const QString &folder);

} // namespace pixtally
