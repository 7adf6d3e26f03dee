#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dorvilex::printer {

// One parsed Marlin line. Plain data, filled without allocating for the
// ordinary lines: the parameters sit in a slot per letter; only the text of
// M117 and its kin is copied.
struct MarlinBlock {
    std::optional<int> g;
    std::optional<int> m;
    std::optional<int> t;
    // Bit (letter - 'A') set when the letter carries a value in `values`.
    std::uint32_t paramMask = 0;
    // Bit (letter - 'A') set when the letter appeared without a value.
    std::uint32_t flagMask = 0;
    std::array<double, 26> values{};
    std::optional<std::string> text;

    static constexpr std::uint32_t bit(char letter) { return 1u << static_cast<unsigned>(letter - 'A'); }

    bool has(char letter) const { return (paramMask & bit(letter)) != 0; }
    bool hasFlag(char letter) const { return (flagMask & bit(letter)) != 0; }
    // A letter is named when it has a value or appeared bare.
    bool names(char letter) const { return ((paramMask | flagMask) & bit(letter)) != 0; }
    double value(char letter, double fallback = 0.0) const
    {
        return has(letter) ? values[static_cast<std::size_t>(letter - 'A')] : fallback;
    }
    bool hasParams() const { return paramMask != 0; }
    bool isEmpty() const { return !g && !m && !t && paramMask == 0 && flagMask == 0; }
};

// Parses one line; never fails (bad words are dropped, comments cut off).
MarlinBlock parseMarlinLine(std::string_view line);

}  // namespace dorvilex::printer
