/*
 * Checks the operations that replace much of the machine state at once: full reset, reset to raw
 * stock, loading a demo or an example, boring soft jaws and mounting a blank profile. Most tests
 * first spoil the state, by faking cuts, raising alarms or changing settings, then run one
 * operation and check both what it restores and what it leaves alone. Cuts are faked by writing
 * radii straight into the workpiece profiles. Notification counts are set to 0 just before the
 * step being measured, so that the set-up does not count.
 */
#include "app/lathe/machine/DemoSetups.h"
#include "app/lathe/machine/tests/MachineFixture.h"

namespace dorvilex::lathe::testing {
namespace {

using ResetTest = MachineTest;
using DemoTest = MachineTest;

TEST_F(ResetTest, ResetRebuildsTheStockAndKeepsToolsAndOffsets)
{
    // A diameter of 60 with a 20 bore, so the rebuilt stock must read radius 30 outside and 10
    // inside.
    state.mounting.setWorkpiece(60.0, 120.0, tubeOptions(20.0));
    state.toolTable.turret(1).addTool(turningTool(1));
    state.toolTable.turret(1).addTool(turningTool(4));
    // Picks a tool other than the first, so that the return to tool 1 after the reset can be seen.
    state.tooling.selectTool(4);
    state.tooling.setWorkOffset(1, {0.0, 0.0, -700.0});
    state.rig(1).workpiece().outerProfile[10].r = 5.0;  // cut
    state.spindle.isRotating = true;
    // Both turrets get the same counter-clockwise start because the reset treats them differently:
    // turret 1 goes back to clockwise, turret 2 keeps its direction.
    state.liveTool.start(1, false, 800.0);
    state.liveTool.start(2, false, 600.0);
    state.status.countPiece(1);
    state.status.raiseGeneric("x");
    state.setProgramText(1, "G0 X1");
    state.config.setCutMode(true);
    state.mounting.clampChuck(false);
    state.subSlide.setSubSpindleZ(1000.0);

    notifications = 0;
    state.resets.reset();
    // The count is exact, so a sub-model that notifies twice during a reset, or not at all, fails
    // here.
    EXPECT_EQ(notifications, 1 + 6);  // its own, and one per sub-model notified

    // Taken after the reset, so the checks read the stock as rebuilt and not the cut one.
    const WorkpieceGeometry& w = state.rig(1).workpiece();
    EXPECT_EQ(w.length, 120.0);
    EXPECT_EQ(w.outerRadiusAt(20.0), 30.0);
    EXPECT_EQ(w.innerRadiusAt(20.0), 10.0);
    EXPECT_EQ(state.toolTable.turret(1).tools().size(), 2u);
    EXPECT_EQ(state.toolTable.turret(1).currentToolNumber(), 1);
    // The offset set above survives the reset, as do both tools, while the program text and piece
    // count are cleared.
    EXPECT_EQ(state.rig(1).workOffsets.offsets()[1].offset.z, -700.0);
    EXPECT_FALSE(state.spindle.isRotating);
    EXPECT_EQ(state.spindle.rotationSpeed, 30.0);
    EXPECT_EQ(state.liveTool.turret(1).speed, 0.0);
    EXPECT_TRUE(state.liveTool.turret(1).isClockwise);
    EXPECT_FALSE(state.liveTool.turret(2).isClockwise);  // its direction stays
    EXPECT_EQ(state.status.pieceCount(1), 0);
    EXPECT_TRUE(state.status.alarms().empty());
    EXPECT_EQ(state.programText(1), "");
    EXPECT_FALSE(state.cutMode());
    EXPECT_TRUE(state.workholding().chuckClamped());
    EXPECT_EQ(state.subSpindle.subSpindlePosition, 138.0);
    EXPECT_EQ(state.subSpindleSide().wPosition(), 81.0);
    EXPECT_EQ(state.slidingHeadstock.aAxisPosition, 40.0);
    EXPECT_EQ(state.rig(1).toolPosition, state.machineGeometry().homePosition);
    EXPECT_TRUE(logged("🔄 LatheState: Stato simulatore resettato (libreria utensili mantenuta)"));
}

TEST_F(ResetTest, ResetKeepsPartTwoAndEmptyTurretsKeepTheirSelection)
{
    state.mounting.setTailstockType(TailstockType::subSpindle);
    state.mounting.setSubSpindlePart(stockOf(10.0, 40.0));
    // The reset runs with channel 2 active, and the part on the sub-spindle must still be there
    // afterwards.
    state.setActiveChannel(2);
    state.resets.reset();
    state.setActiveChannel(1);
    EXPECT_TRUE(state.subSpindleSide().part());
    EXPECT_FALSE(state.rig(2).workpieceRemoved);

    state.mounting.removeSubSpindlePart();
    EXPECT_FALSE(state.subSpindleSide().part());
    EXPECT_TRUE(state.rig(2).workpieceRemoved);
    // Removing part 2 sets its length to 0 but leaves the other values, here the grip length that
    // stockOf fills in by default.
    EXPECT_EQ(state.rig(2).stock.length, 0.0);
    EXPECT_EQ(state.rig(2).stock.gripLength, 50.0);  // the other part-2 values stay
}

TEST_F(ResetTest, RawStockResetPutsFreshStockInAMachineAtRest)
{
    state.mounting.setWorkpiece(60.0, 120.0, tubeOptions(20.0));
    state.mounting.setTailstockType(TailstockType::subSpindle);
    state.mounting.setSubSpindlePart(stockOf(10.0, 40.0));
    state.rig(1).workpiece().outerProfile[10].r = 5.0;  // cut
    state.rig(1).deepestCutZ = 30.0;
    state.spindle.isRotating = true;
    state.coolant.isMistOn = true;
    state.coolant.isSecondTurretOn = true;
    // Moved away from its rest angle, so that the 90 checked after the reset is a real change.
    state.bAxis.bAxisAngle = 0.0;
    state.status.raiseGeneric("x");
    state.mounting.clampChuck(false);
    state.setProgramText(1, "G0 X1");
    // Kept from before the reset because the version counts on: fresh stock raises it by one, it
    // does not start again at 0.
    const int version = state.rig(1).profileVersion;

    state.resets.resetToRawStock();
    const WorkpieceGeometry& w = state.rig(1).workpiece();
    EXPECT_EQ(w.outerRadiusAt(20.0), 30.0);
    EXPECT_EQ(w.innerRadiusAt(20.0), 10.0);
    EXPECT_EQ(state.rig(1).profileVersion, version + 1);
    EXPECT_EQ(state.rig(1).deepestCutZ, 0.0);
    EXPECT_FALSE(state.spindle.isRotating);
    EXPECT_FALSE(state.coolant.isMistOn);
    EXPECT_FALSE(state.coolant.isSecondTurretOn);
    EXPECT_EQ(state.bAxis.bAxisAngle, 90.0);
    EXPECT_TRUE(state.status.alarms().empty());
    EXPECT_TRUE(state.workholding().chuckClamped());
    // Only a part handed over from chuck 1 goes back; a part mounted on the sub-spindle stays.
    EXPECT_TRUE(state.subSpindleSide().part());
    // Unlike the full reset above, which clears the text, this one keeps the program.
    EXPECT_EQ(state.programText(1), "G0 X1");
}

TEST_F(ResetTest, HeldNotificationsArriveOnceWhenTheHoldEnds)
{
    notifications = 0;
    {
        const LatheState::NotificationHold hold(state);
        // Three changes are made under the hold, yet one notification arrives for all of them.
        state.config.setInch();
        state.setProgramText(1, "G0");
        state.toolTable.changed();
        EXPECT_EQ(notifications, 0);
    }
    EXPECT_EQ(notifications, 1);
    {
        const LatheState::NotificationHold hold(state);
        state.config.setMetric();
        // Having channel 2 active defers notifications by itself, so the end of this hold delivers
        // nothing until channel 1 is active again.
        state.setActiveChannel(2);
    }
    EXPECT_EQ(notifications, 1);  // channel 2 still defers it
    state.setActiveChannel(1);
    EXPECT_EQ(notifications, 2);
}

TEST_F(DemoTest, HasFiveAxesOrSubSpindle)
{
    EXPECT_FALSE(state.hasFiveAxesOrSubSpindle());
    // Four axes and five, to stand on both sides of the limit.
    std::vector<AxisConfig> four(4), five(5);
    state.config.setAxisConfigs(five);
    EXPECT_TRUE(state.hasFiveAxesOrSubSpindle());
    state.config.setAxisConfigs(four);
    EXPECT_FALSE(state.hasFiveAxesOrSubSpindle());
    // The machine still has four axes here, so the sub-spindle alone makes the answer true.
    state.mounting.setTailstockType(TailstockType::subSpindle);
    EXPECT_TRUE(state.hasFiveAxesOrSubSpindle());
}

TEST_F(DemoTest, TwoChannelDemoSetsUpTheMachine)
{
    std::vector<int> libraryWrites;
    state.config.setToolLibraryWriter([&](int turret) { libraryWrites.push_back(turret); });
    // A part on the sub-spindle, the machine display and a part offset are all in place before the
    // demo loads. The first two must be gone afterwards, while the offset enters the channel 2
    // program.
    state.mounting.setSubSpindlePart(stockOf(10.0, 40.0));
    state.config.setMcsDisplay(true);
    state.workZero.setWorkpieceZOffset(1, 20.0);
    const int revision = state.setupRevision();

    loadDemo(state, true);

    EXPECT_EQ(state.setupName(), std::optional<std::string>("Demo KWL 5AX"));
    // Loading counts as one new set-up, however many settings it changes on the way.
    EXPECT_EQ(state.setupRevision(), revision + 1);
    EXPECT_EQ(state.workholding().tailstockType(), TailstockType::subSpindle);
    EXPECT_FALSE(state.subSpindleSide().part());
    EXPECT_EQ(state.rig(1).workpiece().length, 300.0);
    EXPECT_EQ(state.rig(1).stock.radius, 25.0);
    EXPECT_TRUE(state.workholding().chuckClamped());
    EXPECT_EQ(state.workholding().gripDiameter(Spindle::sub), 30.0);
    EXPECT_TRUE(state.rig(2).workZeroFrame);
    EXPECT_FALSE(state.mcsDisplay());
    EXPECT_EQ(state.toolTable.turret(1).tools().size(), 7u);
    EXPECT_EQ(state.toolTable.turret(2).tools().size(), 2u);
    // The writer is called once for each tool loaded, first the seven of turret 1 and then the two
    // of turret 2.
    EXPECT_EQ(libraryWrites, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 2, 2}));
    EXPECT_TRUE(state.programText(1).starts_with("%\nO0001 (DEMO DORVILEX - PERNO FILETTATO, 2 CANALI)\n"));
    EXPECT_TRUE(state.programText(1).ends_with("M30\n%\n"));
    // The contact W takes the channel-1 part offset: 20 + 300.
    EXPECT_NE(state.programText(2).find("\nG00 W320.0 (CONTROMANDRINO A CONTATTO COL PEZZO)\n"),
              std::string::npos);
    EXPECT_NE(state.programText(2).find("G00 W3000.0"), std::string::npos);
    EXPECT_TRUE(state.status.alarms().empty());
}

