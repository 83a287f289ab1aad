/*
 * Scales a page size into a box, keeping its proportions and rounding each side into the range
 * from 1 to the box's side.
 */
#include "reader/page_fit.h"

#include <algorithm>
#include <cmath>

namespace pixtally::reader {

QSize FitPage(const QSizeF &page, const QSize &box)
{
    // A page of zero or negative size takes the whole box.
    if (page.isEmpty())
        return box;
    const QSizeF fitted = page.scaled(QSizeF(box), Qt::KeepAspectRatio);
    return QSize(std::clamp(int(std::lround(fitted.width())), 1, box.width()),
                 std::clamp(int(std::lround(fitted.height())), 1, box.height()));
}

} // namespace pixtally::reader
