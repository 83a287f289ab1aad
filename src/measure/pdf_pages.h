#pragma once

#include "measure/byte_source.h"
#include "measure/document_pages.h"

namespace pixtally {

// The pages of a PDF file (or a PDF-based Illustrator file), read with qpdf:
// each page's trim box, else its crop box, else its media box (inherited
// from the page tree where the page has none), clipped to its media box,
// turned by its /Rotate (a quarter turn swaps width and height) and scaled
// by its own /UserUnit. Only the cross-reference and the page objects are
// read, never a page's contents, so a page of any weight costs the same.
//
// The file is opened without a password: one locked only against changes
// (an owner password) is measured; one that needs a password to be read
// gives Password. qpdf repairs a broken cross-reference by scanning the
// file; a repaired file whose page tree reads is measured. Damaged when
// qpdf cannot read it or a page has no usable media box; NoPages for a
// document without a page.
DocumentPages ReadPdfPages(const ByteSource &source);

} // namespace pixtally
