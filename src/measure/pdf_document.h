#pragma once

#include "measure/document_pages.h"

#include <memory>

class InputSource;

namespace pixtally {

// The pages of the PDF that qpdf reads from `input`, measured as
// ReadPdfPages describes. Kept apart from the byte source it is usually
// given: qpdf's object headers do not build as C++20 with every compiler
// (clang 14 with qpdf 11.3), and this file needs nothing newer than C++17.
DocumentPages ReadPdfDocument(const std::shared_ptr<InputSource> &input);

} // namespace pixtally
