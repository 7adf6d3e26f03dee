#pragma once

#include <string>

namespace dorvilex::dialects {

// A number as the dialect translators write it into an ISO line: at most
// four decimals, no trailing zeros, at least one decimal (12 -> "12.0",
// 1.23456 -> "1.2346", 0.00004 -> "0.0"). Locale-independent.
std::string formatIsoNumber(double value);
// The same appended to `out`.
void appendIsoNumber(std::string& out, double value);

}  // namespace dorvilex::dialects
