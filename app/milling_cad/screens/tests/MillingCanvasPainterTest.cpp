// The milling canvas painter's steps, read back from a recording canvas.

#include "app/milling_cad/screens/MillingCadCanvasPainter.h"
#include "app/milling_cad/screens/MillingQPainterCanvas.h"
#include "app/milling_cad/screens/tests/RecordingCanvas.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

using namespace dorvilex::milling_cad;
using dorvilex::milling_cad::testing::Call;
using dorvilex::milling_cad::testing::Recording;

namespace {

// A white `w` × `h` image with what `draw` puts on it through the QPainter canvas.
QImage drawnOnWhite(int w, int h, const std::function<void(MillingQPainterCanvas&)>& draw)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        MillingQPainterCanvas canvas(p);
        draw(canvas);
    }
    return image;
}

// The grey level of the pixel that holds the point (x, y).
int greyAt(const QImage& image, double x, double y)
{
    return qGray(image.pixel(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))));
}

struct Painter : ::testing::Test {
    MillingCadEditor ed{100, 100, 20, {}};
    Recording canvas;
    void SetUp() override { ed.layoutView(1000, 700); }
    void paint() { MillingCadCanvasPainter(ed).paint(canvas, 1000, 700); }
    bool hasText(const std::string& t) const
    {
        const auto all = canvas.texts();
        return std::find(all.begin(), all.end(), t) != all.end();
    }
};

TEST_F(Painter, GroundPlateAndAxesComeFirst)
{
    // The origin at the canvas's left edge: the ruler starts at 0.
    ed.pan = {-60, 0};
    ed.layoutView(1000, 700);
    paint();
    ASSERT_FALSE(canvas.calls.empty());
    EXPECT_EQ(canvas.calls[0].kind, "fillRect");
    EXPECT_EQ(canvas.calls[0].color, 0xFFFFFFFFu);
    // The plate from (0, 20) to (620, 640).
    bool plate = false;
    for (const Call& c : canvas.of("fillRect"))
        plate |= c.color == 0xFFE3F2FDu && c.numbers == std::vector<double>{0, 20, 620, 620};
    EXPECT_TRUE(plate);
    const auto hatch = canvas.of("hatch");
    ASSERT_EQ(hatch.size(), 1u);
    EXPECT_EQ(hatch[0].numbers, (std::vector<double>{0, 20, 620, 620}));
    EXPECT_EQ(hatch[0].color, withAlpha(plateBlue, 0.08));
    // Ruler every 25 mm with a 5 mm grid: 25, 50 … along both axes.
    EXPECT_TRUE(hasText("25"));
    EXPECT_TRUE(hasText("100"));
    EXPECT_TRUE(hasText("X"));
    EXPECT_TRUE(hasText("Y"));
}

TEST_F(Painter, AGridOfHalfMillimetresWritesRulerValuesWithOneDecimal)
{
    ed.pan = {-60, 0};
    ed.layoutView(1000, 700);
    ed.gridStep = 0.5;
    paint();
    EXPECT_TRUE(hasText("2.5"));
    EXPECT_TRUE(hasText("5"));
}

TEST_F(Painter, WithTheOriginOffTheCanvasNoAxisLineIsDrawn)
{
    ed.pan = {-2000, 2000};
    ed.layoutView(1000, 700);
    paint();
    for (const Call& c : canvas.of("line"))
        EXPECT_NE(c.color, axisGray) << "an axis line";
}

TEST_F(Painter, ASelectedAndMarkedElementIsRedAndThreeWider)
{
    MillingCadElement line;
    line.machineCoords = std::vector<Point>{{10, 10}, {50, 10}};
    ed.relayoutElement(line);
    ed.addElement(line);
    ed.selectedIndex = 0;
    ed.eraserMarks = {0};
    paint();
    bool found = false;
    for (const Call& c : canvas.of("line"))
        found |= c.color == eraserRed && c.numbers[4] == 5.0;
    EXPECT_TRUE(found);
}

TEST_F(Painter, AnArcWithEqualAnglesIsAFullCircleTurningByItsFlag)
{
    MillingCadElement arc;
    arc.type = ElementType::arc;
    arc.centre = Point{300, 300};
    arc.arcRadius = 10;
    arc.arcStartAngle = 1.0;
    arc.arcEndAngle = 1.0;
    arc.arcClockwise = true;
    ed.elements.push_back(arc);
    paint();
    const auto arcs = canvas.of("arc");
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_NEAR(arcs[0].numbers[4], -2 * std::numbers::pi, 1e-12);
    EXPECT_NEAR(arcs[0].numbers[2], 62.0, 1e-12);
}

