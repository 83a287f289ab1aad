/*
 * Writes solid PNG fixtures with a chosen pixel size and a stored resolution for the GUI tests.
 */
#include "main_window_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace pixtally::test {

void MakePng(const QString &path, int width, int height, int dpi)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // PNG stores dots per metre, so 240 dpi gives 240 / 0.0254 = 9448.8, rounded to 9449.
    const int dotsPerMetre = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    QVERIFY(image.save(path, "PNG"));
}

} // namespace pixtally::test