TEST_F(DemoTest, TwoAxisDemoWithoutSavingLeavesTheLibrariesAlone)
{
    int libraryWrites = 0;
    state.config.setToolLibraryWriter([&](int) { ++libraryWrites; });
    // The writer is already installed, so the final count of 0 shows that adding a tool directly
    // does not call it either.
    state.toolTable.turret(2).addTool(turningTool(3));
    // The last argument turns off saving to the library. Turret 2 is still emptied, so the tool
    // added above is gone afterwards.
    loadDemo(state, false, false);
    EXPECT_EQ(libraryWrites, 0);
    EXPECT_EQ(state.setupName(), std::optional<std::string>("Demo KWL 2AX"));
    EXPECT_EQ(state.workholding().tailstockType(), TailstockType::none);
    EXPECT_TRUE(state.toolTable.turret(2).tools().empty());
    const auto& tools = state.toolTable.turret(1).tools();
    ASSERT_EQ(tools.size(), 5u);
    EXPECT_EQ(tools.back().toolNumber, 10);
    EXPECT_EQ(tools.back().holderType, HolderType::frontaleInterno);
    EXPECT_EQ(tools.back().drillDiameter, 10.0);
    EXPECT_EQ(tools.back().glbToolId, "PUNTA_D10_N");
    EXPECT_TRUE(state.programText(1).starts_with("%\nO0001 (DEMO DORVILEX - PERNO FILETTATO, KWL 2AX)\n"));
    EXPECT_EQ(state.programText(2), "");
}