// An element wholly off the canvas (its stroke, dots and rim included) is
// not drawn at all; one that reaches in by any part is. Canvas 1000 × 700,
// 6.2 px/mm; the margin kept is 13 px beyond the element's reach.
TEST_F(Painter, ElementsWhollyOffTheCanvasAreLeftOutAndThoseReachingInAreDrawn)
{
    struct Case {
        const char* what;
        ElementType type;
        std::vector<Point> points;
        std::optional<Point> centre;
        std::optional<double> radiusMm;
        bool drawn;
    };
    const std::vector<Case> cases{
        {"a line right of the canvas", ElementType::line, {{1100, 100}, {1200, 150}}, {}, {}, false},
        {"a line ending 20 px left of it", ElementType::line, {{-200, 100}, {-20, 100}}, {}, {}, false},
        {"a line coming in from the left", ElementType::line, {{-200, 100}, {50, 100}}, {}, {}, true},
        {"a line below it", ElementType::line, {{100, 800}, {200, 900}}, {}, {}, false},
        {"a circle whose rim stops at x -20", ElementType::circle, {{-50, 300}, {-20, 300}}, {}, {}, false},
        {"a circle whose rim reaches x 10", ElementType::circle, {{-20, 300}, {10, 300}}, {}, {}, true},
        {"an arc of 62 px above, reaching y 22", ElementType::arc, {}, Point{500, -40}, 10.0, true},
        {"an arc of 62 px above, stopping at y -38", ElementType::arc, {}, Point{500, -100}, 10.0, false},
        {"a slot below whose side reaches y 689", ElementType::slot, {{300, 720}, {400, 720}}, {}, 5.0, true},
        {"a slot below stopping at y 729", ElementType::slot, {{300, 760}, {400, 760}}, {}, 5.0, false},
        {"a polygon right of it", ElementType::polygon, {{1020, 10}, {1100, 10}, {1100, 90}}, {}, {}, false},
    };
    constexpr std::uint32_t ink = 0xFF123456;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MillingCadElement e;
        e.type = c.type;
        e.color = ink;
        e.points = c.points;
        e.centre = c.centre;
        e.arcRadius = c.radiusMm;
        if (c.type == ElementType::arc) {
            e.arcStartAngle = 0.0;
            e.arcEndAngle = std::numbers::pi;
        }
        ed.elements = {e};
        canvas.calls.clear();
        paint();
        bool inked = false;
        for (const Call& call : canvas.calls)
            inked |= call.color == ink;
        EXPECT_EQ(inked, c.drawn);
    }
}

TEST_F(Painter, SelectedCircleAndArcGetTheirLargeDots)
{
    MillingCadElement circle;
    circle.type = ElementType::circle;
    circle.machineCoords = std::vector<Point>{{50, 50}};
    circle.arcRadius = 5;
    ed.relayoutElement(circle);
    ed.elements.push_back(circle);
    ed.selectedIndex = 0;
    paint();
    int big = 0;
    for (const Call& c : canvas.of("dot"))
        big += c.numbers[2] == 7.0 ? 1 : 0;
    EXPECT_EQ(big, 1);
}

TEST_F(Painter, DimensionsShowTheirLabelOrValueAndTolerance)
{
    MillingCadDimension a;
    a.start = {0, 90};
    a.end = {40, 90};
    a.value = 40;
    a.tolerance = "±0.1";
    MillingCadDimension b = a;
    b.customLabel = "Ø12";
    ed.dimensions = {a, b};
    paint();
    EXPECT_TRUE(hasText("40.00 mm"));
    EXPECT_TRUE(hasText("Ø12"));
    const auto texts = canvas.of("text");
    double valueY = 0, toleranceY = 0;
    for (const Call& c : texts) {
        if (c.text == "40.00 mm")
            valueY = c.numbers[1];
        if (c.text == "±0.1")
            toleranceY = c.numbers[1];
    }
    EXPECT_DOUBLE_EQ(toleranceY - valueY, 14.0);
}

TEST_F(Painter, TheSquareEraserAndAShortSlotPreview)
{
    ed.tool = MillingDrawingTool::eraser;
    ed.eraserRound = false;
    ed.eraserCursor = Point{200, 200};
    paint();
    bool square = false;
    for (const Call& c : canvas.of("strokeRect"))
        square |= c.numbers == std::vector<double>{176, 176, 48, 48};
    EXPECT_TRUE(square);

    canvas.calls.clear();
    ed.tool = MillingDrawingTool::slot;
    ed.pendingPoint = Point{300, 300};
    ed.cursorPoint = Point{310, 300};  // 10 px, under 5 mm = 31 px
    paint();
    bool ring = false;
    for (const Call& c : canvas.of("ring"))
        ring |= c.numbers[0] == 300 && c.numbers[2] == 31.0;
    EXPECT_TRUE(ring);
}

