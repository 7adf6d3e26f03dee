/*
 * Tests the touch-off keys and dialogs on a lathe whose state is set directly. The workZeroFrame
 * flag of a channel's rig picks the path: with it off, the Z and Y keys write a tool offset at
 * once; with it on, they ask for a dialog whose value goes through applyWorkZero into the work
 * offset. X goes through applyTouchX either way and writes the tool's X offset, but by a different
 * formula. The fixture counts the library writes per turret, which shows whether a touch was
 * stored and where.
 */
#include "app/lathe/panel/files/TouchOff.h"

#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"

#include <gtest/gtest.h>

#include <memory>

namespace dorvilex::lathe::panel {
namespace {

// The offsets keep their defaults, so the expected results can be worked out from the base
// geometry and the position alone.
LatheTool tool(int number, double baseX = 45.0, double baseZ = 85.0)
{
    LatheTool t;
    t.toolNumber = number;
    t.baseGeometryX = baseX;
    t.baseGeometryZ = baseZ;
    return t;
}

// A lathe with tools 1 and 3 on turret 1 (3 current), the library writes counted.
class TouchOffTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Index 0 counts writes for turret 1 and index 1 for turret 2. Adding and selecting tools
        // directly on the turret does not count, which is why a test can expect exact totals from
        // zero.
        lathe.config.setToolLibraryWriter([this](int turret) { ++written[turret == 2 ? 1 : 0]; });
        lathe.toolTable.turret(1).addTool(tool(1));
        lathe.toolTable.turret(1).addTool(tool(3, 10.0, 40.0));
        lathe.toolTable.turret(1).selectByNumber(3);
    }

    // Searches the turret anew at each call, so the checks see what it holds now. A number it
    // lacks throws, which fails the test at once.
    const LatheTool& turret1Tool(int number)
    {
        for (const LatheTool& t : lathe.toolTable.turret(1).tools())
            if (t.toolNumber == number)
                return t;
        throw std::runtime_error("no such tool");
    }

    // The order of these members matters: the lathe is built on the clock and the touch-off on the
    // lathe, and they are destroyed in reverse.
    core::ManualScheduler clock;
    LatheState lathe{clock};
    TouchOff touch{lathe};
    int written[2] = {0, 0};
};

TEST_F(TouchOffTest, FrameOffWritesTheToolOffsetsOfTurretOne)
{
    // The y of 1 and the z of 100 enter the results below: Z gives 120 - 100 = 20 and Y gives 4 -
    // 1 = 3. The tool's base Z of 40 has no part in this.
    lathe.rig(1).workOffsets.setOffsetAt(0, {0.0, 1.0, 100.0});
    lathe.rig(1).toolPosition = {80.0, 4.0, 120.0};

    const TouchKeyOutcome z = touch.pressTouchZ();
    ASSERT_TRUE(z.message);
    EXPECT_FALSE(z.openDialog);
    EXPECT_EQ(z.message->key, QStringLiteral("lathe.mc_offsetZSet"));
    EXPECT_DOUBLE_EQ(turret1Tool(3).offsetZ, 20.0);
    EXPECT_DOUBLE_EQ(lathe.rig(1).workOffsets.active().offset.z, 100.0);  // work offsets untouched

    EXPECT_EQ(touch.pressTouchY().message->key, QStringLiteral("lathe.mc_offsetYSet"));
    EXPECT_DOUBLE_EQ(turret1Tool(3).offsetY, 3.0);

    // X is a radius: 80 - 0 - 50 / 2.
    const auto x = touch.applyTouchX(1, QStringLiteral("50"), QStringLiteral("CH"));
    ASSERT_TRUE(x);
    EXPECT_EQ(x->key, QStringLiteral("lathe.mc_touchXDone"));
    EXPECT_EQ(x->arg(QStringLiteral("v1")), QStringLiteral("50.0"));
    EXPECT_DOUBLE_EQ(turret1Tool(3).offsetX, 55.0);
    // Only the current tool, number 3, is changed by a touch; its neighbour in the turret keeps
    // its zero.
    EXPECT_DOUBLE_EQ(turret1Tool(1).offsetX, 0.0);
    // One library write for each of the Z, Y and X touches above.
    EXPECT_EQ(written[0], 3);
    EXPECT_EQ(written[1], 0);
}

