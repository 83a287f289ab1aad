#pragma once

#include <QImage>
#include <QSize>

#include "measure/exif_reader.h"
#include <cstdint>

#include <memory>
#include <optional>
#include <span>

namespace pixtally {

class ByteSource;

// A JPEG decoded at reduced size by libjpeg-turbo's DCT scaling: the header
// is read on opening, the pixels only when asked, at 1/8, 1/4 or 1/2 of the
// full size — the smallest of them that still covers what the caller needs —
// or whole. Colour, grey, CMYK and YCCK files come out as RGB32; no colour
// profile is applied and the EXIF orientation is reported, never applied.
//
// Cameras and phones store small JPEGs of the photo beside it: one in the
// Exif block (about 160 × 120) and often a larger one after the photo,
// listed in a multi-picture index. readPreview() decodes one of those and
// never the photo's own coded image.
class JpegPicture
{
public:
    // Reads through `source`, which must outlive the picture.
    explicit JpegPicture(const ByteSource &source);
    ~JpegPicture();
    JpegPicture(const JpegPicture &) = delete;
    JpegPicture &operator=(const JpegPicture &) = delete;

    // Reads the header; false when it is no JPEG libjpeg can read.
    bool open();
    // The stored pixel size, as the header declares it.
    QSize size() const { return size_; }
    // The EXIF orientation (1 to 8), 1 when the file has none.
    int orientation() const { return orientation_; }

    // Decodes once, at the smallest scale whose output is at least `atLeast`
    // in both directions (the whole picture when none is). Null when libjpeg
    // gives up; a file cut short is decoded as far as it goes.
    QImage read(QSize atLeast);

    // The smallest preview the camera stored in the file that covers
    // `atLeast` in both directions and has the photo's shape (its height
    // within one pixel of the photo's proportion at its width: a 4:3
    // preview with black bars for a 3:2 photo is not taken), decoded as
    // read() decodes; null when there is none, or when the one that would
    // do is damaged. Only the header read by open() and the preview's own
    // bytes are read.
    QImage readPreview(QSize atLeast);

    // The denominator (8, 4, 2 or 1) read() uses for a picture of `full`
    // pixels that must cover `atLeast`.
    static int scaleDenominator(QSize full, QSize atLeast);

    // Whether a preview of `preview` pixels can stand in for a photo of
    // `photo` pixels that must cover `atLeast`.
    static bool previewServes(QSize preview, QSize photo, QSize atLeast);

private:
    // Decodes a preview held in `bytes` when it serves.
    QImage decodePreview(std::span<const std::uint8_t> bytes, QSize atLeast) const;

    struct State;
    std::unique_ptr<State> state_;
    QSize size_;
    int orientation_ = 1;
    // Where the Exif block's thumbnail lies in it.
    std::optional<ExifThumbnail> exifThumbnail_;
};

} // namespace pixtally
