#pragma once

#include "measure/drawn_page.h"

#include <QByteArray>
#include <QSize>

namespace pixtally::reader {

// Page `pageIndex` of a PDF (or PDF-based Illustrator) file drawn by Qt PDF
// on white, as its viewer shows it (crop box, turned by its rotation),
// fitted into `box`. Password for a file that needs one to be read;
// otherwise a null image when Qt PDF cannot read the file or has no such
// page. The file is named by its bytes on disk.
DrawnPage DrawPdfPage(const QByteArray &nativePath, int pageIndex, const QSize &box);

} // namespace pixtally::reader
