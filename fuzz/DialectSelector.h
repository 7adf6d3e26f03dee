#pragma once

#include "app/cnc/types/CncTypes.h"

#include <cstdint>
#include <iterator>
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

}  // namespace dorvilex::fuzz
