/*
 * Checks the drawings of tools, inserts and threads in two ways. Most tests ask a painter for its
 * numbers, such as lengths, scale, outline and label texts, and compare them with values worked
 * out by hand. The others paint into a transparent image and then count or sample its pixels. The
 * painters are built in place from the tool's dimensions and a palette, and the tests share only
 * the constant palette and canvas size.
 */
#include "app/lathe/tooling_screens/ToolShapePainters.h"

#include "app/core/i18n/LocalizationProvider.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace dorvilex;
using namespace dorvilex::lathe;
using namespace dorvilex::lathe::tooling_screens;

namespace {

// ink() compares pixels with this palette's accent, so the painters handed to it have to be built
// with the same palette.
const ui::AppPalette kLight(false, ui::DesktopColorTheme::none);
const QSizeF kCanvas(600, 230);

// Gives an empty text past the end, so a missing label fails the comparison instead of reading
// outside the vector.
QString labelAt(const std::vector<ShapeLabel>& labels, std::size_t i)
{
    return i < labels.size() ? labels[i].text : QString();
}

// Painted pixels of a drawing, and those in the palette's accent (dimensions and labels).
struct Ink {
    // `left` and `right` split the painted pixels at the middle of the image, to show that a
    // drawing reaches both halves.
    int painted = 0, accent = 0, left = 0, right = 0;
};

// Paints into a transparent image and sorts its pixels. Any class with a paint(QPainter&, QSizeF)
// will do, which is why it is a template.
template <class Painter>
Ink ink(const Painter& painter, QSizeF size = kCanvas)
{
    QImage image(size.toSize(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is read.
        QPainter p(&image);
        painter.paint(p, size);
    }
    const QColor accent = QColor::fromRgba(kLight.accent());
    Ink out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Nearly transparent pixels, mostly the soft edges of lines, do not count as painted.
            if (c.alpha() < 40)
                continue;
            ++out.painted;
            (x < image.width() / 2 ? out.left : out.right)++;
            // The accent is matched within 24 steps per channel, since antialiasing blends it with
            // its surroundings.
            if (std::abs(c.red() - accent.red()) < 24 && std::abs(c.green() - accent.green()) < 24
                && std::abs(c.blue() - accent.blue()) < 24)
                ++out.accent;
        }
    return out;
}

}  // namespace

TEST(ToolShapeNumbers, WholeOrOneRoundsHalvesAwayAndPitchesReadBack)
{
    EXPECT_EQ(wholeOrOne(10.0), "10");
    EXPECT_EQ(wholeOrOne(10.5), "10.5");
    // 10.25 and 6.25 are exact in binary, so they are true ties: rounding halves to even would
    // give 10.2 and 6.2.
    EXPECT_EQ(wholeOrOne(10.25), "10.3");
    EXPECT_EQ(wholeOrOne(6.25), "6.3");
    EXPECT_EQ(noDecimals(117.6), "118");
    EXPECT_EQ(pitchText(1.5), "1.5");
    EXPECT_EQ(pitchText(1.25), "1.25");
    // A pitch keeps at least one decimal, so a whole one reads 2.0 where wholeOrOne would drop it.
    EXPECT_EQ(pitchText(2.0), "2.0");
    EXPECT_EQ(pitchText(0.35), "0.35");
}

TEST(ToolShapePainters, ASlenderToolFitsTheWidthAndAThickOneTheHeight)
{
    const PointedToolPainter slender(10, 100, 118, kLight);
    EXPECT_DOUBLE_EQ(slender.shankLength(), 45.0);
    // The point is as long as the radius divided by the tangent of half the point angle: 5 / tan
    // 59° = 3.0.
    EXPECT_NEAR(slender.pointLength(), 3.0, 0.01);
    // The height alone would allow 0.68 * 230 / 10 = 15.6 px per mm, so it is the length that sets
    // this scale. For the thick tool below the height decides, with 5.2 px per mm.
    EXPECT_NEAR(slender.scale(kCanvas), 3.49, 0.01);
    const PointedToolPainter thick(30, 10, 118, kLight);
    EXPECT_DOUBLE_EQ(thick.scale(kCanvas), 0.68 * 230 / 30);
    // Point lengths follow the point angle: a 60° chamfer mill and a 135° drill.
    EXPECT_NEAR(PointedToolPainter(10, 20, 60, kLight).pointLength(), 8.66, 0.01);
    EXPECT_NEAR(PointedToolPainter(10, 20, 135, kLight).pointLength(), 2.07, 0.01);
}

