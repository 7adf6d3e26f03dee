#include "app/dialects/tokenizers/SinumerikContour.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dorvilex::dialects {
namespace {

using Element = SinumerikContourElement;
using Lines = std::vector<std::string>;

Element at(std::optional<double> x, std::optional<double> z, int motion = 1)
{
    Element e;
    e.motion = motion;
    e.x = x;
    e.z = z;
    return e;
}

Element with(Element e, std::optional<double> Element::*field, double value)
{
    e.*field = value;
    return e;
}

Lines lines(const std::vector<Element>& elements)
{
    const auto segments = resolveSinumerikContour(elements);
    EXPECT_TRUE(segments.ok()) << (segments.ok() ? "" : segments.error().message);
    Lines out;
    if (segments.ok())
        for (const auto& segment : *segments)
            out.push_back(formatContourSegment(segment));
    return out;
}

// Incoming along -Z at radius 10, outgoing along +X; both sides 10 long.
std::vector<Element> squareCorner(std::optional<double> Element::*corner, double value)
{
    return {at(20, 10), with(at(20, 0), corner, value), at(40, 0)};
}

TEST(SinumerikContour, ResolvesPointsAndAngles)
{
    EXPECT_TRUE(resolveSinumerikContour({})->empty());
    EXPECT_EQ(lines({at(20, 0), at(std::nullopt, -20), at(40, std::nullopt)}),
              (Lines{"G00 X20.0000 Z0.0000", "G01 X20.0000 Z-20.0000", "G01 X40.0000 Z-20.0000"}));
    EXPECT_EQ(lines({at(20, 0), with(at(40, std::nullopt), &Element::ang, 45)}),
              (Lines{"G00 X20.0000 Z0.0000", "G01 X40.0000 Z10.0000"}));
    EXPECT_EQ(lines({at(20, 0), with(at(std::nullopt, -10), &Element::ang, 0)}),
              (Lines{"G00 X20.0000 Z0.0000", "G01 X20.0000 Z-10.0000"}));
    // Both coordinates given: the angle is ignored.
    EXPECT_EQ(lines({at(20, 0), with(at(30, -3), &Element::ang, 17)}),
              (Lines{"G00 X20.0000 Z0.0000", "G01 X30.0000 Z-3.0000"}));
}

TEST(SinumerikContour, ErrorsCarryTheirMessages)
{
    Element arcWithoutData = at(30, -5, 2);
    Element roundBeforeArc = with(at(20, -10), &Element::rnd, 1);
    Element arcAfter = with(at(30, -15, 3), &Element::cr, 5);
    const std::pair<std::vector<Element>, const char*> cases[] = {
        {{at(20, 0), with(at(40, std::nullopt), &Element::ang, 0)}, "ANG= a 0° con la sola X"},
        {{at(20, 0), with(at(std::nullopt, -10), &Element::ang, 90)}, "ANG= a 90° con la sola Z"},
        {{with(at(std::nullopt, -5), &Element::ang, 30)}, "ANG= senza un punto di partenza"},
        {{at(20, 0), with(at(std::nullopt, std::nullopt), &Element::ang, 30)}, "ANG= senza X né Z"},
        {{at(std::nullopt, 0)}, "il primo blocco del contorno deve avere X e Z"},
        {{with(at(20, 0, 2), &Element::cr, 5)}, "il contorno non può iniziare con un arco"},
        {{at(20, 0), arcWithoutData}, "arco senza CR= né I/K"},
        {{at(20, 0), roundBeforeArc, arcAfter}, "RND=/CHF= accanto a un arco: non supportato"},
        {squareCorner(&Element::rnd, 12), "raccordo/smusso 12.00 più lungo del lato"},
        {squareCorner(&Element::chf, 30), "raccordo/smusso 30.00 più lungo del lato"},
    };
    for (const auto& [elements, message] : cases) {
        const auto result = resolveSinumerikContour(elements);
        ASSERT_FALSE(result.ok()) << message;
        EXPECT_EQ(result.error().message, message);
    }
}

TEST(SinumerikContour, CornersSplitAtTheirTangentPoints)
{
    EXPECT_EQ(lines(squareCorner(&Element::rnd, 2)),
              (Lines{"G00 X20.0000 Z10.0000", "G01 X20.0000 Z2.0000", "G02 X24.0000 Z0.0000 R2.0000",
                     "G01 X40.0000 Z0.0000"}));
    EXPECT_EQ(lines(squareCorner(&Element::chf, 2.8284)),
              (Lines{"G00 X20.0000 Z10.0000", "G01 X20.0000 Z2.0000", "G01 X24.0000 Z0.0000",
                     "G01 X40.0000 Z0.0000"}));
    EXPECT_EQ(lines(squareCorner(&Element::chr, 2)), lines(squareCorner(&Element::chf, 2.8284)));
    // A zero or negative corner would give a zero-length or reversed corner.
    const Lines plain{"G00 X20.0000 Z10.0000", "G01 X20.0000 Z0.0000", "G01 X40.0000 Z0.0000"};
    EXPECT_EQ(lines(squareCorner(&Element::rnd, 0)), plain);
    EXPECT_EQ(lines(squareCorner(&Element::chf, -1)), plain);
    // On the first point, the last point and an arc end a corner does nothing.
    EXPECT_EQ(lines({with(at(20, 10), &Element::rnd, 2), at(20, 0), with(at(40, 0), &Element::rnd, 2)}),
              plain);
    Element arcEnd = with(with(at(40, -10, 2), &Element::cr, 10), &Element::rnd, 3);
    EXPECT_EQ(lines({at(20, 0), arcEnd, at(60, -10)}),
              (Lines{"G00 X20.0000 Z0.0000", "G02 X40.0000 Z-10.0000 R10.0000", "G01 X60.0000 Z-10.0000"}));
}

// The geometry of rounds by properties: every segment starts where the one
// before ended, and the round's centre lies at the radius from both sides.
TEST(SinumerikContour, RoundsAreTangentToBothSides)
{
    struct Corner {
        double prevZ, prevX, z, x, nextZ, nextX, radius;
    };
    const Corner corners[] = {
        {10, 10, 0, 10, 0, 20, 2},  // square
        {0, 10, -10, 10, -20, 25, 3},  // obtuse, outgoing climbs
        {0, 20, -15, 20, -5, 30, 1.5},  // acute, turning back
        {5, 5, -5, 15, -20, 15, 4},  // 45 degrees down into a straight
    };
    for (const Corner& c : corners) {
        SCOPED_TRACE(c.radius);
        const auto result = resolveSinumerikContour({at(c.prevX * 2, c.prevZ),
                                                     with(at(c.x * 2, c.z), &Element::rnd, c.radius),
                                                     at(c.nextX * 2, c.nextZ)});
        ASSERT_TRUE(result.ok()) << result.error().message;
        const auto& s = *result;
        ASSERT_EQ(s.size(), 4u);
        ASSERT_TRUE(s[2].arc);
        EXPECT_DOUBLE_EQ(s[2].radius, c.radius);
        EXPECT_DOUBLE_EQ(s[3].z, c.nextZ);
        EXPECT_DOUBLE_EQ(s[3].x, c.nextX);
        // Both tangent points lie on their sides.
        auto distanceToLine = [](double z, double x, double az, double ax, double bz, double bx) {
            return std::abs((bz - az) * (x - ax) - (bx - ax) * (z - az)) / std::hypot(bz - az, bx - ax);
        };
        EXPECT_NEAR(distanceToLine(s[1].z, s[1].x, c.prevZ, c.prevX, c.z, c.x), 0, 1e-9);
        EXPECT_NEAR(distanceToLine(s[2].z, s[2].x, c.z, c.x, c.nextZ, c.nextX), 0, 1e-9);
        // The centre, a radius away from the first tangent point toward the
        // inside of the turn, is a radius away from the second one and from
        // both sides.
        const double d1z = (c.z - c.prevZ) / std::hypot(c.z - c.prevZ, c.x - c.prevX);
        const double d1x = (c.x - c.prevX) / std::hypot(c.z - c.prevZ, c.x - c.prevX);
        const double turn = d1z * (c.nextX - c.x) - d1x * (c.nextZ - c.z) > 0 ? 1.0 : -1.0;
        const double centreZ = s[1].z - turn * d1x * c.radius;
        const double centreX = s[1].x + turn * d1z * c.radius;
        EXPECT_NEAR(std::hypot(s[2].z - centreZ, s[2].x - centreX), c.radius, 1e-9);
        EXPECT_NEAR(distanceToLine(centreZ, centreX, c.prevZ, c.prevX, c.z, c.x), c.radius, 1e-9);
        EXPECT_NEAR(distanceToLine(centreZ, centreX, c.z, c.x, c.nextZ, c.nextX), c.radius, 1e-9);
        // One turning sense, one arc direction: a turn from +Z toward +X is
        // counter-clockwise seen from +Y.
        EXPECT_EQ(s[2].clockwise, turn < 0);
    }
}

// The translation's own limits where a corner stops being one: a turn under
// a microradian stays sharp (the round would be shorter than the printed
// digits), straight back stays sharp, and a side without length has no room.
TEST(SinumerikContour, CornersAtTheLimitsOfATurn)
{
    // Radius 10 along -Z, then on to Z-10 risen by `rise`: a turn of about rise / 10.
    const auto bend = [](double rise, std::optional<double> Element::*corner, double value) {
        return std::vector<Element>{at(20, 10), with(at(20, 0), corner, value), at(2 * (10 + rise), -10)};
    };
    struct Case {
        const char* label;
        std::vector<Element> elements;
        std::size_t segments;  // 0: fails
        const char* message;
    };
    const Case cases[] = {
        {"turn of 5e-7 rad, rounded", bend(5e-6, &Element::rnd, 1), 3, nullptr},
        {"turn of 5e-7 rad, chamfered", bend(5e-6, &Element::chf, 1), 3, nullptr},
        {"turn of 2e-6 rad, rounded", bend(2e-5, &Element::rnd, 1), 4, nullptr},
        {"turn of 2e-6 rad, chamfered by its leg", bend(2e-5, &Element::chr, 1), 4, nullptr},
        {"straight back", {at(20, 10), with(at(20, 0), &Element::rnd, 1), at(20, 5)}, 3, nullptr},
        {"no side before the corner",
         {at(20, 0), with(at(20, 0), &Element::rnd, 1), at(40, 0)},
         0,
         "raccordo/smusso 1.00 più lungo del lato"},
        {"no side after the corner",
         {at(20, 10), with(at(20, 0), &Element::chf, 1), at(20, 0)},
         0,
         "raccordo/smusso 1.00 più lungo del lato"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto result = resolveSinumerikContour(c.elements);
        if (c.segments == 0) {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error().message, c.message);
            continue;
        }
        ASSERT_TRUE(result.ok()) << result.error().message;
        EXPECT_EQ(result->size(), c.segments);
        // Rounded or not, the contour still ends at its last point.
        EXPECT_DOUBLE_EQ(result->back().z, c.elements.back().z.value());
    }
}

TEST(SinumerikContour, ArcsByRadiusAndByCentreAgree)
{
    // Quarter circle from (Z0, R10) to (Z-10, R20) about (Z-10, R10): from
    // +Z toward +X, counter-clockwise seen from +Y.
    Element byCentre = at(40, -10, 3);
    byCentre.i = 0;
    byCentre.k = -10;
    const Element byRadius = with(at(40, -10, 3), &Element::cr, 10);
    EXPECT_EQ(lines({at(20, 0), byCentre}), lines({at(20, 0), byRadius}));
    EXPECT_EQ(lines({at(20, 0), byCentre}).back(), "G03 X40.0000 Z-10.0000 R10.0000");

    // The same centre the other way round sweeps 270 degrees.
    Element longWay = byCentre;
    longWay.motion = 2;
    EXPECT_EQ(lines({at(20, 0), longWay}).back(), "G02 X40.0000 Z-10.0000 R-10.0000");
    EXPECT_EQ(lines({at(20, 0), with(at(40, -10, 2), &Element::cr, -10)}), lines({at(20, 0), longWay}));

    // A missing I or K counts as 0.
    Element onlyK = at(20, -20, 3);
    onlyK.k = -10;
    EXPECT_EQ(lines({at(20, 0), onlyK}).back(), "G03 X20.0000 Z-20.0000 R10.0000");
}

}  // namespace
}  // namespace dorvilex::dialects
