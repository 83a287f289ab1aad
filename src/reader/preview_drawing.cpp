/*
 * Decodes a preview picture from memory with QImageReader and draws it over a white image of the
 * fitted size.
 */
#include "reader/preview_drawing.h"

#include "measure/image_allocation_limit.h"
#include "reader/page_fit.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace pixtally::reader {

QImage DrawPreviewPicture(const QByteArray &pictureFile, const QSize &box)
{
    if (pictureFile.isEmpty())
        return {};
    // Set before the reader is made, so the decode below runs under that limit.
    UseImageAllocationLimit();
    QBuffer buffer;
    buffer.setData(pictureFile);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QImage picture = reader.read();
    if (picture.isNull())
        return {};
    QImage page(FitPage(QSizeF(picture.size()), box), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The target is the whole page, and FitPage kept the proportions, so the picture fills it
    // undistorted apart from rounding.
    painter.drawImage(QRect(QPoint(0, 0), page.size()), picture);
    return page;
}

} // namespace pixtally::reader
