#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace pixtally::reader {

// The preview picture a file carries (the bytes of a picture file: BMP,
// PNG, TIFF), scaled to fit into `box` keeping its proportions, on white.
// Null when the picture cannot be decoded.
QImage DrawPreviewPicture(const QByteArray &pictureFile, const QSize &box);

} // namespace pixtally::reader
