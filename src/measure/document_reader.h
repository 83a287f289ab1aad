#pragma once

#include "measure/document_pages.h"

#include <QString>

namespace pixtally {

// The pages of the designer's file at `path` with their printed sizes: PDF
// and Illustrator through qpdf, EPS from its comments, SVG from its root
// element, CorelDRAW through libcdr; the reader is chosen by the file's
// first bytes and its name (see DocumentKindOf). Only the structure that
// gives the sizes is read, never what is drawn. Unreadable when the file
// cannot be opened or is no regular file; Damaged for a file of no kind
// these readers take.
DocumentPages ReadDocumentPages(const QString &path);

} // namespace pixtally
