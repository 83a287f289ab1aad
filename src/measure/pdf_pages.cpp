/*
 * Wraps the byte source in a PdfInputSource and hands it to ReadPdfDocument.
 */
#include "measure/pdf_pages.h"

#include "measure/pdf_document.h"
#include "measure/pdf_input_source.h"

namespace pixtally {

DocumentPages ReadPdfPages(const ByteSource &source)
{
    return ReadPdfDocument(std::make_shared<PdfInputSource>(source, "PDF"));
}

} // namespace pixtally
