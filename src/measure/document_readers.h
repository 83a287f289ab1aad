#pragma once

#include "measure/document_pages.h"
#include "measure/drawn_page.h"

#include <QSize>
#include <QString>

// Designers' files (PDF, Illustrator, EPS, SVG, CorelDRAW) come from
// outside and their parsers are large, so they are never read in the
// program's own process: a few pixtally-reader processes, shared by every
// thread, read them. A file that crashes a reader, exhausts its memory or
// takes longer than kDocumentTimeLimit costs that one file; the program
// goes on.
//
// The reader is the pixtally-reader beside the running program, or the
// program named by the environment variable PIXTALLY_READER. Up to
// min(4, max(2, ideal thread count)) run at once, each started on first
// need and reused; they end with the program.
namespace pixtally {

inline constexpr int kDocumentTimeLimitMs = 10000;

// The pages of the designer's file at `path` with their printed sizes, as
// ReadDocumentPages reads them, read by a reader process. Beyond its
// failures: TimedOut when the reader took longer than the time limit,
// Damaged when the reader died over the file, Unreadable for every file
// when no reader can be started. Blocks; any thread may call it, several
// at once.
DocumentPages MeasureDocument(const QString &path);

// Page `pageIndex` (the first is 0) of the designer's file at `path`,
// drawn as large as fits into `box` (each side 1 to 4096 pixels) keeping
// the page's proportions, on white: PDF and Illustrator pages and SVG
// drawings themselves; CorelDRAW drawings and EPS files from the preview
// picture they carry; anything else, or a file without a preview, as a
// white page outline. Fails as MeasureDocument does; NoPages for a page
// the file does not have, Damaged for an empty or oversize box. Blocks;
// any thread may call it.
DrawnPage DrawDocumentPage(const QString &path, int pageIndex, const QSize &box);

} // namespace pixtally
