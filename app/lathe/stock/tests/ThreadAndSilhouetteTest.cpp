// Thread passes and the silhouette cuts on the section cache.
#include "app/core/base/Log.h"
#include "app/lathe/stock/SectionCache.h"
#include "app/lathe/stock/SilhouetteCut.h"
#include "app/lathe/stock/ThreadPasses.h"
#include "app/lathe/stock/tests/StockTestParts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace dorvilex::lathe::stock {
namespace {

using testing::bar;
using testing::expectOuterRadii;

class ThreadPassTest : public ::testing::Test {
protected:
    core::ScopedLogSink quiet{[](std::string_view) {}};
    ThreadPass pass{
        .passDepth = 0.5, .endZ = 100, .diameter = 30, .pitch = 1.5, .startZ = 80, .fullDepth = 0.92};
};

TEST_F(ThreadPassTest, ExternalSawTooth)
{
    WorkpieceGeometry g = bar(16, 100);
    applyThreadPass(g, pass);
    EXPECT_EQ(g.version, 1);
    EXPECT_NEAR(g.outerRadiusAt(80), 15, 1e-9);
    EXPECT_NEAR(g.outerRadiusAt(80.75), 14.5, 1e-9);
    EXPECT_NEAR(g.outerRadiusAt(99.5), 15, 1e-9);
    // The tooth past the last crest keeps the pitch: its root would be at
    // 100.25, so 99.75 lies on its flank.
    EXPECT_NEAR(g.outerRadiusAt(99.75), 15 - 0.5 / 3.0, 1e-9);
    EXPECT_NEAR(g.outerRadiusAt(78), 16, 1e-9);
    // The groove starts in a wall, 0.05 mm wide, beside the untouched bar.
    EXPECT_NEAR(g.outerRadiusAt(79.95), 16, 1e-9);
    // No crest at 100, a third of a pitch past the last one, and nothing
    // past the end of the stock.
    const auto last = g.outerProfile.back();
    EXPECT_NEAR(last.z, 100, 1e-9);
    EXPECT_NEAR(last.r, 15 - 0.5 * 2.0 / 3.0, 1e-9);
    int crests = 0;
    for (const auto& p : g.outerProfile)
        if (p.z >= 80 && p.z <= 100 && std::abs(p.r - 15) < 1e-9)
            ++crests;
    EXPECT_EQ(crests, 14);  // 80, 81.5 ... 99.5
    ASSERT_EQ(g.threads.size(), 1u);
    EXPECT_DOUBLE_EQ(g.threads[0].depth, 0.5);
    EXPECT_DOUBLE_EQ(g.threads[0].majorRadius, 15);

    // Cut from the other end, the crests lie whole pitches from that end.
    WorkpieceGeometry swapped = bar(16, 100);
    ThreadPass s = pass;
    std::swap(s.startZ, s.endZ);
    applyThreadPass(swapped, s);
    for (const double crest : {100.0, 98.5, 80.5})
        EXPECT_NEAR(swapped.outerRadiusAt(crest), 15, 1e-9) << crest;
    EXPECT_NEAR(swapped.outerRadiusAt(99.25), 14.5, 1e-9);
    EXPECT_NEAR(swapped.outerRadiusAt(80), 15 - 0.5 * 2.0 / 3.0, 1e-9);

    // Over whole pitches both ends give one profile.
    WorkpieceGeometry a = bar(16, 100);
    WorkpieceGeometry b = bar(16, 100);
    ThreadPass whole = pass;
    whole.endZ = 98;
    applyThreadPass(a, whole);
    std::swap(whole.startZ, whole.endZ);
    applyThreadPass(b, whole);
    for (double z = 75; z <= 100; z += 0.05)
        EXPECT_NEAR(a.outerRadiusAt(z), b.outerRadiusAt(z), 1e-9) << z;
}

TEST_F(ThreadPassTest, RecordsAreReplacedByCoveringPasses)
{
    WorkpieceGeometry g = bar(16, 120);
    applyThreadPass(g, pass);
    ThreadPass wider = pass;
    wider.startZ = 79;
    wider.endZ = 101;
    wider.isFinalPass = true;
    applyThreadPass(g, wider);
    ASSERT_EQ(g.threads.size(), 1u);
    EXPECT_DOUBLE_EQ(g.threads[0].depth, 0.92);  // the final pass records the full depth
    EXPECT_NEAR(g.outerRadiusAt(79.75), 14.5, 1e-9);  // while cutting at the pass depth
    ThreadPass half = pass;
    half.endZ = 90;
    applyThreadPass(g, half);
    EXPECT_EQ(g.threads.size(), 2u);

    const auto before = g.outerProfile.size();
    ThreadPass shortPass = pass;
    shortPass.endZ = 81.2;
    applyThreadPass(g, shortPass);  // shorter than one pitch
    EXPECT_EQ(g.outerProfile.size(), before);
}

TEST_F(ThreadPassTest, CrestNeverStandsAboveTheTurnedDiameter)
{
    // Turned to 14.8 mm radius, threaded with a 30 mm major diameter.
    WorkpieceGeometry g = bar(14.8, 100);
    applyThreadPass(g, pass);
    for (const auto& p : g.outerProfile)
        EXPECT_LE(p.r, 14.8 + 1e-9) << p.z;
    EXPECT_NEAR(g.outerRadiusAt(80.75), 14.5, 1e-9);
    EXPECT_DOUBLE_EQ(g.threads[0].majorRadius, 14.8);

    WorkpieceGeometry tube = WorkpieceGeometry::cylinder(30, 24, 100);
    ThreadPass internal = pass;
    internal.diameter = 20;  // minor 20, bore already 24
    applyInternalThreadPass(tube, internal);
    for (const auto& p : tube.innerProfile)
        EXPECT_GE(p.r, 12 - 1e-9) << p.z;
}

TEST_F(ThreadPassTest, InternalFromTheBore)
{
    WorkpieceGeometry g = bar(30, 100);
    g.innerProfile = {{70, 10}, {100, 10}};
    ThreadPass p = pass;
    p.diameter = 0;
    applyInternalThreadPass(g, p);
    EXPECT_NEAR(g.innerRadiusAt(80), 10, 1e-9);
    EXPECT_NEAR(g.innerRadiusAt(80.75), 10.5, 1e-9);
    ASSERT_EQ(g.threads.size(), 1u);
    EXPECT_FALSE(g.threads[0].isExternal);
    EXPECT_DOUBLE_EQ(g.threads[0].minorRadius, 10);

    WorkpieceGeometry solid = bar(30, 100);
    applyInternalThreadPass(solid, p);
    EXPECT_EQ(solid.version, 0);
}

// An M20 x 2.5 from 5 mm before the face of a 60 mm bar to 28 mm into it:
// 33 mm, not a whole number of pitches. Its passes are cut as the runner
// cuts them (whole leads as the tool travels, then the whole pass) or whole
// only, as a run with the moves applied at once does.
class ThreadOfAnyLength : public ::testing::TestWithParam<bool> {
protected:
    static constexpr double kStart = 65.0;
    static constexpr double kEnd = 32.0;
    static constexpr double kPitch = 2.5;
    static constexpr double kHeight = 1.534;

