#include "thumbnails/thumbnail_cell.h"

#include "common/diagnostics.h"
#include "common/file_names.h"
#include "measure/image_properties.h"
#include "thumbnails/picture_reader.h"
#include "thumbnails/thumbnail_cache.h"
#include "thumbnails/upright.h"

#include <QPainter>

#include <sys/stat.h>

namespace pixtally {

namespace {

// An entry as it comes back from its file (8-bit RGBA), ready to draw: a
// cell drawn from an entry just made and one drawn from the same entry read
// back are the same.
QImage AsEntry(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGBA8888)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

QRect FitPictureInCell(double width, double height, QSize cell)
{
    if (!(width > 0) || !(height > 0) || cell.isEmpty())
        return {};
    const float boxRatio = float(cell.height()) / float(cell.width());
    const double ratio = height / width;
    if (ratio > boxRatio) {
        const int drawnWidth = int(cell.height() / ratio);
        return QRect((cell.width() - drawnWidth) / 2, 0, drawnWidth, cell.height());
    }
    const int drawnHeight = int(cell.width() * ratio);
    return QRect(0, (cell.height() - drawnHeight) / 2, cell.width(), drawnHeight);
}

QImage DrawThumbnailCell(const QImage &picture, const QRect &drawn, QSize cell)
{
    QImage out(cell, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    if (!picture.isNull() && !drawn.isEmpty()) {
        const QImage scaled =
            picture.size() == drawn.size()
                ? picture
                : picture.scaled(drawn.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter.drawImage(drawn.topLeft(), scaled);
    }
    // The outermost ring of pixels, over the picture.
    const QColor border = QColor::fromRgb(kThumbnailBorder);
    const int w = cell.width();
    const int h = cell.height();
    painter.fillRect(0, 0, w, 1, border);
    painter.fillRect(0, h - 1, w, 1, border);
    painter.fillRect(0, 0, 1, h, border);
    painter.fillRect(w - 1, 0, 1, h, border);
    return out;
}

QImage RenderThumbnailCell(const QString &path, QSize cell, const ThumbnailCache *cache)
{
    // Only regular files (and links to them) are opened: a pipe or device
    // that took the place of a listed file would hang or act.
    const QByteArray nativePath = EncodeFileName(path);
    struct stat info;
    if (::stat(nativePath.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return DrawThumbnailCell({}, {}, cell);

    PictureReader reader(nativePath);
    const bool opened = reader.open();
    ImageProperties properties;
    QSize full; // as the picture is seen
    if (ReadImageProperties(nativePath, properties))
        full =
            UprightSize(QSize(int(properties.pixelWidth), int(properties.pixelHeight)), reader.orientation());
    else if (opened)
        full = reader.size();
    const QRect drawn = FitPictureInCell(full.width(), full.height(), cell);
    if (!opened || drawn.isEmpty()) {
        qCDebug(lcThumbnails) << "no thumbnail,"
                              << (opened ? "no picture size known:" : "no reader opens it:") << path;
        return DrawThumbnailCell({}, {}, cell);
    }

    // A picture no larger than an entry decodes as fast as an entry would.
    const int largeEdge = ThumbnailCache::edge(ThumbnailCache::Flavor::Large);
    const bool cached = cache && std::max(full.width(), full.height()) > largeEdge && !cache->contains(path);
    const FileStamp stamp{qint64(info.st_mtime), qint64(info.st_size)};
    if (cached) {
        QImage entry = cache->read(path, stamp, full, ThumbnailCache::Flavor::Large);
        const int normalEdge = ThumbnailCache::edge(ThumbnailCache::Flavor::Normal);
        if (entry.isNull() && cell.width() <= normalEdge && cell.height() <= normalEdge)
            entry = cache->read(path, stamp, full, ThumbnailCache::Flavor::Normal);
        if (!entry.isNull())
            return DrawThumbnailCell(AsEntry(entry), drawn, cell);
    }

    // A thumbnail a Photoshop document or a HEIF file carries costs no
    // decode, and so makes no entry.
    const QImage embedded = reader.readEmbeddedThumbnail(drawn.size());
    if (!embedded.isNull())
        return DrawThumbnailCell(embedded, drawn, cell);

    // A camera's preview stands in for the photo: the photo's coded image
    // is never read.
    QImage picture = reader.readCameraPreview(drawn.size());
    if (!cached) {
        if (picture.isNull())
            picture = reader.read(drawn.size());
        if (picture.isNull())
            qCDebug(lcThumbnails) << "no thumbnail, the picture did not decode:" << path;
        return DrawThumbnailCell(picture, drawn, cell);
    }

    // The entry is made from the best picture read: a large one from the
    // preview when it covers 256 pixels, a normal one when it covers 128
    // and the cell fits in that; otherwise the preview makes the cell alone,
    // and without a preview the photo is decoded for a large entry.
    ThumbnailCache::Flavor flavor = ThumbnailCache::Flavor::Large;
    QSize entrySize = ThumbnailCache::entrySize(full, largeEdge);
    const auto covers = [](QSize picture, QSize size) {
        return picture.width() >= size.width() && picture.height() >= size.height();
    };
    if (!picture.isNull() && !covers(picture.size(), entrySize)) {
        const int normalEdge = ThumbnailCache::edge(ThumbnailCache::Flavor::Normal);
        const QSize normalSize = ThumbnailCache::entrySize(full, normalEdge);
        if (cell.width() > normalEdge || cell.height() > normalEdge || !covers(picture.size(), normalSize))
            return DrawThumbnailCell(picture, drawn, cell);
        flavor = ThumbnailCache::Flavor::Normal;
        entrySize = normalSize;
    }
    if (picture.isNull())
        picture = reader.read(entrySize.expandedTo(drawn.size()));
    if (picture.isNull()) {
        qCDebug(lcThumbnails) << "no thumbnail, the picture did not decode:" << path;
        return DrawThumbnailCell({}, {}, cell);
    }
    const QImage entry = AsEntry(picture.scaled(entrySize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    cache->write(path, stamp, full, entry, flavor);
    return DrawThumbnailCell(entry, drawn, cell);
}

} // namespace pixtally
