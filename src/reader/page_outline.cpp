#include "reader/page_outline.h"

#include "reader/page_fit.h"

#include <QPainter>

namespace pixtally::reader {

QImage DrawPageOutline(const DocumentPage &page, const QSize &box)
{
    QImage image(FitPage(QSizeF(page.widthCm, page.heightCm), box), QImage::Format_RGB32);
    // The border is what is left of grey around the white; a page one or
    // two pixels across is all border.
    image.fill(QColor(160, 160, 160));
    if (image.width() > 2 && image.height() > 2) {
        QPainter painter(&image);
        painter.fillRect(1, 1, image.width() - 2, image.height() - 2, Qt::white);
    }
    return image;
}

} // namespace pixtally::reader