TEST_F(TouchOffTest, FrameOnTouchXUsesTheFrameFormulaAndTheZDialogTheWorkOffset)
{
    lathe.rig(1).workZeroFrame = true;
    lathe.rig(1).toolPosition = {80.0, 0.0, 300.0};
    lathe.rig(1).workOffsets.setOffsetAt(0, {7.0, 2.0, 0.0});
    // setTool takes a whole record, so the copy starts from the tool as it is and changes the Z
    // offset alone.
    LatheTool current = turret1Tool(3);
    current.offsetZ = 5.0;
    ASSERT_TRUE(lathe.toolTable.setTool(1, 3, current));
    // Switched on so that the check further down can show that setting a work zero switches it
    // off.
    lathe.config.setMcsDisplay(true);

    EXPECT_TRUE(touch.pressTouchZ().openDialog);
    EXPECT_TRUE(touch.pressTouchY().openDialog);

    // D / 2 - rig X - base geometry X: 25 - 80 - 10.
    ASSERT_TRUE(touch.applyTouchX(1, QStringLiteral("50.000"), QStringLiteral("CH")));
    // The work offset's x of 7 does not enter here, whereas the formula without the frame
    // subtracts it.
    EXPECT_DOUBLE_EQ(turret1Tool(3).offsetX, -65.0);

    // rig Z + (base Z + offset Z) - part Z: 300 + 40 + 5 - 0.
    const auto z = touch.applyWorkZero(TouchAxis::z, 1, QStringLiteral("0"));
    ASSERT_TRUE(z);
    const Point3 offset = lathe.rig(1).workOffsets.active().offset;
    EXPECT_DOUBLE_EQ(offset.z, 345.0);
    // Setting one axis must leave the others as they were: x is still 7 and y still 2.
    EXPECT_DOUBLE_EQ(offset.x, 7.0);
    EXPECT_DOUBLE_EQ(offset.y, 2.0);
    EXPECT_FALSE(lathe.mcsDisplay());
    EXPECT_EQ(z->arg(QStringLiteral("axis")), QStringLiteral("Z"));
    EXPECT_EQ(z->arg(QStringLiteral("v2")), QStringLiteral("G54"));

    // The Y dialog takes a signed value; the toast shows three decimals.
    const auto y = touch.applyWorkZero(TouchAxis::y, 1, QStringLiteral("-2.5"));
    ASSERT_TRUE(y);
    // The entered value is subtracted, so its sign turns: 0 - (-2.5) = 2.5. The result replaces
    // the earlier y of 2 and is not added to it, while the message repeats the value as entered.
    EXPECT_DOUBLE_EQ(lathe.rig(1).workOffsets.active().offset.y, 2.5);
    EXPECT_EQ(y->arg(QStringLiteral("v1")), QStringLiteral("-2.500"));
    EXPECT_EQ(touch.applyWorkZero(TouchAxis::z, 1, QStringLiteral("2"))->arg(QStringLiteral("v1")),
              QStringLiteral("2.000"));
}

TEST_F(TouchOffTest, InputThatIsNoNumberKeepsTheDialogOpenAndChangesNothing)
{
    lathe.rig(1).workZeroFrame = true;
    lathe.rig(1).toolPosition = {80.0, 0.0, 300.0};
    const Point3 before = lathe.rig(1).workOffsets.active().offset;
    // Some of these would pass a general number parser, such as 1e3 and inf, or pass in part, such
    // as 2.5mm and 1,5. They have to be refused as a whole.
    for (const char* text : {"", "1,5", "abc", "1e3", "--2", "2.5mm", "inf"}) {
        EXPECT_FALSE(touch.applyWorkZero(TouchAxis::z, 1, QString::fromUtf8(text))) << text;
        EXPECT_FALSE(touch.applyTouchX(1, QString::fromUtf8(text), QStringLiteral("CH"))) << text;
    }
    // These are proper numbers, and a work zero of 0 is accepted above, but a touched diameter has
    // to be greater than zero.
    for (const char* text : {"0", "-1", "0.000"})
        EXPECT_FALSE(touch.applyTouchX(1, QString::fromUtf8(text), QStringLiteral("CH"))) << text;
    EXPECT_DOUBLE_EQ(lathe.rig(1).workOffsets.active().offset.z, before.z);
    EXPECT_DOUBLE_EQ(turret1Tool(3).offsetX, 0.0);
    // Spaces around the number and a missing leading zero are allowed.
    EXPECT_TRUE(TouchOff::parseTouchValue(QStringLiteral(" .5 ")));
}

TEST_F(TouchOffTest, AToolTheTurretDoesNotHoldIsReportedInsteadOfConfirmed)
{
    // An empty turret: its stand-in tool is nowhere to write to.
    lathe.toolTable.turret(1).clear();
    lathe.rig(1).toolPosition = {80.0, 0.0, 120.0};
    for (const TouchKeyOutcome& outcome : {touch.pressTouchZ(), touch.pressTouchY()}) {
        ASSERT_TRUE(outcome.message);
        EXPECT_EQ(outcome.message->key, QStringLiteral("lathe.mc_touchNoTool"));
        EXPECT_EQ(outcome.message->arg(QStringLiteral("channel")), QStringLiteral("1"));
    }
    const auto x = touch.applyTouchX(1, QStringLiteral("50"), QStringLiteral("CH"));
    // There is a result although nothing was written: an empty one means unusable input and keeps
    // the dialog open, while a missing tool is something the user has to be told.
    ASSERT_TRUE(x);
    EXPECT_EQ(x->key, QStringLiteral("lathe.mc_touchNoTool"));
    EXPECT_EQ(written[0], 0);

    // A tool record of a number the turret lacks.
    lathe.toolTable.turret(1).addTool(tool(1));
    // The turret now holds number 1 only, so a record numbered 7 has no place to go. The same goes
    // for number 1 on turret 2, and neither refusal may reach the library writer.
    EXPECT_FALSE(touch.touchToolOffsetXFramed(1, 50.0, tool(7)));
    EXPECT_FALSE(lathe.toolTable.setTool(2, 1, tool(1)));
    EXPECT_EQ(written[0] + written[1], 0);
}

