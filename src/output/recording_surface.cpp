#include "output/recording_surface.h"

namespace pixtally {

// The defaults turn tenths of a point into tenths of a millimetre: a 10-point font (size 100)
// gives 100 * 254 / 720 = 35 high, and every character takes that same width.
RecordingSurface::RecordingSurface()
    : heightOf([](const QString &, const PrintFont &font) { return font.size * 254 / 720; }),
      widthOf(
          [](const QString &text, const PrintFont &font) { return int(text.size()) * font.size * 254 / 720; })
{
}

void RecordingSurface::clear()
{
    metricMappings = 0;
    texts.clear();
    lines.clear();
    measuredFonts.clear();
}

QList<RecordingSurface::Text> RecordingSurface::textsEqualTo(const QString &text) const
{
    QList<Text> found;
    for (const Text &drawn : texts) {
        if (drawn.text == text)
            found.append(drawn);
    }
    return found;
}

PrintFont RecordingSurface::selectFont(const PrintFont &font)
{
    const PrintFont before = font_;
    font_ = font;
    return before;
}

void RecordingSurface::drawText(const QString &text, const QRect &rect, int format)
{
    texts.append(Text{text, rect, format, font_});
}

int RecordingSurface::textHeight(const QString &text, const PrintFont &font)
{
    // Each font asked about is logged, so a test can check which fonts the layout measured.
    measuredFonts.append(font);
    return heightOf(text, font);
}

QString RecordingSurface::elidedText(const QString &text, const PrintFont &font, int width)
{
    if (widthOf(text, font) <= width)
        return text;
    // Tries keeping size - 1 letters down to 0, giving the head the odd letter: "abcdef" with kept
    // 3 becomes "ab…f". If not even "…" alone fits, the result is an empty string.
    for (qsizetype kept = text.size() - 1; kept >= 0; --kept) {
        const QString shortened = text.left((kept + 1) / 2) + QStringLiteral("…") + text.right(kept / 2);
        if (widthOf(shortened, font) <= width)
            return shortened;
    }
    return QString();
}

void RecordingSurface::drawLine(const QPoint &from, const QPoint &to)
{
    lines.append(Line{from, to});
}

} // namespace pixtally
