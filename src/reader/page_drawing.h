#pragma once

#include "measure/drawn_page.h"

#include <QSize>
#include <QString>

namespace pixtally::reader {

// Page `pageIndex` of the designer's file at `path` fitted into `box`: PDF
// and Illustrator pages and SVG drawings drawn, CorelDRAW drawings and EPS
// files shown by the preview they carry, and a white page outline in the
// page's proportions for anything else. The pages are measured first: a
// file that cannot be measured fails as it does there, a page it does not
// have is NoPages. Needs a QGuiApplication.
DrawnPage DrawPage(const QString &path, int pageIndex, const QSize &box);

} // namespace pixtally::reader
