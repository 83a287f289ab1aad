#pragma once

#include "output/print_surface.h"

#include <QList>

#include <functional>

namespace pixtally {

// A surface without a device that keeps every call, so that a page layout
// can be checked text by text and line by line. It starts as an A4 sheet at
// 600 dots per inch with a "System" font of 10 points selected; a line of
// text is as high as its font's size (a point is 254/720 of a tenth of a
// millimetre) unless the test says otherwise.
class RecordingSurface : public PrintSurface
{
public:
    struct Text
    {
        QString text;
        QRect rect;
        int format = 0;
        PrintFont font; // selected when the text was drawn
    };
    struct Line
    {
        QPoint from;
        QPoint to;
    };

    RecordingSurface();

    // Set before a layout runs.
    int dpiX = 600;
    int dpiY = 600;
    QSize paperDots{4961, 7016};
    std::function<int(const QString &text, const PrintFont &font)> heightOf;
    // A full em for every character unless a test says otherwise.
    std::function<int(const QString &text, const PrintFont &font)> widthOf;

    // What was done.
    int metricMappings = 0;
    QList<Text> texts;
    QList<Line> lines;
    QList<PrintFont> measuredFonts;

    void clear();
    // The drawn texts that equal `text`.
    QList<Text> textsEqualTo(const QString &text) const;

    void setMetricMapping() override { ++metricMappings; }
    int dotsPerInchX() const override { return dpiX; }
    int dotsPerInchY() const override { return dpiY; }
    QSize paperSizeInDots() const override { return paperDots; }
    PrintFont selectFont(const PrintFont &font) override;
    PrintFont currentFont() const override { return font_; }
    void drawText(const QString &text, const QRect &rect, int format) override;
    int textHeight(const QString &text, const PrintFont &font) override;
    int textWidth(const QString &text, const PrintFont &font) override { return widthOf(text, font); }
    // Keeps as many letters at both ends as fit, by widthOf.
    QString elidedText(const QString &text, const PrintFont &font, int width) override;
    void drawLine(const QPoint &from, const QPoint &to) override;

    static PrintFont defaultFont() { return PrintFont{QStringLiteral("System"), 100}; }

private:
    PrintFont font_ = defaultFont();
};

} // namespace pixtally
