#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

// Picture files of one solid colour, so a test can tell from a cell's pixels
// which picture (and which of a file's pictures) it was made from.

namespace pixtally::test {

// A file of `size` filled with `colour`, written by Qt's plugin for `format`
// ("png", "jpg", "bmp", "gif", "tiff", "webp").
QString MakeSolidPicture(const QString &path, QSize size, const QColor &colour, const char *format);

// An Exif APP1 payload ("Exif\0\0" and the TIFF structure) whose IFD0 holds
// the Orientation tag alone.
QByteArray OrientationExif(int orientation);

// A JPEG of `stored` (or of one colour) whose Exif block declares
// `orientation` (1 to 8).
QString MakeOrientedJpeg(const QString &path, const QImage &stored, int orientation);
QString MakeOrientedJpeg(const QString &path, QSize size, const QColor &colour, int orientation);

// A Photoshop document of one colour. The merged image is written in the
// colour mode and depth given, raw or PackBits-compressed; with a thumbnail
// colour, an image resource 0x040C holds a JPEG thumbnail of that colour.
struct PsdPicture
{
    int version = 1; // 2: PSB
    QSize size = QSize(240, 160);
    int colorMode = 3; // 1 grey, 2 indexed, 3 RGB, 4 CMYK
    int depth = 8;     // 8, 16, or 32 (floats, 0 to 1)
    bool packBits = false;
    QColor colour = Qt::red;
    QColor thumbnailColour; // invalid: no thumbnail resource
    QSize thumbnailSize = QSize(64, 43);
};
QByteArray PsdPictureBytes(const PsdPicture &psd);

// A HEIC (or AVIF) of one colour, with an attached thumbnail of another
// colour at most `thumbnailEdge` pixels a side when that colour is valid.
// Empty when libheif has no encoder for the format.
QByteArray HeifPictureBytes(QSize size, const QColor &colour, bool avif,
                            const QColor &thumbnailColour = QColor(), int thumbnailEdge = 64);
// The same for any picture, with a thumbnail scaled from `thumbnail` when it
// is not null and an Exif item holding `exif` (an APP1-style payload) when
// that is not empty.
QByteArray HeifPictureBytes(const QImage &picture, bool avif, const QImage &thumbnail = QImage(),
                            int thumbnailEdge = 64, const QByteArray &exif = QByteArray());

// Whether each channel of `actual` is within `tolerance` of `expected`.
bool NearColour(QRgb actual, const QColor &expected, int tolerance);

} // namespace pixtally::test
