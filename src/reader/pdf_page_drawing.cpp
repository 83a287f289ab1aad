/*
 * Renders one PDF page with Qt PDF: the file is opened through the program's native-name opener
 * and loaded from the open QFile, then the page is rendered at the fitted size and laid on white.
 */
#include "reader/pdf_page_drawing.h"

#include "common/file_names.h"
#include "reader/page_fit.h"

#include <QFile>
#include <QPainter>
#include <QPdfDocument>

namespace pixtally::reader {

DrawnPage DrawPdfPage(const QByteArray &nativePath, int pageIndex, const QSize &box)
{
    DrawnPage drawn;
    // Opened by its bytes, so a name Qt would encode otherwise is found.
    const std::unique_ptr<QFile> file = OpenFileForReading(nativePath);
    // A file that cannot be opened yields an empty DrawnPage, so the caller draws the outline
    // instead.
    if (!file)
        return drawn;
    QPdfDocument document;
    document.load(file.get());
    if (document.error() == QPdfDocument::Error::IncorrectPassword) {
        drawn.failure = DocumentFailure::Password;
        return drawn;
    }
    if (document.status() != QPdfDocument::Status::Ready || pageIndex >= document.pageCount())
        return drawn;
    // The page size is in points; FitPage uses only its proportions.
    const QSize size = FitPage(document.pagePointSize(pageIndex), box);
    const QImage rendered = document.render(pageIndex, size);
    if (rendered.isNull())
        return drawn;
    // Painting the render onto a white RGB32 image gives any transparent parts a white background.
    QImage page(size, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.drawImage(0, 0, rendered);
    painter.end();
    drawn.image = page;
    return drawn;
}

} // namespace pixtally::reader
