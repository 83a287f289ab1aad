#pragma once

#include <QSize>
#include <QSizeF>

namespace pixtally::reader {

// The largest size with the proportions of `page` that fits into `box`,
// each side at least one pixel.
QSize FitPage(const QSizeF &page, const QSize &box);

} // namespace pixtally::reader
