/*
 * Paints scenes onto a RecordingCanvas and compares the recorded calls with pixels worked out by
 * hand. Scene fixes origin, scale and grid, so a model point lands at x = originX + Z × scale and
 * y = originY - diameter / 2 × scale; Ø40 at Z0 with origin (60, 200) and scale 5 is (60, 100).
 * Tests adjust the drawing or scene, paint, then search the calls by kind, colour or text. Colours
 * are matched with their alpha, which separates the faint mirrored half from the drawn one.
 */
#include "app/lathe_cad/canvas/LatheCadCanvasPainter.h"
#include "app/lathe_cad/canvas/RecordingCanvas.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe_cad {
namespace {

using Kind = RecordingCanvas::Kind;

// The drawing is declared before the scene because the scene is built from it. Changes a test
// makes to the drawing afterwards are seen by the next paint.
struct Scene {
    LatheDrawing drawing{40, 100};
    CanvasScene scene{drawing};
    RecordingCanvas canvas;
    Scene(double originX, double originY, double scale, double gridStep)
    {
        drawing.view.originX = originX;
        drawing.view.originY = originY;
        drawing.view.scaleX = drawing.view.scaleZ = scale;
        drawing.view.gridStep = gridStep;
        // Kept consistent with step and scale by hand: 5 mm at 4 px/mm gives 20 px.
        drawing.view.gridPixels = gridStep * scale;
    }
    // Each paint adds to the calls already on the canvas; a test that paints twice empties the
    // canvas in between.
    void paint(CanvasSize size = {600, 400}) { LatheCadCanvasPainter(scene).paint(canvas, size); }
    // Picks out grid lines by the light theme's minor and major colours, and vertical ones by
    // equal x, in the order drawn. It finds none of the dark theme's lines.
    std::vector<RecordingCanvas::Op> verticalGridLines() const
    {
        std::vector<RecordingCanvas::Op> out;
        for (const auto& op : canvas.of(Kind::line))
            if ((op.color == 0xFFF0F0F0 || op.color == 0xFFE0E0E0) && op.points[0].x == op.points[1].x)
                out.push_back(op);
        return out;
    }
};

TEST(CanvasGrid, MajorLinesThroughTheOriginEveryFifthStep)
{
    Scene s(43, 200, 4, 5);  // 20 px grid
    s.paint();
    const auto lines = s.verticalGridLines();
    // With the origin at 43 and 20 px steps, the first line on the canvas is 43 - 2 × 20 = 3, so
    // lines[i] has grid index i - 2. Indices 0 (x 43) and 5 (x 143) are major, and thicker.
    ASSERT_GE(lines.size(), 9u);
    EXPECT_DOUBLE_EQ(lines[0].points[0].x, 3.0);
    EXPECT_EQ(lines[0].color, 0xFFF0F0F0u);  // index −2
    EXPECT_DOUBLE_EQ(lines[2].points[0].x, 43.0);
    EXPECT_EQ(lines[2].color, 0xFFE0E0E0u);
    EXPECT_DOUBLE_EQ(lines[7].points[0].x, 143.0);
    EXPECT_EQ(lines[7].color, 0xFFE0E0E0u);
    EXPECT_EQ(lines[7].width, 1.0);
    EXPECT_EQ(lines[0].width, 0.5);

    Scene dark(43, 200, 4, 5);
    dark.scene.isDark = true;
    dark.paint();
    // The background is the first call of a paint, so everything else lies over it.
    EXPECT_EQ(dark.canvas.ops[0].color, 0xFF0D1B2Au);
    EXPECT_FALSE(dark.canvas.withColor(0xFF1E3A52).empty());
}

TEST(CanvasGrid, RulerNumbers)
{
    // 5 mm steps at 2 px/mm: every 25 mm, the first 50 px right of Z0.
    Scene coarse(60, 200, 2, 5);
    coarse.paint();
    const auto* first = coarse.canvas.findText("25");
    ASSERT_TRUE(first);
    // Adds half the recorded text width to the left edge to get the number's centre: two
    // characters at size 9 are 10.8 wide, and 60 + 25 × 2 = 110.
    EXPECT_DOUBLE_EQ(first->points[0].x + 0.6 * 9 * 2 / 2, 110.0);
    EXPECT_DOUBLE_EQ(first->points[0].y, 208.0);
    // 0.5 mm steps at 40 px/mm: 2.50, 5, 7.50.
    Scene fine(60, 300, 40, 0.5);
    // Every fifth step is 2.5 mm or 100 px here, so the wider canvas has room for the numbers at x
    // 160, 260 and 360. Whole values carry no decimals.
    fine.paint({1000, 400});
    EXPECT_TRUE(fine.canvas.findText("2.50"));
    EXPECT_TRUE(fine.canvas.findText("5"));
    EXPECT_TRUE(fine.canvas.findText("7.50"));
}

TEST(CanvasAxes, ArrowsFollowTheAxisDirections)
{
    Scene s(60, 200, 5, 5);
    s.scene.longitudinalAxisPositive = false;
    s.paint();
    const auto red = s.canvas.withColor(0xFFD32F2F);
    // The axis line and label share the arrow's colour, so the arrowhead is told apart by being a
    // polygon.
    const auto arrow
        = std::find_if(red.begin(), red.end(), [](const auto& op) { return op.kind == Kind::fillPolygon; });
    ASSERT_NE(arrow, red.end());
    // 30 px right of Z0, pointing at it.
    EXPECT_DOUBLE_EQ(arrow->points[0].x, 60 + 30 - 8);
    // The tip comes first, at 82, and the base lies right of it at 94, so the arrow points left.
    EXPECT_DOUBLE_EQ(arrow->points[1].x, 60 + 30 + 4);
    const auto* label = s.canvas.findText("-Z");
    ASSERT_TRUE(label);
    EXPECT_DOUBLE_EQ(label->points[0].x, 600 - 35);
    const auto green = s.canvas.withColor(0xFF388E3C);
    ASSERT_FALSE(green.empty());
    EXPECT_DOUBLE_EQ(green[0].points[0].y, 30 - 8);  // X arrow up
}

// The labels take the machine's first radial and first longitudinal axis, with
// their directions; without one of them, "X" or "Z" pointing the plus way.
TEST(CanvasAxes, LabelsTakeTheMachinesFirstRadialAndLongitudinalAxis)
{
    struct Case {
        std::vector<CadAxis> axes;
        const char* radial;
        const char* longitudinal;
    };
    // The first row has two radial axes, and the earlier one wins with its minus sign. The second
    // shows that the kind decides, not the axis name or its place in the list. The last two have
    // no axis of either kind and fall back to the defaults.
    const Case cases[] = {
        {{{"X1", "radiale", false}, {"Z1", "longitudinale", true}, {"X2", "radiale", true}}, "-X1", "+Z1"},
        {{{"C", "rotazione_mandrino", true}, {"W", "longitudinale", false}, {"U", "radiale", true}},
         "+U",
         "-W"},
        {{{"Y", "verticale", false}}, "+X", "+Z"},
        {{}, "+X", "+Z"},
    };
    for (const Case& c : cases) {
        Scene s(60, 200, 5, 5);
        // Set to values that differ from the defaults, so the fallback rows pass only if applyAxes
        // overwrites both name and direction when it finds no match.
        s.scene.radialAxisName = "stale";
        s.scene.longitudinalAxisPositive = false;
        applyAxes(s.scene, c.axes);
        s.paint();
        EXPECT_TRUE(s.canvas.findText(c.radial)) << c.radial;
        EXPECT_TRUE(s.canvas.findText(c.longitudinal)) << c.longitudinal;
    }
}

TEST(CanvasBore, LinesAtTheBoreRadius)
{
    Scene none(60, 200, 5, 5);
    none.paint();
    EXPECT_TRUE(none.canvas.withColor(withAlpha(0xFFFF9800, 0.7)).empty());
    Scene s(60, 200, 5, 5);
    s.drawing.boreDiameter = 20;
    s.paint();
    // Each dash is a line call of its own, the upper edge's before the lower's. Radius 10 mm at 5
    // px/mm puts them 50 px either side of the axis at y 200.
    const auto dashes = s.canvas.withColor(withAlpha(0xFFFF9800, 0.7));
    ASSERT_FALSE(dashes.empty());
    EXPECT_DOUBLE_EQ(dashes.front().points[0].y, 150.0);
    EXPECT_DOUBLE_EQ(dashes.back().points[0].y, 250.0);
    // Pattern A: 4 px dashes every 7 px.
    EXPECT_DOUBLE_EQ(dashes[1].points[0].x - dashes[0].points[0].x, 7.0);
    EXPECT_DOUBLE_EQ(dashes[0].points[1].x - dashes[0].points[0].x, 4.0);
}

TEST(CanvasDimensions, LabelsAndArrowheads)
{
    Scene s(60, 200, 5, 5);
    CadDimension horizontal;
    // Dimension points are given as diameter, then Z: this one runs along Z from 0 to 25 at Ø40,
    // and the vertical one below spans Ø0 to Ø40 at Z50.
    horizontal.start = {40, 0};
    horizontal.end = {40, 25};
    horizontal.value = 25;
    CadDimension vertical;
    vertical.type = DimensionType::vertical;
    vertical.start = {0, 50};
    vertical.end = {40, 50};
    vertical.value = 40;
    CadDimension label;
    label.type = DimensionType::label;
    label.customLabel = "Rz 6.3";
    s.drawing.dimensions = {horizontal, vertical, label};
    s.paint();
    const auto* h = s.canvas.findText("25.0");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->rotation, 0.0);
    EXPECT_EQ(h->weight, 700);
    // A vertical dimension measures a diameter, so its value gets the Ø prefix and its text is
    // turned to read upwards.
    const auto* v = s.canvas.findText("Ø40.0");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->rotation, -90.0);
    EXPECT_TRUE(s.canvas.findText("Rz 6.3"));
    // Two arrowheads per dimension with a line, tips on its ends.
    std::vector<RecordingCanvas::Op> heads;
    for (const auto& op : s.canvas.of(Kind::fillPolygon))
        if (op.color == 0xFF1976D2)
            heads.push_back(op);
    // Two each for the horizontal and vertical dimensions; the label has no line and adds none.
    ASSERT_EQ(heads.size(), 4u);
    // Start Ø40 Z0 is (60, 100); the head's base lies 8 px toward the end.
    EXPECT_DOUBLE_EQ(heads[0].points[0].x, 60.0);
    // The base corners lie 3.2 px either side of the line, and the lower one comes second in the
    // polygon.
    EXPECT_DOUBLE_EQ(heads[0].points[0].y, 100.0);
    EXPECT_DOUBLE_EQ(heads[0].points[1].x, 68.0);
    EXPECT_DOUBLE_EQ(heads[0].points[1].y, 100.0 + 3.2);
}

