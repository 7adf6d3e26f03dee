// The section outline shapes, the feature records' cavity tests and the
// profile segments.
#include "app/lathe/stock/ProfileSegments.h"
#include "app/lathe/stock/SectionCache.h"
#include "app/lathe/stock/SectionOutline.h"
#include "app/lathe/stock/SilhouetteCut.h"
#include "app/lathe/stock/StockFeatures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace dorvilex::lathe::stock {
namespace {

// Each pair is {z, r}: the position along the axis comes first, then the radius.
Section pts(std::initializer_list<ProfilePoint> l) { return Section(l); }

// Twice the signed area, since only the sign is used. With z to the right and r up, a negative sum
// means clockwise: (0,0), (0,20), (100,20), (100,0) gives -4000. The modulo joins the last point
// to the first, so a section need not repeat its start.
double shoelace(const Section& s)
{
    double sum = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        sum += s[i].z * s[(i + 1) % s.size()].r - s[(i + 1) % s.size()].z * s[i].r;
    return sum;
}

TEST(SimplifyProfile, CylinderBumpsAndSteepFlanks)
{
    // 51 points on one radius must shrink to the two ends.
    Section cyl;
    for (double z = 0; z <= 100; z += 2)
        cyl.push_back({z, 20});
    const auto c = simplifyProfile(cyl, {});
    ASSERT_EQ(c.size(), 2u);
    EXPECT_DOUBLE_EQ(c.back().z, 100);

    struct Case {
        double bump;
        std::vector<ZRange> ranges;
        bool flattened;
    };
    // The cases bracket the bump limit from both sides: outside a protected range 0.3 goes and 0.4
    // stays, while inside 9..11 the limit is tighter, so 0.3 stays and only 0.08 goes.
    for (const Case& k : {Case{0.3, {}, true}, Case{0.4, {}, false}, Case{0.3, {{9, 11}}, false},
                          Case{0.08, {{9, 11}}, true}}) {
        const Section s = pts({{8, 20}, {9, 20}, {10, 20 + k.bump}, {11, 20}, {12, 20}});
        // Stays false both when the point at z 10 is lowered and when it is dropped, and either
        // one counts as flattened.
        bool found = false;
        for (const auto& p : simplifyProfile(s, k.ranges))
            if (std::abs(p.z - 10) < 1e-9)
                found = std::abs(p.r - (20 + k.bump)) < 1e-9;
        EXPECT_EQ(!found, k.flattened) << k.bump;
    }

    // A fall of 5 over 0.5 mm has slope 10 and gains a corner at (10.5, 20), so the larger radius
    // runs on up to the wall. The fall of 1 over 1 mm further down is a plain chamfer and gains
    // none.
    const auto shoulder = simplifyProfile(pts({{10, 20}, {10.5, 15}}), {});
    ASSERT_EQ(shoulder.size(), 3u);
    EXPECT_DOUBLE_EQ(shoulder[1].z, 10.5);
    EXPECT_DOUBLE_EQ(shoulder[1].r, 20);
    EXPECT_EQ(simplifyProfile(pts({{10, 20}, {11, 19}}), {}).size(), 2u);
    EXPECT_TRUE(simplifyProfile({}, {}).empty());
    // The thread runs from high z to low z, yet the range must come out ascending, widened by 0.05
    // at both ends.
    const auto ranges = protectedZRanges({StockThread{.zStart = 90, .zEnd = 80}});
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_DOUBLE_EQ(ranges[0].first, 79.95);
    EXPECT_DOUBLE_EQ(ranges[0].second, 90.05);
}

// A turned shaft as the stock leaves it: scallops on the first diameter, a
// shoulder, a shallow groove, a chamfer and a steep flank.
TEST(SimplifyProfile, AShaftKeepsItsCornersOnly)
{
    Section s;
    for (int i = 0; i <= 40; ++i)
        s.push_back({0.5 * i, i % 2 ? 20.03 : 20.0});
    // Second point at z 20, which makes a truly vertical shoulder. It already has both corners, so
    // none is added.
    s.push_back({20, 25});
    for (double z = 20.5; z <= 40; z += 0.5)
        s.push_back({z, z >= 30 && z <= 31 ? 24.8 : 25.0});
    for (double z = 41; z <= 50; z += 0.5)
        s.push_back({z, 24});
    // The first point lies only 0.2 mm past z 50, so the drop from 24 to 22 has slope 10 and
    // brings the extra corner (50.2, 24) into the expected list.
    for (double z = 50.2; z <= 60.01; z = z < 50.5 ? 50.5 : z + 0.5)
        s.push_back({z, 22});
    const std::vector<std::pair<double, double>> expected{
        {0, 20},  {20, 20}, {20, 25}, {29.5, 25}, {30, 24.8}, {31, 24.8}, {31.5, 25},
        {40, 25}, {41, 24}, {50, 24}, {50.2, 24}, {50.2, 22}, {60, 22}};
    ProfileSimplifier simplifier;
    for (int round = 0; round < 2; ++round) {  // the kept buffers change nothing
        const auto& got = simplifier.simplify(s, std::vector<ZRange>{});
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].z, expected[i].first, 1e-9) << i;
            EXPECT_NEAR(got[i].r, expected[i].second, 1e-9) << i;
        }
    }
}

