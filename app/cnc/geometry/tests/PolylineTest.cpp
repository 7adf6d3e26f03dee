#include "app/cnc/geometry/Polyline.h"

#include <gtest/gtest.h>

#include <vector>

namespace dorvilex::cnc {
namespace {

std::vector<std::size_t> keptIndexes(const Polyline& line, double tolerance)
{
    std::vector<unsigned char> keep;
    PolylineSpans stack;
    markDouglasPeucker(
        line, tolerance, [](PlanePoint p) { return p; }, keep, stack);
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < keep.size(); ++i)
        if (keep[i])
            out.push_back(i);
    return out;
}

TEST(PolylineTest, PolygonAreaIsSignedByTheWayRound)
{
    const struct {
        const char* name;
        Polyline polygon;
        double area;
    } rows[] = {
        {"empty", {}, 0.0},
        {"two points", {{0, 0}, {4, 3}}, 0.0},
        {"unit square counter-clockwise", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1.0},
        {"unit square clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, -1.0},
        {"3-4-5 triangle away from the origin", {{10, 10}, {14, 10}, {10, 13}}, 6.0},
        // A step of a half section, z to the right and r up, run clockwise.
        {"L shape", {{0, 0}, {0, 10}, {5, 10}, {5, 4}, {20, 4}, {20, 0}}, -(5.0 * 10.0 + 15.0 * 4.0)},
    };
    for (const auto& row : rows)
        EXPECT_DOUBLE_EQ(polygonSignedArea(row.polygon, [](PlanePoint p) { return p; }), row.area)
            << row.name;
}

TEST(PolylineTest, DouglasPeuckerKeepsWhatStandsOutOfTheTolerance)
{
    const struct {
        const char* name;
        Polyline line;
        std::vector<std::size_t> kept;
    } rows[] = {
        {"empty", {}, {}},
        {"one point", {{1, 1}}, {0}},
        {"straight run", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {0, 3}},
        {"bump of 0.06 mm", {{0, 0}, {1, 0.06}, {2, 0}}, {0, 1, 2}},
        {"bump of 0.04 mm", {{0, 0}, {1, 0.04}, {2, 0}}, {0, 2}},
        {"a step: both corners", {{0, 0}, {1, 0}, {1, 1}, {2, 1}}, {0, 1, 2, 3}},
        // A closed loop's chord is a point: the farthest point splits it.
        {"loop", {{0, 0}, {1, 0}, {3, 0}, {1, 0.5}, {0, 0}}, {0, 2, 3, 4}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(keptIndexes(row.line, 0.05), row.kept) << row.name;
}

// A caller's own point type is thinned through its coordinates and comes
// back whole.
TEST(PolylineTest, SimplifyKeepsTheCallersPoints)
{
    struct Sample {
        double z;
        double r;
        int tag;
    };
    const std::vector<Sample> samples{{0, 10, 1}, {1, 10.01, 2}, {2, 10, 3}, {2, 12, 4}, {5, 12, 5}};
    const auto kept = simplifyPolyline(samples, 0.05, [](const Sample& s) { return PlanePoint{s.z, s.r}; });
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(kept[0].tag, 1);
    EXPECT_EQ(kept[1].tag, 3);
    EXPECT_EQ(kept[2].tag, 4);
    EXPECT_EQ(kept[3].tag, 5);

    const Polyline plain = simplifyPolyline(Polyline{{0, 0}, {1, 0.01}, {2, 0}}, 0.05);
    EXPECT_EQ(plain.size(), 2u);
}

TEST(PolylineTest, DistanceToChord)
{
    const struct {
        PlanePoint p, a, b;
        double distance;
    } rows[] = {
        {{1, 2}, {0, 0}, {5, 0}, 2.0},
        {{7, -3}, {0, 0}, {5, 0}, 3.0},  // beyond the end: the line, not the segment
        {{3, 4}, {0, 0}, {0, 0}, 5.0},  // no chord: from the point
        {{1, 1}, {0, 0}, {2, 2}, 0.0},
    };
    for (const auto& row : rows)
        EXPECT_NEAR(distanceToChord(row.p, row.a, row.b), row.distance, 1e-12);
}

}  // namespace
}  // namespace dorvilex::cnc
