#pragma once

#include <QByteArray>
#include <QString>

namespace pixtally {

// What measuring one image file yields; all seven are doubles even where the
// value is whole, because the row texts are formatted from them with printf
// precision rules.
struct ImageProperties
{
    double widthCm = 0;
    double heightCm = 0;
    double areaM2 = 0;
    double pixelHeight = 0;
    double pixelWidth = 0;
    double resolution = 0; // vertical pixels per inch (dots per cm for JFIF unit 2)
    double colorDepth = 0; // bits per pixel
};

// Tells whether the file at `path` is a measurable image and, if so, fills
// `properties`. Reads headers only; never decodes pixels. On false the
// output may be partly written and must be ignored.
bool ReadImageProperties(const QString &path, ImageProperties &properties);
// The same for a file named by its bytes on disk, as a folder walk or the
// command line has them.
bool ReadImageProperties(const QByteArray &nativePath, ImageProperties &properties);

// True when `path` names a regular file, following symbolic links. Only
// those are opened for measuring: opening a device can act (a watchdog
// reboots the machine, a tape drive rewinds), and a pipe or socket has no
// header to read. A folder scan knows the kind from the directory entry;
// a path given by hand is asked here first.
bool IsRegularFile(const QString &path);
bool IsRegularFile(const QByteArray &nativePath);

} // namespace pixtally
