#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>

namespace dorvilex::dialects {

// "-?\d*\.?\d*" with at least one digit, read as the nearest double, exactly
// as std::from_chars reads it. Program numbers are short: up to 15 significant
// digits and 22 decimals the value is one correctly rounded division of two
// exact doubles, several times cheaper than the general conversion, which
// takes the rest. Nothing when the whole text is not such a number.
inline std::optional<double> readDecimalText(std::string_view text)
{
    static constexpr double kPowers[]
        = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    std::uint64_t mantissa = 0;
    int significant = 0;
    int decimals = 0;
    bool point = false;
    bool digit = false;
    for (const char* at = p; at < end; ++at) {
        const char c = *at;
        if (c == '.') {
            if (point)
                return std::nullopt;
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            return std::nullopt;
        digit = true;
        decimals += point;
        if (mantissa == 0 && c == '0')
            continue;
        if (++significant > 15 || decimals > 22) {
            double value = 0;
            const auto res = std::from_chars(text.data(), end, value);
            if (res.ec != std::errc() || res.ptr != end)
                return std::nullopt;
            return value;
        }
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (!digit)
        return std::nullopt;
    if (decimals > 22)
        decimals = 22;  // only zeros past the digits: the value is zero
    const double value = static_cast<double>(mantissa) / kPowers[decimals];
    return negative ? -value : value;
}

}  // namespace dorvilex::dialects