TEST_F(Painter, ARectangleWithOnePointDrawsNothing)
{
    MillingCadElement r;
    r.type = ElementType::rectangle;
    r.points = {{10, 10}};
    ed.elements.push_back(r);
    paint();
    EXPECT_TRUE(canvas.of("polygon").empty());
}

// On a real painter the hatch runs at 45°, every 8 px, from the plate's
// corner; between its lines the plate shows its own colour.
TEST_F(Painter, TheQPainterHatchLiesOnTheDiagonalsOfThePlate)
{
    QImage image(1000, 700, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&image);
        MillingQPainterCanvas qcanvas(p);
        MillingCadCanvasPainter(ed).paint(qcanvas, 1000, 700);
    }
    // Plate corner (60, 20): x + y = 80 + 8k is on a line.
    const QColor plateColour(0xE3, 0xF2, 0xFD);
    for (const QPoint onLine : {QPoint(300, 100 - 20 + 4), QPoint(400, 392)}) {
        EXPECT_EQ((onLine.x() + onLine.y() - 80) % 8, 0);
        EXPECT_NE(image.pixelColor(onLine).rgb(), plateColour.rgb()) << onLine.x() << "," << onLine.y();
        EXPECT_EQ(image.pixelColor(onLine + QPoint(4, 0)).rgb(), plateColour.rgb());
    }
}

// Fills on whole pixels go without smoothing (the frame's cheapest path) and
// the strokes after them keep theirs: a sharp fill edge, a half-pixel edge
// and a slanted line both partly inked.
TEST(QPainterCanvas, WholePixelFillsAreSharpAndLaterStrokesStaySmooth)
{
    const QImage image = drawnOnWhite(100, 100, [](MillingQPainterCanvas& canvas) {
        canvas.fillRect(10, 10, 20, 20, 0xFF000000);
        canvas.fillRect(50.5, 10, 20, 20, 0xFF000000);
        canvas.line({0, 60}, {100, 90}, {0xFF000000, 2.0, false});
    });
    const auto grey = [&image](int x, int y) { return greyAt(image, x, y); };
    EXPECT_EQ(grey(10, 10), 0);
    EXPECT_EQ(grey(29, 29), 0);
    EXPECT_EQ(grey(9, 20), 255);
    EXPECT_EQ(grey(30, 20), 255);
    EXPECT_GT(grey(50, 20), 0) << "half a pixel covered";
    EXPECT_LT(grey(50, 20), 255);
    int partial = 0;
    for (int y = 60; y < 95; ++y)
        partial += grey(50, y) > 0 && grey(50, y) < 255 ? 1 : 0;
    EXPECT_GE(partial, 2) << "the line keeps its smoothed edges";
}

// Opaque strokes keep their shapes on the engine's cheaper paths: a line's
// round ends (radius 2 for width 4 beyond (20, 50) and (80, 50)) and a
// rectangle's mitred corners (the 3 × 3 square about (30, 30)).
TEST(QPainterCanvas, OpaqueLinesKeepRoundEndsAndRectanglesSquareCorners)
{
    const QImage image = drawnOnWhite(100, 100, [](MillingQPainterCanvas& canvas) {
        canvas.line({20, 50}, {80, 50}, {0xFF000000, 4.0, true});
        canvas.strokeRect(30, 10, 40, 20, {0xFF000000, 3.0, false});
    });
    const auto grey = [&image](int x, int y) { return greyAt(image, x, y); };
    // The pixel (18..19, 49..51) lies inside the end's half disc; (18, 47)
    // is 2.9 px from the end point, outside it.
    EXPECT_LT(grey(18, 49), 100);
    EXPECT_LT(grey(81, 50), 100);
    EXPECT_GT(grey(18, 47), 200);
    EXPECT_GT(grey(16, 50), 200);
    // Both corners of the top edge are filled in, the inside stays white.
    EXPECT_EQ(grey(29, 9), 0);
    EXPECT_EQ(grey(70, 30), 0);
    EXPECT_EQ(grey(50, 20), 255);
}

