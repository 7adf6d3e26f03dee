#include "app/dialects/iso/IsoNumber.h"

#include "app/core/base/NumberText.h"

#include <charconv>
#include <cmath>

namespace dorvilex::dialects {
namespace {

// The exact form: four decimals rounded half away from zero on the value's
// exact decimal expansion, trailing zeros removed, one decimal kept.
std::string exactForm(double value)
{
    std::string text = core::formatFixed(value, 4);
    if (text.find('.') == std::string::npos)
        return text;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.push_back('0');
    return text;
}

}  // namespace

std::string formatIsoNumber(double value)
{
    std::string text;
    appendIsoNumber(text, value);
    return text;
}

void appendIsoNumber(std::string& out, double value)
{
    if (!std::isfinite(value)) {
        out += core::formatDouble(value);
        return;
    }
    // Every generated line writes several numbers: scale and round in
    // integers, and leave to the exact form only the values whose fifth
    // decimal is too near a half to tell (the scaling errs by far less
    // than the margin below a million).
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e6) {
        out += exactForm(value);
        return;
    }
    const double scaled = magnitude * 10000.0;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) < 1e-3) {
        out += exactForm(value);
        return;
    }
    const auto units = static_cast<long long>(fraction > 0.5 ? whole + 1.0 : whole);
    char buffer[32];
    char* at = buffer;
    if (value < 0 && units != 0)
        *at++ = '-';
    at = std::to_chars(at, buffer + sizeof buffer, units / 10000).ptr;
    *at++ = '.';
    long long decimals = units % 10000;
    if (decimals == 0) {
        *at++ = '0';
    } else {
        char digits[4];
        for (int i = 3; i >= 0; --i, decimals /= 10)
            digits[i] = static_cast<char>('0' + decimals % 10);
        int last = 3;
        while (digits[last] == '0')
            --last;
        for (int i = 0; i <= last; ++i)
            *at++ = digits[i];
    }
    out.append(buffer, at);
}

}  // namespace dorvilex::dialects
