#include "app/printer/machine/PrinterRecords.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace dorvilex::printer {

double nearestSpeedMultiplier(double value)
{
    static constexpr std::array<double, 6> kSteps{1, 2, 5, 10, 25, 50};
    if (std::isnan(value))
        return 1.0;
    double best = kSteps[0];
    for (const double s : kSteps)
        if (std::fabs(s - value) < std::fabs(best - value))
            best = s;
    return best;
}

std::string formatPrinterCounters(int parts, double seconds)
{
    // Halves away from zero at the first decimal, independent of the locale.
    const double tenths = std::round(seconds * 10.0);
    const long long whole = static_cast<long long>(tenths) / 10;
    const long long decimal = std::llabs(static_cast<long long>(tenths) % 10);
    return std::to_string(parts) + "|" + (tenths < 0 && whole == 0 ? "-" : "") + std::to_string(whole) + "."
           + std::to_string(decimal);
}

PrinterCountersValue parsePrinterCounters(std::string_view text)
{
    PrinterCountersValue v;
    if (text.empty())
        return v;
    const auto bar = text.find('|');
    const auto trim = [](std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
            s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
            s.remove_suffix(1);
        return s;
    };
    const std::string_view first = trim(text.substr(0, bar));
    int parts = 0;
    if (const auto r = std::from_chars(first.data(), first.data() + first.size(), parts);
        r.ec == std::errc() && r.ptr == first.data() + first.size())
        v.parts = parts < 0 ? 0 : parts;
    if (bar != std::string_view::npos) {
        std::string_view second = text.substr(bar + 1);
        second = trim(second.substr(0, second.find('|')));
        double seconds = 0.0;
        if (const auto r = std::from_chars(second.data(), second.data() + second.size(), seconds);
            r.ec == std::errc() && r.ptr == second.data() + second.size() && std::isfinite(seconds))
            v.seconds = seconds < 0.0 ? 0.0 : seconds;
    }
    return v;
}

}  // namespace dorvilex::printer
