#pragma once

#include "app/cnc/types/CncTypes.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

namespace dorvilex::fuzz {

// The engine a dialect target runs, from its input's first byte: "I", "S",
// "O", "H" or "P" (the corpus writes them), any other byte by its value.
inline cnc::EngineDialect dialectOf(std::uint8_t selector)
{
    constexpr std::pair<char, cnc::EngineDialect> kDialects[] = {
        {'I', cnc::EngineDialect::fanuc}, {'S', cnc::EngineDialect::siemens},
        {'O', cnc::EngineDialect::okuma}, {'H', cnc::EngineDialect::heidenhain},
        {'P', cnc::EngineDialect::pal},
    };
    for (const auto& [letter, dialect] : kDialects)
        if (selector == static_cast<std::uint8_t>(letter))
            return dialect;
    return kDialects[selector % std::size(kDialects)].second;
}

// A dialect target's input: the engine its first byte chooses and the program
// after it; none for an empty input or a program longer than `maxProgram`.
struct DialectProgram {
    cnc::EngineDialect dialect;
    std::string_view text;
};

inline std::optional<DialectProgram> dialectProgram(const std::uint8_t* data, std::size_t size,
                                                    std::size_t maxProgram)
{
    if (size < 1 || size > maxProgram + 1)
        return std::nullopt;
    return DialectProgram{dialectOf(data[0]),
                          std::string_view(reinterpret_cast<const char*>(data + 1), size - 1)};
}

}  // namespace dorvilex::fuzz