TEST(ToolShapePainters, TheDrawnShankStaysWithinItsKindsBounds)
{
    struct Case {
        const char* kind;
        double shortShank, longShank, lo, hi;
    };
    // An envelope is built from diameter, tip radius and height, here with a height short enough
    // for the lower bound and one long enough for the upper.
    const cnc::ToolEnvelope shortEnv(10, 1, 10), longEnv(10, 1, 200);
    const Case cases[] = {
        {"pointed", PointedToolPainter(10, 10, 118, kLight).shankLength(),
         PointedToolPainter(10, 200, 118, kLight).shankLength(), 18, 45},
        {"end mill", EndMillPainter(10, 10, false, kLight).shankLength(),
         EndMillPainter(10, 200, false, kLight).shankLength(), 18, 45},
        {"parabolic", ParabolicMillPainter(shortEnv, kLight).shankLength(),
         ParabolicMillPainter(longEnv, kLight).shankLength(), 18, 45},
        {"reamer", ReamerPainter(10, 10, kLight).shankLength(), ReamerPainter(10, 200, kLight).shankLength(),
         20, 50},
        {"tap", TapPainter(10, 10, 1.5, kLight).shankLength(), TapPainter(10, 200, 1.5, kLight).shankLength(),
         22, 55},
    };
    // The shank is drawn from the working length but held within bounds: a length of 10 mm lands
    // on the lower one and 200 mm on the upper one.
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(c.shortShank, c.lo) << c.kind;
        EXPECT_DOUBLE_EQ(c.longShank, c.hi) << c.kind;
    }
}

TEST(ToolShapePainters, TapThreadLinesAndLeadChamferKeepTheirLimits)
{
    const TapPainter fine(10, 30, 0.2, kLight);
    // A pitch of 0.2 mm would crowd the thread lines, so their spacing stops at 3 px.
    EXPECT_DOUBLE_EQ(fine.threadSpacingPx(kCanvas), 3.0);
    const TapPainter coarse(10, 6, 4, kLight);
    // The lead chamfer is limited to 35 % of the thread length, 2.1 mm of the 6 here, however
    // coarse the pitch.
    EXPECT_DOUBLE_EQ(coarse.chamferPx(kCanvas), 0.35 * 6 * coarse.scale(kCanvas));
    EXPECT_EQ(labelAt(TapPainter(10, 20, 1.5, kLight).labels(kCanvas), 0), QStringLiteral("M10 × 1.5"));
    EXPECT_EQ(labelAt(TapPainter(12, 20, 2, kLight).labels(kCanvas), 0), QStringLiteral("M12 × 2.0"));
}

TEST(ToolShapePainters, LabelsCarryTheToolsValues)
{
    // The third label is the ball radius, half the diameter: 6 for a 12 mm mill and 2.5 for a 5 mm
    // one. A mill without the ball has just two labels.
    EXPECT_EQ(labelAt(EndMillPainter(12, 30, true, kLight).labels(kCanvas), 2), "r=6");
    EXPECT_EQ(labelAt(EndMillPainter(5, 30, true, kLight).labels(kCanvas), 2), "r=2.5");
    EXPECT_EQ(EndMillPainter(5, 30, false, kLight).labels(kCanvas).size(), 2u);
    const auto centre = CenterDrillPainter(2.5, kLight).labels(kCanvas);
    EXPECT_EQ(labelAt(centre, 0), QStringLiteral("D1 Ø2.5"));
    EXPECT_EQ(labelAt(centre, 1), QStringLiteral("Ø6.3"));
    EXPECT_EQ(labelAt(centre, 2), QStringLiteral("60°"));
    const auto drill = PointedToolPainter(10.5, 60, 118, kLight).labels(kCanvas);
    EXPECT_EQ(labelAt(drill, 0), QStringLiteral("Ø10.5"));
    EXPECT_TRUE(drill[0].topLeft);
    EXPECT_EQ(labelAt(drill, 2), QStringLiteral("118°"));
    EXPECT_EQ(labelAt(ReamerPainter(8, 40, kLight).labels(kCanvas), 2), QStringLiteral("45°"));

    // A segment radius below what reaches the corner is shown raised to the minimum.
    const cnc::ToolEnvelope env(10, 1, 20, 1.0);
    // Called with the full radius, the height and the tip radius. The assertion after it makes
    // sure that the 1.0 given to the envelope really lies below the minimum, as the raised label
    // needs.
    const double minimum = cnc::ToolEnvelope::minimumFlankRadius(5, 20, 1);
    ASSERT_GT(minimum, 1.0);
    const auto parabolic = ParabolicMillPainter(env, kLight).labels(kCanvas);
    EXPECT_EQ(labelAt(parabolic, 3), QStringLiteral("R=") + wholeOrOne(minimum));
    EXPECT_EQ(labelAt(parabolic, 2), QStringLiteral("r=1.0"));
    // A tip radius of 0.5 is printed with two decimals, where 1.0 above had one.
    EXPECT_EQ(labelAt(ParabolicMillPainter(cnc::ToolEnvelope(10, 0.5, 20, 80.0), kLight).labels(kCanvas), 2),
              QStringLiteral("r=0.50"));
}

