/*
 * Pins down how machine records read JSON and how they print as text. Two reading policies are
 * compared: the tool reader throws DecodeError on a wrong type, while the axis and jaw readers
 * fall back to the default for that key. The text tests compare whole strings, so a change in
 * field order or number format fails them.
 */
#include "app/cnc/store/StrictJson.h"
#include "app/lathe/machine/AxisConfig.h"
#include "app/lathe/machine/LatheAlarm.h"
#include "app/lathe/machine/LatheTool.h"
#include "app/lathe/machine/MachineGeometry.h"

#include <gtest/gtest.h>

#include <climits>

namespace dorvilex::lathe {
namespace {

using nlohmann::ordered_json;

// A tool record is read strictly: a value of the wrong type refuses the
// record; whole numbers stay inside the int range. Other records read
// tolerantly: a value of the wrong type leaves the default.
TEST(TolerantJson, WrongTypesKeepDefaultsAndWholeNumbersAreBounded)
{
    const LatheTool huge = LatheTool::fromJson(ordered_json{{"toolNumber", 1e12}, {"noseRadius", 0.8}});
    EXPECT_EQ(huge.toolNumber, INT_MAX);
    EXPECT_EQ(huge.noseRadius, 0.8);
    // Each record has a single key, so the throw can come only from its value: a numeric string, a
    // bool for a number, a type of 99, 1 for a bool, and a number with a fraction.
    for (const ordered_json& wrong :
         {ordered_json{{"toolNumber", "7"}}, ordered_json{{"noseRadius", true}}, ordered_json{{"type", 99}},
          ordered_json{{"isActive", 1}}, ordered_json{{"toolNumber", -3.7}}})
        EXPECT_THROW(LatheTool::fromJson(wrong), cnc::json::DecodeError) << wrong.dump();
    EXPECT_EQ(LatheTool::fromJson(ordered_json{{"toolNumber", -3.0}}).toolNumber, -3);

    // One valid key among wrong ones shows that each falls back by itself; the integer -50 is
    // still taken for a double limit.
    const AxisConfig axis = AxisConfig::fromJson(
        ordered_json{{"name", 5}, {"isPositive", "yes"}, {"minLimit", -50}, {"maxLimit", "x"}});
    const AxisConfig axisDefaults = AxisConfig::fromJson(ordered_json::object());
    EXPECT_EQ(axis.name, axisDefaults.name);
    EXPECT_EQ(axis.isPositive, axisDefaults.isPositive);
    EXPECT_EQ(axis.minLimit, -50.0);
    EXPECT_EQ(axis.maxLimit, axisDefaults.maxLimit);

    // A number out of range is bounded even by the tolerant reader; the string "2" leaves the
    // default.
    EXPECT_EQ(JawConfiguration::fromJson(ordered_json{{"jawKitIndex", -1e30}}).jawKitIndex, INT_MIN);
    EXPECT_EQ(JawConfiguration::fromJson(ordered_json{{"jawKitIndex", "2"}}).jawKitIndex,
              JawConfiguration().jawKitIndex);
}

TEST(RecordText, ChannelGeometryAndConfigurationReadAsLogLinesShowThem)
{
    EXPECT_EQ(ChannelConfig::forChannel(1).toText(),
              "CH1 zLongOffset=1591.0 xDisplayOffset=0.0 turretIndexSign=1 "
              "cSign=1 lateralSpindleDir=M04 home=(230.0, 0.0, -891.0)");
    EXPECT_EQ(ChannelConfig::forChannel(2).toText(),
              "CH2 zLongOffset=562.0 xDisplayOffset=0.0 turretIndexSign=1 "
              "cSign=1 lateralSpindleDir=M04 home=(230.0, 0.0, 138.0)");
    // Only four fields are changed, so the rest shows that a default ChannelConfig prints as
    // channel 1. 0.25 keeps both decimals, while whole values print with one.
    ChannelConfig odd;
    odd.zLongOffset = 0.25;
    odd.turretIndexSign = -1;
    odd.cSign = -1;
    odd.xDisplayOffset = -12.5;
    EXPECT_EQ(odd.toText(), "CH1 zLongOffset=0.25 xDisplayOffset=-12.5 turretIndexSign=-1 cSign=-1 "
                            "lateralSpindleDir=M04 home=(230.0, 0.0, -891.0)");
    EXPECT_EQ(MachineGeometry().toText(),
              "MachineGeometry(Z: -1600.0 to 1600.0, X: -130.0 to 230.0, Y: -150.0 to 150.0)");
    EXPECT_EQ(MachineConfiguration().toText(),
              "MachineConfiguration(axes: 2, liveTooling: false, tailstock: false)");
    EXPECT_EQ((MachineConfiguration{5, true, true}).toText(),
              "MachineConfiguration(axes: 5, liveTooling: true, tailstock: true)");
}

}  // namespace
}  // namespace dorvilex::lathe
