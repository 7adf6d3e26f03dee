#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dorvilex::milling::setup {

// A refused save: the text key and its placeholders, translated by the page.
struct Refusal {
    std::string key;
    std::vector<std::pair<std::string, std::string>> args;
    bool operator==(const Refusal&) const = default;
};

// The characters a number field lets in as they are typed.
enum class FieldChars {
    digits,  // counts
    decimal,  // sizes: digits and "."
    signedDecimal,  // offsets: digits, "." and "-"
    any,
};
std::string filterTyped(std::string_view typed, FieldChars chars);

// The field's number, or the fallback when the text does not read as one
// (empty, a lone "-", two points). With commaAsPoint a "," is read as ".".
double readNumber(std::string_view text, double fallback, bool commaAsPoint = false);
int readWhole(std::string_view text, int fallback);

// The bounds the pages hold a machine to. A travel of 0 leaves no room for the
// stock, and every tool slot becomes a carousel row, so neither is open-ended.
inline constexpr double kMinTravel = 10.0;
inline constexpr double kMaxTravel = 5000.0;
inline constexpr int kMinToolSlots = 1;
inline constexpr int kMaxToolSlots = 100;
inline constexpr double kMaxToolDiameter = 500.0;
inline constexpr double kMaxToolLength = 1000.0;

std::optional<Refusal> checkTravels(double x, double y, double z);
std::optional<Refusal> checkToolSlots(int count);
// The carousel rows of a slot count as a saved file may hold it.
int carouselRowCount(int maxTools);

}  // namespace dorvilex::milling::setup
