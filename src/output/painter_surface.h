#pragma once

#include "output/print_surface.h"

#include <QFont>
#include <QFontMetricsF>
#include <QSize>

#include <optional>

class QPagedPaintDevice;
class QPainter;

namespace pixtally {

// The sheet a painter draws on: its resolution and its whole size in dots.
struct PageMetrics
{
    int dotsPerInchX = 600;
    int dotsPerInchY = 600;
    QSize paperDots;
};

// The metrics of a printer or PDF writer. The device must be in full-page
// mode (no margins of its own), so that its painter's origin is the sheet's
// top-left corner.
PageMetrics PageMetricsOf(const QPagedPaintDevice &device);

// "宋体" and "黑体", the faces the layout names, are printed with TrueType
// fonts (AR PL UMing CN and WenQuanYi Zen Hei), whose texts a PDF keeps
// searchable. Safe to call more than once.
void InstallPrintFontSubstitutions();

// Draws a page layout with a QPainter whose coordinates are dots of the
// sheet, from its top-left corner: the painter of a printer or PDF writer, or
// of a preview that maps the sheet onto the screen with a transform of its
// own. A surface made without a painter measures and draws nothing, for
// laying a job out before any page is painted.
//
// Fonts are sized in dots of the sheet, so a preview at any zoom shows the
// same lines, and text heights are the same wherever the sheet is drawn.
class PainterSurface : public PrintSurface
{
public:
    PainterSurface(QPainter *painter, const PageMetrics &metrics);

    // The font selected before the layout selects one.
    static PrintFont defaultFont() { return PrintFont{QStringLiteral("宋体"), 105}; }

    void setMetricMapping() override;
    int dotsPerInchX() const override { return metrics_.dotsPerInchX; }
    int dotsPerInchY() const override { return metrics_.dotsPerInchY; }
    QSize paperSizeInDots() const override { return metrics_.paperDots; }
    PrintFont selectFont(const PrintFont &font) override;
    PrintFont currentFont() const override { return font_; }
    void drawText(const QString &text, const QRect &rect, int format) override;
    int textHeight(const QString &text, const PrintFont &font) override;
    int textWidth(const QString &text, const PrintFont &font) override;
    QString elidedText(const QString &text, const PrintFont &font, int width) override;
    void drawLine(const QPoint &from, const QPoint &to) override;

    // The Qt font a PrintFont stands for on this sheet.
    QFont qtFont(const PrintFont &font) const;

private:
    QRectF toDots(const QRect &rect) const;
    QPointF toDots(const QPoint &point) const;
    // The metrics of the Qt font `font` is drawn in, kept for the next
    // measure: a layout measures many texts in one font.
    const QFontMetricsF &drawnMetrics(const PrintFont &font);

    QPainter *painter_;
    PageMetrics metrics_;
    bool mapped_ = false;
    double scaleX_ = 1;
    double scaleY_ = 1;
    PrintFont font_;
    PrintFont measuredFont_;
    std::optional<QFontMetricsF> measuredMetrics_;
};

} // namespace pixtally
