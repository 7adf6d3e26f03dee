#include "app/core/base/Scheduler.h"
#include "app/milling/stock/MillingStockCutter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace dorvilex::milling {
namespace {

// A mill on a manual clock with a D10 end mill (T1, 25 mm of flutes) in the
// spindle; G54 sits on the stock's top centre (machine 250, 200, 90).
class StockCutter : public ::testing::Test {
protected:
    core::ManualScheduler clock;
    MillingState state{clock};
    MillingStockCutter stock{state};

    StockCutter()
    {
        MillingTool mill;
        mill.number = 1;
        mill.type = MillingToolType::endMill;
        mill.diameter = 10;
        mill.length = 75;
        mill.fluteLength = 25;
        state.toolManager().upsertTool(mill);
        state.toolManager().prepareTool(1);
        state.toolManager().loadPendingTool();
        state.spindle().startCW();
    }

    // A piece given in work coordinates.
    static StockPiece piece(bool rapid, Point3 from, Point3 to)
    {
        return {{250 + from.x, 200 + from.y, 90 + from.z}, {250 + to.x, 200 + to.y, 90 + to.z}, true, rapid};
    }
};

TEST_F(StockCutter, EachPieceIsCheckedThenCutAndTracedOrRefusedWhole)
{
    struct Case {
        const char* name;
        StockPiece piece;
        const char* alarm;
        // Removed volume worked out by hand (mm³), cut within the grid's 3 %.
        double volume;
    };
    const double pi = std::numbers::pi;
    const Case cases[] = {
        // A 40 mm slot 1 deep: a 40 x 10 strip and the cutter's two half discs.
        {"slot 1 deep", piece(false, {-20, 0, -1}, {20, 0, -1}), nullptr, 40 * 10 * 1 + pi * 25 * 1},
        {"rapid along the slot", piece(true, {20, 0, -1}, {-20, 0, -1}), nullptr, 0.0},
        {"rapid into fresh stock", piece(true, {0, 0, -1}, {0, 30, -1}), "SW0020", 0.0},
        {"deeper than the flutes", piece(false, {0, 30, 5}, {0, 30, -27}), "SW0023", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double before = state.workpiece().heightMap().removedVolume();
        const std::size_t traces = state.toolTraces().size();
        const StockCutResult r = stock.cutPiece(c.piece);
        const double removed = state.workpiece().heightMap().removedVolume() - before;
        if (c.alarm) {
            ASSERT_TRUE(r.alarm);
            EXPECT_EQ(r.alarm->code, c.alarm);
            EXPECT_NE(r.alarm->message.find("T1"), std::string::npos) << r.alarm->message;
            EXPECT_EQ(state.toolTraces().size(), traces) << "a refused piece leaves no trace";
            EXPECT_EQ(removed, 0.0) << "and cuts nothing";
        } else {
            EXPECT_FALSE(r.alarm);
            EXPECT_EQ(state.toolTraces().size(), traces + 1);
            EXPECT_NEAR(r.removedVolume, c.volume, c.volume * 0.03 + 1e-9);
            EXPECT_DOUBLE_EQ(removed, r.removedVolume);
        }
    }
}

// A mark every quarter of the diameter fed over the plate (2.5 mm for the
// D10): 1 mm pieces mark at every third. Rising out of the stock starts the
// distance again; clearing the cuts forgets the marks, a copy keeps them.
TEST_F(StockCutter, FeedOverThePlateLeavesAMarkEveryQuarterDiameter)
{
    MillingWorkpiece& wp = state.workpiece();
    for (int k = 1; k <= 40; ++k)
        stock.cutPiece(piece(false, {-21.0 + k, 0, -1}, {-20.0 + k, 0, -1}));
    EXPECT_EQ(wp.cutMarkCount(), 13u);
    stock.cutPiece(piece(false, {20, 0, -1}, {20, 0, 1}));
    stock.cutPiece(piece(false, {20, 0, 1}, {20, 0, -1}));
    for (int k = 1; k <= 2; ++k)
        stock.cutPiece(piece(false, {20.0 - k + 1, 0, -1}, {20.0 - k, 0, -1}));
    EXPECT_EQ(wp.cutMarkCount(), 13u) << "2 mm since the stock was left";
    stock.cutPiece(piece(false, {18, 0, -1}, {17, 0, -1}));
    EXPECT_EQ(wp.cutMarkCount(), 14u);

    MillingWorkpiece copy;
    copy.copyFrom(wp);
    EXPECT_EQ(copy.cutMarkCount(), 14u);
    wp.clearCuts();
    EXPECT_EQ(wp.cutMarkCount(), 0u);
}

}  // namespace
}  // namespace dorvilex::milling
