#include "reader/page_outline.h"

#include "reader/page_fit.h"

#include <QPainter>

namespace pixtally::reader {

QImage DrawPageOutline(const DocumentPage &page, const QSize &box)
{
    QImage image(FitPage(QSizeF(page.widthCm, page.heightCm), box), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QColor(160, 160, 160));
    painter.drawRect(0, 0, image.width() - 1, image.height() - 1);
    return image;
}

} // namespace pixtally::reader