TEST(CanvasSnap, MarkerWithCoordinatesAndZoomBadge)
{
    Scene s(60, 200, 5, 5);
    s.scene.snapPoint = CanvasPoint{110, 150};
    s.scene.snapLabel = "griglia";
    s.paint();
    // The pixel is turned back into model values: Z = (110 - 60) / 5 = 10 and Ø = 2 × (200 - 150)
    // / 5 = 20. The grid's own label is left out of the text, unlike "fine" below.
    EXPECT_TRUE(s.canvas.findText("Ø20.000 Z10.000"));
    const auto rings = s.canvas.of(Kind::ring);
    ASSERT_FALSE(rings.empty());
    EXPECT_DOUBLE_EQ(rings[0].radius, 15.4);
    EXPECT_FALSE(s.canvas.findText("100%"));

    Scene zoomed(60, 200, 5, 5);
    // Only the zoom factor changes, not the scale, so the badge appears while the coordinates stay
    // the same.
    zoomed.drawing.view.zoom = 1.25;
    zoomed.scene.snapPoint = CanvasPoint{110, 150};
    zoomed.scene.snapLabel = "fine";
    zoomed.paint();
    EXPECT_TRUE(zoomed.canvas.findText("125%"));
    EXPECT_TRUE(zoomed.canvas.findText("Ø20.000 Z10.000 [fine]"));
}

