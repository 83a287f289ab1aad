/*
 * Measures one designer's file in the calling process. The path becomes native bytes and is
 * checked to be a regular file, then opened as a ByteSource. Its first bytes and name pick the
 * reader that ReadKind calls. The PDF, PostScript and SVG readers read through the open source,
 * while the CorelDRAW reader gets the native path. Any failure after opening is logged and
 * returned unchanged.
 */
#include "measure/document_reader.h"

#include "common/diagnostics.h"
#include "common/file_names.h"
#include "measure/byte_source.h"
#include "measure/corel_pages.h"
#include "measure/document_kind.h"
#include "measure/eps_pages.h"
#include "measure/image_properties.h"
#include "measure/pdf_pages.h"
#include "measure/svg_pages.h"

namespace pixtally {

namespace {

DocumentPages ReadKind(DocumentKind kind, const ByteSource &source, const QByteArray &nativePath)
{
    switch (kind) {
    case DocumentKind::Pdf:
        return ReadPdfPages(source);
    case DocumentKind::PostScript:
        return ReadEpsPages(source);
    case DocumentKind::Svg:
        return ReadSvgPages(source);
    case DocumentKind::Corel:
        return ReadCorelPages(nativePath);
    case DocumentKind::Unknown:
        break;
    }
    // Reached only for Unknown: the file opened, so a kind no reader takes counts as Damaged
    // rather than Unreadable.
    return FailedDocument(DocumentFailure::Damaged);
}

} // namespace

DocumentPages ReadDocumentPages(const QString &path)
{
    const QByteArray nativePath = EncodeFileName(path);
    // Checked before opening: opening a pipe or a device may block or act.
    ByteSource source;
    if (!IsRegularFile(nativePath) || !source.openFile(nativePath)) {
        qCDebug(lcFiles) << "not measured, could not be opened:" << path;
        return FailedDocument(DocumentFailure::Unreadable);
    }
    const DocumentPages pages = ReadKind(DocumentKindOf(source.head(), path), source, nativePath);
    if (pages.failure != DocumentFailure::None)
        qCDebug(lcFiles) << "not measured, no page sizes:" << path << "failure" << int(pages.failure);
    return pages;
}

} // namespace pixtally
