#include "app/milling/interpreter/CutterCompensation.h"
#include "app/milling/interpreter/tests/MillingFixture.h"

#include "app/core/base/Log.h"

#include <gtest/gtest.h>

namespace dorvilex::milling::testing {
namespace {

// Tool 1 of radius 5 (D10), all moves at feed in G17 and G90; `at` is the
// line after which the tool centre is checked.
TEST(CutterCompensation, RadiusFiveTable)
{
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::size_t at;
        double x, y;
    };
    const Case cases[] = {
        {"approach", {"G0 X-20 Y-20", "G41 D1 G1 X0 Y0 F100", "X50"}, 1, 0, 5},
        {"inside left turn", {"G0 X-20 Y-20", "G41 D1 G1 X0 Y0", "X50 Y0", "X50 Y50"}, 2, 45, 5},
        {"outside right turn", {"G0 X-20 Y-20", "G41 D1 G1 X0 Y0", "X50 Y0", "X50 Y-50"}, 2, 55, 0},
        {"G42 left turn outside", {"G0 X-20 Y-20", "G42 D1 G1 X0 Y0", "X50 Y0", "X50 Y50"}, 2, 55, 0},
        {"G42 right turn inside", {"G0 X-20 Y-20", "G42 D1 G1 X0 Y0", "X50 Y0", "X50 Y-50"}, 2, 45, -5},
        {"collinear", {"G0 X-20 Y-20", "G41 D1 G1 X0 Y0", "X50 Y0", "X100 Y0"}, 2, 50, 5},
        {"reversal", {"G0 X-20 Y-20", "G41 D1 G1 X0 Y0", "X50 Y0", "X0 Y0"}, 2, 50, -5},
        {"before G40", {"G0 X-20 Y-20", "G41 D1 G1 X0 Y0", "X50 Y0", "G40 G1 X80 Y-20"}, 2, 50, 5},
        {"G40 move", {"G0 X-20 Y-20", "G41 D1 G1 X0 Y0", "X50 Y0", "G40 G1 X80 Y-20"}, 3, 80, -20},
        {"Z between", {"G0 X-20 Y-20", "G41 D1 G1 X0 Y0", "X50 Y0", "Z-2", "X50 Y50"}, 2, 45, 5},
        {"Z keeps XY", {"G0 X-20 Y-20", "G41 D1 G1 X0 Y0", "X50 Y0", "Z-2", "X50 Y50"}, 3, 45, 5},
        // A macro call's X and Y are its arguments: the next move is the one after it.
        {"G65 between",
         {"G0 X-20 Y-20", "G41 D1 G1 X0 Y0", "X50 Y0", "G65 P1001 X90 Y90", "X50 Y50"},
         2,
         45,
         5},
        // Line then a counter-clockwise arc turning 45 degrees left: the
        // offset line meets the smaller offset circle.
        {"line to arc",
         {"G0 X-20 Y-20", "G41 D1 G1 X0 Y0", "X50 Y0", "G3 X40 Y24.142 I-10 J10"},
         2,
         47.654,
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MillingRun run;
        LinesLookAhead lookAhead(c.lines);
        for (std::size_t index = 0; index <= c.at; ++index) {
            lookAhead.setCurrent(index);
            run.step(c.lines[index], &lookAhead);
        }
        EXPECT_NEAR(run.work().x, c.x, 1e-3);
        EXPECT_NEAR(run.work().y, c.y, 1e-3);
    }
}

// The outside corner goes round the programmed corner on the tool's radius,
// the reversal too, never through the part.
TEST(CutterCompensation, OutsideCornersArcAboutTheProgrammedCorner)
{
    for (const char* last : {"X50 Y-50", "X0 Y0"}) {
        SCOPED_TRACE(last);
        MillingRun fresh;
        const std::vector<std::string> lines{"G0 X-20 Y-20", "G41 D1 G1 X0 Y0", "X50 Y0", last};
        LinesLookAhead lookAhead(lines);
        for (std::size_t index = 0; index < 2; ++index) {
            lookAhead.setCurrent(index);
            fresh.step(lines[index], &lookAhead);
        }
        fresh.takePieces();
        lookAhead.setCurrent(2);
        fresh.step(lines[2], &lookAhead);
        double farthest = 0.0;
        for (const auto& piece : fresh.modal.pendingMotions) {
            const double x = piece.x - 100.0;
            const double y = piece.y - 100.0;
            if (x > 50.0 - 1e-9) {
                EXPECT_NEAR(std::hypot(x - 50.0, y), 5.0, 1e-3);
            }
            farthest = std::max(farthest, x);
        }
        // The pieces are chords of the corner arc.
        EXPECT_NEAR(farthest, 55.0, 0.01);
    }
}

double distanceToRectangle(double x, double y, double w, double h)
{
    const double dx = std::max({-x, 0.0, x - w});
    const double dy = std::max({-y, 0.0, y - h});
    if (dx > 0.0 || dy > 0.0)
        return std::hypot(dx, dy);
    return std::min({x, w - x, y, h - y});
}

// Round a 60 x 40 rectangle: every piece end of the three sides between the
// first and the last keeps the radius from the contour, inside under G41
// (counter-clockwise) and outside under G42. (The first side starts where
// the approach put the tool, the last ends before G40 on its own offset end.)
TEST(CutterCompensation, ClosedContourKeepsTheRadius)
{
    for (const char* side : {"G41", "G42"}) {
        SCOPED_TRACE(side);
        MillingRun run;
        const std::vector<std::string> lines{"G0 X-20 Y-20", std::string(side) + " D1 G1 X0 Y0 F300",
                                             "X60 Y0",       "X60 Y40",
                                             "X0 Y40",       "X0 Y0",
                                             "X60 Y0",       "G40 G0 X-20 Y-20"};
        LinesLookAhead lookAhead(lines);
        for (std::size_t index = 0; index < 6; ++index) {
            lookAhead.setCurrent(index);
            if (index == 3)
                run.takePieces();
            run.step(lines[index], &lookAhead);
        }
        const bool inside = std::string(side) == "G41";
        ASSERT_FALSE(run.modal.pendingMotions.empty());
        for (const auto& piece : run.modal.pendingMotions) {
            const double x = piece.x - 100.0;
            const double y = piece.y - 100.0;
            const bool within = x > 0.0 && x < 60.0 && y > 0.0 && y < 40.0;
            EXPECT_EQ(within, inside) << x << " " << y;
            EXPECT_NEAR(distanceToRectangle(x, y, 60.0, 40.0), 5.0, 1e-3) << x << " " << y;
        }
    }
}

TEST(CutterCompensation, OffsetsComeFromTheToolTable)
{
    MillingRun run;
    MillingPortTool tool;
    tool.number = 2;
    tool.diameter = 12.0;
    tool.offsetZ = 100.0;
    run.machine.tools.push_back(tool);
    run.step("G41 D2");
    EXPECT_EQ(run.modal.radiusOffset, 6.0);
    EXPECT_EQ(run.modal.radiusCompSide, -1);
    run.modal.radiusCompStartup = false;
    std::vector<std::string> lines;
    {
        core::ScopedLogSink sink([&](std::string_view line) { lines.emplace_back(line); });
        run.step("G41 D2");
    }
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(run.modal.radiusCompStartup);
    EXPECT_EQ(run.step("G41 D9"), R::shouldStop);
    EXPECT_EQ(run.machine.alarm("ALM")->messageKey, "fresa.bi_noRadiusOffset");

    MillingRun length;
    length.machine.tools.push_back(tool);
    length.step("G43 H2 G0 Z0");
    EXPECT_NEAR(length.machine.position.z, 150.0, 1e-9);
    length.step("G44 H2 G0 Z0");
    EXPECT_NEAR(length.machine.position.z, -50.0, 1e-9);
    length.step("G49 G0 Z0");
    EXPECT_NEAR(length.machine.position.z, 50.0, 1e-9);
    EXPECT_EQ(length.step("G43 H8"), R::shouldStop);
    EXPECT_EQ(length.machine.alarm("ALM")->messageKey, "fresa.bi_noLengthOffset");
}

TEST(CutterCompensationGeometry, ArcSegmentsAndIntersections)
{
    // A clockwise arc's travel direction and the offset radius on each side.
    const cnc::ContourElement arc = cnc::ContourElement::arc({10, 0}, {0, -10}, {0, 0}, false);
    EXPECT_NEAR(startDirection(arc).u, 0.0, 1e-12);
    EXPECT_NEAR(startDirection(arc).v, -1.0, 1e-12);
    EXPECT_NEAR(*offsetRadius(arc, true, 3.0), 13.0, 1e-12);
    EXPECT_NEAR(*offsetRadius(arc, false, 3.0), 7.0, 1e-12);
    EXPECT_FALSE(offsetRadius(arc, false, 10.0));

    // Two arcs meeting at an inside corner: the two offset circles cross.
    const auto first = cnc::ContourElement::arc({0, 0}, {10, 0}, {5, -5}, false);
    const auto second = cnc::ContourElement::arc({10, 0}, {20, 0}, {15, -5}, false);
    const CompensatedMove move = compensatedTarget(first, true, second, false, 1.0, {});
    const double r = std::sqrt(50.0) + 1.0;
    EXPECT_NEAR(std::hypot(move.target.u - 5.0, move.target.v + 5.0), r, 1e-9);
    EXPECT_NEAR(std::hypot(move.target.u - 15.0, move.target.v + 5.0), r, 1e-9);
    EXPECT_NEAR(move.target.u, 10.0, 1e-9);
    EXPECT_GT(move.target.v, 0.0);
    EXPECT_FALSE(move.cornerStart);
}

TEST(CutterCompensationGeometry, APathTurningStraightBackFromArcToArcMeetsBelowBothArcs)
{
    // Two counter-clockwise half circles of R15 below the X axis, about
    // (25, 0) and (55, 0), meet at (40, 0) where the path turns straight back
    // up-to-down. Right of the path (G42) the offset circles of R17 cross at
    // (40, ±8); the tool coming up on the first reaches (40, -8) first.
    const auto first = cnc::ContourElement::arc({10, 0}, {40, 0}, {25, 0}, true);
    const auto second = cnc::ContourElement::arc({40, 0}, {70, 0}, {55, 0}, true);
    const CompensatedMove move = compensatedTarget(first, false, second, false, 2.0, {});
    EXPECT_NEAR(move.target.u, 40.0, 1e-9);
    EXPECT_NEAR(move.target.v, -8.0, 1e-9);
    EXPECT_FALSE(move.cornerStart);
}

}  // namespace
}  // namespace dorvilex::milling::testing
