/*
 * Checks the number helpers. ParseNumber reads a leading decimal number and gives 0 when none
 * starts the text, refusing infinities, NaN and hexadecimal. ParseLeadingInt clamps to the int
 * range instead of wrapping. FormatArea keeps 0 to 6 decimals and FormatAmount 0 to 2, clamping
 * the count asked for. FormatRoundTrip must print what C's "%.17g" prints. One test switches the C
 * locale to German to show that neither parsing nor formatting follows it.
 */
#include "common/numbers.h"

#include <QtTest>

#include <climits>
#include <clocale>
#include <cstdio>
#include <limits>

using namespace pixtally;

class NumbersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseNumber_data();
    void parseNumber();
    void parseNumberIgnoresLocale();
    void parseLeadingInt_data();
    void parseLeadingInt();
    void formatArea_data();
    void formatArea();
    void formatAmount_data();
    void formatAmount();
    void formatRoundTrip();
    void formatRoundTripIsPrintfG17_data();
    void formatRoundTripIsPrintfG17();
};

void NumbersTest::parseNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("plain") << "50.00" << 50.0;
    QTest::newRow("leading blanks") << "  \t12.5" << 12.5;
    QTest::newRow("trailing text") << QStringLiteral("12元") << 12.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("letters first") << "abc" << 0.0;
    QTest::newRow("negative") << "-3.25" << -3.25;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    // Reading stops at the comma after "0", so the result is 0, not 0.043.
    QTest::newRow("comma is not a decimal point") << "0,0430" << 0.0;
    QTest::newRow("dot then comma") << "1.5,7" << 1.5;
    QTest::newRow("area text") << "0.0430" << 0.043;
    QTest::newRow("leading plus") << "+7" << 7.0;
    QTest::newRow("lone dot") << "." << 0.0;
    QTest::newRow("dot digits") << ".5" << 0.5;
    QTest::newRow("full-width digits are not digits") << QStringLiteral("１２") << 0.0;
    // The multiplication sign ends the number, so only the width 3000 is read.
    QTest::newRow("multiplication sign stops") << QStringLiteral("3000×2000") << 3000.0;
    // Decimal numbers only: what sscanf reads besides them is no price.
    QTest::newRow("infinity") << "inf" << 0.0;
    QTest::newRow("word starting with inf") << "Info" << 0.0;
    QTest::newRow("signed infinity") << "-INFINITY" << 0.0;
    QTest::newRow("not a number") << "nan" << 0.0;
    QTest::newRow("hexadecimal") << "0x20" << 0.0;
    QTest::newRow("hexadecimal float") << "0x1p3" << 0.0;
    QTest::newRow("upper-case hexadecimal") << " +0X10" << 0.0;
    // The exponent is taken and the trailing "x" stops the reading: -1e2 is -100.
    QTest::newRow("exponent then letters") << "-1e2x" << -100.0;
    // An "e" with no digits after it is not part of the number, so only the 1 is read.
    QTest::newRow("exponent without digits") << "1e" << 1.0;
    QTest::newRow("zero then letters") << "0abc" << 0.0;
    QTest::newRow("sign then blank") << "- 5" << 0.0;
    QTest::newRow("sign then point digits") << "-.5" << -0.5;
}

void NumbersTest::parseNumber()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(ParseNumber(text), expected);
}

void NumbersTest::parseNumberIgnoresLocale()
{
    // Qt adopts the desktop's locale; a German one must not turn "0.5" into 0
    // or "0,5" into 0.5.
    const char *previous = std::setlocale(LC_ALL, nullptr);
    // The name returned for a nullptr query may be null, and a later setlocale call may overwrite
    // it. It is therefore copied before the locale is changed.
    const QByteArray saved = previous ? QByteArray(previous) : QByteArray("C");
    // The test cannot run where this locale is not installed, so it is skipped rather than failed.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        QSKIP("de_DE.UTF-8 locale is not installed");
    const double dot = ParseNumber(QStringLiteral("0.5"));
    const double comma = ParseNumber(QStringLiteral("0,5"));
    const QString formatted = FormatArea(0.043002, 4);
    // The old locale is restored before any QCOMPARE, because a failing QCOMPARE returns at once
    // and would leave the German locale set for every later test.
    std::setlocale(LC_ALL, saved.constData());
    QCOMPARE(dot, 0.5);
    QCOMPARE(comma, 0.0);
    QCOMPARE(formatted, QStringLiteral("0.0430"));
}

void NumbersTest::parseLeadingInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("digits") << "254" << 254;
    QTest::newRow("blanks and sign") << "  -12x" << -12;
    QTest::newRow("decimal cut") << "2.9" << 2;
    QTest::newRow("no digits") << "x1" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("largest int") << "2147483647" << INT_MAX;
    // 99999999999 is above INT_MAX (2147483647), so the result sticks at INT_MAX.
    QTest::newRow("beyond int: the largest") << "99999999999" << INT_MAX;
    QTest::newRow("beyond long long: the largest") << "123456789012345678901234567890" << INT_MAX;
    // -2147483649 is one below INT_MIN, so the result sticks at INT_MIN.
    QTest::newRow("below int: the smallest") << " -2147483649" << INT_MIN;
}

