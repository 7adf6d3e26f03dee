// Radius queries of the two profiles and the section cache of rings.
#include "app/lathe/stock/SectionCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace dorvilex::lathe::stock {
namespace {

WorkpieceGeometry bar(double r, double L)
{
    WorkpieceGeometry g;
    g.length = L;
    g.outerProfile = {{0, r}, {L, r}};
    return g;
}

TEST(StationCount, FollowsTheLengthInHalfMillimetres)
{
    struct Case {
        double length;
        int stations;
    };
    for (const Case& c : {Case{200, 401}, Case{0.1, 1}, Case{std::numeric_limits<double>::infinity(), 1},
                          Case{std::nan(""), 1}, Case{100.3, 202}}) {
        WorkpieceGeometry g;
        g.length = c.length;
        EXPECT_EQ(stationCount(g), c.stations) << c.length;
    }
    EXPECT_EQ(roundQuotient(2.5, 1.0), 3);
    EXPECT_EQ(roundQuotient(-2.5, 1.0), -3);
    EXPECT_EQ(roundQuotient(1.0, 0.0), 0);
}

TEST(RadiusQueries, EndsStepsAndBores)
{
    WorkpieceGeometry g;
    g.length = 20;
    g.outerProfile = {{0, 20}, {10, 20}, {10, 15}, {20, 15}};
    EXPECT_DOUBLE_EQ(g.outerRadiusAt(10), 20);  // the step's first point
    EXPECT_DOUBLE_EQ(g.outerRadiusAt(10.5), 15);
    EXPECT_DOUBLE_EQ(g.outerRadiusAt(-5), 20);
    EXPECT_DOUBLE_EQ(g.outerRadiusAt(25), 15);
    EXPECT_DOUBLE_EQ(g.outerRadiusAt(std::nan("")), 15);  // not a number: the last point
    EXPECT_DOUBLE_EQ(g.outerRadiusAt(5), 20);

    g.innerProfile = {{12, 5}, {20, 7}};
    EXPECT_DOUBLE_EQ(g.innerRadiusAt(11.9), 0);  // no clamping: the bore ends where it ends
    EXPECT_DOUBLE_EQ(g.innerRadiusAt(16), 6);
    EXPECT_DOUBLE_EQ(g.innerRadiusAt(20.1), 0);
    EXPECT_DOUBLE_EQ(g.innerRadiusAt(std::nan("")), 0);
    g.innerProfile = {{12, 5}};
    EXPECT_DOUBLE_EQ(g.innerRadiusAt(12), 0);  // one point is no bore
    EXPECT_DOUBLE_EQ(WorkpieceGeometry().outerRadiusAt(3), 0);
}

TEST(SubtractInterval, SplitsTrimsAndPrunes)
{
    struct Case {
        double lo, hi;
        SectionStation expected;
        bool cut;
    };
    const Case cases[] = {
        {2, 3, {{0, 2}, {3, 10}}, true}, {0, 9.99, {}, true},  // the rest (9.99, 10) is under 0.02 mm
        {5, 5, {{0, 10}}, false},        {6, 5, {{0, 10}}, false},   {8, 20, {{0, 8}}, true},
        {-1, 4, {{4, 10}}, true},        {10, 12, {{0, 10}}, false},
    };
    for (const Case& c : cases) {
        SectionStation s{{0, 10}};
        EXPECT_EQ(subtractInterval(s, c.lo, c.hi), c.cut) << c.lo << ".." << c.hi;
        ASSERT_EQ(s.size(), c.expected.size()) << c.lo << ".." << c.hi;
        for (std::size_t i = 0; i < s.size(); ++i) {
            EXPECT_DOUBLE_EQ(s[i].lo, c.expected[i].lo);
            EXPECT_DOUBLE_EQ(s[i].hi, c.expected[i].hi);
        }
    }
    // One cut over several rings, and a cut that reports false prunes nothing.
    SectionStation s{{0, 2}, {3, 4}, {5, 10}};
    EXPECT_TRUE(subtractInterval(s, 1, 6));
    ASSERT_EQ(s.size(), 2u);
    EXPECT_DOUBLE_EQ(s[0].hi, 1);
    EXPECT_DOUBLE_EQ(s[1].lo, 6);
    SectionStation tiny{{0, 0.01}};
    EXPECT_FALSE(subtractInterval(tiny, 3, 2));
    EXPECT_EQ(tiny.size(), 1u);
}

TEST(MergeCloseIntervals, JoinsRingsWithHairlineGaps)
{
    SectionStation s{{0, 2}, {2.01, 3}, {3.5, 4}};
    mergeCloseIntervals(s);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_DOUBLE_EQ(s[0].hi, 3);
    EXPECT_DOUBLE_EQ(s[1].lo, 3.5);
}

TEST(SectionCache, CreatedFromTheProfilesAndOnlyLosesMaterial)
{
    WorkpieceGeometry g = bar(20, 10);
    g.innerProfile = {{0, 19.9999995}, {5, 19.9999995}, {5.01, 5}, {10, 5}};
    ensureSectionCache(g);
    ASSERT_EQ(g.sectionCache.size(), 21u);
    EXPECT_TRUE(g.sectionCache[0].empty());  // the bore comes within 1e-6 of the surface
    ASSERT_EQ(g.sectionCache[20].size(), 1u);
    EXPECT_DOUBLE_EQ(g.sectionCache[20][0].lo, 5);
    EXPECT_DOUBLE_EQ(g.sectionCache[20][0].hi, 20);
    EXPECT_EQ(g.sectionCacheVersion, g.version);

    // An undercut the profiles cannot show survives a later synchronisation.
    subtractInterval(g.sectionCache[16], 10, 12);
    g.outerProfile = {{0, 18}, {10, 18}};
    g.version += 1;
    ensureSectionCache(g);
    EXPECT_EQ(g.sectionCacheVersion, g.version);
    ASSERT_EQ(g.sectionCache[16].size(), 2u);
    EXPECT_DOUBLE_EQ(g.sectionCache[16][1].hi, 18);
    const SectionStation before = g.sectionCache[16];
    ensureSectionCache(g);  // nothing moved: nothing changes
    EXPECT_EQ(g.sectionCache[16].size(), before.size());
    // Material never comes back, even where the profiles show it again.
    g.outerProfile = {{0, 25}, {10, 25}};
    g.version += 1;
    syncSectionCache(g);
    EXPECT_DOUBLE_EQ(g.sectionCache[16][1].hi, 18);
    EXPECT_DOUBLE_EQ(materialTopAt(g, 8), 18);
    EXPECT_DOUBLE_EQ(materialTopAt(g, 8.25), 18);
    EXPECT_DOUBLE_EQ(materialBottomAt(g, 8), 5);
    EXPECT_DOUBLE_EQ(materialBottomAt(g, 0), 25);  // an emptied station reads hollow to the surface
}

TEST(ProfilePoints, InsertedInOrderAndSpaced)
{
    WorkpieceGeometry g = bar(20, 10);
    addProfilePointIfFree(g, 5, 18);
    addProfilePointIfFree(g, 5.1, 17);  // closer than 0.12
    addProfilePointIfFree(g, 11, 17);  // beyond the stock
    addProfilePointIfFree(g, 3, std::nan(""));
    addProfilePointIfFree(g, 2, 19);
    ASSERT_EQ(g.outerProfile.size(), 4u);
    EXPECT_DOUBLE_EQ(g.outerProfile[1].z, 2);
    EXPECT_DOUBLE_EQ(g.outerProfile[2].z, 5);

    g.innerProfile = {{4, 3}, {8, 3}};
    raiseOrAddInnerPoint(g, 4.02, 4);
    EXPECT_DOUBLE_EQ(g.innerProfile[0].r, 4);
    EXPECT_DOUBLE_EQ(g.innerProfile[0].z, 4);
    raiseOrAddInnerPoint(g, 4.02, 4.003);  // not higher by more than 0.005
    EXPECT_DOUBLE_EQ(g.innerProfile[0].r, 4);
    raiseOrAddInnerPoint(g, 6, 5);
    ASSERT_EQ(g.innerProfile.size(), 3u);
    EXPECT_DOUBLE_EQ(g.innerProfile[1].z, 6);
}

}  // namespace
}  // namespace dorvilex::lathe::stock
