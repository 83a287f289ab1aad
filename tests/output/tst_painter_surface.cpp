#include "output/painter_surface.h"

#include <QBuffer>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QtTest>

using namespace pixtally;

namespace {

// A white image painted through a surface at `dpi`: at 254 dots per inch a
// tenth of a millimetre is one pixel.
struct Canvas
{
    QImage image;
    QPainter painter;
    PainterSurface surface;

    Canvas(QSize size, int dpi)
        : image(size, QImage::Format_RGB32), painter(&image), surface(&painter, PageMetrics{dpi, dpi, size})
    {
        painter.fillRect(image.rect(), Qt::white);
    }
    QImage finish()
    {
        painter.end();
        return image;
    }
};

bool IsInk(QRgb pixel)
{
    return qGray(pixel) < 160;
}

// Pixels with ink inside and outside a rectangle.
std::pair<int, int> InkInsideOutside(const QImage &image, const QRect &rect)
{
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (IsInk(image.pixel(x, y)))
                ++(rect.contains(x, y) ? inside : outside);
        }
    }
    return {inside, outside};
}

} // namespace

class PainterSurfaceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fontsOnPaper_data();
    void fontsOnPaper();
    void textHeightIsTheSameOnEveryDevice();
    void metricMapping();
    void textIsCutAtItsRectangle_data();
    void textIsCutAtItsRectangle();
    void fontsAreSelectedAndRestored();
    void shortenedTextsFitAsDrawn_data();
    void shortenedTextsFitAsDrawn();
    void pageMetricsOfAWriter_data();
    void pageMetricsOfAWriter();
};

void PainterSurfaceTest::fontsOnPaper_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");

    QTest::newRow("宋体 10.5 pt at 600 dpi") << "宋体" << 105 << 600 << "AR PL UMing CN" << 88;
    QTest::newRow("宋体 10.5 pt at 300 dpi") << "宋体" << 105 << 300 << "AR PL UMing CN" << 44;
    QTest::newRow("黑体 22 pt at 600 dpi") << "黑体" << 220 << 600 << "WenQuanYi Zen Hei" << 183;
    QTest::newRow("黑体 22 pt at 1200 dpi") << "黑体" << 220 << 1200 << "WenQuanYi Zen Hei" << 367;
}

// The faces the layout names come out as TrueType fonts of the sizes asked
// for on the sheet's resolution.
void PainterSurfaceTest::fontsOnPaper()
{
    QFETCH(QString, face);
    QFETCH(int, size);
    QFETCH(int, dpi);

    const PainterSurface surface(nullptr, PageMetrics{dpi, dpi, QSize(1000, 1000)});
    const QFont font = surface.qtFont(PrintFont{face, size});
    QTEST(QFontInfo(font).family(), "family");
    QTEST(font.pixelSize(), "pixels");
}

// A preview at screen resolution paginates as the printer does: a line of
// text is as high in tenths of a millimetre at every resolution.
void PainterSurfaceTest::textHeightIsTheSameOnEveryDevice()
{
    QList<int> heights;
    for (int dpi : {96, 300, 600, 1200}) {
        PainterSurface surface(nullptr, PageMetrics{dpi, dpi, QSize(1000, 1000)});
        surface.setMetricMapping();
        heights << surface.textHeight(QStringLiteral("行高测试"), PrintFont{QStringLiteral("宋体"), 105});
    }
    // 10.5 points are 37 tenths of a millimetre; a line is a little more.
    QVERIFY2(heights.first() >= 37 && heights.first() <= 50, qPrintable(QString::number(heights.first())));
    for (int height : heights)
        QVERIFY2(qAbs(height - heights.first()) <= 1, qPrintable(QString::number(height)));
}

// Before the mapping positions are dots; after it, tenths of a millimetre.
void PainterSurfaceTest::metricMapping()
{
    Canvas canvas(QSize(300, 200), 127); // two tenths of a millimetre a dot
    canvas.surface.drawLine(QPoint(10, 20), QPoint(60, 20));
    canvas.surface.setMetricMapping();
    canvas.surface.drawLine(QPoint(100, 200), QPoint(400, 200));
    const QImage image = canvas.finish();

    QVERIFY(IsInk(image.pixel(30, 20)));
    QVERIFY(!IsInk(image.pixel(30, 100)));
    QVERIFY(IsInk(image.pixel(51, 100)));
    QVERIFY(IsInk(image.pixel(199, 100)));
    QVERIFY(!IsInk(image.pixel(45, 100)));
    QVERIFY(!IsInk(image.pixel(205, 100)));
}

