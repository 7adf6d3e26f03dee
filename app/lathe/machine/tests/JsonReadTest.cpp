#include "app/lathe/machine/AxisConfig.h"
#include "app/lathe/machine/LatheAlarm.h"
#include "app/lathe/machine/LatheTool.h"
#include "app/lathe/machine/MachineGeometry.h"

#include <gtest/gtest.h>

#include <climits>

namespace dorvilex::lathe {
namespace {

using nlohmann::ordered_json;

// The saved records read tolerantly through one helper: a value of the
// wrong type leaves the default, whole numbers stay inside the int range.
TEST(TolerantJson, WrongTypesKeepDefaultsAndWholeNumbersAreBounded)
{
    const LatheTool defaults = LatheTool::fromJson(ordered_json::object(), LatheText{});
    const LatheTool huge
        = LatheTool::fromJson(ordered_json{{"toolNumber", 1e20}, {"noseRadius", 0.8}}, LatheText{});
    EXPECT_EQ(huge.toolNumber, INT_MAX);
    EXPECT_EQ(huge.noseRadius, 0.8);
    const LatheTool wrong = LatheTool::fromJson(
        ordered_json{{"toolNumber", "7"}, {"noseRadius", true}, {"type", 99}, {"isActive", 1}}, LatheText{});
    EXPECT_EQ(wrong.toolNumber, defaults.toolNumber);
    EXPECT_EQ(wrong.noseRadius, defaults.noseRadius);
    EXPECT_EQ(wrong.type, defaults.type);
    EXPECT_EQ(wrong.isActive, defaults.isActive);
    EXPECT_EQ(LatheTool::fromJson(ordered_json{{"toolNumber", -3.7}}, LatheText{}).toolNumber, -3);

    const AxisConfig axis = AxisConfig::fromJson(
        ordered_json{{"name", 5}, {"isPositive", "yes"}, {"minLimit", -50}, {"maxLimit", "x"}});
    const AxisConfig axisDefaults = AxisConfig::fromJson(ordered_json::object());
    EXPECT_EQ(axis.name, axisDefaults.name);
    EXPECT_EQ(axis.isPositive, axisDefaults.isPositive);
    EXPECT_EQ(axis.minLimit, -50.0);
    EXPECT_EQ(axis.maxLimit, axisDefaults.maxLimit);

    EXPECT_EQ(JawConfiguration::fromJson(ordered_json{{"jawKitIndex", -1e30}}).jawKitIndex, INT_MIN);
    EXPECT_EQ(JawConfiguration::fromJson(ordered_json{{"jawKitIndex", "2"}}).jawKitIndex,
              JawConfiguration().jawKitIndex);
}

}  // namespace
}  // namespace dorvilex::lathe
