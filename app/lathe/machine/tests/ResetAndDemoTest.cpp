#include "app/lathe/machine/DemoSetups.h"
#include "app/lathe/machine/tests/MachineFixture.h"

namespace dorvilex::lathe::testing {
namespace {

using ResetTest = MachineTest;
using DemoTest = MachineTest;

TEST_F(ResetTest, ResetRebuildsTheStockAndKeepsToolsAndOffsets)
{
    state.setWorkpiece(60.0, 120.0, tubeOptions(20.0));
    state.toolTable.turret(1).addTool(turningTool(1));
    state.toolTable.turret(1).addTool(turningTool(4));
    state.selectTool(4);
    state.setWorkOffset(1, {0.0, 0.0, -700.0});
    state.rig(1).workpiece().outerProfile[10].r = 5.0;  // cut
    state.spindle.isRotating = true;
    state.liveTool.start(1, false, 800.0);
    state.liveTool.start(2, false, 600.0);
    state.status.countPiece(1);
    state.status.raiseGeneric("x");
    state.setProgramText(1, "G0 X1");
    state.setCutMode(true);
    state.clampChuck(false);
    state.setSubSpindleZ(1000.0);

    notifications = 0;
    state.reset();
    EXPECT_EQ(notifications, 1 + 6);  // its own, and one per sub-model notified

    const WorkpieceGeometry& w = state.rig(1).workpiece();
    EXPECT_EQ(w.length, 120.0);
    EXPECT_EQ(w.outerRadiusAt(20.0), 30.0);
    EXPECT_EQ(w.innerRadiusAt(20.0), 10.0);
    EXPECT_EQ(state.toolTable.turret(1).tools().size(), 2u);
    EXPECT_EQ(state.toolTable.turret(1).currentToolNumber(), 1);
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
    state.setTailstockType(TailstockType::subSpindle);
    state.setSubSpindlePart(stockOf(10.0, 40.0));
    state.setActiveChannel(2);
    state.reset();
    state.setActiveChannel(1);
    EXPECT_TRUE(state.subSpindleSide().part());
    EXPECT_FALSE(state.rig(2).workpieceRemoved);

    state.removeSubSpindlePart();
    EXPECT_FALSE(state.subSpindleSide().part());
    EXPECT_TRUE(state.rig(2).workpieceRemoved);
    EXPECT_EQ(state.rig(2).stock.length, 0.0);
    EXPECT_EQ(state.rig(2).stock.gripLength, 50.0);  // the other part-2 values stay
}

TEST_F(ResetTest, RawStockResetPutsFreshStockInAMachineAtRest)
{
    state.setWorkpiece(60.0, 120.0, tubeOptions(20.0));
    state.setTailstockType(TailstockType::subSpindle);
    state.setSubSpindlePart(stockOf(10.0, 40.0));
    state.rig(1).workpiece().outerProfile[10].r = 5.0;  // cut
    state.rig(1).deepestCutZ = 30.0;
    state.spindle.isRotating = true;
    state.coolant.isMistOn = true;
    state.coolant.isSecondTurretOn = true;
    state.bAxis.bAxisAngle = 0.0;
    state.status.raiseGeneric("x");
    state.clampChuck(false);
    state.setProgramText(1, "G0 X1");
    const int version = state.rig(1).profileVersion;

    state.resetToRawStock();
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
    EXPECT_EQ(state.programText(1), "G0 X1");
}

TEST_F(ResetTest, HeldNotificationsArriveOnceWhenTheHoldEnds)
{
    notifications = 0;
    {
        const LatheState::NotificationHold hold(state);
        state.setInch();
        state.setProgramText(1, "G0");
        state.toolTable.changed();
        EXPECT_EQ(notifications, 0);
    }
    EXPECT_EQ(notifications, 1);
    {
        const LatheState::NotificationHold hold(state);
        state.setMetric();
        state.setActiveChannel(2);
    }
    EXPECT_EQ(notifications, 1);  // channel 2 still defers it
    state.setActiveChannel(1);
    EXPECT_EQ(notifications, 2);
}

TEST_F(DemoTest, HasFiveAxesOrSubSpindle)
{
    EXPECT_FALSE(state.hasFiveAxesOrSubSpindle());
    std::vector<AxisConfig> four(4), five(5);
    state.setAxisConfigs(five);
    EXPECT_TRUE(state.hasFiveAxesOrSubSpindle());
    state.setAxisConfigs(four);
    EXPECT_FALSE(state.hasFiveAxesOrSubSpindle());
    state.setTailstockType(TailstockType::subSpindle);
    EXPECT_TRUE(state.hasFiveAxesOrSubSpindle());
}

TEST_F(DemoTest, TwoChannelDemoSetsUpTheMachine)
{
    std::vector<int> libraryWrites;
    state.setToolLibraryWriter([&](int turret) { libraryWrites.push_back(turret); });
    state.setSubSpindlePart(stockOf(10.0, 40.0));
    state.setMcsDisplay(true);
    state.setWorkpieceZOffset(1, 20.0);
    const int revision = state.setupRevision();

    state.loadDemo(true);

    EXPECT_EQ(state.setupName(), std::optional<std::string>("Demo KWL 5AX"));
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
    state.setToolLibraryWriter([&](int) { ++libraryWrites; });
    state.toolTable.turret(2).addTool(turningTool(3));
    state.loadDemo(false, false);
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
    state.setMachineType(MachineType::fantinaMobile);
    const MachineGeometry geometry = state.machineGeometry();
    state.loadDemo(false, false);
    EXPECT_EQ(state.machineType(), MachineType::fantinaMobile);
    EXPECT_EQ(state.machineGeometry().zMinTravel, geometry.zMinTravel);
}

TEST_F(DemoTest, DemoProgramsAreTheAssets)
{
    const std::string channel1 = demoProgramTwoChannel(1);
    EXPECT_EQ(std::count(channel1.begin(), channel1.end(), '\n'), 100);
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
    state.setToolLibraryWriter([&](int) { ++libraryWrites; });
    state.toolTable.turret(1).addTool(turningTool(2));
    state.toolTable.turret(2).addTool(turningTool(3));
    state.status.raiseGeneric("x");
    const int revision = state.setupRevision();

    const std::optional<ExampleSetup> setup = exampleSetup("maschiatura_g84.nc", LatheText{});
    ASSERT_TRUE(setup);
    state.loadExampleSetup(*setup, "G0 X10\nM30", "G0 X20", "maschiatura_g84");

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
    EXPECT_DOUBLE_EQ(rig.stockZ(rig.workOffsets.active().offset.z), bar.length);

    std::vector<int> numbers;
    for (const LatheTool& t : state.toolTable.turret(1).tools())
        numbers.push_back(t.toolNumber);
    EXPECT_EQ(numbers, (std::vector<int>{1, 3, 5, 6, 7, 8, 9}));
    EXPECT_EQ(state.toolTable.turret(1).currentToolNumber(), 1);
    const auto tool = [&](int n) {
        for (const LatheTool& t : state.toolTable.turret(1).tools())
            if (t.toolNumber == n)
                return t;
        return LatheTool{};
    };
    EXPECT_EQ(tool(8).type, ToolType::drilling);
    EXPECT_EQ(tool(8).drillDiameter, 6.8);  // the tap drill of M8
    EXPECT_EQ(tool(9).type, ToolType::threadingInternal);
    EXPECT_EQ(tool(9).threadPitch, 1.25);
    ASSERT_EQ(state.toolTable.turret(2).tools().size(), 1u);
    EXPECT_EQ(state.toolTable.turret(2).tools()[0].toolNumber, 3);

    EXPECT_FALSE(exampleSetup("demo_kwl2ax.nc", LatheText{}));
    EXPECT_EQ(exampleSetup("filettatura_m8.nc", LatheText{})->stockDiameter, 8.0);
}

// --- soft jaws -------------------------------------------------------------

TEST_F(MachineTest, BoredSoftJawsKeepTheMachinedBore)
{
    state.setMachineType(MachineType::fantinaMobile);
    state.setWorkpiece(40.0, 200.0);
    state.startJawBoring(JawBoreMode::external, 30.0, 40.0, 80.0, 5.0);
    EXPECT_TRUE(state.workholding().softJawBoringActive());
    EXPECT_EQ(state.rig(1).workpiece().length, 40.0);
    EXPECT_EQ(state.rig(1).workpiece().outerRadiusAt(10.0), 40.0);
    // The operator bores the ring from 30 to 52.
    for (auto& p : state.rig(1).workpiece().innerProfile)
        p.r = 26.0;
    state.finishJawBoring();
    EXPECT_EQ(state.workholding().jawConfiguration().boredDiameterMM, 52.0);
    EXPECT_FALSE(state.workholding().softJawBoringActive());
    EXPECT_EQ(state.rig(1).workpiece().length, 200.0);
    EXPECT_EQ(state.rig(1).stock.radius, 20.0);
    EXPECT_EQ(state.machineType(), MachineType::fantinaMobile);

    // Internal grip: the turned outside of the ring.
    state.startJawBoring(JawBoreMode::internal, 0.0, 30.0, 60.0, 0.0);
    for (auto& p : state.rig(1).workpiece().outerProfile)
        p.r = 27.5;
    state.finishJawBoring();
    EXPECT_EQ(state.workholding().jawConfiguration().boredDiameterMM, 55.0);

    // Cancel keeps the earlier bore.
    state.startJawBoring(JawBoreMode::external, 30.0, 40.0, 80.0, 5.0);
    state.cancelJawBoring();
    EXPECT_EQ(state.workholding().jawConfiguration().boredDiameterMM, 0.0);
    EXPECT_EQ(state.rig(1).workpiece().length, 200.0);
}

}  // namespace
}  // namespace dorvilex::lathe::testing