// The thinning written the plain way: every pair of points looked at.
std::vector<ProfileSample> plainSimplify(const Section& pts, const std::vector<ZRange>& ranges)
{
    // Radii are read from pts and written to flat, so lowering one point cannot change the verdict
    // on its neighbours.
    Section flat = pts;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        bool guarded = false;
        for (const auto& [a, b] : ranges)
            guarded = guarded || (a <= pts[i].z && pts[i].z <= b);
        const double tol = guarded ? 0.1 : 0.35;
        // Infinity stands for no lower neighbour on that side. A bump needs one on both sides
        // within 1.5 mm, which leaves shoulders and groove edges alone.
        double left = INFINITY;
        double right = INFINITY;
        for (const ProfilePoint& q : pts) {
            // Points at the same z belong to neither side, so the other end of a vertical step is
            // not taken for a neighbour.
            if (q.z == pts[i].z || q.z < pts[i].z - 1.5 || q.z > pts[i].z + 1.5)
                continue;
            if (q.r >= pts[i].r - tol && q.r < pts[i].r)
                (q.z < pts[i].z ? left : right) = std::min(q.z < pts[i].z ? left : right, q.r);
        }
        // The bump comes down to the higher of its two lows. With tolerance 0.35, 20.3 between two
        // points at 20 becomes 20; 20.4 stays, because 20 is below 20.05 and does not count.
        if (std::isfinite(left) && std::isfinite(right))
            flat[i].r = std::max(left, right);
    }
    // With fewer than two points split is not run, so a lone point has to be kept from the start.
    std::vector<bool> keep(flat.size(), flat.size() < 2);
    // Keeps both ends of a span, finds the inner point farthest from the chord and recurses on
    // both halves while that distance exceeds 0.05. Neighbouring points leave best at -1, which
    // ends the recursion.
    std::function<void(std::size_t, std::size_t)> split = [&](std::size_t a, std::size_t b) {
        keep[a] = keep[b] = true;
        double best = -1;
        std::size_t at = a;
        for (std::size_t i = a + 1; i < b; ++i) {
            const double dz = flat[b].z - flat[a].z;
            const double dr = flat[b].r - flat[a].r;
            const double len = std::hypot(dz, dr);
            // When both ends coincide the chord has no direction, so the plain distance to the end
            // replaces a division by almost zero.
            const double d
                = len < 1e-9 ? std::hypot(flat[i].z - flat[a].z, flat[i].r - flat[a].r)
                             : std::abs(dz * (flat[i].r - flat[a].r) - dr * (flat[i].z - flat[a].z)) / len;
            // The strict comparison lets the first of equally distant points win. Another tie rule
            // could keep different points and break the comparison with the quick version.
            if (d > best) {
                best = d;
                at = i;
            }
        }
        if (best > 0.05) {
            split(a, at);
            split(at, b);
        }
    };
    if (flat.size() >= 2)
        split(0, flat.size() - 1);
    std::vector<ProfileSample> out;
    for (std::size_t i = 0; i < flat.size(); ++i) {
        if (!keep[i])
            continue;
        if (!out.empty()) {
            const double dr = flat[i].r - out.back().r;
            const double dz = std::abs(flat[i].z - out.back().z);
            // A steep flank gets a corner on the larger radius: at the old z when rising, at the
            // new z when falling. The dz > 0.1 condition leaves out vertical steps and also guards
            // the division.
            if (std::abs(dr) > 0.2 && dz > 0.1 && std::abs(dr) / dz > 8.0)
                out.push_back(dr >= 0 ? ProfileSample{out.back().z, flat[i].r}
                                      : ProfileSample{flat[i].z, out.back().r});
        }
        out.push_back({flat[i].z, flat[i].r});
    }
    return out;
}

