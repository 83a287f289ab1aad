#pragma once

#include <QStringView>

namespace pixtally {

// Numbers written in designers' files (DSC comments, SVG lengths): an
// optional sign, digits with an optional fraction or a point and digits, an
// optional exponent. No "inf", "nan" or hexadecimal.

// How many characters of `text`, from its start, form such a number; 0 when
// it does not start with one. "12.5mm" gives 4, "2em" gives 1 (an "e" counts
// only with the digits of an exponent), ".5" gives 2, "-" and "px" give 0.
qsizetype DecimalNumberLength(QStringView text);

// Reads `text`, which must be one such number and nothing else, as the C
// library does in the "C" locale, whatever the operator's locale. False for
// anything else ("12px", "", "1,5") and for a number too large for a double.
bool ReadDecimalNumber(QStringView text, double &value);

} // namespace pixtally