TEST_F(DemoTest, DemosKeepTheMachineType)
{
    state.config.setMachineType(MachineType::fantinaMobile);
    // A copy taken before loading, so it holds the earlier travel limit for the comparison at the
    // end.
    const MachineGeometry geometry = state.machineGeometry();
    loadDemo(state, false, false);
    EXPECT_EQ(state.machineType(), MachineType::fantinaMobile);
    EXPECT_EQ(state.machineGeometry().zMinTravel, geometry.zMinTravel);
}

TEST_F(DemoTest, DemoProgramsAreTheAssets)
{
    const std::string channel1 = demoProgramTwoChannel(1);
    EXPECT_EQ(std::count(channel1.begin(), channel1.end(), '\n'), 100);
    // The contact position must have been filled in: with 300.0 the marker is gone and the text
    // reads W300.0.
    EXPECT_EQ(demoProgramTwoChannel(2, 300.0).find("{contact}"), std::string::npos);
    EXPECT_NE(demoProgramTwoChannel(2, 300.0).find("G00 W300.0 "), std::string::npos);
    EXPECT_TRUE(demoProgramTwoAxis().ends_with("M84 (DOOR OPEN)\nM30\n%\n"));
}

// An example brings its bar and its kit to any machine: on a fresh one
// (no frame, no tools) and over an earlier set-up alike, program Z0 lands on
// the free face of the example's bar, and what channel 2 holds stays.
TEST_F(DemoTest, AnExampleSetUpMountsItsBarAndKitAndLeavesChannelTwoAlone)
{
    int libraryWrites = 0;
    state.config.setToolLibraryWriter([&](int) { ++libraryWrites; });
    // Tool 2 is not in the example's kit and must disappear, while tool 3 on turret 2 must stay.
    state.toolTable.turret(1).addTool(turningTool(2));
    state.toolTable.turret(2).addTool(turningTool(3));
    state.status.raiseGeneric("x");
    const int revision = state.setupRevision();

    const std::optional<ExampleSetup> setup = exampleSetup("maschiatura_g84.nc", LatheText{});
    // Stops the test here if the example is not found, since the next line reads the value.
    ASSERT_TRUE(setup);
    loadExampleSetup(state, *setup, "G0 X10\nM30", "G0 X20", "maschiatura_g84");

    EXPECT_EQ(libraryWrites, 0);
    EXPECT_EQ(state.setupName(), std::optional<std::string>("maschiatura_g84"));
    EXPECT_EQ(state.setupRevision(), revision + 1);
    EXPECT_TRUE(state.status.alarms().empty());
    EXPECT_EQ(state.programText(1), "G0 X10\nM30");
    EXPECT_EQ(state.programText(2), "G0 X20");
    const WorkpieceGeometry& bar = state.rig(1).workpiece();
    EXPECT_EQ(bar.length, 125.0);
    EXPECT_EQ(bar.outerRadiusAt(60.0), 25.0);
    EXPECT_TRUE(state.rig(1).workZeroFrame);
    EXPECT_TRUE(state.workholding().chuckClamped());
    // The tip on the face reads Z0.
    const ChannelRig& rig = state.rig(1);
    // Turns the active offset's machine Z into a stock Z. That it equals the bar length of 125
    // proves that program Z0 lies on the free face.
    EXPECT_DOUBLE_EQ(rig.stockZ(rig.workOffsets.active().offset.z), bar.length);

    std::vector<int> numbers;
    for (const LatheTool& t : state.toolTable.turret(1).tools())
        numbers.push_back(t.toolNumber);
    EXPECT_EQ(numbers, (std::vector<int>{1, 3, 5, 6, 7, 8, 9}));
    EXPECT_EQ(state.toolTable.turret(1).currentToolNumber(), 1);
    // Returns a copy, or a default tool when the number is missing, so a missing tool fails the
    // checks below and does not break the test run.
    const auto tool = [&](int n) {
        for (const LatheTool& t : state.toolTable.turret(1).tools())
            if (t.toolNumber == n)
                return t;
        return LatheTool{};
    };
    EXPECT_EQ(tool(8).type, ToolType::drilling);
    // An M8 thread with a pitch of 1.25 leaves 8 - 1.25 = 6.75, which the kit's 6.8 drill rounds
    // up.
    EXPECT_EQ(tool(8).drillDiameter, 6.8);  // the tap drill of M8
    EXPECT_EQ(tool(9).type, ToolType::threadingInternal);
    EXPECT_EQ(tool(9).threadPitch, 1.25);
    ASSERT_EQ(state.toolTable.turret(2).tools().size(), 1u);
    EXPECT_EQ(state.toolTable.turret(2).tools()[0].toolNumber, 3);

    // A demo program has no example set-up, so the result is empty; the lookup depends on the file
    // name.
    EXPECT_FALSE(exampleSetup("demo_kwl2ax.nc", LatheText{}));
    EXPECT_EQ(exampleSetup("filettatura_m8.nc", LatheText{})->stockDiameter, 8.0);
}

