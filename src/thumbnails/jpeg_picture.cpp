#include "thumbnails/jpeg_picture.h"

#include "measure/exif_reader.h"
#include "measure/jpeg_decompressor.h"
#include "measure/multi_picture_index.h"
#include "thumbnails/decode_limit.h"

#include <cmath>
#include <vector>

namespace pixtally {

namespace {

// Chunks of a decode: the whole file is read, and larger reads cost fewer calls.
constexpr std::size_t kReadChunk = 64 * 1024;
// libjpeg's working memory for one decode. A progressive file keeps every
// coefficient of the full picture however small the output (some 300 MB
// for 100 megapixels); past this, libjpeg gives up instead of taking what
// a damaged header claims.
constexpr long kWorkingMemory = 512L * 1024 * 1024;
// A camera's full-HD preview takes a few hundred KiB; an index that points
// at more is not read.
constexpr std::uint32_t kMaxPreviewBytes = 8 * 1024 * 1024;

int CeilDiv(int value, int divisor)
{
    return (value + divisor - 1) / divisor;
}

} // namespace

struct JpegPicture::State
{
    explicit State(const ByteSource &source) : file(source), jpeg(source, kReadChunk) {}

    // Each step that calls into libjpeg has its own jump target, and holds no
    // object with a destructor: libjpeg leaves by longjmp on an error.
    bool start(int denominator)
    {
        if (setjmp(jpeg.errorJump()))
            return false;
        jpeg_decompress_struct &cinfo = jpeg.info();
        cinfo.scale_num = 1;
        cinfo.scale_denom = static_cast<unsigned>(denominator);
        const bool inks = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
        cinfo.out_color_space = inks ? JCS_CMYK : JCS_EXT_BGRX;
        jpeg_start_decompress(&cinfo);
        return true;
    }

    bool readRows(uchar *bits, qsizetype bytesPerLine)
    {
        if (setjmp(jpeg.errorJump()))
            return false;
        jpeg_decompress_struct &cinfo = jpeg.info();
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = bits + bytesPerLine * qsizetype(cinfo.output_scanline);
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        return true;
    }

    const ByteSource &file;
    JpegDecompressor jpeg;
};

JpegPicture::JpegPicture(const ByteSource &source) : state_(std::make_unique<State>(source)) {}

JpegPicture::~JpegPicture() = default;

bool JpegPicture::open()
{
    JpegDecompressor &jpeg = state_->jpeg;
    if (!jpeg.create())
        return false;
    jpeg.info().mem->max_memory_to_use = kWorkingMemory;
    jpeg.keepMultiPictureIndex();
    if (!jpeg.readHeader())
        return false;
    const jpeg_decompress_struct &cinfo = jpeg.info();
    size_ = QSize(int(cinfo.image_width), int(cinfo.image_height));
    const ExifReader exif(ExifTiffData(jpeg.exifPayload()));
    orientation_ = exif.orientation();
    exifThumbnail_ = exif.thumbnail();
    return !size_.isEmpty();
}

bool JpegPicture::previewServes(QSize preview, QSize photo, QSize atLeast)
{
    if (preview.isEmpty() || photo.isEmpty() || preview.width() < atLeast.width() ||
        preview.height() < atLeast.height())
        return false;
    const double heightOfShape = double(preview.width()) * photo.height() / photo.width();
    return std::abs(preview.height() - heightOfShape) <= 1.0;
}

QImage JpegPicture::decodePreview(std::span<const std::uint8_t> bytes, QSize atLeast) const
{
    const ByteSource source(bytes);
    JpegPicture preview(source);
    if (!preview.open() || !previewServes(preview.size(), size_, atLeast))
        return {};
    QImage image = preview.read(atLeast);
    // A preview cut short or corrupt is grey where it is missing: the photo
    // is decoded instead.
    if (preview.state_->jpeg.metDamage())
        return {};
    return image;
}

QImage JpegPicture::readPreview(QSize atLeast)
{
    if (size_.isEmpty())
        return {};
    const JpegDecompressor &jpeg = state_->jpeg;
    if (exifThumbnail_) {
        const std::span<const std::uint8_t> tiff = ExifTiffData(jpeg.exifPayload());
        const QImage image =
            decodePreview(tiff.subspan(exifThumbnail_->offset, exifThumbnail_->length), atLeast);
        if (!image.isNull())
            return image;
    }
    const ByteSource &file = state_->file;
    for (const CameraPreview &preview :
         CameraPreviewsIn(jpeg.multiPictureIndex(), jpeg.multiPictureIndexOffset())) {
        if (preview.length > kMaxPreviewBytes || preview.offset > file.size() ||
            preview.length > file.size() - preview.offset)
            continue;
        std::vector<std::uint8_t> bytes(preview.length);
        if (file.readAt(preview.offset, bytes.data(), bytes.size()) != bytes.size())
            continue;
        const QImage image = decodePreview(bytes, atLeast);
        if (!image.isNull())
            return image;
    }
    return {};
}

int JpegPicture::scaleDenominator(QSize full, QSize atLeast)
{
    for (const int denominator : {8, 4, 2}) {
        if (CeilDiv(full.width(), denominator) >= atLeast.width() &&
            CeilDiv(full.height(), denominator) >= atLeast.height())
            return denominator;
    }
    return 1;
}

QImage JpegPicture::read(QSize atLeast)
{
    State &state = *state_;
    if (size_.isEmpty() || !state.start(scaleDenominator(size_, atLeast)))
        return {};
    const jpeg_decompress_struct &cinfo = state.jpeg.info();
    // libjpeg has worked out the scaled size; the picture of it is made only
    // when any decode may make one that large.
    const QSize output(int(cinfo.output_width), int(cinfo.output_height));
    if (!WithinDecodeLimit(output))
        return {};
    QImage image(output, QImage::Format_RGB32);
    if (image.isNull() || !state.readRows(image.bits(), image.bytesPerLine()))
        return {};
    if (cinfo.out_color_space == JCS_CMYK) {
        // Photoshop (an Adobe marker) stores inks inverted: 255 is no ink.
        const bool inverted = cinfo.saw_Adobe_marker;
        for (int y = 0; y < image.height(); ++y) {
            auto *pixel = reinterpret_cast<QRgb *>(image.scanLine(y));
            const uchar *ink = image.constScanLine(y);
            for (int x = 0; x < image.width(); ++x, ink += 4) {
                int c = ink[0], m = ink[1], yellow = ink[2], k = ink[3];
                if (!inverted) {
                    c = 255 - c;
                    m = 255 - m;
                    yellow = 255 - yellow;
                    k = 255 - k;
                }
                pixel[x] = qRgb(c * k / 255, m * k / 255, yellow * k / 255);
            }
        }
    }
    return image;
}

} // namespace pixtally
