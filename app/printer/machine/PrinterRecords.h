#pragma once

#include <string>
#include <string_view>

namespace dorvilex::printer {

/// The element of 1, 2, 5, 10, 25, 50 nearest to the value (the earlier on a
/// tie); 1 for a value that is not a number.
double nearestSpeedMultiplier(double value);

struct PrinterCountersValue {
    int parts = 0;
    double seconds = 0.0;
};

/// "parts|seconds" with the seconds to 1 decimal, as in 12|3600.5.
std::string formatPrinterCounters(int parts, double seconds);
/// Unreadable or negative pieces count as 0.
PrinterCountersValue parsePrinterCounters(std::string_view text);

}  // namespace dorvilex::printer
