#include "output/painter_surface.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <cmath>
#include <mutex>

namespace pixtally {

PageMetrics PageMetricsOf(const QPagedPaintDevice &device)
{
    PageMetrics metrics;
    metrics.dotsPerInchX = device.logicalDpiX();
    metrics.dotsPerInchY = device.logicalDpiY();
    // From millimetres: Qt's own pixel sizes start from whole points, which
    // would make A4 a tenth of a millimetre narrow.
    const QSizeF millimetres = device.pageLayout().fullRect(QPageLayout::Millimeter).size();
    metrics.paperDots = QSize(qRound(millimetres.width() / 25.4 * metrics.dotsPerInchX),
                              qRound(millimetres.height() / 25.4 * metrics.dotsPerInchY));
    return metrics;
}

void InstallPrintFontSubstitutions()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN"));
        QFont::insertSubstitution(QStringLiteral("黑体"), QStringLiteral("WenQuanYi Zen Hei"));
    });
}

PainterSurface::PainterSurface(QPainter *painter, const PageMetrics &metrics)
    : painter_(painter), metrics_(metrics), font_(defaultFont())
{
    InstallPrintFontSubstitutions();
    if (painter_) {
        painter_->setFont(qtFont(font_));
        // Zero width: one dot of whatever device draws it.
        painter_->setPen(QPen(Qt::black, 0));
        painter_->setBrush(Qt::NoBrush);
    }
}

void PainterSurface::setMetricMapping()
{
    mapped_ = true;
    scaleX_ = metrics_.dotsPerInchX / 254.0;
    scaleY_ = metrics_.dotsPerInchY / 254.0;
}

QFont PainterSurface::qtFont(const PrintFont &font) const
{
    QFont qt(font.face);
    qt.setPixelSize(qMax(1, qRound(font.size / 10.0 * metrics_.dotsPerInchY / 72.0)));
    // Unhinted, the letters keep their widths at every zoom of a preview.
    qt.setHintingPreference(QFont::PreferNoHinting);
    return qt;
}

PrintFont PainterSurface::selectFont(const PrintFont &font)
{
    const PrintFont before = font_;
    font_ = font;
    if (painter_)
        painter_->setFont(qtFont(font_));
    return before;
}

QRectF PainterSurface::toDots(const QRect &rect) const
{
    return QRectF(rect.x() * scaleX_, rect.y() * scaleY_, rect.width() * scaleX_, rect.height() * scaleY_);
}

QPointF PainterSurface::toDots(const QPoint &point) const
{
    return QPointF(point.x() * scaleX_, point.y() * scaleY_);
}

void PainterSurface::drawText(const QString &text, const QRect &rect, int format)
{
    if (!painter_ || text.isEmpty())
        return;
    // QPainter cuts a text that does not fit at the rectangle's edges.
    painter_->drawText(toDots(rect), format, text);
}

int PainterSurface::textHeight(const QString &text, const PrintFont &font)
{
    Q_UNUSED(text);
    // One line: ascent plus descent, whatever the letters. Measured on a
    // large font and scaled, because a font's metrics come in whole dots:
    // measured at the size it is drawn, a line would be a different number
    // of tenths of a millimetre on each device, and a preview on the screen
    // would break pages where the printer does not.
    constexpr int kLargePixels = 1000;
    QFont large(font.face);
    large.setPixelSize(kLargePixels);
    large.setHintingPreference(QFont::PreferNoHinting);
    const double lineOfOnePoint = QFontMetricsF(large).height() / kLargePixels;
    const double points = font.size / 10.0;
    if (mapped_)
        return qRound(lineOfOnePoint * points * 254.0 / 72.0);
    return qRound(lineOfOnePoint * points * metrics_.dotsPerInchY / 72.0);
}

const QFontMetricsF &PainterSurface::drawnMetrics(const PrintFont &font)
{
    if (!measuredMetrics_ || !(measuredFont_ == font)) {
        measuredFont_ = font;
        measuredMetrics_.emplace(qtFont(font));
    }
    return *measuredMetrics_;
}

int PainterSurface::textWidth(const QString &text, const PrintFont &font)
{
    // In the font as it is drawn on this sheet, whose size is a whole number
    // of dots: a text measured to fit its cell fits it on the paper. Rounded
    // up, so it never comes out narrower than it is drawn.
    const double dots = drawnMetrics(font).horizontalAdvance(text);
    return int(std::ceil(mapped_ ? dots * 254.0 / metrics_.dotsPerInchX : dots));
}

QString PainterSurface::elidedText(const QString &text, const PrintFont &font, int width)
{
    const double dots = mapped_ ? width * metrics_.dotsPerInchX / 254.0 : width;
    return drawnMetrics(font).elidedText(text, Qt::ElideMiddle, dots);
}

void PainterSurface::drawLine(const QPoint &from, const QPoint &to)
{
    if (painter_)
        painter_->drawLine(toDots(from), toDots(to));
}

} // namespace pixtally
