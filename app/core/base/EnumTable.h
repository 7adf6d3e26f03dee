#pragma once

#include <cstddef>
#include <optional>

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

// One row of an enumeration's names, as stored and sent.
template <typename Enum>
struct EnumName {
    Enum value;
    const char* name;
};

// The name of `value` in `rows`, which stand in enum order (checked with
// rowsInEnumOrder); the name of `fallback` for a value beyond the rows.
template <typename Enum, std::size_t N>
constexpr const char* nameIn(const EnumName<Enum> (&rows)[N], Enum value, Enum fallback)
{
    const auto index = static_cast<std::size_t>(value);
    return rows[index < N ? index : static_cast<std::size_t>(fallback)].name;
}

// nameIn for a table known at compile time, which checks there that its rows
// stand in enum order: orderedName<kRows>(value, fallback).
template <const auto& Rows, typename Enum>
constexpr const char* orderedName(Enum value, Enum fallback)
{
    static_assert(rowsInEnumOrder(Rows, &EnumName<Enum>::value), "the rows stand in enum order");
    return nameIn(Rows, value, fallback);
}

// The value `rows` call `name` (compared exactly, as `Text == const char*`
// does); none when no row has that name.
template <typename Enum, std::size_t N, typename Text>
std::optional<Enum> valueNamed(const EnumName<Enum> (&rows)[N], const Text& name)
{
    for (const EnumName<Enum>& row : rows)
        if (name == row.name)
            return row.value;
    return std::nullopt;
}

}  // namespace dorvilex::core
