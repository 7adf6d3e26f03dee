#pragma once

#include <cstdint>

// How many whole steps of `step` an amount takes: the passes of a milling
// layer, the lines of a canvas grid, the pecks and passes of the lathe's
// cycles. One definition, so every count agrees at its edges.
namespace dorvilex::cnc {

// A quotient past this many steps saturates here: far more than any caller
// can loop over, yet a few times it still fits in 64 bits, so a caller may
// multiply it by its moves per step before comparing with its own bound.
inline constexpr std::int64_t kStepCountLimit = 1'000'000'000'000'000;

// Both finite and the step greater than 0.
bool isValidStepDivision(double amount, double step);
// amount / step rounded up; 1 when the division is not valid. Not clamped
// below: 0 for an amount of 0, 0 or less for a negative amount.
std::int64_t ceilStepCount(double amount, double step);
// amount / step rounded down; 0 when the division is not valid.
std::int64_t floorStepCount(double amount, double step);

}  // namespace dorvilex::cnc
