#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dorvilex::core {

// Locale-independent number texts. Whatever the user's locale, a decimal point
// is a '.', and there are no group separators.

// The shortest text that reads back as the same double. Whole values keep
// ".0" ("45.0"); plain notation from 1e-6 up to below 1e21, exponent form
// outside ("1e-7", "1e+21"); "NaN", "Infinity", "-Infinity".
std::string formatDouble(double value);

// Exactly `decimals` decimals (0 to 20), rounding halves away from zero
// (2.5 -> "3", -0.125 at 2 -> "-0.13"). A negative result that rounds to zero
// keeps no sign ("0.00").
std::string formatFixed(double value, int decimals);

// At most three decimals: the value rounded to thousandths (halves away from
// zero), without decimals when that is whole ("5" for 5.0004), else the
// shortest text that reads back as it ("1.25" for 1.2499, "0.333" for 1/3).
// Not a finite number: as formatDouble.
std::string formatUpTo3Decimals(double value);

// Reads a whole text as a number: optional sign, digits with an optional '.'
// fraction, optional exponent. Surrounding blanks are allowed; anything else
// (a comma, a second point, trailing letters) gives nothing.
std::optional<double> parseDouble(std::string_view text);
std::optional<long long> parseInt(std::string_view text);

}  // namespace dorvilex::core
