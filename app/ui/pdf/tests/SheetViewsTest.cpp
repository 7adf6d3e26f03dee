// The end-view and plate-section pictures, checked pixel by pixel against
// positions worked out by hand.

#include "app/ui/pdf/SheetViews.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

using namespace dorvilex::ui::pdf;

namespace {

// Data that does not load as a PNG gives a null image, in which dark() finds no ink. The tests
// that assert the size or isNull() stop there first.
QImage decode(const SheetPicture& picture)
{
    QImage image;
    image.loadFromData(picture.png, "PNG");
    return image;
}

// True as soon as one pixel in the square around (x, y) has a grey value under `below`. The
// square's side is 2 × reach + 1, so the default looks at 5 × 5 pixels, which absorbs rounding and
// smoothed edges, while reach 0 reads a single pixel.
bool dark(const QImage& image, int x, int y, int reach = 2, int below = 100)
{
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            // Points outside the image are skipped and count as not dark, so a probe may touch the
            // border.
            const QPoint at(x + dx, y + dy);
            if (image.rect().contains(at) && qGray(image.pixel(at)) < below)
                return true;
        }
    return false;
}

TEST(SheetViews, OuterDiameterAloneIsOneThickCircleAtFullRadius)
{
    // At 12 px/mm the Ø40 circle has a radius of 20 × 12 = 240 px around the centre (300, 300):
    // its top is at y 60 and its right at x 540.
    const SheetPicture view = renderEndView({}, {}, 40);
    EXPECT_DOUBLE_EQ(view.pxPerMm, 12.0);
    const QImage image = decode(view);
    ASSERT_EQ(image.size(), QSize(870, 600));
    EXPECT_TRUE(dark(image, 300, 60)) << "top of the Ø40 circle, 240 px above the centre";
    EXPECT_TRUE(dark(image, 540, 300, 0) || dark(image, 540, 296, 0)) << "right of the circle";
    // 120 px right of and below the centre is about 170 px away from it, well inside the radius of
    // 240.
    EXPECT_FALSE(dark(image, 420, 420)) << "inside the circle is empty";
    bool labelInk = false;
    // Glyphs leave gaps, so the scan sweeps the label's band (rows 69 to 77) and one dark pixel is
    // enough.
    for (int x = 582; x < 700; ++x)
        labelInk = labelInk || dark(image, x, 73, 4);
    EXPECT_TRUE(labelInk) << "the Ø40 label at the first row";
}

TEST(SheetViews, BoreAndHiddenCircles)
{
    // The last argument is the bore's diameter: 10 mm × 12 = 120 px of radius puts its top at y =
    // 300 − 120 = 180.
    const SheetPicture withBore = renderEndView({}, {}, 40, false, 20.0);
    const QImage a = decode(withBore);
    EXPECT_TRUE(dark(a, 300, 180)) << "the Ø20 bore at 120 px";

    const SheetPicture hidden = renderEndView({{40, false, {}, false}, {30, true, {}, false}}, {}, 0);
    const QImage b = decode(hidden);
    // Around the hidden Ø30 circle (radius 180) some of the ring is ink and some is gap.
    int ink = 0, gap = 0;
    // Half-degree steps: on a circumference of about 1131 px the samples lie some 1.6 px apart, so
    // dashes and the gaps between them are both met.
    for (int i = 0; i < 720; ++i) {
        const double t = i * M_PI / 360;
        const int x = int(std::lround(300 + 180 * std::cos(t)));
        const int y = int(std::lround(300 + 180 * std::sin(t)));
        (dark(b, x, y, 1) ? ink : gap)++;
    }
    // Two bounds are needed: a missing circle would give no ink, and a solid one would give no
    // gap.
    EXPECT_GT(ink, 200);
    EXPECT_GT(gap, 100) << "a hidden edge is dashed";
}

