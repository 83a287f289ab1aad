#include "reader/page_outline.h"

#include <QTest>

using namespace pixtally;

// The blank page a document shows when nothing of it can be drawn: its
// proportions fitted into the box asked for, a grey border around white.
class TestPageOutline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fitsTheBox_data();
    void fitsTheBox();
};

void TestPageOutline::fitsTheBox_data()
{
    QTest::addColumn<double>("widthCm");
    QTest::addColumn<double>("heightCm");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("drawn");

    QTest::newRow("A4 in a square") << 21.0 << 29.7 << QSize(200, 200) << QSize(141, 200);
    QTest::newRow("landscape in a tall box") << 30.0 << 10.0 << QSize(90, 300) << QSize(90, 30);
    QTest::newRow("same proportions as the box") << 4.0 << 3.0 << QSize(400, 300) << QSize(400, 300);
    // A banner far longer than the box is wide keeps a line of a page.
    QTest::newRow("thin banner") << 1000.0 << 0.5 << QSize(100, 100) << QSize(100, 1);
    QTest::newRow("one pixel box") << 21.0 << 29.7 << QSize(1, 1) << QSize(1, 1);
}

void TestPageOutline::fitsTheBox()
{
    QFETCH(double, widthCm);
    QFETCH(double, heightCm);
    QFETCH(QSize, box);
    QFETCH(QSize, drawn);
    const QImage page = reader::DrawPageOutline({widthCm, heightCm}, box);
    QCOMPARE(page.size(), drawn);
    const QRgb white = qRgb(255, 255, 255);
    const QRgb border = page.pixel(0, 0);
    QVERIFY(border != white);
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const bool edge = x == 0 || y == 0 || x == page.width() - 1 || y == page.height() - 1;
            QCOMPARE(page.pixel(x, y), edge ? border : white);
        }
    }
}

QTEST_MAIN(TestPageOutline)
#include "tst_page_outline.moc"