TEST_F(TouchOffTest, ChannelTwoOnASubSpindleMachineTouchesTurretTwo)
{
    LatheTool second = tool(4, 12.0, 30.0);
    second.glbToolId = "PCLNL_2020";
    lathe.toolTable.turret(2).addTool(second);
    lathe.toolTable.turret(2).selectByNumber(4);
    lathe.mounting.setTailstockType(TailstockType::subSpindle);

    // The label pads the tool number to two digits and adds the tool's id when it has one; tool 3
    // below has none and ends after its number.
    EXPECT_EQ(touch.touchTargetLabel(2, QStringLiteral("CH")), QStringLiteral("CH 2 · T04 PCLNL_2020"));
    EXPECT_EQ(touch.touchTargetLabel(1, QStringLiteral("CH")), QStringLiteral("CH 1 · T03"));

    lathe.rig(2).workZeroFrame = true;
    ASSERT_TRUE(touch.applyTouchX(2, QStringLiteral("30"), QStringLiteral("CH")));
    const Point3 position = lathe.toolPosition(2);
    // Half of the entered 30 is 15, less the position and the tool's base X of 12. The position is
    // read from the lathe, so the check does not depend on where channel 2 starts.
    EXPECT_DOUBLE_EQ(lathe.toolTable.turret(2).tools().front().offsetX, 15.0 - position.x - 12.0);
    EXPECT_EQ(written[1], 1);
    EXPECT_DOUBLE_EQ(turret1Tool(3).offsetX, 0.0);

    // Without the sub-spindle the label keeps to channel 1.
    lathe.mounting.setTailstockType(TailstockType::none);
    EXPECT_EQ(touch.touchTargetLabel(2, QStringLiteral("CH")), QStringLiteral("CH 1 · T03"));
}

TEST_F(TouchOffTest, EachChannelTouchesOffInItsOwnFrame)
{
    lathe.toolTable.turret(2).addTool(tool(4, 12.0, 30.0));
    lathe.toolTable.turret(2).selectByNumber(4);
    lathe.mounting.setTailstockType(TailstockType::subSpindle);

    // Channel 2 framed, channel 1 not: channel 1 keeps the tool-offset formula.
    lathe.rig(2).workZeroFrame = true;
    ASSERT_TRUE(touch.applyTouchX(1, QStringLiteral("30"), QStringLiteral("CH")));
    // The unframed formula again: position minus work offset minus 30 / 2.
    const double unframed = lathe.rig(1).toolPosition.x - lathe.activeWorkOffset().offset.x - 15.0;
    EXPECT_DOUBLE_EQ(turret1Tool(3).offsetX, unframed);
    EXPECT_DOUBLE_EQ(lathe.toolTable.turret(2).tools().front().offsetX, 0.0);

    // Channel 1 framed, channel 2 not: channel 2's touch does not take channel 1's frame.
    lathe.rig(2).workZeroFrame = false;
    lathe.rig(1).workZeroFrame = true;
    EXPECT_TRUE(touch.frameOn(1));
    EXPECT_FALSE(touch.frameOn(2));
    touch.applyTouchX(2, QStringLiteral("30"), QStringLiteral("CH"));
    // By the framed formula tool 4 would have received 15 - x - 12, with x the position of channel
    // 2.
    EXPECT_DOUBLE_EQ(lathe.toolTable.turret(2).tools().front().offsetX, 0.0);
}

TEST_F(TouchOffTest, TheXDialogStartsAtThePartDiameterOr100)
{
    lathe.mounting.setWorkpiece(42.0, 120.0);
    EXPECT_DOUBLE_EQ(touch.initialDiameter(1), 42.0);
    // A geometry built with no dimensions offers no diameter, so the dialog falls back to 100.
    lathe.rig(1).setWorkpiece(std::make_shared<WorkpieceGeometry>());
    EXPECT_DOUBLE_EQ(touch.initialDiameter(1), 100.0);
}

TEST(TouchKeys, NeedJogPowerAndAReleasedEmergencyStop)
{
    core::ManualScheduler clock;
    LatheState lathe(clock);
    EXPECT_TRUE(TouchOff::keysEnabled(true, lathe));
    EXPECT_FALSE(TouchOff::keysEnabled(false, lathe));
    lathe.guarding.setEmergencyStop(true);
    EXPECT_FALSE(TouchOff::keysEnabled(true, lathe));
    // The stop is released before the power goes off, so the last check can only be false because
    // of the power.
    lathe.guarding.setEmergencyStop(false);
    lathe.guarding.setMainPower(false);
    EXPECT_FALSE(TouchOff::keysEnabled(true, lathe));
}

}  // namespace
}  // namespace dorvilex::lathe::panel