void PainterSurfaceTest::textIsCutAtItsRectangle_data()
{
    QTest::addColumn<int>("format");

    QTest::newRow("centred") << TextFormat::Centred;
    QTest::newRow("footer") << TextFormat::Footer;
    QTest::newRow("plain") << TextFormat::Plain;
    QTest::newRow("right") << TextFormat::Right;
}

// A text wider than its cell shows only what lies inside the cell.
void PainterSurfaceTest::textIsCutAtItsRectangle()
{
    QFETCH(int, format);

    Canvas canvas(QSize(400, 200), 254);
    canvas.surface.setMetricMapping();
    canvas.surface.selectFont(PrintFont{QStringLiteral("宋体"), 105});
    const QRect cell(150, 60, 80, 60);
    canvas.surface.drawText(QStringLiteral("照片冲印照片冲印照片冲印照片冲印"), cell, format);
    const auto [inside, outside] = InkInsideOutside(canvas.finish(), cell);
    QVERIFY(inside > 50);
    QCOMPARE(outside, 0);
}

void PainterSurfaceTest::fontsAreSelectedAndRestored()
{
    PainterSurface surface(nullptr, PageMetrics{600, 600, QSize(100, 100)});
    QCOMPARE(surface.currentFont(), PainterSurface::defaultFont());
    const PrintFont heading{QStringLiteral("黑体"), 220};
    QCOMPARE(surface.selectFont(heading), PainterSurface::defaultFont());
    QCOMPARE(surface.currentFont(), heading);
}

void PainterSurfaceTest::shortenedTextsFitAsDrawn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("room"); // tenths of a millimetre
    QTest::addColumn<bool>("shortened");

    const QString path = QStringLiteral("/home/店/订单/2024/婚纱摄影_2024春季_外景/DSC_0001.JPG");
    QTest::newRow("long path, 3 cm") << path << 300 << true;
    QTest::newRow("long path, 1 cm") << path << 100 << true;
    QTest::newRow("a name that fits") << QStringLiteral("a.jpg") << 300 << false;
}

// A text shortened to a width, measured in the font it is drawn in, keeps
// its ends with "…" between them, and drawn centred in a cell with that much
// room leaves the cell's insets clear.
void PainterSurfaceTest::shortenedTextsFitAsDrawn()
{
    QFETCH(QString, text);
    QFETCH(int, room);
    QFETCH(bool, shortened);

    Canvas canvas(QSize(500, 120), 254); // a tenth of a millimetre a dot
    canvas.surface.setMetricMapping();
    const PrintFont font{QStringLiteral("宋体"), 105};
    canvas.surface.selectFont(font);
    const QString drawn = canvas.surface.elidedText(text, font, room);
    QCOMPARE(drawn != text, shortened);
    if (shortened) {
        QVERIFY2(drawn.contains(QStringLiteral("…")), qPrintable(drawn));
        QVERIFY2(drawn.front() == text.front() && drawn.back() == text.back(), qPrintable(drawn));
    }
    QVERIFY(canvas.surface.textWidth(drawn, font) <= room);

    const int inset = 10;
    const QRect cell(50, 30, room + 2 * inset, 60);
    canvas.surface.drawText(drawn, cell, TextFormat::Centred);
    const auto [inside, outside] = InkInsideOutside(canvas.finish(), cell.adjusted(inset, 0, -inset, 0));
    QVERIFY(inside > 50);
    QCOMPARE(outside, 0);
}

void PainterSurfaceTest::pageMetricsOfAWriter_data()
{
    QTest::addColumn<QPageSize>("page");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("dots");

    QTest::newRow("A4 at 600 dpi") << QPageSize(QPageSize::A4) << 600 << QSize(4961, 7016);
    QTest::newRow("A4 at 1200 dpi") << QPageSize(QPageSize::A4) << 1200 << QSize(9921, 14031);
    QTest::newRow("Letter at 300 dpi") << QPageSize(QPageSize::Letter) << 300 << QSize(2550, 3300);
}

// The whole sheet in dots, from its size in millimetres: A4 at 600 dpi is
// 2100 by 2970 tenths of a millimetre again, not a tenth narrower.
void PainterSurfaceTest::pageMetricsOfAWriter()
{
    QFETCH(QPageSize, page);
    QFETCH(int, dpi);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(dpi);
    writer.setPageLayout(QPageLayout(page, QPageLayout::Portrait, QMarginsF()));
    const PageMetrics metrics = PageMetricsOf(writer);
    QCOMPARE(metrics.dotsPerInchX, dpi);
    QCOMPARE(metrics.dotsPerInchY, dpi);
    QTEST(metrics.paperDots, "dots");
}

QTEST_MAIN(PainterSurfaceTest)
#include "tst_painter_surface.moc"