TEST(ToolShapePainters, TheParabolicProfileRunsFromTheTipBallToTheFullRadius)
{
    const cnc::ToolEnvelope env(10, 1, 20, 60.0);
    EXPECT_DOUBLE_EQ(ParabolicMillPainter::radiusAtHeight(env, -1), 0.0);
    EXPECT_DOUBLE_EQ(ParabolicMillPainter::radiusAtHeight(env, 20), 5.0);
    // Inside the tip ball the radius follows the circle: at height 0.1 on a ball of radius 1 it is
    // sqrt(1 - 0.9²), about 0.44.
    EXPECT_NEAR(ParabolicMillPainter::radiusAtHeight(env, 0.1), std::sqrt(1 - 0.81), 1e-9);
    double last = 0.0;
    // Walks up in steps of 0.05 mm. The radius may not shrink, apart from rounding noise, and may
    // not jump. The steepest step is the first, from 0 to sqrt(1 - 0.95²) = 0.31, which is why the
    // limit is 0.35.
    for (int i = 1; i <= 400; ++i) {
        const double r = ParabolicMillPainter::radiusAtHeight(env, 20.0 * i / 400);
        EXPECT_GE(r, last - 1e-9) << i;
        EXPECT_LT(r - last, 0.35) << "no jump at " << i;
        last = r;
    }
    EXPECT_NEAR(last, 5.0, 1e-6);
}

TEST(ToolShapePainters, EveryPainterDrawsItsToolAndItsDimensions)
{
    const Ink drawings[] = {
        ink(PointedToolPainter(10, 60, 118, kLight)),
        ink(ReamerPainter(8, 40, kLight)),
        ink(EndMillPainter(12, 30, true, kLight)),
        ink(ParabolicMillPainter(cnc::ToolEnvelope(10, 1, 20), kLight)),
        ink(TapPainter(10, 20, 1.5, kLight)),
        ink(CenterDrillPainter(2.5, kLight)),
    };
    for (std::size_t i = 0; i < std::size(drawings); ++i) {
        const Ink& d = drawings[i];
        // At least an eighth of the canvas, 17250 pixels, so a bare outline or labels alone would
        // not pass.
        EXPECT_GT(d.painted, 600 * 230 / 8) << i;
        EXPECT_GT(d.accent, 40) << i;
        EXPECT_GT(d.left, 0) << i;
        EXPECT_GT(d.right, 0) << i;
    }
}

TEST(InsertShapePainter, TheNoseRadiusRoundsTheCornersWithoutLettingFilletsOverlap)
{
    // 0.04 mm is below what shows (0.36 units): the corner stays at the vertex.
    EXPECT_DOUBLE_EQ(InsertShapePainter(InsertShape::S, 0.04, kLight).outline().boundingRect().right(), 50.0);
    // One millimetre is 9 units, so 0.05 mm becomes 0.45. On a right angle the corner draws back
    // by 0.45 * (√2 - 1) = 0.19, to about 49.81.
    const double rounded = InsertShapePainter(InsertShape::S, 0.05, kLight).outline().boundingRect().right();
    EXPECT_LT(rounded, 50.0);
    EXPECT_GT(rounded, 49.7);
    // A 10 mm radius on a 70.7-unit edge: the tangent distance stops at 34.86,
    // so the square turns into a near circle and not into overlapping arcs.
    const QPainterPath big = InsertShapePainter(InsertShape::S, 10.0, kLight).outline();
    // Half the edge less 0.5 units, which leaves a short straight piece between neighbouring
    // fillets. The corner then ends at 50 - 34.86 * 0.414, about 35.6.
    const double t = 50.0 * std::sqrt(2.0) / 2.0 - 0.5;
    EXPECT_NEAR(big.boundingRect().right(), 50.0 - t * (std::sqrt(2.0) - 1.0), 0.05);
    EXPECT_TRUE(big.contains(QPointF(0, 0)));
    // This point lies inside the sharp square, whose corner is at 50, but outside the rounded one.
    EXPECT_FALSE(big.contains(QPointF(46, 0)));
    // Every path stays inside its sharp outline.
    for (InsertShape shape :
         {InsertShape::T, InsertShape::V, InsertShape::D, InsertShape::C, InsertShape::W}) {
        // A radius of 0 gives the sharp outline to compare with. The margin of 0.01 allows for
        // rounding in the curves.
        const QRectF sharp = InsertShapePainter(shape, 0.0, kLight).outline().boundingRect();
        const QRectF round = InsertShapePainter(shape, 0.8, kLight).outline().boundingRect();
        EXPECT_TRUE(sharp.adjusted(-0.01, -0.01, 0.01, 0.01).contains(round)) << static_cast<int>(shape);
        EXPECT_LT(round.right(), sharp.right()) << static_cast<int>(shape);
    }
}

