#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace dorvilex::printer {

// A machine macro of Klipper and the Marlin codes it stands for (empty for
// the macros accepted without effect).
struct KlipperMacro {
    std::string_view name;
    std::string_view marlinEquivalent;
};

// The 20 macros, in the order the code reference lists them.
const std::array<KlipperMacro, 20>& klipperMacros();

// The macro a line starts with (upper case only, before any ";"), or none.
std::optional<std::string_view> klipperMacroName(std::string_view line);
bool isKlipperProgram(std::string_view text);
// NAME=value pairs of the macro line; double quotes removed from the values.
std::map<std::string, std::string> klipperMacroParams(std::string_view line);
std::optional<double> klipperNumber(const std::optional<std::string>& value);
// 200 for a whole value, the shortest decimal form (0.5) otherwise.
std::string formatKlipperNumber(double value);
// The Marlin lines of one line, joined with "\n"; a line without a macro as it is.
std::string translateKlipperLine(std::string_view line);
// The text itself when no line starts with a macro; else the rewritten program.
std::string translateKlipperProgram(std::string_view text);

}  // namespace dorvilex::printer