TEST(SheetViews, RadialHolesPointByTheirAngleAndMirrorOnTheRearView)
{
    // Angle 90 points to the right. The surface at 20 mm × 12 gives x = 540, the depth of 10 mm
    // ends at 300 + 10 × 12 = 420, and the radius of 3 mm puts the upper wall at y = 300 − 36 =
    // 264.
    const RadialHole blind{90, 6, 40, 10, false, false};
    const QImage front = decode(renderEndView({}, {blind}, 40));
    // Walls 36 px either side of the horizontal axis from x = 540 to 420, bottom at x = 420.
    EXPECT_TRUE(dark(front, 420, 300, 1)) << "the hole's bottom";
    int wallInk = 0;
    for (int x = 425; x < 535; ++x)
        wallInk += dark(front, x, 264, 1) ? 1 : 0;
    // Of 110 columns only some 50 must carry ink, so the check does not demand an unbroken wall.
    EXPECT_GT(wallInk, 50);
    EXPECT_FALSE(dark(front, 380, 264, 1)) << "nothing beyond the bottom";

    // Angles run clockwise from the top, so 30° points up and to the right on the front view. The
    // rear view, chosen by the fourth argument, mirrors it.
    const RadialHole at30{30, 6, 40, 10, false, false};
    const QImage rear = decode(renderEndView({}, {at30}, 40, true));
    // Shown at −30°: its bottom's middle lies 120 px from the centre, up and to the left.
    EXPECT_TRUE(dark(rear, int(std::lround(300 - 120 * 0.5)), int(std::lround(300 - 120 * 0.8660254)), 2));
    // The unmirrored place, about (360, 196), must stay empty; without this a view that drew both
    // sides would pass.
    EXPECT_FALSE(dark(rear, int(std::lround(300 + 120 * 0.5)), int(std::lround(300 - 120 * 0.8660254)), 2));
}

TEST(SheetViews, ManyCirclesKeepTheirLabelsOnTheCanvas)
{
    // Diameters from 100 down to 22 ask for 40 labels. Rows starting at 73.5 in steps of 45 leave
    // room for 12: the twelfth starts at 568.5, the thirteenth would start at 613.5, below the 600
    // px canvas.
    std::vector<EndViewCircle> circles;
    for (int i = 0; i < 40; ++i)
        circles.push_back({100.0 - i * 2, false, {}, false});
    const QImage image = decode(renderEndView(circles, {}, 0));
    ASSERT_EQ(image.size(), QSize(870, 600));
    // Labels are rows of 45 px from 73.5; no row may start below the foot.
    for (int x = 582; x < 870; ++x)
        EXPECT_FALSE(dark(image, x, 598, 1)) << x;
}

TEST(SheetViews, PlateSectionScale)
{
    const MachiningSection pocket{30, 70, 5, false, false, {}};
    // The pocket runs from 30 to 70 mm at depth 5, in a plate 20 mm thick and 100 mm long. The
    // width limits the scale: 1216 / 100 = 12.16, against (600 − 44 − 74) / 20 = 24.1 for the
    // height.
    EXPECT_NEAR(plateSectionPxPerMm({pocket}, 0, 0, 1, 20, 100), 12.16, 1e-9);
    const MachiningSection face{0, 100, 2, false, true, {}};
    // The face machining leaves 18 mm: p = min(1216 / 100, (600 − 44 − 74) / max(18, 12)).
    EXPECT_NEAR(plateSectionPxPerMm({face}, 0, 0, 1, 20, 100), 12.16, 1e-9);
    // With a dimension font of 2.5 mm at scale 1: 20 px labels measure 2.5 mm, so 8 px/mm.
    EXPECT_NEAR(plateSectionPxPerMm({pocket}, 2.5, 0, 1, 20, 100), 8.0, 1e-9);
}

TEST(SheetViews, ManyLevelsAndIslandsNeverGiveANegativeScale)
{
    // Sixty narrow pockets, each with its own depth and one island, crowd the picture with levels.
    // The deepest is 0.2 + 59 × 0.3 = 17.9 mm, still inside the 20 mm plate.
    std::vector<MachiningSection> sections;
    for (int i = 0; i < 60; ++i) {
        MachiningSection s{i * 1.5, i * 1.5 + 1.4, 0.2 + i * 0.3, false, false, {}};
        s.islands.push_back({i * 1.5 + 0.5, i * 1.5 + 0.9, i % 2 == 0});
        sections.push_back(s);
    }
    // Run both without a dimension font and with one, since the font takes part in choosing the
    // scale.
    for (double dimFont : {0.0, 3.0}) {
        const double p = plateSectionPxPerMm(sections, dimFont, 0, 1, 20, 100);
        EXPECT_GT(p, 0) << dimFont;
        const SheetPicture picture = renderPlateSection(sections, dimFont, 0, 1, 20, 100);
        const QImage image = decode(picture);
        ASSERT_FALSE(image.isNull()) << dimFont;
        EXPECT_LE(image.width(), 12000);
        EXPECT_LE(image.height(), 12000);
        // The scale asked for separately and the one the picture was drawn with must agree, or
        // positions computed from the first would miss the drawing.
        EXPECT_DOUBLE_EQ(picture.pxPerMm, p);
    }
}

