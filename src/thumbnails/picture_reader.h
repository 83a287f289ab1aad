#pragma once

#include "measure/byte_source.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <memory>

namespace pixtally {

class HeifPicture;
class JpegPicture;
class PsdPicture;

// One image file opened for a decode at reduced size, whatever its format.
// The format comes from the file's first bytes, as for measuring: JPEGs go
// to libjpeg-turbo's DCT scaling, Photoshop documents and HEIF files to
// readers of their own, everything else the measuring reads to Qt's image
// plugins with a scaled size.
//
// Pictures come out as they are meant to be seen: the Exif orientation of a
// JPEG or a TIFF, and of a HEIF image that declares no turn of its own, is
// applied to the picture and to any thumbnail the file carries. Sizes asked
// for and answered are those of the upright picture.
class PictureReader
{
public:
    // `nativePath`: the file's name as its bytes on disk.
    explicit PictureReader(const QByteArray &nativePath);
    ~PictureReader();
    PictureReader(const PictureReader &) = delete;
    PictureReader &operator=(const PictureReader &) = delete;

    // Opens the file and reads the header; false when no reader takes it.
    bool open();
    // The full pixel size of the upright picture.
    QSize size() const { return size_; }
    // The orientation applied to the stored picture (1 to 8); 1 when none.
    int orientation() const { return orientation_; }

    // The picture, at least `atLeast` in both directions where the file is
    // that large (smaller files come whole); null when it cannot be decoded.
    // Read once.
    QImage read(QSize atLeast);

    // The thumbnail a Photoshop document or a HEIF file carries, when it is
    // at least `atLeast`: no decode of the picture itself. Null otherwise,
    // and always for other formats.
    QImage readEmbeddedThumbnail(QSize atLeast);

    // A preview a camera stored in a JPEG (see JpegPicture::readPreview)
    // when one covers `atLeast` and has the picture's shape. Null otherwise,
    // and always for other formats.
    QImage readCameraPreview(QSize atLeast);

private:
    QImage readStored(QSize atLeast);
    QImage readStoredThumbnail(QSize atLeast);

    QByteArray nativePath_;
    ByteSource source_;
    std::unique_ptr<JpegPicture> jpeg_;
    std::unique_ptr<PsdPicture> psd_;
    std::unique_ptr<HeifPicture> heif_;
    QSize size_;
    int orientation_ = 1;
};

} // namespace pixtally