// Rough-turned stair profiles with noise, vertical steps and thread ranges:
// the quick thinning gives what the plain one gives.
TEST(SimplifyProfile, AgreesWithThePlainThinning)
{
    // A fixed seed repeats the same profiles on each run, so a failing round number can be
    // reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // One simplifier serves all the rounds, so anything left over from a longer profile would show
    // up in a later, shorter one.
    ProfileSimplifier simplifier;
    for (int round = 0; round < 40; ++round) {
        Section s;
        double r = 30;
        // Every third round is ten times denser, which puts about 60 points instead of 6 into the
        // 1.5 mm bump window.
        const double step = round % 3 == 0 ? 0.05 : 0.5;
        for (double z = 0; z <= 120; z += step) {
            if (unit(random) < 0.04) {
                // The old radius is pushed before r changes, so this z occurs twice and forms a
                // vertical step. The change lies between -2.4 and +1.6, so the stairs mostly
                // descend, down to 2 at the least.
                s.push_back({z, r});
                r = std::max(2.0, r + (unit(random) - 0.6) * 4);
            }
            // Noise reaches 0.4 either way, so bumps fall on both sides of the 0.35 and 0.1
            // tolerances.
            const double noise = unit(random) < 0.3 ? (unit(random) - 0.5) * 0.8 : 0.0;
            s.push_back({z, r + noise});
        }
        std::vector<ZRange> ranges;
        if (round % 2)
            ranges.push_back({40, 60});
        const auto want = plainSimplify(s, ranges);
        const auto& got = simplifier.simplify(s, ranges);
        ASSERT_EQ(got.size(), want.size()) << round;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_DOUBLE_EQ(got[i].z, want[i].z) << round << " " << i;
            EXPECT_DOUBLE_EQ(got[i].r, want[i].r) << round << " " << i;
        }
    }
}

TEST(ClosedSection, SolidAndThroughBore)
{
    WorkpieceGeometry solid = WorkpieceGeometry::cylinder(20, 0, 100);
    const Section s = closedSectionPolygon(solid);
    EXPECT_DOUBLE_EQ(s.front().z, 0);
    EXPECT_DOUBLE_EQ(s.front().r, 0);
    EXPECT_DOUBLE_EQ(s[1].r, 20);
    EXPECT_DOUBLE_EQ(s.back().z, 100);
    EXPECT_DOUBLE_EQ(s.back().r, 0);

    // The first argument is a radius and the second a diameter: 20 and 10 give an outer line at r
    // 20 and a bore at r 5.
    WorkpieceGeometry tube = WorkpieceGeometry::cylinder(20, 10, 100);
    const Section t = closedSectionPolygon(tube);
    EXPECT_DOUBLE_EQ(t.front().r, 5);
    EXPECT_DOUBLE_EQ(t[1].r, 20);
    // Back along the bore in descending z, ends excluded, closing on the start.
    EXPECT_DOUBLE_EQ(t[t.size() - 2].z, 4);
    EXPECT_DOUBLE_EQ(t.back().z, 2);  // closes on its first point (0, 5)
    EXPECT_DOUBLE_EQ(t.back().r, 5);
    EXPECT_LT(shoelace(t), 0);
}

