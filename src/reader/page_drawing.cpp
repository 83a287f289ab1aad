/*
 * Draws one page of a designer's file: the pages are measured first, the file is opened by its
 * native name, a drawer is chosen from the file's leading bytes and its path, and a page outline
 * is drawn when that drawer gives no image.
 */
#include "reader/page_drawing.h"

#include "common/file_names.h"
#include "measure/byte_source.h"
#include "measure/corel_preview.h"
#include "measure/document_kind.h"
#include "measure/document_reader.h"
#include "measure/eps_preview.h"
#include "reader/page_outline.h"
#include "reader/pdf_page_drawing.h"
#include "reader/preview_drawing.h"
#include "reader/svg_page_drawing.h"

namespace pixtally::reader {

namespace {

DrawnPage Failed(DocumentFailure failure)
{
    DrawnPage drawn;
    drawn.failure = failure;
    return drawn;
}

} // namespace

DrawnPage DrawPage(const QString &path, int pageIndex, const QSize &box)
{
    const DocumentPages pages = ReadDocumentPages(path);
    if (pages.failure != DocumentFailure::None)
        return Failed(pages.failure);
    // A negative index, or one past the measured pages, fails before the file is opened for
    // drawing.
    if (pageIndex < 0 || std::size_t(pageIndex) >= pages.pages.size())
        return Failed(DocumentFailure::NoPages);
    const DocumentPage &page = pages.pages[std::size_t(pageIndex)];

    const QByteArray nativePath = EncodeFileName(path);
    ByteSource source;
    if (!source.openFile(nativePath))
        return Failed(DocumentFailure::Unreadable);
    DrawnPage drawn;
    switch (DocumentKindOf(source.head(), path)) {
    case DocumentKind::Pdf:
        drawn = DrawPdfPage(nativePath, pageIndex, box);
        break;
    case DocumentKind::Svg:
        drawn.image = DrawSvgPage(source, page, box);
        break;
    case DocumentKind::Corel:
        drawn.image = DrawPreviewPicture(ReadCorelPreview(nativePath), box);
        break;
    case DocumentKind::PostScript:
        drawn.image = DrawPreviewPicture(ReadEpsTiffPreview(source), box);
        break;
    case DocumentKind::Unknown:
        break;
    }
    // A failure the drawer reported, such as a PDF that needs a password, is returned as it is,
    // without an outline.
    if (drawn.failure != DocumentFailure::None)
        return drawn;
    // Unknown kinds, and drawers that produced nothing, fall back to the outline in the measured
    // page's proportions.
    if (drawn.image.isNull())
        drawn.image = DrawPageOutline(page, box);
    return drawn;
}

} // namespace pixtally::reader
