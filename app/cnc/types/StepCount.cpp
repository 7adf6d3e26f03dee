/*
 * Divides an amount by a step and rounds to a whole count, with a fixed answer for unusable input
 * and a cap on huge results.
 */
#include "app/cnc/types/StepCount.h"

#include <cmath>

namespace dorvilex::cnc {

namespace {

std::int64_t saturated(double quotient)
{
    // Limits are checked before the cast, because converting an out-of-range double to an integer
    // is undefined. Even an infinite quotient from a tiny step ends at the limit.
    const auto limit = static_cast<double>(kStepCountLimit);
    if (quotient >= limit)
        return kStepCountLimit;
    if (quotient <= -limit)
        return -kStepCountLimit;
    return static_cast<std::int64_t>(quotient);
}

}  // namespace

bool isValidStepDivision(double amount, double step)
{
    return std::isfinite(amount) && std::isfinite(step) && step > 0.0;
}

std::int64_t ceilStepCount(double amount, double step)
{
    if (!isValidStepDivision(amount, step))
        return 1;
    return saturated(std::ceil(amount / step));
}

std::int64_t floorStepCount(double amount, double step)
{
    if (!isValidStepDivision(amount, step))
        return 0;
    return saturated(std::floor(amount / step));
}

}  // namespace dorvilex::cnc
