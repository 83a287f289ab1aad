#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <memory>

namespace pixtally {

// The primary image of a HEIF file (HEIC, AVIF) decoded by libheif, turned
// and mirrored as the file declares (the same size the measuring reports),
// or the thumbnail the file carries when that covers what the caller needs.
// A phone's photo usually carries one of 320 pixels or so; the primary image
// costs a full decode.
class HeifPicture
{
public:
    // `nativePath`: the file's name as its bytes on disk.
    explicit HeifPicture(const QByteArray &nativePath);
    ~HeifPicture();
    HeifPicture(const HeifPicture &) = delete;
    HeifPicture &operator=(const HeifPicture &) = delete;

    // Reads the file's boxes; false when libheif finds no primary image.
    bool open();
    QSize size() const { return size_; }

    // The thumbnail when it is at least `atLeast` and shaped like the primary
    // image, else the primary image; null when decoding fails.
    QImage read(QSize atLeast) const;

    // That thumbnail alone; null when the file carries none that fits.
    QImage readThumbnail(QSize atLeast) const;

private:
    struct State;
    QByteArray nativePath_;
    std::unique_ptr<State> state_;
    QSize size_;
};

} // namespace pixtally