// --- soft jaws -------------------------------------------------------------

TEST_F(MachineTest, BoredSoftJawsKeepTheMachinedBore)
{
    state.config.setMachineType(MachineType::fantinaMobile);
    state.mounting.setWorkpiece(40.0, 200.0);
    // The ring takes the place of the part while boring is active: it is 40 long and 80 in outer
    // diameter, which gives the radius of 40 checked below.
    state.jawBoring.startJawBoring(JawBoreMode::external, 30.0, 40.0, 80.0, 5.0);
    EXPECT_TRUE(state.workholding().softJawBoringActive());
    EXPECT_EQ(state.rig(1).workpiece().length, 40.0);
    EXPECT_EQ(state.rig(1).workpiece().outerRadiusAt(10.0), 40.0);
    // The operator bores the ring from 30 to 52.
    for (auto& p : state.rig(1).workpiece().innerProfile)
        p.r = 26.0;
    state.jawBoring.finishJawBoring();
    // The bore is measured on the ring as it was cut, 2 x 26 = 52, and is not taken from the 30 it
    // started with.
    EXPECT_EQ(state.workholding().jawConfiguration().boredDiameterMM, 52.0);
    EXPECT_FALSE(state.workholding().softJawBoringActive());
    // Finishing brings back the part that was mounted before, 200 long and 40 in diameter.
    EXPECT_EQ(state.rig(1).workpiece().length, 200.0);
    EXPECT_EQ(state.rig(1).stock.radius, 20.0);
    EXPECT_EQ(state.machineType(), MachineType::fantinaMobile);

    // Internal grip: the turned outside of the ring.
    state.jawBoring.startJawBoring(JawBoreMode::internal, 0.0, 30.0, 60.0, 0.0);
    for (auto& p : state.rig(1).workpiece().outerProfile)
        p.r = 27.5;
    state.jawBoring.finishJawBoring();
    EXPECT_EQ(state.workholding().jawConfiguration().boredDiameterMM, 55.0);

    // Cancel keeps the earlier bore.
    state.jawBoring.startJawBoring(JawBoreMode::external, 30.0, 40.0, 80.0, 5.0);
    state.jawBoring.cancelJawBoring();
    EXPECT_EQ(state.workholding().jawConfiguration().boredDiameterMM, 0.0);
    EXPECT_EQ(state.rig(1).workpiece().length, 200.0);
}

