/*
 * Scans a number by hand, moving one cursor through the sign, whole digits, fraction and exponent.
 * A number can thus be measured at the start of longer text, and read only when it fills the text.
 */
#include "measure/decimal_text.h"

#include "common/numbers.h"

#include <cmath>

namespace pixtally {

namespace {

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

qsizetype DigitsFrom(QStringView text, qsizetype at)
{
    qsizetype end = at;
    while (end < text.size() && IsDigit(text[end]))
        ++end;
    return end - at;
}

bool IsSign(QChar c)
{
    return c == QLatin1Char('+') || c == QLatin1Char('-');
}

} // namespace

qsizetype DecimalNumberLength(QStringView text)
{
    qsizetype at = 0;
    if (at < text.size() && IsSign(text[at]))
        ++at;
    const qsizetype whole = DigitsFrom(text, at);
    at += whole;
    qsizetype fraction = 0;
    if (at < text.size() && text[at] == QLatin1Char('.')) {
        fraction = DigitsFrom(text, at + 1);
        // "5." is a number; a lone "." is not.
        if (whole > 0 || fraction > 0)
            at += 1 + fraction;
    }
    // Returning here keeps a bare sign, or "+.", from counting, even when an exponent follows.
    if (whole == 0 && fraction == 0)
        return 0;
    // The exponent is taken only with at least one digit: "-3e+2x" gives 5, while "5e+" stays at
    // 1.
    if (at < text.size() && (text[at] == QLatin1Char('e') || text[at] == QLatin1Char('E'))) {
        qsizetype exponent = at + 1;
        if (exponent < text.size() && IsSign(text[exponent]))
            ++exponent;
        const qsizetype digits = DigitsFrom(text, exponent);
        if (digits > 0)
            at = exponent + digits;
    }
    return at;
}

bool ReadDecimalNumber(QStringView text, double &value)
{
    // The scan must cover the whole text, so "5.e3" (length 4) is read and "5.e3x" is not.
    if (text.isEmpty() || DecimalNumberLength(text) != text.size())
        return false;
    const double read = ParseNumber(text.toString());
    // Refuses digits that overflow a double. value is left untouched on every false return.
    if (!std::isfinite(read))
        return false;
    value = read;
    return true;
}

} // namespace pixtally
