/*
 * Picks a reader from the sniffed first bytes of the file. It keeps one of three format-specific
 * pictures, or, for any other format, opens a fresh device from the byte source for Qt's
 * QImageReader. open() must come first: it fills size_ and orientation_ and turns size_ upright.
 * Each public read turns the upright `atLeast` back into stored terms and dispatches through
 * readStored or readStoredThumbnail to whichever of jpeg_, psd_ or heif_ is set. It then turns the
 * result upright.
 */
#include "thumbnails/picture_reader.h"

#include "measure/format_sniffer.h"
#include "measure/heif_probe.h"
#include "measure/image_allocation_limit.h"
#include "measure/png_probe.h"
#include "measure/qt_signatures.h"
#include "thumbnails/heif_picture.h"
#include "thumbnails/jpeg_picture.h"
#include "thumbnails/psd_picture.h"
#include "thumbnails/upright.h"

#include <QImageIOHandler>
#include <QImageReader>

#include <cmath>

namespace pixtally {

namespace {

// The smallest size of `full`'s shape that covers `atLeast`; `full` itself
// when that is smaller.
QSize CoveringSize(QSize full, QSize atLeast)
{
    // The larger ratio keeps both sides covering. Example: full 4000 x 3000 and atLeast 250 x 100
    // give factor max(0.0625, 0.033) = 0.0625, so 250 x 188 (187.5 rounded up).
    const double factor =
        std::max(double(atLeast.width()) / full.width(), double(atLeast.height()) / full.height());
    // A picture no larger than `atLeast` is read at full size and never enlarged.
    if (factor >= 1.0)
        return full;
    // Rounding up keeps the result covering, and max with 1 keeps a side from being zero.
    return QSize(std::max(1, int(std::ceil(full.width() * factor))),
                 std::max(1, int(std::ceil(full.height() * factor))));
}

int OrientationOf(QImageIOHandler::Transformations transformation)
{
    // The EXIF orientation numbers of Qt's transformations.
    switch (int(transformation)) {
    case QImageIOHandler::TransformationNone:
        return 1;
    case QImageIOHandler::TransformationMirror:
        return 2;
    case QImageIOHandler::TransformationRotate180:
        return 3;
    case QImageIOHandler::TransformationFlip:
        return 4;
    case QImageIOHandler::TransformationFlipAndRotate90:
        return 5;
    case QImageIOHandler::TransformationRotate90:
        return 6;
    case QImageIOHandler::TransformationMirrorAndRotate90:
        return 7;
    case QImageIOHandler::TransformationRotate270:
        return 8;
    // Anything outside the eight listed counts as no turn.
    default:
        return 1;
    }
}

} // namespace

PictureReader::PictureReader(const QByteArray &nativePath) : nativePath_(nativePath) {}

PictureReader::~PictureReader() = default;

bool PictureReader::open()
{
    // Called before any QImageReader below is made.
    UseImageAllocationLimit();
    if (!source_.openFile(nativePath_))
        return false;
    // Only the first bytes decide the reader; the file's name plays no part.
    const ImageFormat format = SniffImageFormat(source_.head());
    switch (format) {
    case ImageFormat::Jpeg:
        jpeg_ = std::make_unique<JpegPicture>(source_);
        if (!jpeg_->open())
            return false;
        size_ = jpeg_->size();
        orientation_ = jpeg_->orientation();
        break;
    case ImageFormat::Psd:
        psd_ = std::make_unique<PsdPicture>(source_);
        if (!psd_->open())
            return false;
        size_ = psd_->size();
        break;
    case ImageFormat::Heif:
        // libheif opens the file by its own name, not through source_.
        heif_ = std::make_unique<HeifPicture>(nativePath_);
        if (!heif_->open())
            return false;
        size_ = heif_->size();
        // The orientation is read from source_, not from libheif.
        orientation_ = HeifExifOrientation(source_);
        break;
    default: {
        // What the measuring reads, no more: a format Qt reads without a
        // signature the measuring knows (SVG, TGA) is no picture here either,
        // and Qt's SVG reader aborts on text without a display.
        if (format == ImageFormat::Other && !HasQtFormatSignature(source_.head()))
            return false;
        if (format == ImageFormat::Png && !PngChunksFitInFile(source_))
            return false;
        // This device lives only for the header reads here; readStored opens another.
        const std::unique_ptr<QIODevice> device = source_.openDevice();
        if (!device)
            return false;
        QImageReader reader(device.get());
        // Auto-transform is off, so size_ and orientation_ are as stored, and the turn is applied
        // only once, at the end of open.
        reader.setAutoTransform(false);
        size_ = reader.size();
        orientation_ = OrientationOf(reader.transformation());
        if (!reader.canRead())
            return false;
        break;
    }
    }
    // The stored size is turned upright. Example: a 4000 x 3000 picture with orientation 6 reports
    // 3000 x 4000.
    size_ = UprightSize(size_, orientation_);
    return true;
}

// A quarter turn undoes itself: UprightSize also gives the stored size of
// an upright one.
QImage PictureReader::readEmbeddedThumbnail(QSize atLeast)
{
    // expandedTo(1, 1) keeps each side at least 1, which CoveringSize's ratios and the Photoshop
    // step division depend on.
    return TurnUpright(readStoredThumbnail(UprightSize(atLeast.expandedTo(QSize(1, 1)), orientation_)),
                       orientation_);
}

QImage PictureReader::read(QSize atLeast)
{
    return TurnUpright(readStored(UprightSize(atLeast.expandedTo(QSize(1, 1)), orientation_)), orientation_);
}

QImage PictureReader::readCameraPreview(QSize atLeast)
{
    // Only JPEGs carry camera previews here.
    if (!jpeg_)
        return {};
    return TurnUpright(jpeg_->readPreview(UprightSize(atLeast.expandedTo(QSize(1, 1)), orientation_)),
                       orientation_);
}

QImage PictureReader::readStoredThumbnail(QSize atLeast)
{
    // A JPEG's Exif thumbnail is served by readCameraPreview, so JPEGs and Qt formats get null
    // here.
    if (psd_)
        return psd_->readThumbnail(atLeast);
    if (heif_)
        return heif_->readThumbnail(atLeast);
    return {};
}

QImage PictureReader::readStored(QSize atLeast)
{
    if (jpeg_)
        return jpeg_->read(atLeast);
    if (psd_)
        return psd_->read(atLeast);
    if (heif_)
        return heif_->read(atLeast);
    // Formats Qt reads need a new device and reader, since those from open() are gone.
    const std::unique_ptr<QIODevice> device = source_.openDevice();
    if (!device)
        return {};
    QImageReader reader(device.get());
    reader.setAutoTransform(false);
    const QSize full = reader.size();
    // An unknown or empty header size leaves the reader at full size.
    if (full.isValid() && !full.isEmpty())
        reader.setScaledSize(CoveringSize(full, atLeast));
    return reader.read();
}

} // namespace pixtally