TEST_F(MachineTest, ASoftJawKitIsSetOnlyFromAMountedRingAndBringsThePartBack)
{
    int saves = 0;
    state.saving.setSaveHandler([&] { ++saves; });
    state.mounting.setWorkpiece(40.0, 200.0, tubeOptions(12.0));
    // A copy, so the comparison below shows that the call changed nothing at all in the
    // configuration.
    const JawConfiguration before = state.workholding().jawConfiguration();
    state.jawBoring.setSoftJawKit(4, 55.0);
    EXPECT_EQ(state.workholding().jawConfiguration(), before) << "no ring, no change";

    state.jawBoring.startJawBoring(JawBoreMode::internal, 50.0, 40.0, 80.0, 0.0);
    // Read with the ring already mounted: setting a kit ends the boring without counting as
    // another one.
    const int count = state.workholding().softJawBoringCount();
    // Both counters restart here, so what is counted below comes from setting the kit and not from
    // mounting the ring.
    notifications = 0;
    saves = 0;
    state.jawBoring.setSoftJawKit(4, 55.0);
    const JawConfiguration& c = state.workholding().jawConfiguration();
    EXPECT_EQ(c.type, JawType::soft);
    EXPECT_EQ(c.boredDiameterMM, 55.0) << "the grip diameter, not the bore measured";
    EXPECT_EQ(c.jawKitIndex, 4);
    EXPECT_EQ(c.boreMode, JawBoreMode::internal);
    EXPECT_EQ(c.ringOuterDiamMM, 80.0);
    EXPECT_FALSE(state.workholding().softJawBoringActive());
    EXPECT_EQ(state.workholding().softJawBoringCount(), count);
    EXPECT_EQ(state.rig(1).stock.radius, 20.0);
    EXPECT_EQ(state.rig(1).stock.length, 200.0);
    // The earlier part comes back with its bore of 12 as well as its outer size, so the tube
    // options must survive the time the ring is mounted.
    EXPECT_TRUE(state.rig(1).stock.tubular);
    EXPECT_EQ(state.rig(1).stock.innerDiameter, 12.0);
    EXPECT_GT(notifications, 0);
    EXPECT_GT(saves, 0);

    // The first kit took the ring off, so this call is ignored and the grip diameter stays at 55.
    state.jawBoring.setSoftJawKit(1, 30.0);
    EXPECT_EQ(state.workholding().jawConfiguration().boredDiameterMM, 55.0) << "the ring is gone";
}

