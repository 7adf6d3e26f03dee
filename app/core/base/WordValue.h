#pragma once

#include <cmath>
#include <optional>

namespace dorvilex::core {

// A program word's value as a whole number (P of M96/M97/M98, N labels,
// G10 P, tool numbers): its integer part, held to the int range, and 0 for
// a value that is not a number. Converting a double outside the int range
// straight to int is undefined behaviour, and programs from outside may
// hold any value ("M97P9999999999"); every such conversion goes through here.
constexpr int wordAsInt(double value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(value);
}

constexpr int wordAsInt(const std::optional<double>& value, int absent = 0)
{
    return value ? wordAsInt(*value) : absent;
}

static_assert(wordAsInt(9999999999.0) == 2147483647);
static_assert(wordAsInt(-9999999999.0) == -2147483647 - 1);
static_assert(wordAsInt(12.9) == 12 && wordAsInt(-12.9) == -12);

}  // namespace dorvilex::core
