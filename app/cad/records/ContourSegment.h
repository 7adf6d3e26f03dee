#pragma once

#include "app/core/base/Result.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace dorvilex::cad {

// Stored by index: 0 line, 1 arc.
enum class ContourSegmentType { line, arc };

// One piece of a turned profile, handed from the lathe drawing editor to the
// cycles and to the crash-recovery file. X is a diameter, Z along the axis,
// both in millimetres; the arc fields are absent on a line.
struct ContourSegment {
    ContourSegmentType type = ContourSegmentType::line;
    double startX = 0.0;
    double startZ = 0.0;
    double endX = 0.0;
    double endZ = 0.0;
    std::optional<double> centerX;
    std::optional<double> centerZ;
    std::optional<double> radius;
    std::optional<bool> clockwise;

    // All nine keys, null for the arc fields of a line.
    nlohmann::ordered_json toJson() const;
    // Strict: a required key missing, null or of another kind is an error
    // naming it; "type" other than 1 reads as a line.
    static core::Result<ContourSegment> fromJson(const nlohmann::ordered_json& json);
};

}  // namespace dorvilex::cad
