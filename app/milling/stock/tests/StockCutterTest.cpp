#include "app/core/base/Scheduler.h"
#include "app/milling/machine/testsupport/TestCutters.h"
#include "app/milling/stock/MillingStockCutter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace dorvilex::milling {
namespace {

// A mill on a manual clock with a D10 end mill (T1, 25 mm of flutes) in the
// spindle; G54 sits on the stock's top centre (machine 250, 200, 90).
class StockCutter : public ::testing::Test {
protected:
    core::ManualScheduler clock;
    MillingState state{clock};
    MillingStockCutter stock{state};

    StockCutter() { testing::mountCutter(state, testing::testCutter(1, MillingToolType::endMill, 10)); }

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

// Two mills alike, one cutting a straight level feed piece after piece and
// the other in one sweep: the grid, the volume, the marks and the drawn path
// are the same, and where a check would refuse a piece, or a piece leaves
// the plate, the sweep does nothing and leaves the pieces to go one by one.
// A mill with T1 in the spindle and a step already cut, so that some
// lines start on cut ground; G54 on the stock's top centre (250, 200, 90).
struct Mill {
    core::ManualScheduler clock;
    MillingState state{clock};
    MillingStockCutter stock{state};
    explicit Mill(MillingToolType type, double diameter, double corner)
    {
        testing::mountCutter(state, testing::testCutter(1, type, diameter, corner));
        for (int k = 0; k < 8; ++k)
            stock.cutPiece({{230.0 + k, 190, 89}, {231.0 + k, 190, 89}, true, false});
    }
};

TEST(LevelRun, OneSweepLeavesWhatThePiecesLeaveOneByOne)
{
    struct Case {
        const char* name;
        MillingToolType type;
        double diameter, corner;
        Point3 from, to;  // work coordinates
        bool asOne;
    };
    const Case cases[] = {
        {"D10 along X", MillingToolType::endMill, 10, 0, {-20, 0, -1}, {20, 0, -1}, true},
        {"D10 at a slant from cut ground",
         MillingToolType::endMill,
         10,
         0,
         {-15, -10, -1},
         {17, 13, -1},
         true},
        {"D6 ball backwards", MillingToolType::ballEndMill, 6, 3, {12, 7, -2}, {-9, -4, -2}, true},
        {"D16 end mill with R2 corners",
         MillingToolType::endMill,
         16,
         2,
         {0, -20, -0.5},
         {0, 20, -0.5},
         true},
        {"over the plate's edge", MillingToolType::endMill, 10, 0, {30, 0, -1}, {60, 0, -1}, false},
        {"deeper than the flutes", MillingToolType::endMill, 10, 0, {-20, 20, -30}, {20, 20, -30}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mill byPieces(c.type, c.diameter, c.corner), inOne(c.type, c.diameter, c.corner);
        std::vector<StockPiece> pieces;
        const int n = 40;
        for (int k = 0; k < n; ++k) {
            auto at = [&](int q) {
                const double f = static_cast<double>(q) / n;
                return Point3{250 + c.from.x + (c.to.x - c.from.x) * f,
                              200 + c.from.y + (c.to.y - c.from.y) * f, 90 + c.from.z};
            };
            pieces.push_back({at(k), at(k + 1), true, false});
        }
        double onePiece = 0.0;
        std::vector<std::string> alarms;
        for (const StockPiece& p : pieces) {
            StockCutResult r = byPieces.stock.cutPiece(p);
            onePiece += r.removedVolume;
            if (r.alarm) {
                alarms.push_back(r.alarm->code);
                break;
            }
        }
        const std::vector<float> before = inOne.state.workpiece().heightMap().heights();
        const std::size_t tracesBefore = inOne.state.toolTraces().size();
        double oneSweep = -1.0;
        const bool done = inOne.stock.cutLevelRun(pieces.data(), pieces.size(), oneSweep);
        EXPECT_EQ(done, c.asOne);
        if (!done) {
            EXPECT_EQ(inOne.state.workpiece().heightMap().heights(), before) << "nothing cut";
            EXPECT_EQ(inOne.state.toolTraces().size(), tracesBefore) << "nothing traced";
            continue;
        }
        EXPECT_TRUE(alarms.empty());
        EXPECT_GT(oneSweep, 0.0);
        EXPECT_NEAR(oneSweep, onePiece, 1e-9 * onePiece);
        EXPECT_EQ(inOne.state.workpiece().heightMap().heights(),
                  byPieces.state.workpiece().heightMap().heights());
        EXPECT_EQ(inOne.state.workpiece().cutMarkCount(), byPieces.state.workpiece().cutMarkCount());
        EXPECT_EQ(inOne.state.toolTraces().size(), byPieces.state.toolTraces().size());
    }
}

// Two mills alike, one passing pieces out of the material one by one and
// the other at once: the same path drawn and, since leaving the material
// starts the marks' spacing again, the same marks along the feed after it.
// A piece the vise refuses (the front jaw stands before the stock's front
// face, y -40, its top 5 mm under the stock's) or one in the material
// leaves the pieces to go one by one; without a tool nothing is drawn.
TEST(AirRun, PassingAtOnceLeavesWhatThePiecesLeaveOneByOne)
{
    struct Case {
        const char* name;
        bool rapid;
        Point3 from, to;  // work coordinates
        int inMaterial;  // the piece that touches the material, -1 none
        bool withTool;
        bool asOne;
    };
    const Case cases[] = {
        {"rapid over the plate", true, {-30, 0, 5}, {30, 0, 5}, -1, true, true},
        {"feed above the jaw", false, {-20, -48, 5}, {20, -48, 5}, -1, true, true},
        {"down into the jaw", true, {0, -48, 5}, {0, -48, -10}, -1, true, false},
        {"one piece in the material", false, {-30, 0, 5}, {30, 0, 5}, 7, true, false},
        {"no tool in the spindle", true, {-30, 0, 5}, {30, 0, 5}, -1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mill byPieces(MillingToolType::endMill, 10, 0), atOnce(MillingToolType::endMill, 10, 0);
        std::vector<StockPiece> pieces;
        const int n = 30;
        for (int k = 0; k < n; ++k) {
            auto at = [&](int q) {
                const double f = static_cast<double>(q) / n;
                return Point3{250 + c.from.x + (c.to.x - c.from.x) * f,
                              200 + c.from.y + (c.to.y - c.from.y) * f,
                              90 + c.from.z + (c.to.z - c.from.z) * f};
            };
            pieces.push_back({at(k), at(k + 1), k == c.inMaterial, c.rapid});
        }
        // The step leaves 2 mm since the last mark; 1 mm fed after the run
        // marks only if the spacing did not start again.
        const StockPiece after{{262, 225, 89}, {263, 225, 89}, true, false};
        if (!c.withTool)
            for (Mill* m : {&byPieces, &atOnce})
                m->state.toolManager().removeTool(1);
        std::vector<std::string> alarms;
        for (const StockPiece& p : pieces)
            if (const StockCutResult r = byPieces.stock.cutPiece(p); r.alarm) {
                alarms.push_back(r.alarm->code);
                break;
            }
        const std::size_t tracesBefore = atOnce.state.toolTraces().size();
        const bool done = atOnce.stock.passAirRun(pieces.data(), pieces.size());
        EXPECT_EQ(done, c.asOne);
        if (!done) {
            EXPECT_EQ(atOnce.state.toolTraces().size(), tracesBefore) << "nothing traced";
            if (c.inMaterial < 0) {
                EXPECT_EQ(alarms, std::vector<std::string>{"SV0414"}) << "the jaw refuses a piece";
            }
            continue;
        }
        EXPECT_TRUE(alarms.empty());
        EXPECT_EQ(atOnce.state.toolTraces().size(), byPieces.state.toolTraces().size());
        EXPECT_EQ(atOnce.state.toolTraces().size(), tracesBefore + (c.withTool ? pieces.size() : 0));
        if (!c.withTool)
            continue;
        byPieces.stock.cutPiece(after);
        atOnce.stock.cutPiece(after);
        EXPECT_EQ(atOnce.state.workpiece().cutMarkCount(), byPieces.state.workpiece().cutMarkCount());
    }
}

}  // namespace
}  // namespace dorvilex::milling