TEST(CanvasElements, SampleShaftAndItsMirror)
{
    Scene s(60, 200, 5, 5);
    s.drawing.loadSample("Albero");
    s.drawing.selectedIndex = 2;
    s.paint();
    // The Ø28 shoulder: drawn at radius 14 (70 px) above and, faint, below.
    const auto blue = s.canvas.withColor(0xFF2196F3);
    EXPECT_FALSE(blue.empty());
    bool mirrored = false;
    // The mirrored half uses the same colour at a quarter of its alpha, and radius 14 below the
    // axis is 200 + 14 × 5 = 270.
    for (const auto& op : s.canvas.withColor(withAlpha(0xFF2196F3, 0.25)))
        mirrored |= op.kind == Kind::line && op.points[0].y == 270.0;
    EXPECT_TRUE(mirrored);
    // The selected element is drawn wider.
    bool wide = false;
    for (const auto& op : blue)
        wide |= op.kind == Kind::line && op.width == 3.0;
    EXPECT_TRUE(wide);
}

TEST(CanvasElements, AHiddenLayersElementsAreLeftOutOfBothHalves)
{
    Scene s(60, 200, 5, 5);
    // Gives each line model points and a layer of its own. The braced list below is evaluated left
    // to right, so layers[0] belongs to the line at y 50.
    const auto lineAt = [&s](double y) {
        CadElement e;
        e.points = {{100, y}, {300, y}};
        e.mc = {s.drawing.view.screenToModel(e.points[0]), s.drawing.view.screenToModel(e.points[1])};
        s.drawing.layerFromElement(e);
        return e;
    };
    s.drawing.elements = {lineAt(50), lineAt(120)};
    ASSERT_EQ(s.drawing.profile.layers.size(), 2u);
    // The element's own stroke (100 → 300) on a canvas row: the drawn half
    // at y, the mirrored one at 400 - y.
    const auto drawnAt = [&s](double y) {
        int count = 0;
        // Matching both ends exactly keeps grid and axis lines out of the count. The mirror row
        // follows from the axis at y 200: 50 pairs with 350, and 120 with 280.
        for (const auto& op : s.canvas.of(Kind::line))
            count += op.points[0].x == 100.0 && op.points[1].x == 300.0 && op.points[0].y == y;
        return count;
    };
    s.paint();
    EXPECT_EQ(drawnAt(50), 1);
    EXPECT_EQ(drawnAt(350), 1);

    s.drawing.profile.layers[0].isVisible = false;
    // Emptied because the first paint's lines would otherwise still be counted.
    s.canvas = {};
    s.paint();
    EXPECT_EQ(drawnAt(50), 0);
    EXPECT_EQ(drawnAt(350), 0);
    EXPECT_EQ(drawnAt(120), 1) << "the visible layer stays";
    EXPECT_EQ(drawnAt(280), 1);
}

