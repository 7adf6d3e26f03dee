#include "app/cnc/contour/Contour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace dorvilex::cnc {
namespace {

constexpr double kEps = 1e-9;
constexpr double kPi = std::numbers::pi;

ContourElement line(PlanePoint a, PlanePoint b) { return ContourElement::line(a, b); }
ContourElement arc(PlanePoint a, PlanePoint b, PlanePoint c, bool ccw)
{
    return ContourElement::arc(a, b, c, ccw);
}

void expectElements(const std::vector<ContourElement>& got, const std::vector<ContourElement>& want,
                    const char* what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].kind, want[i].kind) << what << " #" << i;
        EXPECT_NEAR(got[i].start.u, want[i].start.u, kEps) << what << " #" << i;
        EXPECT_NEAR(got[i].start.v, want[i].start.v, kEps) << what << " #" << i;
        EXPECT_NEAR(got[i].end.u, want[i].end.u, kEps) << what << " #" << i;
        EXPECT_NEAR(got[i].end.v, want[i].end.v, kEps) << what << " #" << i;
        if (want[i].isArc()) {
            EXPECT_NEAR(got[i].centre.u, want[i].centre.u, kEps) << what << " #" << i;
            EXPECT_NEAR(got[i].centre.v, want[i].centre.v, kEps) << what << " #" << i;
            EXPECT_EQ(got[i].ccw, want[i].ccw) << what << " #" << i;
        }
    }
}

// A slot 20 mm between centres and 10 mm wide, counter-clockwise:
// 20 × 10 + π · 5² = 278.54 mm².
Contour slot()
{
    return {{line({0, -5}, {20, -5}), arc({20, -5}, {20, 5}, {20, 0}, true), line({20, 5}, {0, 5}),
             arc({0, 5}, {0, -5}, {0, 0}, true)},
            true};
}

TEST(ContourTest, OrientationAndAreaCountTheArcs)
{
    EXPECT_NEAR(signedArea(slot()), 200.0 + 25.0 * kPi, 1e-9);
    EXPECT_TRUE(isCounterClockwise(slot()));
    EXPECT_NEAR(signedArea(reversed(slot())), -(200.0 + 25.0 * kPi), 1e-9);
    EXPECT_NEAR(signedArea({{arc({3, 0}, {3, 0}, {0, 0}, false)}, true}), -9.0 * kPi, 1e-9);
    const PlaneBox box = contourBounds(slot());
    EXPECT_NEAR(box.min.u, -5.0, kEps);
    EXPECT_NEAR(box.max.u, 25.0, kEps);
    EXPECT_NEAR(box.max.v, 5.0, kEps);
}

TEST(ContourTest, LooseElementsJoinWithinTheTolerance)
{
    // A 10 mm square given out of order, one side backwards, with gaps of
    // 0.4 µm; and two lines apart from it.
    const std::vector<ContourElement> loose
        = {line({10, 10.0004}, {0, 10}), line({0, 0}, {10, 0}),  line({0, 0.0004}, {0, 10}),
           line({10, 0}, {10, 10}),      line({30, 0}, {40, 0}), line({40, 0}, {40, 5})};
    const std::vector<Contour> joined = joinElements(loose, 0.001);
    ASSERT_EQ(joined.size(), 2u);
    const Contour& square = joined[0];
    EXPECT_TRUE(square.closed);
    ASSERT_EQ(square.elements.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const PlanePoint end = square.elements[i].end;
        const PlanePoint next = square.elements[(i + 1) % 4].start;
        EXPECT_EQ(end.u, next.u) << i;
        EXPECT_EQ(end.v, next.v) << i;
    }
    EXPECT_NEAR(std::abs(signedArea(square)), 100.0, 0.01);
    EXPECT_FALSE(joined[1].closed);
    EXPECT_EQ(joined[1].elements.size(), 2u);
    // At 0.1 µm the gaps stay open: only the ends that meet exactly join,
    // the square in two halves.
    EXPECT_EQ(joinElements(loose, 0.0001).size(), 3u);
}

