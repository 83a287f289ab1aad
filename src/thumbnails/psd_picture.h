#pragma once

#include "measure/psd_layout.h"

#include <QImage>
#include <QSize>

#include <optional>

namespace pixtally {

// The picture of a Photoshop document (PSD or PSB) at reduced size. The
// thumbnail Photoshop stores among the image resources (a JPEG of at most
// 160 pixels a side) is used when it covers what the caller needs; otherwise the merged image at the end of
// the file is sampled, row by row, reading only the rows it samples. The merged image is read in RGB, CMYK,
// greyscale, duotone, indexed and bitmap mode (Lab and multichannel documents show their first channel as
// grey), at 1, 8, 16 or 32 bits, uncompressed or PackBits-compressed; anything else gives no picture.
class PsdPicture
{
public:
    // Reads through `source`, which must outlive the picture.
    explicit PsdPicture(const ByteSource &source) : source_(source) {}

    // Reads the header and finds the thumbnail and the merged image; false
    // when the file is no Photoshop document the measuring would take.
    bool open();
    QSize size() const { return size_; }

    // At least `atLeast` in both directions where the document is that large,
    // at most about twice that; null when nothing can be read.
    QImage read(QSize atLeast) const;

    // The stored thumbnail when it is at least `atLeast`; null otherwise.
    QImage readThumbnail(QSize atLeast) const;

private:
    QImage readMerged(QSize atLeast) const;

    const ByteSource &source_;
    std::optional<PsdLayout> layout_;
    QSize size_;
    std::optional<PsdThumbnail> thumbnail_;
    std::optional<std::uint64_t> imageDataAt_;
};

} // namespace pixtally