// Arcs, slots and large rings go to the engine as straight pieces: every
// point of the true curve is still inked, the chords' inside is not, and an
// open arc keeps its round ends. Arc: centre (50, 50), r 40, from 0 to a
// quarter turn (y down: (90, 50) to (50, 90)), width 2. Slot: ends (130, 50)
// and (170, 50), r 15. Ring: centre (250, 50), r 30.
TEST(QPainterCanvas, CurvesDrawnAsStraightPiecesStayOnTheirCurve)
{
    const QImage image = drawnOnWhite(300, 100, [](MillingQPainterCanvas& canvas) {
        canvas.arc({50, 50}, 40, 0, std::numbers::pi / 2, {0xFF000000, 2.0, true});
        canvas.slot({130, 50}, {170, 50}, 15, {0xFF000000, 2.0, true});
        canvas.ring({250, 50}, 30, {0xFF000000, 2.0, false});
    });
    const auto grey = [&image](double x, double y) { return greyAt(image, x, y); };
    const double pi = std::numbers::pi;
    for (int k = 0; k <= 90; ++k) {
        const double a = pi / 2 * k / 90;
        EXPECT_LT(grey(50 + 40 * std::cos(a), 50 + 40 * std::sin(a)), 128) << "arc at " << k << "°";
    }
    for (int k = 0; k < 360; k += 4) {
        const double a = 2 * pi * k / 360;
        EXPECT_LT(grey(250 + 30 * std::cos(a), 50 + 30 * std::sin(a)), 128) << "ring at " << k << "°";
        // The slot: the half circle of the nearer end, or the side.
        const double cu = std::cos(a) >= 0 ? 170 : 130;
        const Point q{cu + 15 * std::cos(a), 50 + 15 * std::sin(a)};
        EXPECT_LT(grey(q.u, q.v), 128) << "slot's end at " << k << "°";
    }
    for (double x = 132; x < 168; x += 3) {
        EXPECT_LT(grey(x, 35), 128) << "slot's upper side at " << x;
        EXPECT_LT(grey(x, 65), 128) << "slot's lower side at " << x;
    }
    // Inside and outside stay white: the chord's middle, the arc's other
    // quarters, the slot's and the ring's middles.
    EXPECT_EQ(grey(70, 70), 255);
    EXPECT_EQ(grey(10, 50), 255);
    EXPECT_EQ(grey(78, 21), 255);
    EXPECT_EQ(grey(150, 50), 255);
    EXPECT_EQ(grey(250, 50), 255);
    // The round ends: a quarter disc of radius 1 in the pixel just before
    // (90, 50) and just past (50, 90); a flat end leaves both white.
    EXPECT_LT(grey(89, 49), 160);
    EXPECT_LT(grey(49, 89), 160);
}

// The laid-out texts and stamps outlive a frame when the screen keeps them:
// a second frame of the same texts lays out nothing new, the store is
// bounded however many numbers a pan shows, a new font or pixel ratio starts
// it again, and the painter gets its own font back.
TEST(QPainterCanvas, TextsLaidOutAreKeptBetweenFramesWithinABound)
{
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    MillingCanvasCache cache;
    QPainter p(&image);
    const QFont original = p.font();
    const auto frame = [&](int first, int count) {
        MillingQPainterCanvas canvas(p, &cache);
        for (int i = first; i < first + count; ++i)
            canvas.text({10, 10}, std::to_string(i), 11, 600, 0xFF000000, TextAnchor::centre);
        canvas.fillCircle({50, 50}, 4, 0xFF1565C0);
    };
    frame(0, 20);
    EXPECT_EQ(cache.layouts.size(), 20);
    EXPECT_EQ(cache.sprites.size(), 1u);
    frame(0, 20);
    EXPECT_EQ(cache.layouts.size(), 20);
    EXPECT_EQ(cache.sprites.size(), 1u);
    EXPECT_EQ(p.font(), original);
    frame(1000, 3000);
    EXPECT_LE(cache.layouts.size(), MillingCanvasCache::maxLayouts);
    EXPECT_GT(cache.layouts.size(), 0);
    QFont other = original;
    other.setFamily(QStringLiteral("DejaVu Serif"));
    other.setItalic(!original.italic());
    p.setFont(other);
    frame(0, 1);
    EXPECT_EQ(cache.layouts.size(), 1);
    p.end();
    QImage sharp(400, 200, QImage::Format_ARGB32_Premultiplied);
    sharp.setDevicePixelRatio(2);
    QPainter q(&sharp);
    {
        MillingQPainterCanvas canvas(q, &cache);
        EXPECT_TRUE(cache.sprites.empty()) << "stamps of another pixel ratio are dropped";
    }
}

}  // namespace
