#pragma once

#include "measure/document_pages.h"

#include <QByteArray>

namespace pixtally {

// The pages of a CorelDRAW drawing (.cdr, every version libcdr reads) or of
// its exchange format (.cmx), through libcdr: each page's size as libcdr
// starts it. The file is named by its bytes on disk and must be a regular
// file. Damaged when libcdr does not take the file, fails to read it or
// starts a page without a size; NoPages when it reads no page.
DocumentPages ReadCorelPages(const QByteArray &nativePath);

} // namespace pixtally
