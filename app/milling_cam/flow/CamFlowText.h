#pragma once

#include <optional>
#include <string>
#include <string_view>

// The small text rules of the sketch's program generation: what counts as a
// toolpath, the program number's digits and the dialog's numbers.
namespace dorvilex::milling_cam {

// A G1, G2 or G3 move with an X, Y or Z value, or a canned cycle G81..G89, on
// some line once its comments are taken away; a rapid alone is not a toolpath.
bool hasToolpathMoves(const std::optional<std::string>& program);
// Some line (comments taken away) holds a tapping cycle G84.
bool usesTapping(const std::optional<std::string>& program);

// The digits of a name as a program number of at least four digits: none
// gives "0001", more than nine keeps the last four, below 1 counts as 1.
std::string camProgramDigits(std::string_view text);
// The integer value of a text's digits; none without any (or past 9 digits).
std::optional<int> digitsValue(std::string_view text);

// A whole value without decimals (10), any other with two (10.50).
std::string formatCompactNumber(double value);
// A typed decimal, "," read as "."; `fallback` when it does not read.
double parseDecimalField(std::string_view text, double fallback);

// Pieces of the program between line feeds: a final line feed adds an empty one.
int programPieceCount(std::string_view program);

}  // namespace dorvilex::milling_cam
