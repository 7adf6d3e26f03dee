/*
 * Runs the axes page's form against a real machine state: load() turns the configuration into
 * texts, the tests edit them, and build() or save() parses and checks the result. Between them the
 * cases separate input that takes a fallback, input that is pulled into range and input that is
 * refused. save() returns a refusal or nothing, so a false result means the save was accepted.
 */
#include "app/milling/setup/MillingAxesDraft.h"

#include "app/core/base/Scheduler.h"
#include "app/milling/machine/MillingState.h"

#include <gtest/gtest.h>

namespace dorvilex::milling::setup {
namespace {

// Each test gets a new state with the default configuration, which is why a test can compare
// against a default-built MillingMachineConfig to show that nothing was applied.
class MillingAxesDraftTest : public ::testing::Test {
protected:
    core::ManualScheduler clock;
    MillingState state{clock};
};

TEST_F(MillingAxesDraftTest, LoadsTheCountFromTheRotaryFlagsAndShowsWholeNumbers)
{
    MillingMachineConfig c = state.machineConfig();
    // The form has one axis count in place of two flags. B alone still means that the fifth axis
    // exists, so the count must be 5, and saving that count then turns A on as well.
    c.hasAAxis = false;
    c.hasBAxis = true;  // possible through the settings page
    // The travel shows without decimals and is saved from that text: 500.6 becomes "501" and comes
    // back as 501. The power keeps one decimal, with 7.25 rounded up to "7.3".
    c.travelX = 500.6;
    c.spindlePowerKw = 7.25;
    c.maxTools = 24;
    c.axis4Letter = "W";
    c.axisBPositive = false;
    state.placement().applyMachineConfig(c);

    const MillingAxesDraft d = MillingAxesDraft::load(state.machineConfig());
    EXPECT_EQ(d.axesCount, 5);
    EXPECT_EQ(d.travelX, "501");
    EXPECT_EQ(d.spindlePowerKw, "7.3");
    EXPECT_EQ(d.toolSlots, "24");
    EXPECT_EQ(d.letter(AxisSlot::a), "W");
    EXPECT_FALSE(d.isPositive(AxisSlot::b));

    ASSERT_FALSE(d.save(state));
    EXPECT_TRUE(state.machineConfig().hasAAxis) << "saving five axes sets both flags";
    EXPECT_TRUE(state.machineConfig().hasBAxis);
    EXPECT_EQ(state.machineConfig().travelX, 501.0);
}

TEST_F(MillingAxesDraftTest, LetterFieldTakesOneCapitalOnly)
{
    // One draft runs through the whole list, so the order of the cases matters. " v " sets "V",
    // and the later entries are rejected and must leave that "V" standing. "AB" is rejected as a
    // whole, not cut down to "A".
    MillingAxesDraft d;
    const struct {
        const char* typed;
        const char* letter;
    } cases[] = {{"u", "U"}, {" v ", "V"}, {"7", "V"}, {"", "V"}, {"AB", "V"}, {"é", "V"}, {"-", "V"}};
    for (const auto& c : cases) {
        d.typeLetter(AxisSlot::a, c.typed);
        EXPECT_EQ(d.letter(AxisSlot::a), c.letter) << "typed '" << c.typed << "'";
    }
}

TEST_F(MillingAxesDraftTest, DuplicateLettersAmongTheAxesInUseAreRefused)
{
    MillingAxesDraft d = MillingAxesDraft::load(state.machineConfig());
    // "Z" is already the third axis's letter. The clash counts only once the fourth axis is in
    // use, which the next line brings about.
    d.typeLetter(AxisSlot::a, "Z");
    d.setAxesCount(4);
    // A copy, not a reference, since a reference would follow the state and the comparison below
    // would prove nothing.
    const MillingMachineConfig before = state.machineConfig();
    const auto refused = d.save(state);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->key, "fresa.ax_letterUnique");
    EXPECT_EQ(state.machineConfig(), before) << "nothing changes on a refusal";

