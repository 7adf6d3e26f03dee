#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace dorvilex::lathe {

// One configured axis: letter, function along the machine, direction, limits.
struct AxisConfig {
    std::string name = "X";
    std::string function = "orizzontale";
    bool isPositive = true;
    double minLimit = -1000.0;
    double maxLimit = 1000.0;

    nlohmann::ordered_json toJson() const;
    static AxisConfig fromJson(const nlohmann::ordered_json& json);
    bool operator==(const AxisConfig&) const = default;
};

}  // namespace dorvilex::lathe