TEST(InsertShapePainter, HexagonsAndTheRoundInsertAndTheLabel)
{
    const auto hexagon = InsertShapePainter::vertices(InsertShape::H);
    for (InsertShape shape : {InsertShape::O, InsertShape::P, InsertShape::L, InsertShape::K, InsertShape::A})
        EXPECT_EQ(InsertShapePainter::vertices(shape), hexagon) << static_cast<int>(shape);
    EXPECT_EQ(hexagon.size(), 6u);
    // The round insert has no corner to round, so its circle of radius 45 stays the same whatever
    // the nose radius.
    for (double nose : {0.0, 0.8, 2.4})
        EXPECT_EQ(InsertShapePainter(InsertShape::R, nose, kLight).outline().boundingRect(),
                  QRectF(-45, -45, 90, 90));
    EXPECT_EQ(InsertShapePainter(InsertShape::R, 0.8, kLight).label(), QStringLiteral("r 0,8 mm"));
    EXPECT_EQ(InsertShapePainter(InsertShape::V, 0.4, kLight).label(), QStringLiteral("r 0,4 mm"));
    // A radius this small would print as 0,0, so the label says in words that the point is sharp.
    EXPECT_EQ(InsertShapePainter(InsertShape::V, 0.004, kLight).label(),
              core::tr(QStringLiteral("lathe.ts_sharpPoint")));
    // The smaller of 0.42 of the height and 0.16 of the width: 63 against 64 in the low frame, 64
    // against 252 in the tall one.
    EXPECT_DOUBLE_EQ(InsertShapePainter::magnifierRadius(QSizeF(400, 150)), 63.0);
    EXPECT_DOUBLE_EQ(InsertShapePainter::magnifierRadius(QSizeF(400, 600)), 64.0);
}

TEST(ThreadFormPainter, TheNominalPitchAndHoleLabels)
{
    const QSizeF size(400, 190);
    const auto external = ThreadFormPainter(12, 1.75, false, kLight).labels(size);
    // An external thread has two labels; an internal one has a third, for the hole.
    ASSERT_EQ(external.size(), 2u);
    EXPECT_EQ(external[0].text, QStringLiteral("M12 × 1.75  60°"));
    EXPECT_EQ(external[1].text, QStringLiteral("P 1.75"));
    // y grows downwards, so a smaller value is higher up: this label lies above 64.6 px, the
    // internal one below 98.8 px.
    EXPECT_LT(external[1].at.y(), 0.34 * 190) << "the pitch sits above an external thread's crest";
    const auto m10 = ThreadFormPainter(10, 1.5, true, kLight).labels(size);
    ASSERT_EQ(m10.size(), 3u);
    EXPECT_GT(m10[1].at.y(), 0.52 * 190) << "and below an internal one's";
    // The hole labels of M10 × 1.5 and M12 × 1.75.
    EXPECT_EQ(ThreadFormPainter::number(10 - 1.5), "8.5");
    EXPECT_EQ(ThreadFormPainter::number(12 - 1.75), "10.25");
    EXPECT_EQ(ThreadFormPainter::number(0.75), "0.75");
    EXPECT_EQ(ThreadFormPainter::number(2.0), "2");
}

TEST(InsertShapePainter, TheMagnifierShowsTheCornerAndTheThreadFormIsDrawn)
{
    const ui::AppPalette dark(true, ui::DesktopColorTheme::none);
    const QSizeF size(400, 150);
    QImage image(size.toSize(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        InsertShapePainter(InsertShape::V, 0.8, dark).paint(p, size);
    }
    // The magnifier's background, and the insert's face where its tip is enlarged.
    EXPECT_EQ(image.pixelColor(int(0.76 * 400 + 40), int(0.46 * 150)), QColor(0x11, 0x15, 0x27));
    // A 0.8 mm nose on the 35° corner cuts the tip back by about 17 units, 53 px in the lens.
    const QColor atTip = image.pixelColor(int(0.76 * 400 - 60), int(0.46 * 150));
    EXPECT_EQ(atTip, QColor(0xD9, 0xB1, 0x5C));
    EXPECT_EQ(image.pixelColor(int(0.3 * 400) - 30, int(0.5 * 150) + 5), QColor(0xD9, 0xB1, 0x5C))
        << "the insert face";
    const Ink thread = ink(ThreadFormPainter(12, 1.75, false, kLight), QSizeF(400, 190));
    EXPECT_GT(thread.painted, 400 * 190 / 4);
}
