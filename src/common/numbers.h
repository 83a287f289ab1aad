#pragma once

#include <QString>

// Every number in the result table lives as text. These helpers read and write
// those texts exactly as the C library does in the "C" locale, whatever locale
// the operator's desktop runs in, so a German desktop still reads "0.0430".

namespace pixtally {

// Reads a leading decimal number as sscanf("%lf") does into a value preset to
// 0: leading white space skipped, trailing characters ignored ("12元" is 12),
// a text that does not begin with a number gives 0. Only decimal numbers
// count: "inf", "nan" and "0x20" read as 0.
double ParseNumber(const QString &text);

// C atoi: optional blanks and sign, then digits; no digits gives 0. A number
// beyond int gives INT_MAX or INT_MIN.
int ParseLeadingInt(const QString &text);

// printf("%.*f") in the C locale.
QString FormatFixed(double value, int decimals);

// Area and amount cells: "%.0lf" … "%.6lf" by the area decimals `mj`,
// "%.0lf" … "%.2lf" by the amount decimals `je`. Counts outside those
// ranges are clamped to the nearest valid count.
int ClampAreaDecimals(int mj);
int ClampAmountDecimals(int je);
QString FormatArea(double area, int mj);
QString FormatAmount(double amount, int je);

// printf("%.17g") in the C locale: the exact round-trip form of a double.
QString FormatRoundTrip(double value);

} // namespace pixtally
