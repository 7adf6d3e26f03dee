#pragma once

#include "app/core/base/Result.h"
#include "app/dialects/iso/FormatError.h"
#include "app/dialects/iso/IsoNumber.h"
#include "app/lathe/dialect_engines/DialectLatheInterpreter.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

// The small pieces every lathe dialect engine's translation is written with,
// so that the engines number, trim and report alike.
namespace dorvilex::lathe::dialect_text {

// What translating one source line gives: the work, or the format error.
using Work = core::Result<DialectWork, dialects::FormatError>;

inline dialects::FormatError error(std::string message) { return dialects::FormatError{std::move(message)}; }

// A number as an ISO word writes it.
inline std::string fmt(double v) { return dialects::formatIsoNumber(v); }

inline bool holds(const std::vector<int>& codes, int number)
{
    return std::find(codes.begin(), codes.end(), number) != codes.end();
}

// `s` without spaces, tabs and carriage returns at either end.
inline std::string trimmed(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r");
    const auto e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

}  // namespace dorvilex::lathe::dialect_text
