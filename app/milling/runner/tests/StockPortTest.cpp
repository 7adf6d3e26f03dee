#include "app/core/base/Scheduler.h"
#include "app/milling/runner/MillingProgramRunner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace dorvilex::milling {
namespace {

// A mill on a manual clock with a D10 cutter (T1) in the table, its runner
// attached.
class StockPort : public ::testing::Test {
protected:
    core::ManualScheduler clock;
    MillingState state{clock};
    MillingProgramRunner runner{clock};

    StockPort()
    {
        MillingTool mill;
        mill.number = 1;
        mill.diameter = 10;
        state.toolManager().upsertTool(mill);
        runner.attach(state);
    }

    // The runner cuts through a new `Stock` from now on.
    template <typename Stock>
    Stock& useStock()
    {
        auto owned = std::make_unique<Stock>();
        Stock& stock = *owned;
        runner.setStock(std::move(owned));
        return stock;
    }
};

// Stands in for the stock: records the pieces, refuses the one it is told to.
class RecordingStock final : public MillingStockPort {
public:
    std::vector<StockPiece> pieces;
    int restarts = 0;
    std::size_t refuseAt = SIZE_MAX;

    StockCutResult cutPiece(const StockPiece& p) override
    {
        pieces.push_back(p);
        if (pieces.size() - 1 == refuseAt)
            return {0.0, MillingAlarm::error("SW0020", "refused")};
        return {2.5, std::nullopt};
    }
    void restartCutMarks() override { ++restarts; }
};

TEST_F(StockPort, TheRunnerCutsThroughItsStockPortAndStopsOnItsAlarm)
{
    RecordingStock& stock = useStock<RecordingStock>();
    std::vector<std::string> alarms;
    runner.onAlarm = [&](const MillingAlarm& a, std::optional<int>) { alarms.push_back(a.code); };

    // Machine coordinates reach the port as the pieces end, the volume adds up.
    MillingMotionSegment feed{true, 250, 200, 95, MillingToolPathType::feed, 260, 200, 89};
    runner.modal().pendingMotions.push_back(feed);
    runner.completeSegment();
    ASSERT_EQ(stock.pieces.size(), 1u);
    EXPECT_EQ(stock.pieces[0].start.z, 95);
    EXPECT_EQ(stock.pieces[0].end.x, 260);
    EXPECT_FALSE(stock.pieces[0].rapid);
    EXPECT_EQ(runner.removedVolume(), 2.5);

    // A dry run keeps the stock out of it.
    runner.setDryRun(true);
    runner.modal().pendingMotions.push_back(feed);
    runner.completeSegment();
    EXPECT_EQ(stock.pieces.size(), 1u);
    runner.setDryRun(false);

    // The port's refusal is the run's alarm: the queue goes, the run pauses.
    ASSERT_TRUE(runner.load("T1 M6\nS3000 M3\nG90 G1 X10 Y0 Z-1 F600\nG1 X40\nG1 Y30\nM30\n"));
    runner.start();
    stock.refuseAt = stock.pieces.size();
    for (int i = 0; i < 20000 && runner.state() == cnc::ExecutionState::running; ++i)
        clock.advance(core::Milliseconds(MillingProgramRunner::kTickMs));
    EXPECT_EQ(runner.state(), cnc::ExecutionState::paused);
    ASSERT_EQ(alarms, std::vector<std::string>{"SW0020"});
    EXPECT_EQ(runner.pendingSegmentCount(), 0u);
    EXPECT_EQ(stock.pieces.size(), stock.refuseAt + 1) << "nothing after the refused piece";

    // A stop starts the cut marks' spacing again.
    const int restarts = stock.restarts;
    runner.stop();
    EXPECT_EQ(stock.restarts, restarts + 1);
}

// Stands in for a stock that takes whole level runs: records their lengths.
class RunTakingStock final : public MillingStockPort {
public:
    std::vector<std::size_t> runs;
    std::size_t single = 0;

    StockCutResult cutPiece(const StockPiece&) override
    {
        ++single;
        return {1.0, std::nullopt};
    }
    void restartCutMarks() override {}
    bool cutLevelRun(const StockPiece* pieces, std::size_t count, double& removed) override
    {
        for (std::size_t k = 1; k < count; ++k)
            if (pieces[k].start.x != pieces[k - 1].end.x || pieces[k].start.y != pieces[k - 1].end.y)
                return false;
        runs.push_back(count);
        removed = 10.0;
        return true;
    }
};

// Moves run at once hand the stock each straight level feed whole; a plunge,
// a ramp and an arc's chords go piece by piece. Pieces of 0.25 mm, by hand:
// X10 → X40 is 120, Y0 → Y30 is 120, the 90° arc of R10 is cut in chords.
TEST_F(StockPort, MovesRunAtOnceHandTheStockEachStraightLevelFeedWhole)
{
    RunTakingStock& stock = useStock<RunTakingStock>();
    std::size_t segments = 0;
    runner.onSegments = [&](std::span<const MillingMotionSegment> pieces) { segments += pieces.size(); };

    ASSERT_TRUE(runner.load("T1 M6\nS3000 M3\nG90 G0 X10 Y0 Z5\nG1 Z-1 F600\nG1 X40\nG1 Y30\n"
                            "G2 X50 Y40 R10\nG1 X60 Z-2\nG0 Z50\nM30\n"));
    runner.start();
    for (int i = 0; i < 20000 && runner.state() == cnc::ExecutionState::running; ++i) {
        if (runner.pendingSegmentCount() > 0)
            runner.flushMotion();
        clock.advance(core::Milliseconds(MillingProgramRunner::kTickMs));
    }
    EXPECT_EQ(runner.programEnds(), 1) << "the program ran to its end";
    EXPECT_EQ(stock.runs, (std::vector<std::size_t>{120, 120}));
    EXPECT_EQ(runner.removedVolume(), 20.0 + static_cast<double>(stock.single));
    EXPECT_EQ(segments, 240 + stock.single) << "every piece is placed and reported once";
}

}  // namespace
}  // namespace dorvilex::milling