TEST_F(MachineTest, ABlankProfileBecomesThePartAndItsFaceCarriesTheOffset)
{
    state.mounting.setWorkpiece(40.0, 100.0);
    // Each point is a Z and a radius. The two points at Z 60 make a step from radius 30 to 22, so
    // the blank is 120 long and its stock radius is the larger value, 30.
    const std::vector<ProfilePoint> outline{{0.0, 30.0}, {60.0, 30.0}, {60.0, 22.0}, {120.0, 22.0}};
    struct Case {
        const char* name;
        std::vector<ProfilePoint> bore;
        bool tube;
        double inner;
    };
    const Case cases[] = {
        {"solid", {}, false, 0.0},
        {"bored", {{80.0, 8.0}, {120.0, 12.0}}, true, 20.0},
    };
    for (const Case& c : cases) {
        // Mounts the plain bar again for each case, so that nothing from the solid blank can pass
        // as a result of the bored one.
        state.mounting.setWorkpiece(40.0, 100.0);
        notifications = 0;
        state.mounting.applyBlankProfile(outline, c.bore);
        EXPECT_EQ(state.rig(1).stock.radius, 30.0) << c.name;
        EXPECT_EQ(state.rig(1).stock.length, 120.0) << c.name;
        EXPECT_EQ(state.rig(1).stock.tubular, c.tube) << c.name;
        EXPECT_EQ(state.rig(1).stock.innerDiameter, c.inner) << c.name;
        const WorkpieceGeometry& g = state.rig(1).workpiece();
        EXPECT_EQ(g.length, 120.0) << c.name;
        EXPECT_EQ(g.outerRadiusAt(100.0), 22.0) << c.name;
        EXPECT_EQ(g.innerProfile.size(), c.bore.size()) << c.name;
        EXPECT_GT(notifications, 0) << c.name;
    }

    // Keeps the address and not a copy: the check below asks whether the rig still holds the same
    // geometry object.
    const WorkpieceGeometry* kept = &state.rig(1).workpiece();
    // The bore given here is ignored, because without an outline there is no blank to put it in.
    state.mounting.applyBlankProfile({}, {{0.0, 5.0}});
    EXPECT_EQ(&state.rig(1).workpiece(), kept) << "an empty outline changes nothing";

    state.mounting.removeWorkpiece();
    EXPECT_TRUE(state.rig(1).workpieceRemoved);
    EXPECT_EQ(state.rig(1).stock.radius, 30.0) << "removal keeps the set-up for the next mount";
}

}  // namespace
}  // namespace dorvilex::lathe::testing