    d.setAxesCount(3);  // the fourth letter is then not in use
    EXPECT_FALSE(d.save(state));
    EXPECT_EQ(state.machineConfig().axis4Letter, "Z") << "all five letters are written";
    EXPECT_FALSE(state.machineConfig().hasAAxis);
}

TEST_F(MillingAxesDraftTest, FieldsFallBackOrAreHeldToTheirRanges)
{
    // Readable numbers are pulled into range: a table of 60 becomes 100, 900 becomes 500, and a
    // power of -3 becomes 0.5. Blank or unreadable text gives 430 and 11. The two fields treat
    // zero differently: a table of "0" takes the fallback 430, a power of "0" is raised to 0.5. A
    // comma is read as a decimal point, so "250,5" is 250.5.
    const struct {
        const char* rotary;
        const char* kw;
        double wantRotary;
        double wantKw;
    } cases[] = {
        {"60", "0", 100, 0.5}, {"900", "500", 500, 200},     {"0", "", 430, 11},
        {"", "1..2", 430, 11}, {"250,5", "7,5", 250.5, 7.5}, {"abc", "-3", 430, 0.5},
    };
    for (const auto& c : cases) {
        MillingAxesDraft d = MillingAxesDraft::load(state.machineConfig());
        d.rotaryTableDiameter = c.rotary;
        d.spindlePowerKw = c.kw;
        // build() returns the new configuration without applying it, so the state stays as it was
        // and each case starts from the same values.
        const auto out = d.build(state.machineConfig());
        ASSERT_TRUE(out.config) << c.rotary;
        EXPECT_DOUBLE_EQ(out.config->rotaryTableDiameter, c.wantRotary) << c.rotary;
        EXPECT_DOUBLE_EQ(out.config->spindlePowerKw, c.wantKw) << c.kw;
    }
    MillingAxesDraft d = MillingAxesDraft::load(state.machineConfig());
    // Unlike the out-of-range values in the next test, blank and unreadable texts for slots,
    // travel and feed are not refused; the build succeeds with fallbacks.
    d.toolSlots = "";
    d.travelX = "1..2";
    d.maxFeedRate = "";
    const auto out = d.build(state.machineConfig());
    ASSERT_TRUE(out.config);
    EXPECT_EQ(out.config->maxTools, 20) << "not the 50 the field starts with";
    EXPECT_EQ(out.config->travelX, 500.0);
    EXPECT_EQ(out.config->maxFeedRate, 10000.0);
}

TEST_F(MillingAxesDraftTest, TravelsAndSlotCountsOutsideTheMachinesBoundsAreRefused)
{
    // Each row has one bad value, so the key shows which check refused it. 9 is just under the
    // smallest travel of 10. 99999999999 does not fit an int and must still be refused as out of
    // range, not wrap round or take the fallback.
    const struct {
        const char* x;
        const char* slotCount;
        const char* key;
    } cases[] = {
        {"0", "50", "fresa.st_travelRange"},      {"9", "50", "fresa.st_travelRange"},
        {"99999", "50", "fresa.st_travelRange"},  {"500", "0", "fresa.st_slotsRange"},
        {"500", "100000", "fresa.st_slotsRange"}, {"500", "99999999999", "fresa.st_slotsRange"},
    };
    for (const auto& c : cases) {
        MillingAxesDraft d = MillingAxesDraft::load(state.machineConfig());
        d.travelX = c.x;
        d.toolSlots = c.slotCount;
        const auto refused = d.save(state);
        ASSERT_TRUE(refused) << c.x << " " << c.slotCount;
        EXPECT_EQ(refused->key, c.key);
    }
    // One state served all the cases above, so this shows that none of the refused saves left
    // anything behind.
    EXPECT_EQ(state.machineConfig(), MillingMachineConfig{});
    MillingAxesDraft d = MillingAxesDraft::load(state.machineConfig());
    // 10 is the smallest travel and 100 the largest slot count that pass.
    d.travelX = "10";
    d.toolSlots = "100";
    EXPECT_FALSE(d.save(state)) << "the bounds themselves are accepted";
}

TEST_F(MillingAxesDraftTest, SavingWritesEveryEditedValueAndKeepsNamesAndUnits)
{
    MillingMachineConfig c = state.machineConfig();
    // These values are set first so that a save which built its configuration from defaults, not
    // from the machine's current one, would be caught below.
    c.machineName = "Officina 3";
    c.controlName = "Fanuc 0i-MF";
    c.machineOrigin = MillingMachineOrigin::center;
    state.placement().applyMachineConfig(c);

    MillingAxesDraft d = MillingAxesDraft::load(state.machineConfig());
    d.setAxesCount(5);
    d.setPositive(AxisSlot::y, false);
    // The letter is typed in lower case and must be stored as the capital "B".
    d.typeLetter(AxisSlot::b, "b");
    d.travelZ = "450";
    d.maxSpindleRpm = "18000";
    d.rapidRate = "30000";
    d.toolChange = ToolChangeType::manual;
    ASSERT_FALSE(d.save(state));
    const MillingMachineConfig& s = state.machineConfig();
    EXPECT_EQ(s.machineName, "Officina 3");
    EXPECT_EQ(s.controlName, "Fanuc 0i-MF");
    EXPECT_EQ(s.machineOrigin, MillingMachineOrigin::center);
    EXPECT_TRUE(s.hasAAxis && s.hasBAxis);
    EXPECT_FALSE(s.axisYPositive);
    EXPECT_EQ(s.axis5Letter, "B");
    EXPECT_EQ(s.travelZ, 450.0);
    EXPECT_EQ(s.maxSpindleRpm, 18000.0);
    EXPECT_EQ(s.rapidRate, 30000.0);
    EXPECT_EQ(s.toolChangeType, ToolChangeType::manual);
}

TEST_F(MillingAxesDraftTest, DiagramKeyFollowsCountLettersAndDirections)
{
    // The draft changes in one respect at a time, and the key must differ after each step. Putting
    // the Z direction back must give the earlier key again, so the key depends on the present
    // values and not on how many edits were made.
    MillingAxesDraft d;
    const std::string first = d.diagramKey();
    d.setAxesCount(4);
    const std::string counted = d.diagramKey();
    d.typeLetter(AxisSlot::x, "q");
    const std::string lettered = d.diagramKey();
    d.setPositive(AxisSlot::z, false);
    EXPECT_NE(first, counted);
    EXPECT_NE(counted, lettered);
    EXPECT_NE(lettered, d.diagramKey());
    d.setPositive(AxisSlot::z, true);
    EXPECT_EQ(lettered, d.diagramKey());
}

}  // namespace
}  // namespace dorvilex::milling::setup
