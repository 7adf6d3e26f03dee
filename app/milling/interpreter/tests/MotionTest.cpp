/*
 * Checks how straight, rotary and circular moves are cut into pieces, and which moves are refused.
 * A test usually positions the tool at work zero, discards those pieces with takePieces, runs the
 * block in question and then looks at the new pieces, the final position and the alarms. Pieces
 * hold machine coordinates, so expected values include the G54 offset of (100, 100, 50). Arcs are
 * checked by geometry: the piece ends must lie on the expected circle, and their extreme values
 * show which way the arc turned.
 */
#include "app/milling/interpreter/ArcPieces.h"
#include "app/milling/interpreter/tests/MillingFixture.h"

#include <gtest/gtest.h>

#include <numbers>

namespace dorvilex::milling::testing {
namespace {

TEST(MillingMotion, StraightMovesArePiecesOfAtMostTheirStep)
{
    struct Case {
        const char* line;
        std::size_t pieces;
    };
    // Rapids are cut at 4 mm and feeds at 0.25 mm, rounded up: 4.01 mm needs two rapid pieces and
    // 100 mm of feed needs 400. A feed of 0.0005 mm makes no piece, but the position still takes
    // the exact target.
    const Case cases[] = {
        {"G0 X4", 1}, {"G0 X4.01", 2}, {"G0 X100", 25}, {"G1 X100", 400}, {"G1 X0.0005", 0}, {"G1 X1", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        MillingRun run;
        run.step("G0 X0 Y0 Z0");
        run.takePieces();
        run.step(c.line);
        EXPECT_EQ(run.modal.pendingMotions.size(), c.pieces);
        EXPECT_TRUE(near(run.work().x, *run.block.x));
    }
}

// A target far outside the travels is refused at once; a long move within
// reach takes longer pieces past 10000.
TEST(MillingMotion, FarTargetsAreRefusedAndLongMovesBounded)
{
    for (const char* line : {"G1 X1000000000", "G0 Z-99999", "G1 Y-900"}) {
        MillingRun run;
        EXPECT_EQ(run.step(line), R::shouldStop) << line;
        EXPECT_TRUE(run.modal.pendingMotions.empty()) << line;
        EXPECT_TRUE(near(run.work().x, 0.0)) << line;
        ASSERT_FALSE(run.machine.alarms.empty()) << line;
        EXPECT_EQ(run.machine.alarms[0].messageKey, "fresa.bi_targetFarOutside");
    }
    // A huge radius between near points would sweep kilometres away.
    MillingRun huge;
    // The centre lies 100 km to the right of the start. Counterclockwise from there leads towards
    // negative Y, away from the end point, so the arc would be almost a full circle although its
    // ends are 0.001 mm apart.
    huge.step("G0 X0 Y0 Z0");
    huge.takePieces();
    EXPECT_EQ(huge.step("G3 X0 Y0.001 I100000000"), R::shouldStop);
    EXPECT_TRUE(huge.modal.pendingMotions.empty());
    EXPECT_TRUE(near(huge.work().x, 0.0));

    MillingRun wide;
    // 4500 mm at 0.25 mm would be 18000 pieces. The count is held at 10000, so a piece grows to
    // 0.45 mm, and the last one must still end exactly at 100 + 4500.
    wide.machine.configuration.travelX = 5000.0;
    wide.step("G1 X4500");
    EXPECT_EQ(wide.modal.pendingMotions.size(), 10000u);
    EXPECT_EQ(wide.modal.pendingMotions.back().x, 4600.0);
}

TEST(MillingMotion, OvertravelRaisesOncePerAxis)
{
    MillingRun run;
    run.step("G0 Z251");  // machine Z 301 on a 300 mm travel
    // This move goes further over the same limit but adds no second alarm. Overtravel only reports
    // here, so both moves are carried out.
    run.step("G0 Z252");
    EXPECT_EQ(run.machine.alarms.size(), 1u);
    EXPECT_EQ(run.machine.alarms[0].code, "OT-Z");
    EXPECT_TRUE(near(run.machine.position.z, 302.0));
}

TEST(MillingMotion, CuttingMovesNeedAToolUnlessDryRun)
{
    MillingRun run;
    run.machine.spindleTool = 0;
    EXPECT_EQ(run.step("G1 X10"), R::shouldStop);
    EXPECT_TRUE(run.machine.hasAlarm("SW0026"));
    EXPECT_TRUE(near(run.work().x, 0.0));
    // Without a tool a rapid is still allowed, because only feed moves count as cutting. Dry run
    // lifts the check for G1 too.
    EXPECT_EQ(run.step("G0 X10"), R::continue_);
    EXPECT_TRUE(near(run.work().x, 10.0));
    run.modal.dryRun = true;
    EXPECT_EQ(run.step("G1 X20"), R::continue_);
    EXPECT_TRUE(near(run.work().x, 20.0));
}

TEST(MillingMotion, RotaryWordsMoveOnlyConfiguredAxes)
{
    MillingRun fitted;
    fitted.machine.configuration.hasAAxis = true;
    // The C word drives the rotary axis that the machine calls A, so the angle arrives in endA and
    // position.a.
    fitted.step("G1 C30");
    ASSERT_TRUE(fitted.modal.pendingRotaryMove);
    EXPECT_EQ(fitted.modal.pendingRotaryMove->endA, 30.0);
    EXPECT_FALSE(fitted.modal.pendingRotaryMove->rapid);
    EXPECT_EQ(fitted.machine.position.a, 30.0);

    MillingRun bare;
    bare.step("G0 C30");
    EXPECT_FALSE(bare.modal.pendingRotaryMove);
    EXPECT_EQ(bare.machine.position.a, 0.0);
    EXPECT_TRUE(bare.machine.hasAlarm("WARN"));
}

TEST(ArcPieces, CountsFollowAngleAndLength)
{
    // The arguments are the angle in radians and the radius. A full turn at radius 5 is 31.4 mm
    // long, and 31.4 / 0.25 rounds up to 126. On a tiny circle the angle decides, with 5 degrees a
    // piece giving 72; a very short arc still gets 4 pieces, and kMaxArcPieces caps the largest.
    EXPECT_EQ(arcPieceCount(2 * std::numbers::pi, 5.0), 126);
    EXPECT_EQ(arcPieceCount(2 * std::numbers::pi, 0.001), 72);
    EXPECT_EQ(arcPieceCount(0.01, 1.0), 4);
    EXPECT_EQ(arcPieceCount(2 * std::numbers::pi, 1e9), kMaxArcPieces);

    MillingRun run;
    run.step("G0 X0 Y0 Z0");
    run.takePieces();
    run.step("G2 X0 Y0 I5");
    EXPECT_EQ(run.modal.pendingMotions.size(), 126u);
}

double maxOf(const std::vector<MillingMotionSegment>& pieces, double MillingMotionSegment::*axis)
{
    // Lower than any coordinate, so the first piece replaces it. Only piece ends are compared; the
    // start of the arc is not looked at.
    double best = -1e300;
    for (const auto& piece : pieces)
        best = std::max(best, piece.*axis);
    return best;
}

double minOf(const std::vector<MillingMotionSegment>& pieces, double MillingMotionSegment::*axis)
{
    double best = 1e300;
    for (const auto& piece : pieces)
        best = std::min(best, piece.*axis);
    return best;
}

// Every piece end lies on the circle about the expected centre.
void expectOnCircle(const std::vector<MillingMotionSegment>& pieces, double MillingMotionSegment::*u,
                    double MillingMotionSegment::*v, double cu, double cv, double radius)
{
    // A fatal assertion leaves only this helper, and the calling test goes on with its next check.
    ASSERT_FALSE(pieces.empty());
    for (const auto& piece : pieces)
        EXPECT_NEAR(std::hypot(piece.*u - cu, piece.*v - cv), radius, 1e-3);
}

// The radius form finds its centre in the plane of the arc; clockwise is
// seen from the positive end of the plane's normal (ISO) in all three planes.
TEST(MillingMotion, ArcsFindTheirCentreAndTurnByIsoInEveryPlane)
{
    using S = MillingMotionSegment;
    // The member pointers name the two axes of the plane, so one loop serves all three planes. In
    // G18 the first axis is Z and the second X, the order in which a clockwise turn seen from
    // positive Y comes out right.
    struct Case {
        const char* plane;
        const char* arc;
        double S::*u;
        double S::*v;
        double cu, cv, radius;  // machine coordinates of the plane's axes
        double S::*bulge;
        double bulgeMin, bulgeMax;  // the range of `bulge` over the arc
    };
    // The chord is 10 and the radius 6, so the centre lies sqrt(36 - 25) from the chord. G2 with
    // R6 takes the short arc and peaks at 106 - h, about 102.68; R-6 takes the long one with the
    // centre on the other side and peaks at 106 + h, about 109.32.
    const double h = std::sqrt(11.0);  // 3.317
    const Case cases[] = {
        {"G17", "G2 X10 Y0 R5", &S::x, &S::y, 105.0, 100.0, 5.0, &S::y, 100.0, 105.0},
        {"G17", "G2 X10 Y0 R6", &S::x, &S::y, 105.0, 100.0 - h, 6.0, &S::y, 100.0, 106.0 - h},
        {"G17", "G2 X10 Y0 R-6", &S::x, &S::y, 105.0, 100.0 + h, 6.0, &S::y, 100.0, 106.0 + h},
        {"G17", "G3 X10 Y0 R6", &S::x, &S::y, 105.0, 100.0 + h, 6.0, &S::y, 94.0 + h, 100.0},
        {"G18", "G2 X10 Z0 I5 K0", &S::z, &S::x, 50.0, 105.0, 5.0, &S::z, 45.0, 50.0},
        {"G18", "G2 X10 Z0 R6", &S::z, &S::x, 50.0 + h, 105.0, 6.0, &S::z, 44.0 + h, 50.0},
        {"G18", "G3 X10 Z0 R6", &S::z, &S::x, 50.0 - h, 105.0, 6.0, &S::z, 50.0, 56.0 - h},
        {"G19", "G2 Y10 Z0 R6", &S::y, &S::z, 105.0, 50.0 - h, 6.0, &S::z, 50.0, 56.0 - h},
        {"G19", "G3 Y10 Z0 R6", &S::y, &S::z, 105.0, 50.0 + h, 6.0, &S::z, 44.0 + h, 50.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plane) + " " + c.arc);
        MillingRun run;
        run.step("G0 X0 Y0 Z0");
        run.step(c.plane);
        run.takePieces();
        EXPECT_EQ(run.step(c.arc), R::continue_);
        EXPECT_TRUE(run.machine.alarms.empty());
        const auto pieces = run.takePieces();
        expectOnCircle(pieces, c.u, c.v, c.cu, c.cv, c.radius);
        // The top of the arc may fall between two piece ends. With 0.25 mm pieces at radius 5 the
        // nearest end is then about 0.0016 mm lower, well inside this tolerance.
        EXPECT_NEAR(maxOf(pieces, c.bulge), c.bulgeMax, 0.01);
        // Start and end share the bulge coordinate: the last piece ends on it.
        EXPECT_NEAR(minOf(pieces, c.bulge), c.bulgeMin, 0.01);
    }
}

TEST(MillingMotion, ArcsWithoutCentreOrWithUnequalRadiiAreRefused)
{
    struct Case {
        const char* arc;
        const char* key;  // "" when the arc runs
    };
    // With I4 the start is 4 mm from the centre and the end 6 mm, so the arc is refused; I5.005
    // gives 5.005 and 4.995, which is close enough. R4 cannot span a chord of 10, and R with equal
    // end points leaves the centre undetermined. In G18 a missing K counts as 0.
    const Case cases[] = {
        {"G2 X10 Y0", "fresa.bi_arcNoIJR"},
        {"G2 X10 Y0 I0 J0", "fresa.bi_arcRadius"},
        {"G2 X10 Y0 I4", "fresa.bi_arcRadius"},
        {"G2 X10 Y0 R4", "fresa.bi_arcRadius"},
        {"G2 X0 Y0 R5", "fresa.bi_arcRadius"},
        {"G2 X10 Y0 I5.005", ""},
        {"G18 G2 X10 Z0 I5", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arc);
        MillingRun run;
        run.step("G0 X0 Y0 Z0");
        run.takePieces();
        // A refused arc does not stop the run: the step returns continue_, raises an alarm and
        // leaves the tool where it was.
        EXPECT_EQ(run.step(c.arc), R::continue_);
        if (*c.key) {
            ASSERT_FALSE(run.machine.alarms.empty());
            EXPECT_EQ(run.machine.alarms[0].messageKey, c.key);
            EXPECT_TRUE(run.modal.pendingMotions.empty());
            EXPECT_TRUE(near(run.work().x, 0.0));
        } else {
            EXPECT_TRUE(run.machine.alarms.empty());
            EXPECT_TRUE(near(run.work().x, 10.0));
        }
    }
}

TEST(MillingMotion, ModalArcsAndHelices)
{
    MillingRun run;
    // The last line has no G code and repeats the G2. Its I-5 counts from the new start X10, so
    // both halves share the centre X5.
    run.run({"G0 X0 Y0 Z0", "G2 X10 Y0 I5 Z-2", "X0 Y0 I-5 Z-4"});
    const auto pieces = run.takePieces();
    // Both arcs: two half circles of radius 5 about X5 Y0, Z going down.
    std::vector<MillingMotionSegment> arcs(pieces.begin() + 1, pieces.end());
    expectOnCircle(arcs, &MillingMotionSegment::x, &MillingMotionSegment::y, 105.0, 100.0, 5.0);
    EXPECT_TRUE(near(run.work().z, -4.0));
    EXPECT_TRUE(near(run.work().x, 0.0));
}

}  // namespace
}  // namespace dorvilex::milling::testing