TEST(SheetViews, PlateSectionDrawsThePocketDashedBelowTheTop)
{
    const MachiningSection pocket{30, 70, 5, false, false, {}};
    const SheetPicture picture = renderPlateSection({pocket}, 0, 0, 1, 20, 100);
    const QImage image = decode(picture);
    // Lm 84, Tm 44, p 12.16: the plate from x 84 to 1300; height 600, y0 = 44 + (600 − 44 − 74 − 243.2) / 2.
    const double y0 = 44 + (600 - 44 - 74 - 243.2) / 2;
    // 140 + 84 + 1216 = 1440 px wide.
    EXPECT_EQ(image.size(), QSize(int(std::lround(140 + 84 + 1216)), 600));
    // The plate is 20 × 12.16 = 243.2 px high, so 100 px below its top lies on the left edge, away
    // from both corners.
    EXPECT_TRUE(dark(image, 84, int(y0 + 100), 1)) << "the plate's left edge";
    // The pocket's bottom at 5 mm: y0 + 60.8, between x = 84 + 364.8 and 84 + 851.2;
    // its 1-pixel grey line is smoothed over two rows.
    int ink = 0, gap = 0;
    // The scan stays about 10 px inside the pocket's ends, so its walls are not counted as ink.
    // The limit of 200 instead of 100 lets the smoothed grey line count as dark.
    for (int x = 460; x < 920; ++x)
        (dark(image, x, int(std::lround(y0 + 60.8)), 1, 200) ? ink : gap)++;
    EXPECT_GT(ink, 100);
    EXPECT_GT(gap, 20) << "hidden lines are dashed";
}

}  // namespace

namespace {

using Json = nlohmann::ordered_json;

TEST(DrawingViewSet, ReadsThePagesEndViewsByItsRules)
{
    // Mixes good entries with odd ones: text where a boolean belongs, a hole without surfD, a bare
    // number in the hole list, and 1 for true.
    const auto set = DrawingViewSet::fromJson(Json::parse(R"({
        "front": [{"d": 40}, {"d": 20, "hidden": true}, {"d": 16, "threadThin": 13.8, "threadInternal": true}],
        "rear": [{"d": 40, "hidden": "yes"}],
        "radialHoles": [{"angle": 90, "d": 6, "surfD": 40, "depth": 10}, {"d": 6}, 7,
                        {"d": 4, "surfD": 40, "through": true, "across": 1}],
        "same": true, "letters": ["C", "D", "E"]})"));
    ASSERT_TRUE(set.has_value());
    ASSERT_EQ(set->front.size(), 3u);
    EXPECT_TRUE(set->front[1].hidden);
    EXPECT_EQ(set->front[2].threadThin, 13.8);
    EXPECT_TRUE(set->front[2].threadInternal);
    EXPECT_FALSE(set->rear[0].hidden) << "only the value true is hidden";
    ASSERT_EQ(set->radialHoles.size(), 2u) << "a hole without surfD and a non-map are skipped";
    EXPECT_EQ(set->radialHoles[0].angle, 90);
    // Index 1 is the list's fourth entry, since the two before it were dropped. It gives no angle,
    // so 0 is used.
    EXPECT_EQ(set->radialHoles[1].angle, 0);
    EXPECT_TRUE(set->radialHoles[1].through);
    // The number 1 does not count as true.
    EXPECT_FALSE(set->radialHoles[1].across);
    EXPECT_TRUE(set->same);
    // Of three letters the first two are used.
    EXPECT_EQ(set->letters[0], QStringLiteral("C"));
    EXPECT_EQ(set->letters[1], QStringLiteral("D"));

    // Each of these refuses the whole set: a top level that is no map, an empty or absent front, a
    // diameter given as text, a circle that is no map, and an angle given as text. The last
    // differs from a hole without surfD, which is merely skipped.
    const char* none[] = {R"([1])",
                          R"({"front": []})",
                          R"({"rear": [{"d": 1}]})",
                          R"({"front": [{"d": "40"}]})",
                          R"({"front": [{"d": 40}], "rear": [3]})",
                          R"({"front": [{"d": 40}], "radialHoles": [{"d": 6, "surfD": 40, "angle": "90"}]})"};
    for (const char* text : none)
        EXPECT_FALSE(DrawingViewSet::fromJson(Json::parse(text)).has_value()) << text;
    // A single letter is not paired with a default: both fall back to A and B.
    const auto oneLetter
        = DrawingViewSet::fromJson(Json::parse(R"({"front": [{"d": 1}], "letters": ["Z"]})"));
    ASSERT_TRUE(oneLetter.has_value());
    EXPECT_EQ(oneLetter->letters[0], QStringLiteral("A"));
    EXPECT_EQ(oneLetter->letters[1], QStringLiteral("B"));
}

}  // namespace