TEST(SectionOutline, ShowsAnInternalGrooveBehindItsMouth)
{
    WorkpieceGeometry g = WorkpieceGeometry::cylinder(30, 20, 100);
    g.workZeroFrame = true;
    // Widen 56..64 to radius 14 with a blade reaching the bore, the mouth
    // at 64..100 stays at 10: an undercut the profiles cannot show.
    ensureSectionCache(g);
    // Stations lie 0.5 mm apart, so 112..128 cover z 56..64. Taking 0..14 out of the ring 10..30
    // leaves 14..30; only the cache changes, the profiles do not.
    for (int k = 112; k <= 128; ++k)
        subtractInterval(g.sectionCache[static_cast<std::size_t>(k)], 0, 14);
    const Section o = buildSectionOutline(g);
    ASSERT_GE(o.size(), 8u);
    bool groove = false;
    for (const auto& p : o)
        groove = groove || (std::abs(p.r - 14) < 1e-9 && p.z > 55 && p.z < 65);
    EXPECT_TRUE(groove);
    EXPECT_DOUBLE_EQ(o.front().z, 0);
    EXPECT_LT(shoelace(o), 0);  // clockwise, as the closed section
    for (const auto& p : closedSectionPolygon(g))
        EXPECT_NE(p.r, 14) << p.z;  // the profiles alone miss the groove
}