TEST(ContourTest, OffsetsKeepLinesAndArcs)
{
    const Contour openArc
        = {{line({0, 0}, {10, 0}), arc({10, 0}, {15, 5}, {10, 5}, true), line({15, 5}, {15, 15})}, false};
    const Contour openCorner = {{line({0, 0}, {10, 0}), line({10, 0}, {10, 10})}, false};
    const Contour square
        = {{line({0, 0}, {10, 0}), line({10, 0}, {10, 10}), line({10, 10}, {0, 10}), line({0, 10}, {0, 0})},
           true};
    const struct {
        const char* name;
        Contour contour;
        double distance;
        std::vector<ContourElement> want;
    } rows[] = {
        {"slot in by 2",
         slot(),
         2.0,
         {line({0, -3}, {20, -3}), arc({20, -3}, {20, 3}, {20, 0}, true), line({20, 3}, {0, 3}),
          arc({0, 3}, {0, -3}, {0, 0}, true)}},
        {"slot out by 2",
         slot(),
         -2.0,
         {line({0, -7}, {20, -7}), arc({20, -7}, {20, 7}, {20, 0}, true), line({20, 7}, {0, 7}),
          arc({0, 7}, {0, -7}, {0, 0}, true)}},
        {"open, arc side inward",
         openArc,
         1.0,
         {line({0, 1}, {10, 1}), arc({10, 1}, {14, 5}, {10, 5}, true), line({14, 5}, {14, 15})}},
        {"open, arc side outward",
         openArc,
         -1.0,
         {line({0, -1}, {10, -1}), arc({10, -1}, {16, 5}, {10, 5}, true), line({16, 5}, {16, 15})}},
        {"open corner, inside: cut back to the crossing",
         openCorner,
         1.0,
         {line({0, 1}, {9, 1}), line({9, 1}, {9, 10})}},
        {"open corner, outside: rounded about the corner",
         openCorner,
         -1.0,
         {line({0, -1}, {10, -1}), arc({10, -1}, {11, 0}, {10, 0}, true), line({11, 0}, {11, 10})}},
        {"square in by 1",
         square,
         1.0,
         {line({1, 1}, {9, 1}), line({9, 1}, {9, 9}), line({9, 9}, {1, 9}), line({1, 9}, {1, 1})}},
    };
    for (const auto& row : rows) {
        const Contour got = offsetContour(row.contour, row.distance);
        EXPECT_EQ(got.closed, row.contour.closed) << row.name;
        expectElements(got.elements, row.want, row.name);
    }
    // Out by 1 the square gains its four rounded corners: 100 + 4 · 10 + π.
    const Contour grown = offsetContour(square, -1.0);
    EXPECT_EQ(grown.elements.size(), 8u);
    EXPECT_NEAR(signedArea(grown), 140.0 + kPi, 1e-9);
    // A round smaller than the offset drops out; the sides meet.
    const Contour rounded = {{line({0, 0}, {9, 0}), arc({9, 0}, {10, 1}, {9, 1}, true),
                              line({10, 1}, {10, 10}), line({10, 10}, {0, 10}), line({0, 10}, {0, 0})},
                             true};
    expectElements(offsetContour(rounded, 2.0).elements,
                   {line({2, 2}, {8, 2}), line({8, 2}, {8, 8}), line({8, 8}, {2, 8}), line({2, 8}, {2, 2})},
                   "round smaller than the offset");
    // A slot offset by more than its half width leaves nothing.
    EXPECT_TRUE(offsetContour(slot(), 6.0).elements.empty());
}

