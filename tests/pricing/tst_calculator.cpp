/*
 * Drives the calculator's three recompute functions over its nine text fields and compares every
 * text afterwards. FieldsFrom and TextsOf convert between a list of texts in a fixed order and
 * CalculatorFields, and Run picks the recompute function for a row's step. The rows cover pixels
 * to printed size at a resolution, printed size to pixels, a hand-typed area, and empty or
 * unparsable inputs. A last test shows that a round trip through the printed size prices the area
 * of the rounded pixel counts.
 */
#include "pricing/calculator.h"

#include <QtTest>

using namespace pixtally;

namespace {

// The nine field texts in the order pixel width, pixel height, resolution,
// printed width, printed height, area, quantity, unit price, total.
using Texts = QStringList;

CalculatorFields FieldsFrom(const Texts &t)
{
    CalculatorFields f;
    // value() gives an empty string past the list's end, so a short list leaves the later fields
    // empty.
    f.pixelWidth = t.value(0);
    f.pixelHeight = t.value(1);
    f.resolution = t.value(2);
    f.printedWidth = t.value(3);
    f.printedHeight = t.value(4);
    f.area = t.value(5);
    f.quantity = t.value(6);
    f.unitPrice = t.value(7);
    f.total = t.value(8);
    return f;
}

Texts TextsOf(const CalculatorFields &f)
{
    return {f.pixelWidth, f.pixelHeight, f.resolution, f.printedWidth, f.printedHeight,
            f.area,       f.quantity,    f.unitPrice,  f.total};
}

enum class Step { FromPixels, FromSize, FromArea };

void Run(Step step, CalculatorFields &fields)
{
    switch (step) {
    case Step::FromPixels:
        RecomputeFromPixels(fields);
        break;
    case Step::FromSize:
        RecomputeFromSize(fields);
        break;
    case Step::FromArea:
        RecomputeFromArea(fields);
        break;
    }
}

} // namespace

// Lets Step be a column type in QTest data rows.
Q_DECLARE_METATYPE(Step)

class CalculatorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startingTexts();
    void recompute_data();
    void recompute();
    void sizeRoundTripPricesTheRoundedPixels();
};

void CalculatorTest::startingTexts()
{
    // A default CalculatorFields has the four size fields empty, resolution 240, area 0, quantity
    // 1, price 50.00 and total 0.
    QCOMPARE(TextsOf(CalculatorFields()), (Texts{"", "", "240", "", "", "0", "1", "50.00", "0"}));
}

