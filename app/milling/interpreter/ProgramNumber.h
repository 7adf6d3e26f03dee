#pragma once

#include <optional>
#include <string_view>

namespace dorvilex::milling {

// The program number of a program header line ("O0100", "O100 (POCKET)",
// ":0100"), none for any other line. Subprogram calls compare numbers, never
// texts: M98 P100 finds O0100. Reads the line in place; builds no pattern.
std::optional<int> programNumberOf(std::string_view line);

}  // namespace dorvilex::milling