TEST(CanvasElements, BlackElementsDrawLightOnTheDarkBackground)
{
    LatheDrawing drawing(40, 100);
    drawing.updateViewport({400, 300});
    CadElement black;
    black.points = {{100, 50}, {300, 50}};
    CadElement red = black;
    red.color = 0xFFD32F2F;
    drawing.elements = {black, red};
    for (const bool dark : {false, true}) {
        CanvasScene scene{drawing};
        scene.isDark = dark;
        RecordingCanvas canvas;
        // Elements are drawn directly, without grid or background, so ops[0] is the black line and
        // ops[1] the red one.
        LatheCadCanvasPainter(scene).drawElement(canvas, drawing.elements[0], false, false);
        LatheCadCanvasPainter(scene).drawElement(canvas, drawing.elements[1], false, false);
        ASSERT_EQ(canvas.of(RecordingCanvas::Kind::line).size(), 2u);
        EXPECT_EQ(canvas.ops[0].color, dark ? 0xFFE0E0E0u : 0xFF000000u);
        EXPECT_EQ(canvas.ops[1].color, 0xFFD32F2Fu) << "a chosen colour stays";
    }
}

// A dimension's line, arrowheads and value in each theme, plain and
// selected: the white sheet's dark blue and red, the dark ground's light ones.
TEST(CanvasDimensions, ColoursReadOnEitherGround)
{
    struct Case {
        bool dark;
        bool selected;
        std::uint32_t line, text;
    };
    const Case cases[] = {
        {false, false, 0xFF1976D2, 0xFF0D47A1},
        {false, true, 0xFFE53935, 0xFFC62828},
        {true, false, 0xFF64B5F6, 0xFF90CAF9},
        {true, true, 0xFFEF5350, 0xFFEF9A9A},
    };
    // Each case gets a fresh scene, so the heads counted come from one paint. Exactly two polygons
    // in the line colour also shows that the other themes' colours were not used for them.
    for (const Case& c : cases) {
        Scene s(60, 200, 5, 5);
        s.scene.isDark = c.dark;
        CadDimension d;
        d.start = {40, 0};
        d.end = {40, 25};
        d.value = 25;
        s.drawing.dimensions = {d};
        if (c.selected)
            s.drawing.selectedDimension = 0;
        s.paint();
        const auto* value = s.canvas.findText("25.0");
        ASSERT_TRUE(value);
        EXPECT_EQ(value->color, c.text) << c.dark << c.selected;
        int heads = 0;
        for (const auto& op : s.canvas.of(Kind::fillPolygon))
            heads += op.color == c.line;
        EXPECT_EQ(heads, 2) << c.dark << c.selected;
    }
}

}  // namespace
}  // namespace dorvilex::lathe_cad
