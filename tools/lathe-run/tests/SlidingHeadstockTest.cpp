// The sliding headstock carries the clamped bar out through the guide bush:
// channel 1's program Z stays on the part wherever the A axis stands, so a
// part longer than one feed is turned over its whole length.
#include "app/core/base/Log.h"
#include "app/lathe/machine/LatheState.h"
#include "tools/lathe-run/LatheRun.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace dorvilex::lathe {
namespace {

// A Ø44 × 170 bar on a sliding-headstock lathe, Z0 on its face: Ø40 from
// Z0 to Z-150 in three feeds of the headstock, 50 mm each, every pass
// starting 2 mm back on the one before.
TEST(SlidingHeadstock, TheBarFedOutInSectionsIsTurnedOverItsWholeLength)
{
    core::ScopedLogSink quiet{[](std::string_view) {}};
    LatheRunOptions options;
    options.maxSteps = 3'000'000;
    options.prepare = [](LatheState& lathe) {
        WorkpieceOptions sliding;
        sliding.machineType = MachineType::fantinaMobile;
        lathe.mounting.setWorkpiece(44.0, 170.0, sliding);
        lathe.workZero.enableWorkZeroFrame(1, 1591.0);
        lathe.workZero.seatWorkOffsetOnFace();
        LatheTool rough;
        rough.toolNumber = 1;
        rough.name = "ROUGH";
        rough.type = ToolType::turning;
        rough.insertShape = InsertShape::C;
        rough.tip = TipDirection::tip3;
        rough.noseRadius = 0.05;
        lathe.toolTable.turret(1).addTool(rough);
        lathe.mounting.clampChuck(true);
        return ChannelTexts{"G21 G18 G54\nT0101\nG97 S1000 M04\nG00 X48. A0.\n"
                            "G00 A50.\nG00 Z2.\nX40.\nG01 Z-50. F0.2\nG00 X48.\n"
                            "G00 A100.\nG00 Z-48.\nX40.\nG01 Z-100.\nG00 X48.\n"
                            "G00 A150.\nG00 Z-98.\nX40.\nG01 Z-150.\nG00 X48.\n"
                            "G00 Z2.\nG00 A0.\nM05\nM30\n",
                            ""};
    };
    WorkpieceGeometry stock;
    options.inspect = [&stock](const LatheState& lathe) { stock = lathe.rig(1).workpiece().copy(); };
    const LatheRunReport run = runLatheProgram(options);
    EXPECT_EQ(run.status, "completed");
    for (const auto& alarm : run.alarms)
        ADD_FAILURE() << alarm.code << " line " << alarm.line.value_or(0) << ": " << alarm.text;
    for (double z = -0.5; z > -149.5; z -= 0.5)
        ASSERT_NEAR(stock.outerRadiusAt(stock.length + z), 20.0, 0.05) << "Z" << z;
    for (double z = -151.0; z > -169.0; z -= 1.0)
        ASSERT_NEAR(stock.outerRadiusAt(stock.length + z), 22.0, 0.05) << "Z" << z;
}

// A lathe with the bar in a chuck has no A axis: the word moves nothing and
// the debug console says so.
TEST(SlidingHeadstock, AnAWordOnAChuckLatheIsReportedAsIgnored)
{
    std::vector<std::string> lines;
    core::ScopedLogSink sink{[&lines](std::string_view line) { lines.emplace_back(line); }};
    LatheRunOptions options;
    options.channel1Text = "G21 G18\nG00 X60. Z5. A35.\nM30\n";
    double a = -1.0;
    options.inspect = [&a](const LatheState& lathe) { a = lathe.slidingHeadstock.aAxisPosition; };
    const LatheRunReport run = runLatheProgram(options);
    EXPECT_EQ(run.status, "completed");
    EXPECT_EQ(a, 0.0);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "⚠️ Asse A35.0 ignorato: questo tornio non ha la fantina mobile"),
              lines.end());
}

}  // namespace
}  // namespace dorvilex::lathe
