/*
 * Draws an SVG page for the reader. SvgText gathers the drawing's text, inflating gzip itself in
 * 256 KiB pieces and giving up past kMaxTextBytes. DrawSvgPage then loads that text into Qt SVG
 * and renders it onto a white RGB32 image sized by FitPage.
 */
#include "reader/svg_page_drawing.h"

#include "measure/gzip_stream.h"
#include "reader/page_fit.h"

#include <QPainter>
#include <QSvgRenderer>

namespace pixtally::reader {

namespace {

constexpr qsizetype kMaxTextBytes = 32 * 1024 * 1024;

// The drawing's text, inflated here rather than by Qt SVG, so a small file
// that inflates without end stops at the limit. Empty past it.
QByteArray SvgText(const ByteSource &source)
{
    const auto head = source.head();
    QByteArray text;
    // The two gzip magic bytes 0x1F 0x8B mark a compressed file.
    if (head.size() >= 2 && head[0] == 0x1F && head[1] == 0x8B) {
        GzipStream gzip(source);
        for (;;) {
            const QByteArray piece = gzip.read(256 * 1024);
            if (piece.isEmpty())
                break;
            text += piece;
            // Checked after each append, so the text may pass the limit by up to one piece before
            // it is dropped.
            if (text.size() > kMaxTextBytes)
                return {};
        }
        return text;
    }
    if (source.size() > std::uint64_t(kMaxTextBytes))
        return {};
    text.resize(qsizetype(source.size()));
    // Shrinks to the count readAt reports, so a short read leaves no unread tail.
    text.resize(qsizetype(source.readAt(0, text.data(), std::size_t(text.size()))));
    return text;
}

} // namespace

QImage DrawSvgPage(const ByteSource &source, const DocumentPage &page, const QSize &box)
{
    QSvgRenderer renderer;
    // An oversize drawing arrives here as empty text; whenever the load fails, the image returned
    // is null.
    if (!renderer.load(SvgText(source)))
        return {};
    QImage image(FitPage(QSizeF(page.widthCm, page.heightCm), box), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    return image;
}

} // namespace pixtally::reader
