#include "app/core/base/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace dorvilex::core {
namespace {

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

std::string formatDouble(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0)
        return std::signbit(value) ? "-0.0" : "0.0";

    // Shortest digits and exponent first, then lay them out.
    std::array<char, 64> buf{};
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::scientific);
    std::string sci(buf.data(), res.ptr);
    const bool negative = sci.front() == '-';
    if (negative)
        sci.erase(0, 1);
    const auto ePos = sci.find('e');
    const int exponent = std::atoi(sci.c_str() + ePos + 1);
    std::string digits;
    for (std::size_t i = 0; i < ePos; ++i)
        if (sci[i] != '.')
            digits.push_back(sci[i]);

    std::string out = negative ? "-" : "";
    if (exponent < -6 || exponent >= 21) {
        out += digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        out += exponent < 0 ? "e-" : "e+";
        out += std::to_string(std::abs(exponent));
        return out;
    }
    if (exponent < 0) {
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        return out;
    }
    const auto intDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= intDigits) {
        out += digits + std::string(intDigits - digits.size(), '0') + ".0";
    } else {
        out += digits.substr(0, intDigits) + "." + digits.substr(intDigits);
    }
    return out;
}

std::string formatUpTo3Decimals(double value)
{
    if (!std::isfinite(value))
        return formatDouble(value);
    // From 1e15 on a double holds no thousandths to round, and the product could overflow.
    const double rounded = std::fabs(value) < 1e15 ? std::round(value * 1000.0) / 1000.0 : value;
    if (rounded == std::trunc(rounded))
        return formatFixed(rounded, 0);
    return formatDouble(rounded);
}

std::string formatFixed(double value, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    if (decimals > 20)
        decimals = 20;
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";

    // Print more digits than asked so that an exact half can be told from a
    // value just below or above it; the extra digits of a double's exact
    // expansion settle well within 40 places for the magnitudes we format.
    constexpr int kExtra = 40;
    std::array<char, 400> buf{};
    const double magnitude = std::fabs(value);
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::fixed,
                             decimals + kExtra);
    if (res.ec != std::errc())
        return std::to_string(value);
    std::string text(buf.data(), res.ptr);
    const auto point = text.find('.');
    std::string kept = text.substr(0, point + (decimals > 0 ? decimals + 1 : 0));
    const std::string rest = text.substr(point + 1 + decimals);
    const bool roundUp = !rest.empty() && rest[0] >= '5';
    if (roundUp) {
        int i = static_cast<int>(kept.size()) - 1;
        for (; i >= 0; --i) {
            if (kept[i] == '.')
                continue;
            if (kept[i] == '9') {
                kept[i] = '0';
            } else {
                ++kept[i];
                break;
            }
        }
        if (i < 0)
            kept.insert(kept.begin(), '1');
    }
    const bool allZero = kept.find_first_not_of("0.") == std::string::npos;
    if (value < 0 && !allZero)
        kept.insert(kept.begin(), '-');
    return kept;
}

std::optional<double> parseDouble(std::string_view text)
{
    text = trimBlanks(text);
    if (text.empty())
        return std::nullopt;
    if (text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '+' || text.front() == '-')
            return std::nullopt;
    }
    // from_chars also accepts "inf" and "nan"; a number text here is digits only.
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return std::nullopt;
    }
    double out = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), out, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size())
        return std::nullopt;
    return out;
}

std::optional<long long> parseInt(std::string_view text)
{
    text = trimBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    long long out = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), out);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size())
        return std::nullopt;
    return out;
}

}  // namespace dorvilex::core
