/*
 * Takes setup values from the page drafts into a machine state, through the persistence object and
 * out into a second state, then checks what arrived. The drafts hold numbers as text, so the tests
 * cover parsing on save as well as storage. The first test saves the usual way; the second writes
 * altered JSON straight into the store and then repairs the values through a draft.
 */
#include "app/core/base/Scheduler.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/machine/MillingStatePersistence.h"
#include "app/milling/setup/CarouselOrder.h"
#include "app/milling/setup/MillingAxesDraft.h"
#include "app/milling/setup/MillingSettingsDraft.h"
#include "app/milling/setup/MillingToolDraft.h"
#include "tests/support/TempPreferences.h"

#include <gtest/gtest.h>

namespace dorvilex::milling::setup {
namespace {

class SetupPersistenceTest : public ::testing::Test {
protected:
    // Declaration order matters: the clock is handed to prefs, and both are handed to persistence,
    // so each must be built before the member that uses it.
    core::ManualScheduler clock;
    dorvilex::testing::TempPreferences prefs{clock};
    MillingStatePersistence persistence{prefs.store(), clock};
};

TEST_F(SetupPersistenceTest, ASetUpMadeOnThePagesComesBackAfterARestart)
{
    {
        // The inner block ends the life of this state and its drafts before the restart is played,
        // so the later checks cannot read from them by mistake.
        MillingState state(clock);
        MillingSettingsDraft settings = MillingSettingsDraft::load(state);
        settings.machineName = "Officina 3";
        settings.controlName = "Fanuc 0i-MF";
        settings.toolSlots = "24";
        settings.units = MillingUnitSystem::inch;
        // A draft's save returns a refusal, which is empty when the values were accepted;
        // ASSERT_FALSE therefore means success.
        ASSERT_FALSE(settings.save(state, "x"));

        MillingAxesDraft axes = MillingAxesDraft::load(state.machineConfig());
        axes.setAxesCount(4);
        // Typed in lower case into slot a and expected back as "B" below: the slot stays a
        // whatever letter it carries.
        axes.typeLetter(AxisSlot::a, "b");
        axes.setPositive(AxisSlot::x, false);
        axes.travelX = "800";
        ASSERT_FALSE(axes.save(state));

        // A null tool opens a draft for a number that has no tool yet.
        MillingToolDraft tool = MillingToolDraft::open(12, nullptr);
        tool.type = MillingToolType::drillBit;
        tool.description = "Punta D6.8";
        tool.diameter = "6.8";
        tool.tipAngle = "118";
        ASSERT_FALSE(tool.save(state.toolManager()));
        ASSERT_TRUE(persistence.save(state));
    }
    MillingState restarted(clock);
    ASSERT_TRUE(persistence.restore(restarted).restored());
    const MillingMachineConfig& c = restarted.machineConfig();
    EXPECT_EQ(c.machineName, "Officina 3");
    EXPECT_EQ(c.controlName, "Fanuc 0i-MF");
    EXPECT_EQ(c.maxTools, 24);
    EXPECT_EQ(c.travelX, 800.0);
    EXPECT_EQ(restarted.unitSystem(), MillingUnitSystem::inch);
    const MillingAxesDraft axes = MillingAxesDraft::load(c);
    EXPECT_EQ(axes.axesCount, 4);
    EXPECT_EQ(axes.letter(AxisSlot::a), "B");
    EXPECT_FALSE(axes.isPositive(AxisSlot::x));
    const MillingTool* drill = restarted.toolManager().find(12);
    ASSERT_NE(drill, nullptr);
    EXPECT_EQ(drill->type, MillingToolType::drillBit);
    EXPECT_EQ(drill->tipAngle, 118.0);
    // Opening a draft on the restored tool must give the text that was typed, "6.8", with no added
    // decimals.
    EXPECT_EQ(MillingToolDraft::open(12, drill).diameter, "6.8");
    // One tool was saved, yet 24 rows are expected: rows follow the slot count and not the tools
    // present.
    EXPECT_EQ(carouselRows(restarted).size(), 24u);
}

TEST_F(SetupPersistenceTest, AnOlderFileWithZeroTravelAndAHugeSlotCountStillOpens)
{
    MillingState state(clock);
    // Starting from a complete saved state means the two altered values are the one difference
    // from a normal file.
    nlohmann::ordered_json saved = state.toJson();
    saved["machineConfig"]["travelY"] = 0;
    saved["machineConfig"]["maxTools"] = 250000;
    prefs.store().setString(QString::fromLatin1(MillingStatePersistence::kStateKey),
                            QString::fromStdString(saved.dump()));

    MillingState restarted(clock);
    ASSERT_TRUE(persistence.restore(restarted).restored());
    EXPECT_EQ(carouselRows(restarted).size(), 100u) << "the list stays bounded";

    MillingSettingsDraft settings = MillingSettingsDraft::load(restarted);
    EXPECT_EQ(settings.travelY, "0") << "the page shows what the file holds";
    // Two values are out of range here, but a save reports one refusal at a time: travel first,
    // then, once travelY is 400, the slots. With 40 slots as well the save goes through.
    auto refused = settings.save(restarted, "x");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->key, "fresa.st_travelRange");
    settings.travelY = "400";
    refused = settings.save(restarted, "x");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->key, "fresa.st_slotsRange");
    settings.toolSlots = "40";
    EXPECT_FALSE(settings.save(restarted, "x"));
    EXPECT_EQ(restarted.machineConfig().maxTools, 40);
}

}  // namespace
}  // namespace dorvilex::milling::setup
