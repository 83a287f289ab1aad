#pragma once

#include "measure/byte_source.h"
#include "measure/document_pages.h"

#include <QImage>
#include <QSize>

namespace pixtally::reader {

// An SVG drawing (plain or gzip-compressed) drawn on white in the
// proportions of `page`, the size read from its root element, fitted into
// `box`. Null when Qt SVG cannot read it or its text (inflated) is larger
// than 32 MiB.
QImage DrawSvgPage(const ByteSource &source, const DocumentPage &page, const QSize &box);

} // namespace pixtally::reader
