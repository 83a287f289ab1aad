#pragma once

#include <QByteArray>
#include <QImage>

// JPEGs laid out as cameras and phones write them: the photo, a small JPEG
// of it in the Exif block (IFD1), and a larger preview appended after the
// photo and listed in a multi-picture index (an APP2 "MPF" segment).

namespace pixtally::test {

struct CameraJpeg
{
    QImage photo;
    bool progressive = false;
    int orientation = 0;            // the Exif Orientation tag; 0 writes none
    QImage exifThumbnail;           // null: no thumbnail in the Exif block
    int lengthPastData = 0;         // bytes the thumbnail's declared length claims beyond the block
    int thumbnailCut = 0;           // bytes of the thumbnail's JPEG left out (its length says so)
    QImage preview;                 // null: no multi-picture index
    quint32 previewType = 0x010001; // the image type the index gives the preview
    qint64 previewOffsetShift = 0;  // added to the preview's offset in the index
};
QByteArray CameraJpegBytes(const CameraJpeg &jpeg);

// A baseline JPEG of `image` by Qt's writer, quality 90.
QByteArray PlainJpegBytes(const QImage &image, bool progressive = false);

} // namespace pixtally::test
