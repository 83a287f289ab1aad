#pragma once

#include "measure/document_pages.h"

#include <QImage>
#include <QSize>

namespace pixtally::reader {

// A blank page in the proportions of `page`, fitted into `box`: white with
// a thin grey border. What a page of known size shows when nothing of it
// can be drawn.
QImage DrawPageOutline(const DocumentPage &page, const QSize &box);

} // namespace pixtally::reader
