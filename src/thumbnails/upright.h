#pragma once

#include <QImage>
#include <QSize>

// Cameras and phones store a picture as the sensor read it and write in its
// Exif how it is meant to be seen: the Orientation, 1 (as stored) to 8. A
// thumbnail or a preview shows it that way, as every file manager does.

namespace pixtally {

// True for orientations 5 to 8, which turn the picture a quarter: the width
// as seen is the stored height.
bool TurnsSideways(int orientation);

// The size of a stored picture of `stored` pixels as it is seen.
QSize UprightSize(QSize stored, int orientation);

// `stored` mirrored and turned as `orientation` says; unchanged for 1 and
// for values outside 1 to 8.
QImage TurnUpright(const QImage &stored, int orientation);

} // namespace pixtally
