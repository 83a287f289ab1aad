#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace pixtally {

// A font as the page layout asks for it: a face name and a size in tenths of
// a point. The surface turns it into a real font for its resolution.
struct PrintFont
{
    QString face;
    int size = 0;

    friend bool operator==(const PrintFont &, const PrintFont &) = default;
};

// How a text sits in its rectangle: Qt's alignment flags, plus
// Qt::TextSingleLine where line breaks in the text must not start new lines.
// Nothing wraps; a text that does not fit is cut at the rectangle's edges,
// so the page layout makes every figure fit its cell and shortens names
// itself (PrintSurface::elidedText).
namespace TextFormat {
inline constexpr int Centred = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine;
inline constexpr int Footer = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
inline constexpr int Plain = Qt::AlignLeft | Qt::AlignTop;
inline constexpr int Right = Qt::AlignRight | Qt::AlignTop;
// The two lines of a heading broken in two: the first sits on the middle of
// its cell, the second hangs from it.
inline constexpr int CentredAbove = Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine;
inline constexpr int CentredBelow = Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine;
} // namespace TextFormat

// What the page layout needs of a printer, a PDF or a preview: the paper and
// its resolution, fonts, text in a rectangle and straight lines. After
// setMetricMapping() every position and length is in tenths of a millimetre,
// measured from the paper's top-left corner, x to the right and y downward.
class PrintSurface
{
public:
    virtual ~PrintSurface() = default;

    // Positions from now on are tenths of a millimetre (see above).
    virtual void setMetricMapping() = 0;

    // Dots per inch across and down, and the whole sheet in dots.
    virtual int dotsPerInchX() const = 0;
    virtual int dotsPerInchY() const = 0;
    virtual QSize paperSizeInDots() const = 0;

    // Selects a font for the texts drawn from now on; returns the one
    // selected before, so a caller can put it back.
    virtual PrintFont selectFont(const PrintFont &font) = 0;
    virtual PrintFont currentFont() const = 0;

    // Draws a text into a rectangle with a TextFormat, in the selected font.
    virtual void drawText(const QString &text, const QRect &rect, int format) = 0;

    // The height of a single line of `text` in `font` (ascent plus descent).
    virtual int textHeight(const QString &text, const PrintFont &font) = 0;
    // The width `text` takes on one line in `font`.
    virtual int textWidth(const QString &text, const PrintFont &font) = 0;
    // `text` shortened in the middle, where "…" stands for what was left
    // out, to take at most `width` on one line in `font`; the text itself
    // when it fits. Measured in the font the text is drawn in.
    virtual QString elidedText(const QString &text, const PrintFont &font, int width) = 0;

    // A straight line with the surface's default pen: black, as thin as the
    // device draws.
    virtual void drawLine(const QPoint &from, const QPoint &to) = 0;
};

} // namespace pixtally
