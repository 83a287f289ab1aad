#include "output/painter_surface.h"
#include "output/recording_surface.h"
#include "output/widest_text.h"

#include <QtTest>

using namespace pixtally;

namespace {

const PrintFont kBodyFont{QStringLiteral("宋体"), 105};

QStringList Numbered(const QString &pattern, int count)
{
    QStringList texts;
    for (int i = 1; i <= count; ++i)
        texts << pattern.arg(i);
    return texts;
}

} // namespace

class WidestTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void widestOfMany_data();
    void widestOfMany();
    void fewTextsMeasuredWhole();
};

void WidestTextTest::widestOfMany_data()
{
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("row numbers") << Numbered(QStringLiteral("%1"), 12000);
    QTest::newRow("amounts") << (Numbered(QStringLiteral("%1.50"), 3000) +
                                 QStringList{"7409.10", "11111.11", "99999.99", "0.00"});
    QTest::newRow("pixel sizes and depths")
        << QStringList{"6000×4000", "12000×9000", "1181×1181", "24位", "32位", "11111×11111", "4000×6000"};
    QTest::newRow("proportional letters")
        << QStringList{"iiiiiiiiii", "WWWWWW", "lll", "MMMMMMM", "WWWWWWW.", "mmmmmmmm"};
    // Letters with marks of their own, composed or not, and a letter
    // outside the basic plane: measured whole.
    QTest::newRow("marks and surrogates")
        << QStringList{QStringLiteral("e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"), QStringLiteral("ééééé"),
                       QStringLiteral("𠀀𠀀𠀀𠀀"), QStringLiteral("1234567")};
    QTest::newRow("repeats and empty texts") << QStringList{"", "2.50", "2.50", "", "12.50", "12.50", "2.50"};
    QTest::newRow("nothing but empty texts") << QStringList{"", ""};
}

// The text found is as wide as the widest of all, each measured whole in
// the font it is drawn in.
void WidestTextTest::widestOfMany()
{
    QFETCH(QStringList, texts);

    PainterSurface surface(nullptr, PageMetrics{600, 600, QSize(4961, 7016)});
    surface.setMetricMapping();
    int widest = 0;
    for (const QString &text : std::as_const(texts))
        widest = std::max(widest, text.isEmpty() ? 0 : surface.textWidth(text, kBodyFont));

    WidestTextFinder finder(surface, kBodyFont);
    for (const QString &text : std::as_const(texts))
        finder.offer(text);
    const QString found = finder.take();
    QCOMPARE(found.isEmpty() ? 0 : surface.textWidth(found, kBodyFont), widest);
    // Ready for the next column: nothing offered, nothing found.
    QCOMPARE(finder.take(), QString());
}

// A hundred thousand row numbers (a "1" narrower than the other digits) cost
// a few measures of whole texts, not a hundred thousand.
void WidestTextTest::fewTextsMeasuredWhole()
{
    RecordingSurface surface;
    int wholeTexts = 0;
    surface.widthOf = [&](const QString &text, const PrintFont &) {
        if (text.size() != 10 || text.count(text.front()) != 10)
            ++wholeTexts;
        return int(text.size()) * 18 - int(text.count(QLatin1Char('1'))) * 8;
    };
    WidestTextFinder finder(surface, kBodyFont);
    for (int i = 1; i <= 100000; ++i)
        finder.offer(QString::number(i));
    QCOMPARE(finder.take(), QStringLiteral("100000"));
    QVERIFY2(wholeTexts <= 10, qPrintable(QString::number(wholeTexts)));
}

QTEST_MAIN(WidestTextTest)
#include "tst_widest_text.moc"
