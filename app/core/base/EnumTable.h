#pragma once

#include <cstddef>

namespace dorvilex::core {

// True when every row of a lookup table stands at the position of its enum
// value, so that the table can be indexed by the value (checked at compile time).
template <typename Row, typename Enum, std::size_t N>
constexpr bool rowsInEnumOrder(const Row (&rows)[N], Enum Row::*key)
{
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(rows[i].*key) != i)
            return false;
    return true;
}

}  // namespace dorvilex::core
