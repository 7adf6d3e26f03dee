#include "app/calculators/scientific/CalcNumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace dorvilex::calculators {
namespace {

// Drops the zeros after the point, then the point itself.
int trimFraction(char* text, int length)
{
    if (!std::memchr(text, '.', std::size_t(length)))
        return length;
    while (length > 0 && text[length - 1] == '0')
        --length;
    if (length > 0 && text[length - 1] == '.')
        --length;
    return length;
}

}  // namespace

QString formatCalcNumber(double value, int significantDigits)
{
    if (!std::isfinite(value))
        return QStringLiteral("Errore");
    if (value == 0)
        return QStringLiteral("0");
    const int digits = std::clamp(significantDigits, 1, 17);
    const double magnitude = std::fabs(value);
    // Enough for 17 digits with an exponent, and for a whole number below 1e15
    // or a positional value down to 1e-9 with 17 significant digits.
    char buffer[64];
    if (magnitude >= 1e15 || magnitude < 1e-9) {
        const auto [end, ec]
            = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, digits - 1);
        (void)ec;
        char* e = std::find(buffer, end, 'e');
        const int mantissa = trimFraction(buffer, int(e - buffer));
        QString text = QString::fromLatin1(buffer, mantissa);
        text += QLatin1Char('e');
        const char* exponent = e + 1;
        if (*exponent == '+')
            ++exponent;
        else if (*exponent == '-')
            text += QLatin1Char('-'), ++exponent;
        while (*exponent == '0' && exponent + 1 < end)
            ++exponent;
        text += QString::fromLatin1(exponent, int(end - exponent));
        return text;
    }
    // The decimal exponent after rounding to `digits` significant digits.
    char scientific[40];  // room for the terminator after the text
    const auto sci = std::to_chars(scientific, scientific + sizeof scientific, value,
                                   std::chars_format::scientific, digits - 1);
    *sci.ptr = '\0';
    const int exponent = std::atoi(std::find(scientific, sci.ptr, 'e') + 1);
    const int decimals = exponent >= digits ? 0 : std::max(0, digits - 1 - exponent);
    const auto [end, ec]
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    (void)ec;
    const int length = trimFraction(buffer, int(end - buffer));
    QString text = QString::fromLatin1(buffer, length);
    if (text == QLatin1String("-0"))
        return QStringLiteral("0");
    return text;
}

}  // namespace dorvilex::calculators
