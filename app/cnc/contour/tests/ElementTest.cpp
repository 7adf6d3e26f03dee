#include "app/cnc/contour/ContourElement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace dorvilex::cnc {
namespace {

constexpr double kEps = 1e-9;
const double kS45 = std::sqrt(0.5) * 10.0;  // 10 sin 45°

void expectPoint(PlanePoint got, PlanePoint want, const char* what, double eps = kEps)
{
    EXPECT_NEAR(got.u, want.u, eps) << what;
    EXPECT_NEAR(got.v, want.v, eps) << what;
}

TEST(ElementTest, CarriersCrossWhereTheGeometrySays)
{
    const ContourElement diagonal = ContourElement::line({0, 0}, {10, 10});
    const ContourElement antiDiagonal = ContourElement::line({0, 10}, {10, 0});
    const ContourElement parallel = ContourElement::line({0, 1}, {10, 11});
    const ContourElement atY3 = ContourElement::line({0, 3}, {1, 3});
    const ContourElement atY5 = ContourElement::line({-1, 5}, {1, 5});
    const ContourElement circle5 = ContourElement::arc({5, 0}, {5, 0}, {0, 0}, true);
    const ContourElement circleAt8 = ContourElement::arc({13, 0}, {13, 0}, {8, 0}, true);
    const ContourElement circleAt20 = ContourElement::arc({25, 0}, {25, 0}, {20, 0}, true);
    const struct {
        const char* name;
        ContourElement a;
        ContourElement b;
        std::vector<PlanePoint> want;
    } rows[] = {
        {"diagonals", diagonal, antiDiagonal, {{5, 5}}},
        {"parallel lines", diagonal, parallel, {}},
        // 3² + 4² = 5²
        {"line through a circle", atY3, circle5, {{-4, 3}, {4, 3}}},
        {"tangent line", atY5, circle5, {{0, 5}}},
        {"two circles 8 apart", circle5, circleAt8, {{4, 3}, {4, -3}}},
        {"circles too far apart", circle5, circleAt20, {}},
    };
    for (const auto& row : rows) {
        const Crossings c = intersectCarriers(row.a, row.b);
        ASSERT_EQ(c.count, static_cast<int>(row.want.size())) << row.name;
        for (int i = 0; i < c.count; ++i)
            expectPoint(c.at[i], row.want[i], row.name, 1e-6);
    }
}

TEST(ElementTest, ElementsMeetOnlyWithinTheirExtent)
{
    // The first quarter of the circle of radius 5 meets y = 3 at (4, 3) only.
    const ContourElement quarter = ContourElement::arc({5, 0}, {0, 5}, {0, 0}, true);
    std::vector<PlanePoint> hits;
    intersectElements(ContourElement::line({-10, 3}, {10, 3}), quarter, hits);
    ASSERT_EQ(hits.size(), 1u);
    expectPoint(hits[0], {4, 3}, "quarter");
    // Run back it is the same quarter; clockwise from the same start, the other three.
    intersectElements(ContourElement::line({-10, 3}, {10, 3}), reversed(quarter), hits);
    ASSERT_EQ(hits.size(), 1u);
    expectPoint(hits[0], {4, 3}, "reversed quarter");
    const ContourElement longWay = ContourElement::arc({5, 0}, {0, 5}, {0, 0}, false);
    intersectElements(ContourElement::line({-10, 3}, {10, 3}), longWay, hits);
    ASSERT_EQ(hits.size(), 1u);
    expectPoint(hits[0], {-4, 3}, "three quarters");
    intersectElements(ContourElement::line({-10, 3}, {-6, 3}), quarter, hits);
    EXPECT_TRUE(hits.empty());
}

TEST(ElementTest, DistancesLengthsAndBounds)
{
    const struct {
        PlanePoint p;
        double want;
    } segmentRows[] = {{{5, 5}, 5.0}, {{13, 4}, 5.0}, {{-3, -4}, 5.0}, {{7, 0}, 0.0}};
    for (const auto& row : segmentRows)
        EXPECT_NEAR(distanceToSegment(row.p, {0, 0}, {10, 0}), row.want, kEps) << row.p.u << "," << row.p.v;
    EXPECT_NEAR(distanceToSegment({3, 4}, {0, 0}, {0, 0}), 5.0, kEps);

    const ContourElement quarter = ContourElement::arc({5, 0}, {0, 5}, {0, 0}, true);
    EXPECT_NEAR(distanceToElement({6, 8}, quarter), 5.0, kEps);
    // Off the sweep the nearer end is nearest: (5, 0), √80 away.
    EXPECT_NEAR(distanceToElement({-3, -4}, quarter), std::sqrt(80.0), kEps);
    EXPECT_NEAR(elementLength(quarter), 2.5 * std::numbers::pi, kEps);
    EXPECT_NEAR(elementLength(ContourElement::arc({5, 0}, {5, 0}, {0, 0}, false)), 10.0 * std::numbers::pi,
                kEps);

    // 45° to 135° counter-clockwise passes +v only; clockwise the other three.
    const ContourElement top = ContourElement::arc({kS45, kS45}, {-kS45, kS45}, {0, 0}, true);
    const ContourElement rest = ContourElement::arc({kS45, kS45}, {-kS45, kS45}, {0, 0}, false);
    const struct {
        const char* name;
        ContourElement e;
        PlanePoint min;
        PlanePoint max;
    } boxRows[] = {
        {"line", ContourElement::line({3, -2}, {-1, 4}), {-1, -2}, {3, 4}},
        {"top arc", top, {-kS45, kS45}, {kS45, 10}},
        {"the rest", rest, {-10, -10}, {10, kS45}},
    };
    for (const auto& row : boxRows) {
        const PlaneBox box = elementBounds(row.e);
        expectPoint(box.min, row.min, row.name);
        expectPoint(box.max, row.max, row.name);
    }
}

TEST(ElementTest, LinesGivenByAPointAndADirectionCross)
{
    const struct {
        const char* name;
        PlanePoint a1, d1, a2, d2;
        std::vector<PlanePoint> want;
    } rows[] = {
        // y = x / 2 meets x = 4 at y = 2; the directions need no unit length.
        {"slope and upright", {0, 0}, {2, 1}, {4, -7}, {0, 3}, {{4, 2}}},
        {"behind the start", {0, 0}, {1, 0}, {-6, 5}, {0, -1}, {{-6, 0}}},
        // y = 1 - x against y = x - 3: x = 2, y = -1.
        {"two diagonals", {0, 1}, {1, -1}, {3, 0}, {-1, -1}, {{2, -1}}},
        {"parallel", {0, 0}, {1, 1}, {0, 1}, {-3, -3}, {}},
        {"one line twice", {0, 0}, {1, 2}, {1, 2}, {2, 4}, {}},
    };
    for (const auto& row : rows) {
        const Crossings c = intersectLinesAlong(row.a1, row.d1, row.a2, row.d2);
        ASSERT_EQ(c.count, static_cast<int>(row.want.size())) << row.name;
        for (int i = 0; i < c.count; ++i)
            expectPoint(c.at[i], row.want[i], row.name);
    }
}

TEST(ElementTest, ElementsOffsetToEitherSide)
{
    const struct {
        const char* name;
        ContourElement e;
        double distance;
        bool exists;
        ContourElement want;
    } rows[] = {
        {"line to the left", ContourElement::line({0, 0}, {10, 0}), 2.0, true,
         ContourElement::line({0, 2}, {10, 2})},
        {"line to the right", ContourElement::line({0, 0}, {0, 10}), -3.0, true,
         ContourElement::line({3, 0}, {3, 10})},
        // A counter-clockwise arc has its centre on the left: the radius shrinks.
        {"ccw arc inwards", ContourElement::arc({5, 0}, {0, 5}, {0, 0}, true), 2.0, true,
         ContourElement::arc({3, 0}, {0, 3}, {0, 0}, true)},
        {"ccw arc outwards", ContourElement::arc({5, 0}, {0, 5}, {0, 0}, true), -2.0, true,
         ContourElement::arc({7, 0}, {0, 7}, {0, 0}, true)},
        {"cw arc to the left grows", ContourElement::arc({0, 5}, {5, 0}, {0, 0}, false), 1.0, true,
         ContourElement::arc({0, 6}, {6, 0}, {0, 0}, false)},
        {"radius down to nothing", ContourElement::arc({5, 0}, {0, 5}, {0, 0}, true), 5.0, false, {}},
        {"line without length", ContourElement::line({1, 1}, {1, 1}), 1.0, false, {}},
    };
    for (const auto& row : rows) {
        const auto got = offsetElement(row.e, row.distance);
        ASSERT_EQ(got.has_value(), row.exists) << row.name;
        if (!got)
            continue;
        EXPECT_EQ(got->kind, row.want.kind) << row.name;
        EXPECT_EQ(got->ccw, row.want.ccw) << row.name;
        expectPoint(got->start, row.want.start, row.name);
        expectPoint(got->end, row.want.end, row.name);
        expectPoint(got->centre, row.want.centre, row.name);
    }
    // A clockwise arc of radius 10: 13 on its left, 7 on its right, none at 10.
    const ContourElement cw = ContourElement::arc({10, 0}, {0, -10}, {0, 0}, false);
    EXPECT_NEAR(offsetArcRadius(cw, 3.0).value_or(-1.0), 13.0, kEps);
    EXPECT_NEAR(offsetArcRadius(cw, -3.0).value_or(-1.0), 7.0, kEps);
    EXPECT_FALSE(offsetArcRadius(cw, -10.0));
    expectPoint(offsetLeft({1, 1}, {0, 1}, 2.0), {-1, 1}, "point left of +v");
    expectPoint(offsetLeft({1, 1}, {0, 1}, -2.0), {3, 1}, "point right of +v");
}

TEST(ElementTest, RotationAndSnapping)
{
    expectPoint(rotateAbout({10, 0}, {5, 0}, std::numbers::pi / 2), {5, 5}, "quarter turn");
    expectPoint(rotateAbout({1, 1}, {0, 0}, std::numbers::pi), {-1, -1}, "half turn");
    const ContourElement turned
        = rotated(ContourElement::arc({5, 0}, {0, 5}, {0, 0}, true), {0, 0}, std::numbers::pi / 2);
    expectPoint(turned.start, {0, 5}, "arc start");
    expectPoint(turned.end, {-5, 0}, "arc end");
    EXPECT_TRUE(turned.ccw);

    const struct {
        double value;
        double step;
        double want;
    } rows[] = {{12.34, 0.5, 12.5},  {-1.26, 0.25, -1.25},  {7.0, 0.0, 7.0},
                {0.125, 0.25, 0.25}, {-0.125, 0.25, -0.25}, {0.1249, 0.25, 0.0}};
    for (const auto& row : rows)
        EXPECT_NEAR(snapToStep(row.value, row.step), row.want, kEps) << row.value << " to " << row.step;
    expectPoint(snapToStep(PlanePoint{1.04, -2.96}, 0.1), {1.0, -3.0}, "point");
}

}  // namespace
}  // namespace dorvilex::cnc