TEST(SectionOutline, EmptyStationsGiveNothingAndSmallSectionsStay)
{
    WorkpieceGeometry g = WorkpieceGeometry::cylinder(30, 0, 10);
    ensureSectionCache(g);
    // The profiles still describe a full bar here; the empty outline has to come from the emptied
    // stations.
    for (auto& s : g.sectionCache)
        s.clear();
    EXPECT_TRUE(buildSectionOutline(g).empty());
    // Points such as (1, 1) and (2, 1) lie on straight edges and could be thinned, yet a contour
    // this small comes back whole. The 22 points below shrink to their four corners.
    const Section seven = pts({{0, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {3, 0}, {2, 0}});
    EXPECT_EQ(simplifyClosedContour(seven).size(), 7u);
    Section many;
    for (double z = 0; z <= 10; z += 1)
        many.push_back({z, 5});
    for (double z = 10; z >= 0; z -= 1)
        many.push_back({z, 0});
    const Section thin = simplifyClosedContour(many);
    EXPECT_EQ(thin.size(), 4u);
    EXPECT_DOUBLE_EQ(thin.front().z, 0);
}

TEST(CavityTests, AngleWrapRimsAndDepths)
{
    WorkpieceGeometry g = WorkpieceGeometry::cylinder(20, 0, 100);
    EXPECT_FALSE(isInRadialCavity(g, 0, 10, 50));
    EXPECT_FALSE(isInFaceCavity(g, 0, 0, 90));
    g.radialHoles.push_back(
        RadialHole{.z = 50, .angle = 355, .diameter = 10, .depth = 8, .surfaceRadius = 20});
    EXPECT_TRUE(isInRadialCavity(g, 5, 15, 51));  // 10 degrees (3.5 mm) of arc, wrapped
    EXPECT_FALSE(isInRadialCavity(g, 185, 15, 50));
    // The hole's radius of 5 carries a margin of 0.3 along z, so the limit is 55.3.
    EXPECT_TRUE(isInRadialCavity(g, 355, 15, 55.25));
    EXPECT_FALSE(isInRadialCavity(g, 355, 15, 55.31));
    EXPECT_TRUE(isInRadialCavity(g, 355, 11.8, 50));
    EXPECT_FALSE(isInRadialCavity(g, 355, 11.6, 50));  // deeper than the hole + 0.3
    // Points are {z, angle, depth}. Half way, at z 25 and 45 degrees, the floor is 20 - 2 = 18, so
    // 18.5 is inside and 17.5 is beyond even a 0.3 margin.
    g.radialSlots.push_back(RadialSlot{.points = {{20, 0, 2}, {30, 90, 2}}, .width = 4, .surfaceRadius = 20});
    EXPECT_TRUE(isInRadialCavity(g, 45, 18.5, 25));  // half way along the slot
    EXPECT_FALSE(isInRadialCavity(g, 45, 17.5, 25));

    g.faceSlots.push_back(FaceSlot{.points = {{0, 0, 4}, {10, 0, 4}}, .width = 6});
    // Depth counts from the end face at z 100: 4 plus the 0.3 margin puts the limit at 95.7.
    EXPECT_TRUE(isInFaceCavity(g, 5, 2, 100 - 4.3));
    EXPECT_FALSE(isInFaceCavity(g, 5, 2, 100 - 4.4));
    EXPECT_FALSE(isInFaceCavity(g, 5, 2, 100));  // on the face is never inside
    g.rimNotches.push_back(FaceSlot{.points = {{15, 15, 2}}, .width = 4});
    // Width 4 gives a pocket of radius 2 about (15, 15): 1.5 away is inside, 2.4 away is outside
    // even with the margin.
    EXPECT_TRUE(isInFaceCavity(g, 16.5, 15, 99));  // a single point: a round pocket
    EXPECT_FALSE(isInFaceCavity(g, 17.4, 15, 99));
    EXPECT_DOUBLE_EQ(wrappedAngleDifference(10, 350), 20);
    EXPECT_DOUBLE_EQ(wrappedAngleDifference(350, 10), -20);
    // Half a turn could read as either sign; it comes out as +180.
    EXPECT_DOUBLE_EQ(wrappedAngleDifference(190, 10), 180);
}

TEST(ProfileSegments, LinesAndArcs)
{
    // Arguments run Z start, Z end, X start, X end, so at Z 5 the value is 10 + 5 * 5/20 = 11.25.
    // Outside its Z span a segment answers NaN, so callers must test for that.
    const LinearSegment line(0, 20, 10, 15);
    EXPECT_DOUBLE_EQ(line.xAt(5), 11.25);
    EXPECT_TRUE(std::isnan(line.xAt(25)));
    EXPECT_DOUBLE_EQ(line.minXOver(), 10);
    // A segment with no Z length has no slope to interpolate; it answers with its smaller X, 7.
    EXPECT_DOUBLE_EQ(LinearSegment(10, 10, 7, 9).xAt(10), 7);
    EXPECT_EQ(line.toString(), "LinearSegment(Z: 0.0→20.0, X: 10.0→15.0)");

    // After the ends, the centre is given X first, then Z, and then the radius. At Z 5 the circle
    // offers 10 ± 8.66, and this arc bulges above its chord, so the upper value holds.
    const ArcSegment quarter(0, 10, 10, 20, 10, 10, 10, false);
    EXPECT_NEAR(quarter.xAt(5), 10 + std::sqrt(75.0), 1e-12);
    EXPECT_NEAR(quarter.minXOver(), 10, 1e-12);
    EXPECT_TRUE(std::isnan(quarter.xAt(-1)));
    EXPECT_EQ(quarter.toString(), "ArcSegment(Z: 0.0→10.0, Center: (10.0, 10.0), R: 10.0, CCW)");
    // A concave arc below its chord takes the lower candidate.
    const ArcSegment cove(0, 10, 20, 10, 20, 10, 10, true);
    // The candidates are 28.66 and 11.34; the chord from (0, 20) to (10, 10) passes through 15
    // here.
    EXPECT_NEAR(cove.xAt(5), 20 - std::sqrt(75.0), 1e-12);
}

}  // namespace
}  // namespace dorvilex::lathe::stock