    static void cutThread(WorkpieceGeometry& g, bool asTheToolTravels)
    {
        const double depths[] = {0.4, 0.6928, 1.0, 1.3, kHeight};
        for (const double depth : depths) {
            ThreadPass p{.isFinalPass = depth == kHeight,
                         .passDepth = depth,
                         .endZ = kEnd,
                         .diameter = 20,
                         .pitch = kPitch,
                         .startZ = kStart,
                         .fullDepth = kHeight};
            if (asTheToolTravels) {
                ThreadPass part = p;
                part.isFinalPass = false;
                for (int turns = 1; kStart - turns * kPitch >= kEnd; ++turns) {
                    part.endZ = kStart - turns * kPitch;
                    applyThreadPass(g, part);
                }
            }
            applyThreadPass(g, p);
        }
    }

    core::ScopedLogSink quiet{[](std::string_view) {}};
};

TEST_P(ThreadOfAnyLength, EveryCrestAndRootIsWhereThePitchPutsIt)
{
    WorkpieceGeometry g = bar(10, 60);
    cutThread(g, GetParam());
    int crests = 0;
    for (double z = kStart; z >= kEnd; z -= kPitch) {
        if (z > 60)
            continue;
        EXPECT_NEAR(g.outerRadiusAt(z), 10, 1e-9) << "crest at " << z;
        ++crests;
        if (z - kPitch / 2 >= kEnd) {
            EXPECT_NEAR(g.outerRadiusAt(z - kPitch / 2), 10 - kHeight, 1e-9) << "root at " << z - kPitch / 2;
        }
    }
    EXPECT_EQ(crests, 12);  // 60, 57.5 ... 32.5
    EXPECT_NEAR(g.outerRadiusAt(31), 10, 1e-9);  // past the end, the bar as it was
    ASSERT_EQ(g.threads.size(), 1u);
    EXPECT_DOUBLE_EQ(g.threads[0].depth, kHeight);
    EXPECT_DOUBLE_EQ(g.threads[0].majorRadius, 10);

    // Both ways of cutting leave one stock.
    WorkpieceGeometry other = bar(10, 60);
    cutThread(other, !GetParam());
    for (double z = 25; z <= 60; z += 0.01)
        EXPECT_NEAR(g.outerRadiusAt(z), other.outerRadiusAt(z), 1e-9) << z;
}

INSTANTIATE_TEST_SUITE_P(CutAsTheToolTravelsOrWhole, ThreadOfAnyLength, ::testing::Bool());

TEST(ThreadPassOnTheTurnedPart, KeepsTheLeadInChamferAndTheReliefGroove)
{
    core::ScopedLogSink quiet{[](std::string_view) {}};
    // Ø20 with a 2 x 45° chamfer at the face (z 60) and a relief groove to
    // Ø17 from z 30 to 33.
    WorkpieceGeometry g = bar(10, 60);
    g.outerProfile = {{0, 10}, {29.95, 10}, {30, 8.5}, {33, 8.5}, {33.05, 10}, {58, 10}, {60, 8}};
    const WorkpieceGeometry turned = g.copy();
    ThreadPass p{
        .passDepth = 0.92, .endZ = 31.5, .diameter = 20, .pitch = 1.5, .startZ = 64, .fullDepth = 0.92};
    applyThreadPass(g, p);
    const auto form = [&](double z) {
        const double u = (z - 64) / 1.5;
        const double f = u - std::floor(u);
        return 10 - 0.92 * (1 - std::abs(1 - 2 * f));
    };
    for (double z = 0; z <= 60; z += 0.01) {
        const double was = turned.outerRadiusAt(z);
        const double expected = z >= 31.5 ? std::min(was, form(z)) : was;
        EXPECT_NEAR(g.outerRadiusAt(z), expected, 1e-9) << z;
    }
    EXPECT_NEAR(g.outerRadiusAt(59.9), 8.1, 1e-9);  // the chamfer, under every crest
    EXPECT_NEAR(g.outerRadiusAt(32), 8.5, 1e-9);  // the groove's floor, under every root
}

TEST(ThreadPassOnTheTurnedPart, BeginsWhereTheBarRisesAboveTheRoot)
{
    core::ScopedLogSink quiet{[](std::string_view) {}};
    // A bar faced back to z 60 (the stub the facing left in front of it is
    // thinner than any root), the pass begun 5 mm in front of the face.
    struct Case {
        const char* what;
        std::vector<ProfilePoint> profile;
        double crest;
        double depth;
        double threadFrom;  // worked out from the chamfer and the root radius
    };
    const Case cases[] = {
        {"square face", {{0, 10}, {60, 10}, {60, 0.1}, {61, 0.1}}, 10, 0.92, 60},
        // 1.5 x 45°: r 8.5 at the face reaches the root 9.08 0.58 mm in.
        {"M20 x 1.5 on a 1.5 mm chamfer",
         {{0, 10}, {58.5, 10}, {60, 8.5}, {60, 0.1}, {61, 0.1}},
         10,
         0.92,
         59.42},
        // 2 x 45° on Ø50: r 23 at the face, root 23.7.
        {"M50 x 2 on a 2 mm chamfer", {{0, 25}, {58, 25}, {60, 23}, {60, 0.1}, {61, 0.1}}, 25, 1.3, 59.3},
        // 0.3 x 45°: the chamfer stays above the root, the thread runs out at the face.
        {"shallow chamfer", {{0, 10}, {59.7, 10}, {60, 9.7}, {60, 0.1}, {61, 0.1}}, 10, 0.92, 60},
    };
    for (const Case& c : cases) {
        WorkpieceGeometry g = bar(c.crest, 61);
        g.outerProfile = c.profile;
        ThreadPass p{.isFinalPass = true,
                     .passDepth = c.depth,
                     .endZ = 40,
                     .diameter = 2 * c.crest,
                     .pitch = 1.5,
                     .startZ = 65,
                     .fullDepth = c.depth};
        applyThreadPass(g, p);
        ASSERT_EQ(g.threads.size(), 1u) << c.what;
        EXPECT_NEAR(g.threads[0].zEnd, c.threadFrom, 1e-6) << c.what;
        EXPECT_NEAR(g.threads[0].zStart, 40, 1e-9) << c.what;
    }
}

TEST(ThreadPassOnTheTurnedPart, InternalCrestsFromTheStartToo)
{
    core::ScopedLogSink quiet{[](std::string_view) {}};
    WorkpieceGeometry g = WorkpieceGeometry::cylinder(30, 16, 60);
    ThreadPass p{.passDepth = 0.5, .endZ = 40, .diameter = 16, .pitch = 1.5, .startZ = 63, .fullDepth = 0.81};
    applyInternalThreadPass(g, p);
    for (double z = 60; z >= 40; z -= 1.5) {
        EXPECT_NEAR(g.innerRadiusAt(z), 8, 1e-9) << z;
        if (z - 0.75 >= 40) {
            EXPECT_NEAR(g.innerRadiusAt(z - 0.75), 8.5, 1e-9) << z - 0.75;
        }
    }
    EXPECT_NEAR(g.innerRadiusAt(39), 8, 1e-9);
}

// A tapered pass on a turned cone, its crest read from the stock: the
// crests stay on the cone a whole pitch apart from the start, the roots lie
// 0.5 mm inside it (outside it, in a bore) halfway between.
TEST(ThreadPassOnACone, CrestsAndRootsFollowTheTaper)
{
    core::ScopedLogSink quiet{[](std::string_view) {}};
    const struct {
        const char* name;
        bool external;
        std::vector<ProfilePoint> cone;  // r 9 at the face to 12 at z 70; a bore 10 to 8
        double taper;  // radius at the start (z 100) less the one at the end (z 70)
        double slope;  // the cone's radius per mm of z, by hand
        double rootOffset;
    } cases[] = {
        {"external", true, {{0, 12}, {70, 12}, {100, 9}}, -3.0, -0.1, -0.5},
        {"internal", false, {{60, 8}, {70, 8}, {100, 10}}, 2.0, 2.0 / 30.0, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorkpieceGeometry g = bar(30, 100);
        (c.external ? g.outerProfile : g.innerProfile) = c.cone;
        ThreadPass p{
            .passDepth = 0.5, .endZ = 70, .diameter = 0, .pitch = 1.5, .startZ = 100, .fullDepth = 0.92};
        p.taper = c.taper;
        if (c.external)
            applyThreadPass(g, p);
        else
            applyInternalThreadPass(g, p);
        const auto at = [&](double z) { return c.external ? g.outerRadiusAt(z) : g.innerRadiusAt(z); };
        const double start = c.external ? 9.0 : 10.0;
        for (double z = 98.5; z >= 73; z -= 1.5) {
            EXPECT_NEAR(at(z), start + c.slope * (z - 100), 1e-9) << "crest at z " << z;
            const double root = z - 0.75;
            EXPECT_NEAR(at(root), start + c.slope * (root - 100) + c.rootOffset, 1e-9)
                << "root at z " << root;
        }
        ASSERT_EQ(g.threads.size(), 1u);
        EXPECT_EQ(g.threads[0].isExternal, c.external);
    }
}

Silhouette rect(double z0, double z1, double h) { return {{z0, 0}, {z1, 0}, {z1, h}, {z0, h}}; }

TEST(SilhouetteCut, RejectsDegenerateInput)
{
    WorkpieceGeometry g = bar(30, 100);
    const Silhouette two{{0, 0}, {1, 1}};
    EXPECT_FALSE(cutOuterSilhouette(g, two, {20, 0, -50}));
    EXPECT_FALSE(cutOuterSilhouette(g, rect(0, 2, 20), {20, 0, -101.5}));
    EXPECT_FALSE(cutOuterSilhouette(g, rect(0, 2, 20), {20, 0, 1.5}));
    EXPECT_EQ(g.version, 0);
    EXPECT_FALSE(cutInnerSilhouette(g, rect(0, 2, -5), {10, 0, -50}));  // no bore
    g.innerProfile = {{0, 5}, {100, 5}};
    EXPECT_FALSE(cutInnerSilhouette(g, rect(0, 2, -5), {0.04, 0, -50}));
    // Thinner than 0.02 mm at its stations: nothing.
    EXPECT_FALSE(cutOuterSilhouette(g, rect(0, 2, 0.015), {29.99, 0, -50}));
}

TEST(SilhouetteCut, StationOnTheSpanEdgeIsSampledInside)
{
    WorkpieceGeometry g = bar(30, 100);
    // Exactly one station (z = 50) under a 0.5 mm wide blade edge to edge.
    EXPECT_TRUE(cutOuterSilhouette(g, rect(0, 0.5, 40), {25, 0, -50}));
    EXPECT_EQ(g.version, 1);
    EXPECT_EQ(g.sectionCacheVersion, 1);
    ensureSectionCache(g);
    EXPECT_DOUBLE_EQ(g.sectionCache[100].back().hi, 25);
    EXPECT_DOUBLE_EQ(g.sectionCache[101].back().hi, 25);
}

TEST(SilhouetteCut, TheProfileKeepsTheOutlinesCornersBetweenStations)
{
    // A 0.2 mm blade between the stations at 50 and 50.5 mm: its walls
    // stand at 50.15 and 50.35, square, and its floor at r 25.
    WorkpieceGeometry g = bar(30, 100);
    EXPECT_TRUE(cutOuterSilhouette(g, rect(-0.1, 0.1, 40), {25, 0, -50.25}));
    EXPECT_EQ(g.version, 1);
    expectOuterRadii(g, {{50.14, 30}, {50.16, 25}, {50.25, 25}, {50.34, 25}, {50.36, 30}, {49.5, 30}});

    // A 45 degree corner placed off the stations: r 20 at z 70.2 rising to
    // 25 at 75.2, flat beyond. Under it the bar is cut to the slope itself.
    WorkpieceGeometry c = bar(30, 100);
    const Silhouette chamfer{{0, 0}, {5, 5}, {5, 40}, {-10, 40}, {-10, 0}};
    EXPECT_TRUE(cutOuterSilhouette(c, chamfer, {20, 0, -70.2}));
    expectOuterRadii(
        c, {{70.2, 20}, {70.3, 20.1}, {72.45, 22.25}, {75.19, 24.99}, {75.21, 30}, {60.21, 20}, {60.19, 30}});
}

TEST(SilhouetteCut, UndercutsAndTheirEnd)
{
    WorkpieceGeometry g = bar(30, 100);
    // A blade whose top lies below the surface: two rings remain.
    EXPECT_TRUE(cutOuterSilhouette(g, rect(-1, 1, 3), {20, 0, -50}));
    EXPECT_TRUE(g.hasUndercuts);
    EXPECT_TRUE(g.useSectionOutline);
    EXPECT_EQ(g.sectionCache[100].size(), 2u);
    EXPECT_NEAR(g.outerRadiusAt(50), 30, 1e-9);  // the profile cannot show it
    EXPECT_DOUBLE_EQ(materialTopAt(g, 50), 30);

    WorkpieceGeometry q = bar(30, 100);
    EXPECT_TRUE(cutOuterSilhouette(q, rect(-1, 1, 3), {20, 0, -50}, false));
    EXPECT_TRUE(q.hasUndercuts);
    EXPECT_FALSE(q.useSectionOutline);
    // Cutting away what stands above removes the last undercut.
    EXPECT_TRUE(cutOuterSilhouette(q, rect(-1.5, 1.5, 40), {19, 0, -50}));
    EXPECT_FALSE(q.hasUndercuts);
    EXPECT_FALSE(q.useSectionOutline);
    EXPECT_EQ(q.version, 2);
    EXPECT_NEAR(q.outerRadiusAt(50), 19, 1e-6);
}

TEST(SilhouetteCut, OuterCutStopsAtTheBore)
{
    WorkpieceGeometry g = WorkpieceGeometry::cylinder(30, 20, 100);
    EXPECT_TRUE(cutOuterSilhouette(g, rect(-1, 1, 40), {2, 0, -50}));
    ensureSectionCache(g);
    EXPECT_TRUE(g.sectionCache[100].empty());  // cut down to the bore: the ring is gone
    EXPECT_DOUBLE_EQ(g.innerRadiusAt(50), 10);
}

TEST(SilhouetteCut, InnerGrooveBehindANarrowMouth)
{
    WorkpieceGeometry g = WorkpieceGeometry::cylinder(30, 20, 100);
    g.workZeroFrame = true;
    // A blade hanging 3 mm from radius 14 in a bore of radius 10: the
    // groove floats above the wall and leaves a ring under it.
    EXPECT_TRUE(cutInnerSilhouette(g, rect(-2, 2, -3), {14, 0, -60}));
    EXPECT_NEAR(g.innerRadiusAt(60), 10, 1e-9);  // the bore wall is not widened
    EXPECT_EQ(g.sectionCache[120].size(), 2u);
    EXPECT_DOUBLE_EQ(g.sectionCache[120][1].lo, 14);
    EXPECT_DOUBLE_EQ(g.boreRadiusMax, 14);
    EXPECT_TRUE(g.hasUndercuts);
    EXPECT_TRUE(g.useSectionOutline);
    // Reaching down to the wall, the bore rises to the blade.
    EXPECT_TRUE(cutInnerSilhouette(g, rect(-2, 2, -5), {14, 0, -60}));
    EXPECT_NEAR(g.innerRadiusAt(60), 14, 1e-6);
    EXPECT_NEAR(g.innerRadiusAt(70), 10, 1e-9);
    EXPECT_FALSE(g.hasUndercuts);
    EXPECT_FALSE(g.useSectionOutline);
}

TEST(Silhouettes, InsertNoseShape)
{
    const Silhouette s = insertNoseSilhouette(30, 30, 10, 0.4);
    ASSERT_EQ(s.size(), 19u);
    double lowest = 1e9;
    for (const auto& p : s)
        lowest = std::min(lowest, p.dr);
    EXPECT_NEAR(lowest, 0, 1e-12);
    EXPECT_NEAR(s.front().dz, -s.back().dz, 1e-9);
    EXPECT_NEAR(s.front().dr, s.back().dr, 1e-9);
    // Clamps: a 0 nose radius becomes 0.02, 95 degrees 89.5.
    const Silhouette c = insertNoseSilhouette(95, -85, 10, 0);
    EXPECT_NEAR(c.back().dz - c[17].dz, 10 * std::sin(89.5 * M_PI / 180), 1e-9);
    double radii[kMaxCrossings];
    const Silhouette square = rect(0, 2, 5);
    EXPECT_EQ(silhouetteRadiiAt(square, 1, radii), 2);
    EXPECT_DOUBLE_EQ(radii[0], 0);
    EXPECT_DOUBLE_EQ(radii[1], 5);
    EXPECT_DOUBLE_EQ(innerReachAt(square, 1, 0.04), 5);
    EXPECT_DOUBLE_EQ(innerReachAt(square, 1, -1), -1);  // a span floating above the wall
}

}  // namespace
}  // namespace dorvilex::lathe::stock
