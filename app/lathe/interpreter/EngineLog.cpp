#include "app/lathe/interpreter/EngineLog.h"

#include <cmath>
#include <iterator>

namespace dorvilex::lathe {

void EngineLog::appendReal(std::string& text, double value)
{
    const double magnitude = std::abs(value);
    if (!std::isfinite(value) || (magnitude != 0.0 && (magnitude < 1e-6 || magnitude >= 1e21))) {
        text.append(core::formatDouble(value));
        return;
    }
    // Fixed notation without a precision is the shortest text that reads back.
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
    if (result.ec != std::errc()) {
        text.append(core::formatDouble(value));
        return;
    }
    text.append(digits, result.ptr);
    if (std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)).find('.')
        == std::string_view::npos)
        text.append(".0");
}

void EngineLog::appendFixed(std::string& text, double value, int decimals)
{
    decimals = decimals < 0 ? 0 : (decimals > 20 ? 20 : decimals);
    if (!std::isfinite(value) || std::abs(value) >= 1e15) {
        text.append(core::formatFixed(value, decimals));
        return;
    }
    // Away from a tie, the correctly rounded text at `decimals` places is the
    // half-away-from-zero one: only a value within error of a tie needs the
    // long expansion below. Below 1e9 scaled, the product errs by < 1e-7.
    static constexpr double kScale[] = {1.0, 10.0, 100.0, 1000.0, 1e4, 1e5, 1e6};
    if (decimals < static_cast<int>(std::size(kScale))) {
        const double scaled = std::abs(value) * kScale[decimals];
        const double fraction = scaled - std::floor(scaled);
        if (scaled < 1e9 && std::abs(fraction - 0.5) > 1e-6) {
            // The rounded value in units of the last place, written as an
            // integer with the point put in: far cheaper than a fixed-notation
            // conversion of the double.
            const auto units = static_cast<long long>(std::floor(scaled + 0.5));
            const auto unit = static_cast<long long>(kScale[decimals]);
            if (value < 0.0 && units != 0)
                text.push_back('-');
            appendInt(text, units / unit);
            if (decimals > 0) {
                char digits[8];
                long long rest = units % unit;
                for (int i = decimals - 1; i >= 0; --i, rest /= 10)
                    digits[i] = static_cast<char>('0' + rest % 10);
                text.push_back('.');
                text.append(digits, static_cast<std::size_t>(decimals));
            }
            return;
        }
    }
    // Enough places that the digit after the last kept one decides the
    // rounding like the exact value does; then round half away from zero.
    char digits[128];
    const auto result = std::to_chars(digits + 1, digits + sizeof digits, std::abs(value),
                                      std::chars_format::fixed, decimals + 30);
    if (result.ec != std::errc()) {
        text.append(core::formatFixed(value, decimals));
        return;
    }
    digits[0] = '0';
    char* point = digits + 1;
    while (*point != '.')
        ++point;
    char* last = point + decimals;  // last kept character
    const bool roundUp = last[1] >= '5';
    char* end = decimals > 0 ? last + 1 : point;
    if (roundUp) {
        for (char* p = decimals > 0 ? last : point - 1;; --p) {
            if (*p == '.')
                continue;
            if (*p == '9') {
                *p = '0';
                continue;
            }
            ++*p;
            break;
        }
    }
    const char* begin = digits[0] == '0' ? digits + 1 : digits;
    bool zero = true;
    for (const char* p = begin; p < end; ++p)
        if (*p != '0' && *p != '.')
            zero = false;
    if (value < 0.0 && !zero)
        text.push_back('-');
    text.append(begin, static_cast<std::size_t>(end - begin));
}

}  // namespace dorvilex::lathe
