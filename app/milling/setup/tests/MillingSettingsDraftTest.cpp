/*
 * Checks the machine settings form from load to save on a real machine state. The tests follow
 * values across the borders of the form: into the axes page's draft, into the unit system kept
 * beside the configuration, and into configuration values this form does not show. They also pin
 * the fallbacks, and that a refused save or a factory reset leaves the machine alone.
 */
#include "app/milling/setup/MillingSettingsDraft.h"

#include "app/core/base/Scheduler.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/setup/MillingAxesDraft.h"

#include <gtest/gtest.h>

namespace dorvilex::milling::setup {
namespace {

class MillingSettingsDraftTest : public ::testing::Test {
protected:
    core::ManualScheduler clock;
    MillingState state{clock};
};

TEST_F(MillingSettingsDraftTest, OnlyBOnIsKeptAndTheAxesPageThenShowsFive)
{
    MillingSettingsDraft d = MillingSettingsDraft::load(state);
    // This form keeps the two rotary flags independent, so B without A is stored as it is. The
    // axes page, which knows only a count, has to read it as five.
    d.hasBAxis = true;
    ASSERT_FALSE(d.save(state, "Fresatrice CNC"));
    EXPECT_FALSE(state.machineConfig().hasAAxis);
    EXPECT_TRUE(state.machineConfig().hasBAxis);
    EXPECT_EQ(MillingAxesDraft::load(state.machineConfig()).axesCount, 5);
}

TEST_F(MillingSettingsDraftTest, InchChangesTheMachinesUnitsNotTheConfigurations)
{
    MillingSettingsDraft d = MillingSettingsDraft::load(state);
    // The state and its configuration both have a unit system. The form writes only the state's,
    // so the configuration's must still be metric after the save.
    d.units = MillingUnitSystem::inch;
    ASSERT_FALSE(d.save(state, "x"));
    EXPECT_EQ(state.unitSystem(), MillingUnitSystem::inch);
    EXPECT_EQ(state.machineConfig().unitSystem, MillingUnitSystem::metric);
    EXPECT_EQ(MillingSettingsDraft::load(state).units, MillingUnitSystem::inch);
}

TEST_F(MillingSettingsDraftTest, BlankNamesAndUnreadableNumbersTakeTheirFallbacks)
{
    MillingMachineConfig c = state.machineConfig();
    // Letter, power and table diameter have no field on this form. They get recognisable values
    // here to show that saving carries them through.
    c.axisXLetter = "Q";
    c.spindlePowerKw = 30;
    c.rotaryTableDiameter = 250;
    state.placement().applyMachineConfig(c);

    MillingSettingsDraft d = MillingSettingsDraft::load(state);
    // Names are trimmed before the test for empty, so spaces and tabs alone count as no name and
    // bring in the fallbacks.
    d.machineName = "   ";
    d.controlName = " \t";
    d.travelY = "";
    d.maxSpindleRpm = "1..2";
    d.toolSlots = "";
    ASSERT_FALSE(d.save(state, "Fresatrice CNC"));
    const MillingMachineConfig& s = state.machineConfig();
    EXPECT_EQ(s.machineName, "Fresatrice CNC");
    EXPECT_EQ(s.controlName, "KWM");
    EXPECT_EQ(s.travelY, 400.0);
    EXPECT_EQ(s.maxSpindleRpm, 12000.0);
    EXPECT_EQ(s.maxTools, 20);
    EXPECT_EQ(s.axisXLetter, "Q") << "letters, power and table stay";
    EXPECT_EQ(s.spindlePowerKw, 30.0);
    EXPECT_EQ(s.rotaryTableDiameter, 250.0);

    d = MillingSettingsDraft::load(state);
    // A name with text in it is stored trimmed, and the "x" passed as the default goes unused.
    d.machineName = "  Officina 2 ";
    ASSERT_FALSE(d.save(state, "x"));
    EXPECT_EQ(state.machineConfig().machineName, "Officina 2");
}

TEST_F(MillingSettingsDraftTest, ZeroTravelAndHugeSlotCountsAreRefusedWithNothingApplied)
{
    const struct {
        const char* z;
        const char* slotCount;
        const char* key;
    } cases[] = {{"0", "50", "fresa.st_travelRange"}, {"300", "5000000", "fresa.st_slotsRange"}};
    for (const auto& c : cases) {
        MillingSettingsDraft d = MillingSettingsDraft::load(state);
        d.travelZ = c.z;
        d.toolSlots = c.slotCount;
        // The units are changed along with the bad value, so a save that set them before checking
        // the limits would show up below.
        d.units = MillingUnitSystem::inch;
        const auto refused = d.save(state, "x");
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->key, c.key);
        EXPECT_EQ(state.machineConfig(), MillingMachineConfig{});
        EXPECT_EQ(state.unitSystem(), MillingUnitSystem::metric) << "units wait for an accepted save";
    }
}

TEST_F(MillingSettingsDraftTest, FactoryResetFillsTheFormOnly)
{
    MillingSettingsDraft d = MillingSettingsDraft::load(state);
    // Fields of the form itself and of its limits base are both edited, because the reset replaces
    // the whole draft: the slots return to "50" and the tool change to automatic.
    d.machineName = "Mia";
    d.hasAAxis = true;
    d.toolSlots = "12";
    d.units = MillingUnitSystem::inch;
    d.toolChange = ToolChangeType::manual;
    d.factoryReset();
    EXPECT_EQ(d.machineName, "CNC Mill");
    EXPECT_EQ(d.controlName, "KWM");
    EXPECT_EQ(d.toolSlots, "50");
    EXPECT_EQ(d.travelX, "500");
    EXPECT_FALSE(d.hasAAxis);
    EXPECT_EQ(d.units, MillingUnitSystem::metric);
    EXPECT_EQ(d.toolChange, ToolChangeType::automatic);
}

}  // namespace
}  // namespace dorvilex::milling::setup
