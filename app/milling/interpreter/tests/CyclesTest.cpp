/*
 * Runs the canned cycles G73 and G81 to G85 as program text on a fake machine and compares the
 * resulting motion with worked Z levels. A line goes through CycleRun to the engine, which leaves
 * small motion pieces in modal.pendingMotions; takePieces empties that list and zMoves folds the
 * pieces into whole strokes that are short enough to write out. Position and modal state carry
 * over between the steps of one run, so tests of repeat blocks take the pieces of one block before
 * judging the next.
 */
#include "app/milling/interpreter/tests/MillingFixture.h"

#include <gtest/gtest.h>

namespace dorvilex::milling::testing {
namespace {

using T = MillingToolPathType;

struct Move {
    T type;
    double z;
    bool operator==(const Move&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Move& move)
{
    return out << (move.type == T::rapid ? "rapid " : "feed ") << move.z;
}

// The vertical moves of a hole: pieces of one type and one direction joined.
std::vector<Move> zMoves(const std::vector<MillingMotionSegment>& pieces)
{
    std::vector<Move> moves;
    int lastDirection = 0;
    for (const auto& piece : pieces) {
        // A level piece, with z equal to startZ, counts as downward. Positioning at Z 50 therefore
        // joins the rapid down to R, while a level rapid at R shows up as a stroke of its own
        // ending at R.
        const int direction = piece.z > piece.startZ ? 1 : -1;
        if (!moves.empty() && moves.back().type == piece.type && direction == lastDirection)
            moves.back().z = piece.z;
        else
            moves.push_back({piece.type, piece.z});
        lastDirection = direction;
    }
    // Rounding to a thousandth removes floating-point residue, which the exact comparison of Move
    // would otherwise report as a difference.
    for (Move& move : moves)
        move.z = std::round(move.z * 1000.0) / 1000.0;
    return moves;
}

// Work Z 0, the tool at Z 50 over the hole.
struct CycleRun : MillingRun {
    CycleRun()
    {
        // With the Z offset at 0, the machine heights in the pieces read directly as programmed Z.
        // X and Y keep an offset of 100 that must be subtracted.
        machine.offsets[0] = {100.0, 100.0, 0.0};
        machine.position = {100.0, 100.0, 50.0, 0.0, 0.0};
        machine.tools[0].number = 1;
    }
};

TEST(MillingCycles, HoleSequencesAndReturnLevels)
{
    // From R 2, G83 with Q3 feeds to 2 - 3 = -1, then -4, -7 and -10, retracting to R between
    // pecks. G73 with Q4 feeds to -2, -6 and -10 and backs off only 1 mm. G98 returns to the
    // initial Z 50 and G99 to R; G85 leaves the hole at feed. A cycle with neither R nor Z makes
    // no motion.
    struct Case {
        std::vector<std::string> lines;
        std::vector<Move> moves;
    };
    const Case cases[] = {
        {{"G98 G81 R2 Z-10"}, {{T::rapid, 2}, {T::feed, -10}, {T::rapid, 50}}},
        {{"G99 G81 R2 Z-10"}, {{T::rapid, 2}, {T::feed, -10}, {T::rapid, 2}}},
        // This block's G98 rules its return, wherever it stands.
        {{"G99", "G81 G98 R2 Z-10"}, {{T::rapid, 2}, {T::feed, -10}, {T::rapid, 50}}},
        {{"G99 G83 R2 Z-10 Q3"},
         {{T::rapid, 2},
          {T::feed, -1},
          {T::rapid, 2},
          {T::feed, -4},
          {T::rapid, 2},
          {T::feed, -7},
          {T::rapid, 2},
          {T::feed, -10},
          {T::rapid, 2}}},
        {{"G99 G73 R2 Z-10 Q4"},
         {{T::rapid, 2},
          {T::feed, -2},
          {T::rapid, -1},
          {T::feed, -6},
          {T::rapid, -5},
          {T::feed, -10},
          {T::rapid, 2}}},
        {{"G99 G85 R2 Z-10"}, {{T::rapid, 2}, {T::feed, -10}, {T::feed, 2}}},
        {{"G98 G81"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.back());
        CycleRun run;
        run.run(c.lines);
        EXPECT_EQ(zMoves(run.takePieces()), c.moves);
        for (const auto& piece : run.modal.pendingMotions)
            EXPECT_TRUE(piece.type == T::feed || !piece.cutting);
    }
}

TEST(MillingCycles, ToolTypeChecksWarnAndTheCycleRuns)
{
    struct Case {
        bool tap, boring;
        const char* cycle;
        bool warns;
    };
    const Case cases[] = {{false, false, "G84 R2 Z-5", true},
                          {true, false, "G81 R2 Z-5", true},
                          {false, false, "G85 R2 Z-5", true},
                          {false, true, "G85 R2 Z-5", false},
                          {true, false, "G84 R2 Z-5", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cycle);
        CycleRun run;
        run.machine.tools[0].tap = c.tap;
        run.machine.tools[0].boringOrReamer = c.boring;
        run.step(c.cycle);
        EXPECT_EQ(run.machine.hasAlarm("PS0031"), c.warns);
        EXPECT_FALSE(run.modal.pendingMotions.empty());
    }
    // An empty spindle is more than an unsuitable tool: the cycle is refused and does not stay
    // active, so later position blocks cannot repeat it.
    CycleRun empty;
    empty.machine.spindleTool = 0;
    empty.step("G81 R2 Z-5");
    EXPECT_TRUE(empty.machine.hasAlarm("SW0026"));
    EXPECT_EQ(empty.modal.activeCycle, 0);
    EXPECT_TRUE(empty.modal.pendingMotions.empty());
}

TEST(MillingCycles, RepeatBlocksAndCancellation)
{
    CycleRun run;
    run.step("G99 G81 X0 Y0 R2 Z-5");
    run.takePieces();
    // R 2 and Z -5 come from the stored cycle. G99 left the tool at R, so the first stroke here is
    // the level rapid to the new hole.
    run.step("X10");
    EXPECT_NEAR(run.work().x, 10.0, 1e-9);
    EXPECT_EQ(zMoves(run.takePieces()), (std::vector<Move>{{T::rapid, 2}, {T::feed, -5}, {T::rapid, 2}}));
    // A repeat block may bring a new depth.
    run.step("X20 Z-8");
    EXPECT_EQ(zMoves(run.takePieces()).at(1), (Move{T::feed, -8}));
    run.step("G0 X30");
    EXPECT_EQ(run.modal.activeCycle, 0);
    run.takePieces();
    run.step("X40");
    for (const auto& piece : run.takePieces())
        EXPECT_TRUE(piece.type == T::rapid && piece.z == piece.startZ);

    CycleRun dwell;
    dwell.step("G82 R2 Z-5 P500");
    EXPECT_EQ(dwell.modal.dwellMs, 500.0);
    CycleRun none;
    none.step("G81 R2 Z-5 P500");
    EXPECT_EQ(none.modal.dwellMs, 0.0);
}

// Under G91 X and Y step from hole to hole, R counts from the initial level
// and Z from R; K repeats the hole.
TEST(MillingCycles, IncrementalHolesAndRepeatCounts)
{
    CycleRun run;
    run.step("G91 G98 G81 X10 Y5 R-48 Z-12 K3");
    // R-48 from the initial 50 gives 2, and Z-12 from there gives -10, so the filter at -9.99
    // keeps the bottom piece of a hole. Machine X 110, 120 and 130 become 10, 20 and 30.
    std::vector<double> holes;
    for (const auto& piece : run.modal.pendingMotions)
        if (piece.type == T::feed && piece.z < -9.99)
            holes.push_back(piece.x - 100.0);
    EXPECT_EQ(holes, (std::vector<double>{10.0, 20.0, 30.0}));
    EXPECT_NEAR(run.work().y, 15.0, 1e-9);
    EXPECT_NEAR(run.machine.position.z, 50.0, 1e-9);

    CycleRun absolute;
    absolute.step("G99 G81 X10 R2 Z-5 K2");
    // Twice in place: down to R with the positioning, then drill, up, drill, up.
    EXPECT_EQ(zMoves(absolute.takePieces()),
              (std::vector<Move>{{T::rapid, 2}, {T::feed, -5}, {T::rapid, 2}, {T::feed, -5}, {T::rapid, 2}}));

    for (const char* line : {"G81 R2 Z-5 K1.5", "G81 R2 Z-5 K100000", "G81 R2 Z-5 K-1"}) {
        CycleRun bad;
        // lineIndex counts from 0 and the alarm's programLine from 1, hence the 5 below.
        bad.modal.lineIndex = 4;
        bad.step(line);
        const MillingEngineAlarm* alarm = bad.machine.alarm("PS0009");
        ASSERT_NE(alarm, nullptr) << line;
        EXPECT_EQ(alarm->programLine, 5);
        EXPECT_TRUE(bad.modal.pendingMotions.empty()) << line;
        EXPECT_EQ(bad.modal.activeCycle, 0) << line;
    }
    // K0 is valid: it stores the cycle for later blocks and drills nothing here.
    CycleRun stored;
    stored.step("G81 X10 R2 Z-5 K0");
    EXPECT_EQ(stored.modal.activeCycle, 81);
    EXPECT_TRUE(stored.modal.pendingMotions.empty());
}

TEST(MillingCycles, PecksAreBoundedAndEndInBoundedTime)
{
    // The last line asks for 52 mm in steps of 0.0001 mm, which is 520000 pecks. It is refused
    // before any piece is made, like a zero or negative Q.
    for (const char* line : {"G83 R2 Z-10 Q0", "G73 R2 Z-10 Q-1", "G83 R2 Z-50 Q0.0001"}) {
        CycleRun run;
        run.step(line);
        EXPECT_EQ(run.machine.alarm("ALM")->messageKey, "fresa.bi_peckInvalid") << line;
        EXPECT_TRUE(run.modal.pendingMotions.empty()) << line;
    }
    // 9999 deep pecked holes: the block stops at its piece budget.
    CycleRun deep;
    // R lands at 289 and the bottom at 9, so one hole needs about 934 pecks and 9999 holes over
    // nine million. The limit has to act while the block is being expanded.
    deep.machine.position.z = 290.0;
    deep.step("G91 G98 G83 X0.01 R-1 Z-280 Q0.3 K9999");
    EXPECT_EQ(deep.machine.alarm("ALM")->messageKey, "fresa.bi_blockTooLong");
    EXPECT_LT(deep.modal.pendingMotions.size(), 510000u);
    EXPECT_EQ(deep.modal.activeCycle, 0);

    // 12 mm in steps of 0.012 mm is 1000 pecks, which is still accepted.
    CycleRun fine;
    fine.step("G99 G83 R2 Z-10 Q0.012");
    EXPECT_TRUE(fine.machine.alarms.empty());
    EXPECT_EQ(fine.machine.position.z, 2.0);
}

}  // namespace
}  // namespace dorvilex::milling::testing