TEST(ContourTest, TrimAndExtend)
{
    const ContourElement base = line({0, 0}, {10, 0});
    const ContourElement cutAt4 = line({4, -1}, {4, 1});
    const ContourElement ring = arc({7, 0}, {7, 0}, {5, 0}, true);
    const ContourElement upper = arc({5, 0}, {-5, 0}, {0, 0}, true);
    const ContourElement quarter = arc({5, 0}, {0, 5}, {0, 0}, true);
    const ContourElement stub = line({0, 0}, {3, 0});
    enum Edit { trimKeepingStart, trimKeepingEnd, extendEnd, extendStart };
    const struct {
        const char* name;
        Edit edit;
        ContourElement element;
        ContourElement boundary;
        PlanePoint start;
        PlanePoint end;
    } rows[] = {
        {"line to a line, start kept", trimKeepingStart, base, cutAt4, {0, 0}, {4, 0}},
        {"line to a line, end kept", trimKeepingEnd, base, cutAt4, {4, 0}, {10, 0}},
        {"line to a circle, start kept", trimKeepingStart, base, ring, {0, 0}, {3, 0}},
        {"line to a circle, end kept", trimKeepingEnd, base, ring, {7, 0}, {10, 0}},
        // x = 3 meets the circle of radius 5 at (3, ±4); the upper half at (3, 4).
        {"arc to a line", trimKeepingStart, upper, line({3, -10}, {3, 10}), {5, 0}, {3, 4}},
        {"line on to a line", extendEnd, stub, line({7, -1}, {7, 1}), {0, 0}, {7, 0}},
        {"line back to a line", extendStart, stub, line({-2, -1}, {-2, 1}), {-2, 0}, {3, 0}},
        // The circle about (10, 0) of radius 2 is first met at x = 8.
        {"line on to a circle", extendEnd, stub, arc({12, 0}, {12, 0}, {10, 0}, true), {0, 0}, {8, 0}},
        // Round on past (0, 5), x = −3 comes at (−3, 4) before (−3, −4).
        {"arc on to a line", extendEnd, quarter, line({-3, -10}, {-3, 10}), {5, 0}, {-3, 4}},
    };
    for (const auto& row : rows) {
        const auto got = row.edit == trimKeepingStart || row.edit == trimKeepingEnd
                             ? trimToElement(row.element, row.boundary, row.edit == trimKeepingStart)
                             : extendToElement(row.element, row.boundary, row.edit == extendEnd);
        ASSERT_TRUE(got) << row.name;
        EXPECT_NEAR(got->start.u, row.start.u, kEps) << row.name;
        EXPECT_NEAR(got->start.v, row.start.v, kEps) << row.name;
        EXPECT_NEAR(got->end.u, row.end.u, kEps) << row.name;
        EXPECT_NEAR(got->end.v, row.end.v, kEps) << row.name;
    }
    EXPECT_FALSE(trimToElement(base, line({20, -1}, {20, 1}), true));
    EXPECT_FALSE(extendToElement(stub, line({7, -1}, {7, 1}), false)) << "the boundary lies ahead";
    EXPECT_FALSE(extendToElement(stub, line({7, 1}, {7, 2}), true)) << "the boundary ends short of the line";
}

