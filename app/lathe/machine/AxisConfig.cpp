/*
 * Writes an axis to ordered JSON and reads it back under the same five keys, so a key changed on
 * one side must change on the other.
 */
#include "app/lathe/machine/AxisConfig.h"

#include "app/cnc/store/JsonRead.h"

namespace dorvilex::lathe {

nlohmann::ordered_json AxisConfig::toJson() const
{
    nlohmann::ordered_json j;
    j["name"] = name;
    j["function"] = function;
    j["isPositive"] = isPositive;
    j["minLimit"] = minLimit;
    j["maxLimit"] = maxLimit;
    return j;
}

AxisConfig AxisConfig::fromJson(const nlohmann::ordered_json& j)
{
    AxisConfig a;
    // Anything but an object, null included, yields the default axis: X, -1000 to 1000.
    if (!j.is_object())
        return a;
    cnc::json::read(j, "name", a.name);
    cnc::json::read(j, "function", a.function);
    cnc::json::read(j, "isPositive", a.isPositive);
    cnc::json::read(j, "minLimit", a.minLimit);
    cnc::json::read(j, "maxLimit", a.maxLimit);
    return a;
}

}  // namespace dorvilex::lathe