void NumbersTest::parseLeadingInt()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(ParseLeadingInt(text), expected);
}

void NumbersTest::formatArea_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("mj");
    QTest::addColumn<QString>("expected");
    QTest::newRow("mj 4") << 0.0430022 << 4 << "0.0430";
    QTest::newRow("mj 0") << 0.0430022 << 0 << "0";
    QTest::newRow("mj 6") << 0.0430022 << 6 << "0.043002";
    QTest::newRow("mj 1") << 0.25 << 1 << "0.2"; // exact tie rounds to even, as printf does
    // An mj of -3 is raised to 0 decimals, so 1.75 rounds to "2".
    QTest::newRow("below range clamps to 0") << 1.75 << -3 << "2";
    // An mj of 9 is lowered to 6 decimals, so 0.1234567 rounds to "0.123457".
    QTest::newRow("above range clamps to 6") << 0.1234567 << 9 << "0.123457";
    QTest::newRow("zero with 4") << 0.0 << 4 << "0.0000";
}

void NumbersTest::formatArea()
{
    QFETCH(double, value);
    QFETCH(int, mj);
    QFETCH(QString, expected);
    QCOMPARE(FormatArea(value, mj), expected);
}

void NumbersTest::formatAmount_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("je");
    QTest::addColumn<QString>("expected");
    QTest::newRow("je 2") << 2.15011 << 2 << "2.15";
    QTest::newRow("je 0") << 2.15011 << 0 << "2";
    QTest::newRow("je 1") << 2.15011 << 1 << "2.2";
    // The double nearest 1.005 lies just under 1.005, so rounding to 2 decimals gives "1.00", not
    // "1.01".
    QTest::newRow("1.005 is below the tie in binary") << 1.005 << 2 << "1.00";
    QTest::newRow("above range clamps to 2") << 2.15011 << 5 << "2.15";
    // A je of -1 is raised to 0 decimals, so 2.6 rounds to "3".
    QTest::newRow("below range clamps to 0") << 2.6 << -1 << "3";
    // Large amounts are written in fixed notation with all their digits, never in exponent form.
    QTest::newRow("huge") << 1e20 << 2 << "100000000000000000000.00";
}

void NumbersTest::formatAmount()
{
    QFETCH(double, value);
    QFETCH(int, je);
    QFETCH(QString, expected);
    QCOMPARE(FormatAmount(value, je), expected);
}

void NumbersTest::formatRoundTrip()
{
    // 25.4 has no exact binary value, so 17 significant digits show the stored 25.399999999999999.
    // 300 prints with no point and no trailing zeros.
    QCOMPARE(FormatRoundTrip(25.4), QStringLiteral("25.399999999999999"));
    QCOMPARE(FormatRoundTrip(300), QStringLiteral("300"));
    // Parsing the printed text gives back the same double, bit for bit.
    QCOMPARE(ParseNumber(FormatRoundTrip(16.933333333333334)), 16.933333333333334);
}

void NumbersTest::formatRoundTripIsPrintfG17_data()
{
    QTest::addColumn<double>("value");
    // Where "%.17g" switches between fixed and exponent notation, drops
    // trailing zeros, and the values no photo has but a damaged header may
    // claim.
    QTest::newRow("zero") << 0.0;
    QTest::newRow("negative zero") << -0.0;
    QTest::newRow("tenth") << 0.1;
    // "%.17g" uses exponent form when the decimal exponent is below -4. 0.0001 is 1e-4 and stays
    // fixed.
    QTest::newRow("last fixed below one") << 0.0001;
    // 0.00001234 is 1.234e-5, below -4, so it prints in exponent form.
    QTest::newRow("first exponent below one") << 0.00001234;
    // Exponent 16 is still below the precision of 17, so this prints in fixed notation.
    QTest::newRow("seventeen digits") << 12345678901234567.0;
    // Exponent 17 reaches the precision, so this prints in exponent form.
    QTest::newRow("first exponent above") << 123456789012345678.0;
    QTest::newRow("area") << 0.0022021461333333334;
    QTest::newRow("smallest normal") << std::numeric_limits<double>::min();
    QTest::newRow("denormal") << std::numeric_limits<double>::denorm_min();
    QTest::newRow("largest") << std::numeric_limits<double>::max();
    QTest::newRow("negative") << -2.5e-300;
    // The spelling of infinities and NaN comes from the C library, so FormatRoundTrip must match
    // whatever snprintf gives here.
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("minus nan") << -std::numeric_limits<double>::quiet_NaN();
}

// pixtally-cli measure's numbers read as C's "%.17g" writes them.
void NumbersTest::formatRoundTripIsPrintfG17()
{
    QFETCH(double, value);
    char printed[64];
    // 64 bytes holds any "%.17g" output: at most 17 digits, a sign, a point and an exponent.
    std::snprintf(printed, sizeof printed, "%.17g", value);
    QCOMPARE(FormatRoundTrip(value), QString::fromLatin1(printed));
}

QTEST_GUILESS_MAIN(NumbersTest)
#include "tst_numbers.moc"