TEST(ContourTest, FilletsAndChamfers)
{
    // 45° of deflection: each tangent point 2 tan 22.5° = 0.828427 mm from the corner.
    const double along = 2.0 * (std::sqrt(2.0) - 1.0);
    const struct {
        const char* name;
        PlanePoint before;
        PlanePoint corner;
        PlanePoint after;
        PlanePoint in;
        PlanePoint out;
        PlanePoint centre;
        bool ccw;
    } rows[] = {
        {"left square corner", {0, 0}, {10, 0}, {10, 10}, {8, 0}, {10, 2}, {8, 2}, true},
        {"right square corner", {0, 0}, {10, 0}, {10, -10}, {8, 0}, {10, -2}, {8, -2}, false},
        {"45° corner",
         {-10, 0},
         {0, 0},
         {10, 10},
         {-along, 0},
         {along / std::sqrt(2.0), along / std::sqrt(2.0)},
         {-along, 2},
         true},
    };
    for (const auto& row : rows) {
        const auto f = filletCorner(row.before, row.corner, row.after, 2.0);
        ASSERT_TRUE(f) << row.name;
        EXPECT_NEAR(f->tangentIn.u, row.in.u, kEps) << row.name;
        EXPECT_NEAR(f->tangentIn.v, row.in.v, kEps) << row.name;
        EXPECT_NEAR(f->tangentOut.u, row.out.u, kEps) << row.name;
        EXPECT_NEAR(f->tangentOut.v, row.out.v, kEps) << row.name;
        EXPECT_NEAR(f->arc.centre.u, row.centre.u, kEps) << row.name;
        EXPECT_NEAR(f->arc.centre.v, row.centre.v, kEps) << row.name;
        EXPECT_NEAR(f->arc.radius(), 2.0, kEps) << row.name;
        EXPECT_EQ(f->arc.ccw, row.ccw) << row.name;
    }
    const struct {
        const char* name;
        PlanePoint after;
        double size;
        CornerFault want;
    } faults[] = {
        {"needs more side than there is", {10, 10}, 20.0, CornerFault::tooLarge},
        {"straight on", {20, 0}, 2.0, CornerFault::noTurn},
        {"straight back", {5, 0}, 2.0, CornerFault::noTurn},
        {"no size", {10, 10}, 0.0, CornerFault::noSize},
    };
    for (const auto& row : faults) {
        CornerFault round = CornerFault::none;
        CornerFault chamfer = CornerFault::none;
        EXPECT_FALSE(filletCorner({0, 0}, {10, 0}, row.after, row.size, &round)) << row.name;
        EXPECT_FALSE(chamferCorner({0, 0}, {10, 0}, row.after, row.size, &chamfer)) << row.name;
        EXPECT_EQ(round, row.want) << row.name;
        EXPECT_EQ(chamfer, row.want) << row.name;
    }

    // Sides on one slanted line, whose unit vectors' dot product comes out
    // 1e-16 short of -1, and sides of no finite length are no corner either.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        PlanePoint before;
        PlanePoint corner;
        PlanePoint after;
    } noCorners[] = {
        {"slanted straight on", {0, 10}, {-20, 11}, {-40, 12}},
        {"shallow straight on", {0, 0}, {0.1, 0.3}, {0.2, 0.6}},
        {"straight back 1e-7 rad", {0, 0}, {10, 0}, {0, 1e-6}},
        {"a point not a number", {0, 0}, {10, 0}, {nan, 10}},
        {"a point at infinity", {0, 0}, {10, 0}, {10, inf}},
    };
    for (const auto& row : noCorners) {
        CornerFault round = CornerFault::none;
        CornerFault cut = CornerFault::none;
        EXPECT_FALSE(filletCorner(row.before, row.corner, row.after, 5.0, &round)) << row.name;
        EXPECT_FALSE(chamferCorner(row.before, row.corner, row.after, 1.0, &cut)) << row.name;
        EXPECT_EQ(round, CornerFault::noTurn) << row.name;
        EXPECT_EQ(cut, CornerFault::noTurn) << row.name;
    }

    // By its own length: 2√2 across a square corner cuts 2 back on each side;
    // 2 across 45° of turn cuts 1 / cos 22.5° back, its far end 2 sin 22.5°
    // up and along the 45° side.
    const double back = 1.0 / std::cos(std::numbers::pi / 8);
    const double far = 2.0 * std::sin(std::numbers::pi / 8);
    const struct {
        const char* name;
        PlanePoint before;
        PlanePoint after;
        double length;
        PlanePoint start;
        PlanePoint end;
    } byLength[] = {
        {"square corner", {0, 0}, {10, 10}, 2.0 * std::sqrt(2.0), {8, 0}, {10, 2}},
        {"45° of turn", {-10, 0}, {10, 10}, 2.0, {-back, 0}, {far, far}},
    };
    for (const auto& row : byLength) {
        const PlanePoint corner = row.before.u < 0 ? PlanePoint{0, 0} : PlanePoint{10, 0};
        const auto cut = chamferCornerOfLength(row.before, corner, row.after, row.length);
        ASSERT_TRUE(cut) << row.name;
        EXPECT_NEAR(cut->start.u, row.start.u, kEps) << row.name;
        EXPECT_NEAR(cut->start.v, row.start.v, kEps) << row.name;
        EXPECT_NEAR(cut->end.u, row.end.u, kEps) << row.name;
        EXPECT_NEAR(cut->end.v, row.end.v, kEps) << row.name;
        EXPECT_NEAR(elementLength(*cut), row.length, kEps) << row.name;
    }
    CornerFault longWhy = CornerFault::none;
    EXPECT_FALSE(chamferCornerOfLength({0, 0}, {10, 0}, {10, 10}, 20.0, &longWhy));
    EXPECT_EQ(longWhy, CornerFault::tooLarge);

    const auto chamfer = chamferCorner({0, 0}, {10, 0}, {10, 10}, 3.0);
    ASSERT_TRUE(chamfer);
    EXPECT_NEAR(chamfer->start.u, 7.0, kEps);
    EXPECT_NEAR(chamfer->start.v, 0.0, kEps);
    EXPECT_NEAR(chamfer->end.u, 10.0, kEps);
    EXPECT_NEAR(chamfer->end.v, 3.0, kEps);
    EXPECT_NEAR(elementLength(*chamfer), 3.0 * std::sqrt(2.0), kEps);
}

}  // namespace
}  // namespace dorvilex::cnc
