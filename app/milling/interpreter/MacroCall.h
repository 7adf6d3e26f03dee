#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace dorvilex::milling {

// The local variables #1 to #33 of one G65 call level; a variable never
// given is vacant.
inline constexpr int kMacroLocalCount = 33;
using MacroLocals = std::array<std::optional<double>, kMacroLocalCount>;

// The local variable an argument letter of G65 sets (FANUC's argument
// assignment I: A #1, B #2, C #3, I #4 … Z #26); 0 for G, L, N, O and P,
// which are the call's own words, and for anything that is no letter.
int macroArgumentVariable(char letter);

// Reads the arguments of a G65 block's normalised text into `locals`. The
// answer is the first word that is no argument (another G code, a word
// without a plain number), empty when every word read.
std::string readMacroArguments(std::string_view raw, MacroLocals& locals);

// Writes into `out` the line with every address word whose value is a
// local variable ("X#24", "Z-#26") given the variable's value; a vacant one
// drops the word, as the control does. Other uses of # (assignments, common
// and system variables, bracketed expressions) stay as written, for the
// block parser to refuse. False, with `out` untouched, when the line holds
// no local variable to give.
bool substituteMacroLocals(std::string_view line, const MacroLocals& locals, std::string& out);

}  // namespace dorvilex::milling
