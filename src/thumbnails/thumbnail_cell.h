#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace pixtally {

class ThumbnailCache;

// The cells of the icon-size menu: 大图标, 中图标 (the page opens with it) and 小图标.
inline constexpr QSize kLargeThumbnailCell(200, 180);
inline constexpr QSize kMediumThumbnailCell(100, 90);
inline constexpr QSize kSmallThumbnailCell(50, 45);

// The grey of the one-pixel border around every cell.
inline constexpr QRgb kThumbnailBorder = 0xFFC0C0C0;

// Where a picture of `width` × `height` pixels is drawn in `cell`, keeping
// its proportions: with r = height / width against the cell's ratio (taken in
// single precision), a taller picture fills the cell's height and is centred
// across, any other (r not a number included) fills its width and is centred
// down; sizes are truncated and halved with integer division. 400 × 200 in
// 100 × 90 is drawn 100 × 50 at (0, 20); 200 × 400 is drawn 45 × 90 at
// (27, 0). An empty rectangle when there is no picture to draw.
QRect FitPictureInCell(double width, double height, QSize cell);

// A cell of `cell` pixels: white, `picture` scaled smoothly into `drawn`
// (nothing when it is null), then the border around the whole cell.
QImage DrawThumbnailCell(const QImage &picture, const QRect &drawn, QSize cell);

// The cell of one image file as the thumbnail page shows it, the picture
// upright as its Exif orientation says. The picture is fitted by the file's
// full pixel size as the measuring reports it (never a reduced decode's or a
// cache entry's), turned with the picture, and decoded at reduced size; a
// file that cannot be decoded keeps a white cell with its border.
//
// With a cache, a valid entry stands in for the decode (large/, or normal/
// as well for cells that fit in 128 pixels). Next comes the thumbnail a
// Photoshop document or a HEIF photo carries, when it is large enough for
// the cell; then a preview a camera stored in a JPEG, when it covers the
// cell and has the photo's shape. Otherwise the picture is decoded. The
// best picture read (the preview or the decode) is made into an entry,
// large/ or, from a preview of 128 to 255 pixels, normal/, written back, and
// the cell drawn from that, so a cell looks the same whether or not its
// entry was there. Entries are upright, as other
// programs write them. Files at most 256 pixels on their long side and files
// inside the cache itself bypass it.
QImage RenderThumbnailCell(const QString &path, QSize cell, const ThumbnailCache *cache = nullptr);

} // namespace pixtally