void CalculatorTest::recompute_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<Texts>("before");
    QTest::addColumn<Texts>("after");

    // 3000 px / 240 = 12.5 in = 31.75 cm and 2000 px gives 21.17 cm; the area 0.3175 × 0.211667 =
    // 0.0672 m², times 1 × 50.00, gives 3.36.
    QTest::newRow("3000x2000 at 240")
        << Step::FromPixels << Texts{"3000", "2000", "240", "", "", "0", "1", "50.00", "0"}
        << Texts{"3000", "2000", "240", "31.75", "21.17", "0.0672", "1", "50.00", "3.36"};
    QTest::newRow("1200x1800 at the starting resolution")
        << Step::FromPixels << Texts{"1200", "1800", "240", "", "", "0", "1", "50.00", "0"}
        << Texts{"1200", "1800", "240", "12.70", "19.05", "0.0242", "1", "50.00", "1.21"};
    // 10 cm / 2.54 × 300 = 1181.1, rounded to 1181, and 15 cm gives 1771.65, rounded to 1772; area
    // and total follow the typed size: 0.1 × 0.15 = 0.0150 m², priced at 0.75.
    QTest::newRow("10x15 cm at 300") << Step::FromSize
                                     << Texts{"", "", "300", "10", "15", "0", "1", "50.00", "0"}
                                     << Texts{"1181",   "1772", "300",   "10",  "15",
                                              "0.0150", "1",    "50.00", "0.75"};
    // FromArea keeps the typed area of 2 and prices it, 2 × 3 × 50.00 = 300.00, whatever the
    // pixels give.
    QTest::newRow("area typed by hand")
        << Step::FromArea << Texts{"3000", "2000", "240", "31.75", "21.17", "2", "3", "50.00", "3.36"}
        << Texts{"3000", "2000", "240", "31.75", "21.17", "2", "3", "50.00", "300.00"};
    // FromPixels recomputes the area from the pixels, so the typed 2 becomes 0.0672 and the total
    // 0.0672 × 3 × 50.00 = 10.08.
    QTest::newRow("leaving the quantity replaces a typed area")
        << Step::FromPixels << Texts{"3000", "2000", "240", "31.75", "21.17", "2", "3", "50.00", "300.00"}
        << Texts{"3000", "2000", "240", "31.75", "21.17", "0.0672", "3", "50.00", "10.08"};
    QTest::newRow("a typed total is replaced")
        << Step::FromPixels << Texts{"3000", "2000", "240", "", "", "0", "1", "50.00", "999"}
        << Texts{"3000", "2000", "240", "31.75", "21.17", "0.0672", "1", "50.00", "3.36"};
    // Only the price's leading number, 50, is used and the trailing unit is ignored; the text
    // itself stays as typed.
    QTest::newRow("price typed with its unit")
        << Step::FromPixels << Texts{"3000", "2000", "240", "", "", "0", "2", "50元", "0"}
        << Texts{"3000", "2000", "240", "31.75", "21.17", "0.0672", "2", "50元", "6.72"};
    // An empty quantity prices as zero and stays empty.
    QTest::newRow("empty quantity") << Step::FromPixels
                                    << Texts{"3000", "2000", "240", "", "", "0", "", "50.00", "3.36"}
                                    << Texts{"3000",   "2000", "240",   "31.75", "21.17",
                                             "0.0672", "",     "50.00", "0.00"};
    QTest::newRow("empty unit price")
        << Step::FromArea << Texts{"", "", "240", "", "", "0.5", "1", "", "25.00"}
        << Texts{"", "", "240", "", "", "0.5", "1", "", "0.00"};
    // An empty pixel width reads as 0, giving width 0.00 and area 0.0000, while the height is
    // still computed.
    QTest::newRow("empty pixel width")
        << Step::FromPixels << Texts{"", "2000", "240", "", "", "0", "1", "50.00", "0"}
        << Texts{"", "2000", "240", "0.00", "21.17", "0.0000", "1", "50.00", "0.00"};
    // Dividing by the resolution would give "inf" and "nan"; see calculator.h.
    for (const char *resolution : {"0", "", "dpi", "0.0"}) {
        QTest::addRow("resolution '%s' from pixels", resolution)
            << Step::FromPixels
            << Texts{"3000", "2000", resolution, "31.75", "21.17", "0.0672", "1", "50.00", "3.36"}
            << Texts{"3000", "2000", resolution, "0.00", "0.00", "0.0000", "1", "50.00", "0.00"};
    }
    QTest::newRow("no pixels at resolution 0")
        << Step::FromPixels << Texts{"", "", "0", "", "", "0", "1", "50.00", "0"}
        << Texts{"", "", "0", "0.00", "0.00", "0.0000", "1", "50.00", "0.00"};
    // From size at resolution 0 the pixel counts become 0, but area and total still follow the
    // typed size.
    QTest::newRow("resolution 0 from size")
        << Step::FromSize << Texts{"3000", "2000", "0", "10", "15", "0", "1", "50.00", "0"}
        << Texts{"0", "0", "0", "10", "15", "0.0150", "1", "50.00", "0.75"};
}

void CalculatorTest::recompute()
{
    QFETCH(Step, step);
    QFETCH(Texts, before);
    QFETCH(Texts, after);
    CalculatorFields fields = FieldsFrom(before);
    Run(step, fields);
    // The whole list is compared, so a field changed by mistake fails too.
    QCOMPARE(TextsOf(fields), after);
}

// 100 cm at 240 pixels per inch needs 9449 pixels, which print 100.00192 cm:
// leaving any other field shows 100.00 again but prices the area of the
// pixels, 1.0000384 m², not the 1.0000 shown.
void CalculatorTest::sizeRoundTripPricesTheRoundedPixels()
{
    // Resolution and unit price keep their starting 240 and 50.00.
    CalculatorFields fields;
    fields.printedWidth = QStringLiteral("100");
    fields.printedHeight = QStringLiteral("100");
    fields.quantity = QStringLiteral("1000");
    // 100 cm / 2.54 × 240 = 9448.8 px, rounded to 9449; priced on the typed 1 m²: 1 × 1000 × 50.00
    // = 50000.00.
    RecomputeFromSize(fields);
    QCOMPARE(fields.pixelWidth, QStringLiteral("9449"));
    QCOMPARE(fields.total, QStringLiteral("50000.00"));
    // 9449 / 240 × 2.54 = 100.00192 cm each side, so the area is 1.0000384 m², and 1000 copies at
    // 50.00 cost 50001.92.
    RecomputeFromPixels(fields);
    QCOMPARE(fields.printedWidth, QStringLiteral("100.00"));
    QCOMPARE(fields.area, QStringLiteral("1.0000"));
    QCOMPARE(fields.total, QStringLiteral("50001.92"));
}

QTEST_GUILESS_MAIN(CalculatorTest)
#include "tst_calculator.moc"
