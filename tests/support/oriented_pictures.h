#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

// One picture that looks different turned or mirrored any way, stored as a
// camera stores it for each of the eight Exif orientations, so a test can
// tell from a few pixels whether a file came out upright.

namespace pixtally::test {

// The colours of a picture's four quarters: top left, top right, bottom
// left, bottom right, as it is meant to be seen.
using Quarters = QList<QRgb>;

// Red, green / blue, yellow; and a second set for another picture of a file.
Quarters PictureQuarters();
Quarters ThumbnailQuarters();

// A picture of `size` in four quarters of those colours.
QImage QuarteredPicture(QSize size, const Quarters &quarters = PictureQuarters());

// The colours at the centres of the quarters of `area` in `image`.
Quarters QuarterColours(const QImage &image, QRect area);
// Whether each colour is within `tolerance` per channel of the expected one.
bool NearQuarters(const Quarters &actual, const Quarters &expected, int tolerance);

// The pixels a camera stores for `upright` when it writes `orientation`
// (1 to 8): the stored row 0 and column 0 lie where the Exif definition of
// the value puts them in the picture as seen. Sizes swap for 5 to 8.
QImage StoredForOrientation(const QImage &upright, int orientation);

// Files showing `upright` when their orientation is applied, each declaring
// it where the format keeps it: a JPEG's Exif IFD0, a TIFF's Orientation tag
// (written by Qt's plugin), a HEIC's Exif item (libheif; empty bytes when it
// has no HEVC encoder), with a thumbnail of `thumbnail` stored the same way
// when that is not null.
QString MakeUprightJpeg(const QString &path, const QImage &upright, int orientation);
QString MakeUprightTiff(const QString &path, const QImage &upright, int orientation);
QByteArray UprightHeicBytes(const QImage &upright, int orientation, const QImage &thumbnail = QImage());

} // namespace pixtally::test
