/*
 * Draws a four-colour test picture, rearranges its pixels the way a camera stores them for each
 * Exif orientation, and writes JPEG, TIFF or HEIC files that should look upright once their
 * orientation is applied. QuarterColours samples the middle of each quarter of an area, and
 * NearQuarters compares those samples with expected colours, so a test can check what a reader
 * made of any of these files.
 */
#include "support/oriented_pictures.h"

#include "support/picture_fixtures.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QImageIOHandler>
#include <QImageWriter>

#include <cstdlib>

namespace pixtally::test {

Quarters PictureQuarters()
{
    return {qRgb(220, 30, 30), qRgb(30, 200, 30), qRgb(30, 30, 220), qRgb(230, 220, 30)};
}

Quarters ThumbnailQuarters()
{
    return {qRgb(30, 210, 210), qRgb(210, 30, 210), qRgb(250, 250, 250), qRgb(20, 20, 20)};
}

QImage QuarteredPicture(QSize size, const Quarters &quarters)
{
    QImage image(size, QImage::Format_RGB32);
    const int midX = size.width() / 2;
    const int midY = size.height() / 2;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, quarters[(y >= midY ? 2 : 0) + (x >= midX ? 1 : 0)]);
    }
    return image;
}

Quarters QuarterColours(const QImage &image, QRect area)
{
    // Sampling at one and three quarters of the area lands in the middle of each quarter, away
    // from the edges where two colours meet; for a 40 × 30 area at the origin that is x 10 and 30,
    // y 7 and 22.
    const int left = area.left() + area.width() / 4;
    const int right = area.left() + area.width() * 3 / 4;
    const int top = area.top() + area.height() / 4;
    const int bottom = area.top() + area.height() * 3 / 4;
    return {image.pixel(left, top), image.pixel(right, top), image.pixel(left, bottom),
            image.pixel(right, bottom)};
}

bool NearQuarters(const Quarters &actual, const Quarters &expected, int tolerance)
{
    // Lists of different lengths never match.
    if (actual.size() != expected.size())
        return false;
    for (qsizetype i = 0; i < actual.size(); ++i) {
        if (!NearColour(actual[i], QColor(expected[i]), tolerance))
            return false;
    }
    return true;
}

QImage StoredForOrientation(const QImage &upright, int orientation)
{
    const int w = upright.width();
    const int h = upright.height();
    // Orientations 5 to 8 transpose the picture, so the stored image is h wide and w tall.
    const bool sideways = orientation >= 5 && orientation <= 8;
    QImage stored(sideways ? QSize(h, w) : QSize(w, h), QImage::Format_RGB32);
    // Where stored pixel (sx, sy) lies in the picture as seen. For 5 to 8 the
    // stored rows run along the picture's columns: row 0 is its left (5, 8)
    // or right (6, 7) column, column 0 its top (5, 6) or bottom (7, 8) row.
    for (int sy = 0; sy < stored.height(); ++sy) {
        for (int sx = 0; sx < stored.width(); ++sx) {
            int ux = sx;
            int uy = sy;
            // (ux, uy) is the upright pixel that goes to stored (sx, sy). For 6 with a 4 × 2
            // upright picture, the stored image is 2 × 4, and stored (0, 0) takes upright (3, 0):
            // stored row 0 runs down the right column, and stored column 0 runs right to left
            // along the top row.
            switch (orientation) {
            case 2:
                ux = w - 1 - sx;
                break;
            case 3:
                ux = w - 1 - sx;
                uy = h - 1 - sy;
                break;
            case 4:
                uy = h - 1 - sy;
                break;
            case 5:
                ux = sy;
                uy = sx;
                break;
            case 6:
                ux = w - 1 - sy;
                uy = sx;
                break;
            case 7:
                ux = w - 1 - sy;
                uy = h - 1 - sx;
                break;
            case 8:
                ux = sy;
                uy = h - 1 - sx;
                break;
            // Orientation 1 and any other value copy the pixels unchanged.
            default:
                break;
            }
            stored.setPixel(sx, sy, upright.pixel(ux, uy));
        }
    }
    return stored;
}

QString MakeUprightJpeg(const QString &path, const QImage &upright, int orientation)
{
    // The pixels are stored turned, and the file declares the orientation, so a reader that
    // applies it gets the upright picture back.
    return MakeOrientedJpeg(path, StoredForOrientation(upright, orientation), orientation);
}

QString MakeUprightTiff(const QString &path, const QImage &upright, int orientation)
{
    // Qt's own numbering of the eight orientations.
    static constexpr QImageIOHandler::Transformations kTransformations[] = {
        QImageIOHandler::TransformationNone,
        QImageIOHandler::TransformationMirror,
        QImageIOHandler::TransformationRotate180,
        QImageIOHandler::TransformationFlip,
        QImageIOHandler::TransformationFlipAndRotate90,
        QImageIOHandler::TransformationRotate90,
        QImageIOHandler::TransformationMirrorAndRotate90,
        QImageIOHandler::TransformationRotate270};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    // The plugin declares the orientation through this transformation, while the pixels it
    // receives are already stored turned.
    writer.setTransformation(kTransformations[orientation - 1]);
    // When the plugin fails, nothing is written to path and an empty string is returned.
    if (!writer.write(StoredForOrientation(upright, orientation)))
        return {};
    return WriteBytes(path, bytes);
}

QByteArray UprightHeicBytes(const QImage &upright, int orientation, const QImage &thumbnail)
{
    // The thumbnail is turned the same way as the main picture, so one orientation in the Exif
    // block from OrientationExif fits both; a null thumbnail is passed on null.
    return HeifPictureBytes(StoredForOrientation(upright, orientation), false,
                            thumbnail.isNull() ? QImage() : StoredForOrientation(thumbnail, orientation), 64,
                            OrientationExif(orientation));
}

} // namespace pixtally::test
