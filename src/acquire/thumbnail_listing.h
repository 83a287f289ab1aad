#pragma once

#include <QString>
#include <QStringList>

namespace pixtally {

// Whether the thumbnail page lists a file of this name: its extension (from
// the last ".") contains, ignoring case, one of the image extensions the page
// knows. "a.JPG", "b.jpeg", "c.tiff" and "d.jpgx" are listed; "e.png.txt",
// "f" and "g.jp" are not. Unlike the scan, which measures whatever its content
// says is an image, the page lists by name only.
bool IsThumbnailImageName(const QString &name);

// The names of the image files directly in `folder` (sub-folders are not
// entered, and a folder is never listed, whatever its name), in the order
// the scan meets them. Only regular files and links to them are listed:
// devices, pipes and sockets are never opened. An empty path lists nothing,
// and so does a folder that cannot be read.
QStringList ListThumbnailImages(const QString &folder);

} // namespace pixtally
