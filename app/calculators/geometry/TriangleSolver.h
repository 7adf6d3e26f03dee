#pragma once

#include "app/core/base/Result.h"

#include <optional>

namespace dorvilex::calculators {

// Three of a triangle's six elements: sides a, b, c (mm) and the angles
// alpha, beta, gamma opposite them (degrees).
struct TriangleInput {
    std::optional<double> a, b, c;
    std::optional<double> alpha, beta, gamma;
};

struct TriangleSolution {
    double a = 0, b = 0, c = 0;
    double alpha = 0, beta = 0, gamma = 0;  // degrees
    double area = 0;  // mm², by Heron's formula
};

enum class TriangleError {
    tooFewValues,  // fewer than three elements given
    invalidValue,  // a side or angle that is not positive or not finite, or angles reaching 180°
    invalidTriangle,  // three sides that break the triangle inequality
    notSolvable,  // a combination that does not fix one triangle (an angle opposite a given side, ...)
};

using TriangleOutcome = core::Result<TriangleSolution, TriangleError>;

// Solves from three sides (given angles are then recomputed), two sides and
// the angle between them, or one side and two angles.
TriangleOutcome solveTriangle(const TriangleInput& input);

}  // namespace dorvilex::calculators
