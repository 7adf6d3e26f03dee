/*
 * Feeds small blanks written as JSON to the thumbnail painter and checks the recorded shapes
 * against geometry worked out by hand for a 110 × 70 card, which keeps a 5 px margin on each side.
 * Outline and bore arrive as closed rings of sampled points, upper half first, so the tests look
 * at the indices where a ring turns. The last test paints nothing and only asks when a repaint is
 * due.
 */
#include "app/lathe_cad/canvas/DrawingThumbnailPainter.h"

#include "app/lathe_cad/canvas/RecordingCanvas.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe_cad {
namespace {

using Json = nlohmann::ordered_json;
using Kind = RecordingCanvas::Kind;

// In this JSON "x" runs along the part and "z" is the distance from the axis, so line(0, 5, 10, 5)
// is a bar 10 long and Ø10.
Json line(double x0, double z0, double x1, double z1)
{
    return {{"type", "line"}, {"pts", Json::array({{{"x", x0}, {"z", z0}}, {{"x", x1}, {"z", z1}}})}};
}

// The tolerance absorbs rounding from scaling and centring.
void expectPoint(CanvasPoint got, CanvasPoint want, const char* what)
{
    EXPECT_NEAR(got.x, want.x, 1e-9) << what;
    EXPECT_NEAR(got.y, want.y, 1e-9) << what;
}

// A bar Ø10 × 10 on a 110 × 70 card: g = min(100 / 10, 60 / 2 / 5) = 6 px
// per mm, the part 60 px long from x = 25, the axis at y = 35.
TEST(DrawingThumbnail, TheOuterProfileIsTurnedAboutTheAxisAndShaded)
{
    RecordingCanvas canvas;
    DrawingThumbnailPainter("b1", Json::array({line(0, 5, 10, 5)})).paint(canvas, 110, 70);
    ASSERT_FALSE(canvas.ops.empty());
    EXPECT_EQ(canvas.ops[0].kind, Kind::fillRect);
    EXPECT_EQ(canvas.ops[0].color, DrawingThumbnailPainter::kBackground);
    const auto fills = canvas.of(Kind::fillPolygonGradient);
    ASSERT_EQ(fills.size(), 1u);
    const auto& part = fills[0].points;
    // Samples 0.5 mm apart give 10 / 0.5 + 1 = 21 points. The upper half runs left to right and
    // the lower one back again, so points 20 and 21 share the right end and 41 lies under 0.
    ASSERT_EQ(part.size(), 42u) << "21 samples above, 21 below";
    expectPoint(part[0], {25, 5}, "upper start");
    expectPoint(part[1], {28, 5}, "upper, 0.5 mm on");
    expectPoint(part[20], {85, 5}, "upper end");
    expectPoint(part[21], {85, 65}, "lower end");
    expectPoint(part[41], {25, 65}, "lower start");
    EXPECT_EQ(fills[0].top, 5.0);
    EXPECT_EQ(fills[0].bottom, 65.0);
    ASSERT_EQ(fills[0].stops.size(), 5u);
    EXPECT_EQ(fills[0].stops[0].second, fills[0].stops[4].second) << "light at both edges";
    EXPECT_EQ(fills[0].stops[1].second, fills[0].stops[3].second);
    EXPECT_EQ(fills[0].stops[2].first, 0.5);
    EXPECT_TRUE(canvas.of(Kind::fillPolygon).empty()) << "no bore";
    // One line per side of the 42-corner ring, including the one from the last corner back to the
    // first.
    EXPECT_EQ(canvas.of(Kind::line).size(), 42u) << "the part's outline, closed";
}

// Ø20 outside, Ø6 bore, 10 long: g = min(100 / 10, 60 / 2 / 10) = 3, the part
// from x = 40; the bore 9 px either side of the axis.
TEST(DrawingThumbnail, TheBoreIsCutOutOfThePart)
{
    RecordingCanvas canvas;
    // Of the two lines over the same length, the one nearer the axis becomes the bore: 3 mm × 3 =
    // 9 px, from y 26 to 44 about the axis at 35.
    DrawingThumbnailPainter("b2", Json::array({line(0, 10, 10, 10), line(0, 3, 10, 3)}))
        .paint(canvas, 110, 70);
    const auto holes = canvas.of(Kind::fillPolygon);
    ASSERT_EQ(holes.size(), 1u);
    // The hole is not cut from the shape but painted over it in the card's colour, so it has to
    // come after the part's fill.
    EXPECT_EQ(holes[0].color, DrawingThumbnailPainter::kBackground);
    ASSERT_EQ(holes[0].points.size(), 42u);
    expectPoint(holes[0].points[0], {40, 26}, "bore upper start");
    expectPoint(holes[0].points[20], {70, 26}, "bore upper end");
    expectPoint(holes[0].points[21], {70, 44}, "bore lower end");
    expectPoint(holes[0].points[41], {40, 44}, "bore lower start");
    EXPECT_EQ(canvas.of(Kind::line).size(), 84u) << "the bore's outline and the part's";
}

TEST(DrawingThumbnail, ABlankOfDimensionsOnlyShowsTheCentredPlaceholder)
{
    RecordingCanvas canvas;
    // The entry has points like a line's, but its type is a dimension, so it gives no profile to
    // turn.
    const Json dims = Json::array(
        {{{"type", "dim_linear"}, {"pts", Json::array({{{"x", 0}, {"z", 5}}, {{"x", 9}, {"z", 5}}})}}});
    DrawingThumbnailPainter("b3", dims).paint(canvas, 110, 70);
    EXPECT_TRUE(canvas.of(Kind::fillPolygonGradient).empty());
    const auto sides = canvas.of(Kind::line);
    // One call per side, clockwise from the top left, so the first points are the four corners:
    // 110 / 2 = 55 wide from 27.5, and 0.4 × 70 = 28 high from 21.
    ASSERT_EQ(sides.size(), 4u);
    // w / 2 wide and 0.4 × h high, centred.
    expectPoint(sides[0].points[0], {27.5, 21}, "top left");
    expectPoint(sides[1].points[0], {82.5, 21}, "top right");
    expectPoint(sides[2].points[0], {82.5, 49}, "bottom right");
    expectPoint(sides[3].points[0], {27.5, 49}, "bottom left");
}

TEST(DrawingThumbnail, AnEditedBlankPaintsAgainThoughItKeepsItsId)
{
    const DrawingThumbnailPainter bar("b1", Json::array({line(0, 5, 10, 5)}));
    // A separately built but equal drawing under the same id needs no repaint; a change of either
    // the geometry or the id alone is enough for one.
    EXPECT_FALSE(DrawingThumbnailPainter("b1", Json::array({line(0, 5, 10, 5)})).shouldRepaint(bar));
    EXPECT_TRUE(DrawingThumbnailPainter("b1", Json::array({line(0, 6, 10, 6)})).shouldRepaint(bar));
    EXPECT_TRUE(DrawingThumbnailPainter("b2", Json::array({line(0, 5, 10, 5)})).shouldRepaint(bar));
}

}  // namespace
}  // namespace dorvilex::lathe_cad
