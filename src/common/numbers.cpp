#include "common/numbers.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace pixtally {

namespace {

// One "C" locale object for the whole process; uselocale() switches only the
// calling thread, so workers formatting numbers never disturb each other.
locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

class ScopedCLocale
{
public:
    ScopedCLocale() : previous_(uselocale(CLocale())) {}
    ~ScopedCLocale() { uselocale(previous_); }
    ScopedCLocale(const ScopedCLocale &) = delete;
    ScopedCLocale &operator=(const ScopedCLocale &) = delete;

private:
    locale_t previous_;
};

// The number is an ASCII prefix, so the text is handed over as UTF-8; short
// cell texts stay on the stack.
template <typename Fn> auto WithUtf8(const QString &text, Fn fn)
{
    QVarLengthArray<char, 128> buffer;
    const QByteArray utf8 = text.toUtf8();
    buffer.append(utf8.constData(), utf8.size());
    buffer.append('\0');
    return fn(buffer.constData());
}

QString FormatC(const char *format, double value, int decimals)
{
    char buffer[400];
    int length;
    {
        ScopedCLocale c;
        length = std::snprintf(buffer, sizeof buffer, format, decimals, value);
    }
    if (length < 0)
        return {};
    if (static_cast<size_t>(length) < sizeof buffer)
        return QString::fromLatin1(buffer, length);
    // Huge values in fixed notation (up to 309 digits and the decimals).
    QByteArray large(length + 1, '\0');
    {
        ScopedCLocale c;
        std::snprintf(large.data(), large.size(), format, decimals, value);
    }
    return QString::fromLatin1(large.constData(), length);
}

} // namespace

double ParseNumber(const QString &text)
{
    return WithUtf8(text, [](const char *s) {
        // sscanf also reads "inf", "nan" and hexadecimal numbers ("0x20" is
        // 32); a cell or a typed price holds decimals only. After the blanks
        // and the sign a decimal number starts with a digit, or a point and
        // a digit; "0x…" is the decimal 0 followed by letters.
        const char *p = s;
        while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
            ++p;
        const bool negative = *p == '-';
        if (*p == '+' || *p == '-')
            ++p;
        const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
        if (!isDigit(p[0]) && !(p[0] == '.' && isDigit(p[1])))
            return 0.0;
        if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
            return negative ? -0.0 : 0.0;
        double value = 0;
        ScopedCLocale c;
        std::sscanf(s, "%lf", &value);
        return value;
    });
}

int ParseLeadingInt(const QString &text)
{
    return WithUtf8(text, [](const char *s) {
        // atoi leaves a number beyond int undefined; a stored "99999999999"
        // reads as the nearest int, as the Windows C library's atoi gives it.
        ScopedCLocale c;
        const long long value = std::strtoll(s, nullptr, 10);
        return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
    });
}

QString FormatFixed(double value, int decimals)
{
    return FormatC("%.*f", value, decimals);
}

int ClampAreaDecimals(int mj)
{
    return std::clamp(mj, 0, 6);
}

int ClampAmountDecimals(int je)
{
    return std::clamp(je, 0, 2);
}

QString FormatArea(double area, int mj)
{
    return FormatFixed(area, ClampAreaDecimals(mj));
}

QString FormatAmount(double amount, int je)
{
    return FormatFixed(amount, ClampAmountDecimals(je));
}

QString FormatRoundTrip(double value)
{
    // The text printf's "%.17g" writes, made without printf's arbitrary
    // precision arithmetic and without the locale switch: pixtally-cli
    // measure writes seven of these per file.
    char buffer[32];
    const std::to_chars_result end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    return QString::fromLatin1(buffer, end.ptr - buffer);
}

} // namespace pixtally
