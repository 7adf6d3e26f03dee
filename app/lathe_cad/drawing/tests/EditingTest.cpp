#include "app/lathe_cad/drawing/LatheDrawing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dorvilex::lathe_cad {
namespace {

// 5 px/mm, Z 0 at x 60, the axis at y 200.
struct Fixture {
    LatheDrawing drawing{40, 100};
    Fixture() { drawing.updateViewport({600, 400}); }
    CadElement line(MachinePoint a, MachinePoint b) const
    {
        CadElement e;
        e.mc = {a, b};
        drawing.reproject(e);
        return e;
    }
};

TEST(ArcByRadius, CentreSideAndRefusals)
{
    struct Case {
        const char* what;
        double radiusMm;
        bool clockwise;
        bool added;
        double centreY;  // canvas
    };
    // Start (100, 100), end (150, 100): 50 px = 10 mm apart, half chord 5 mm.
    // r 5: the centre is the chord's midpoint; r 13 mm = 65 px: h = 60 px,
    // below the chord for clockwise (y down) and above for counter-clockwise.
    const Case cases[] = {
        {"half circle", 5.0, true, true, 100.0},
        {"clockwise", 13.0, true, true, 160.0},
        {"counter-clockwise", 13.0, false, true, 40.0},
        {"just short", 4.9995, true, false, 0.0},
    };
    for (const Case& c : cases) {
        Fixture f;
        const bool added = f.drawing.addArcByRadius({100, 100}, {150, 100}, c.clockwise, c.radiusMm);
        ASSERT_EQ(added, c.added) << c.what;
        if (!added) {
            EXPECT_TRUE(f.drawing.elements.empty());
            EXPECT_TRUE(f.drawing.undoStack.empty());
            continue;
        }
        const CadElement& arc = f.drawing.elements.back();
        EXPECT_NEAR(arc.points[0].x, 125.0, 1e-9) << c.what;
        EXPECT_NEAR(arc.points[0].y, c.centreY, 1e-9) << c.what;
        EXPECT_EQ(arc.arcRadius, c.radiusMm);
        // The flag is the side the user chose: clockwise as seen on the canvas.
        if (c.radiusMm > 5.0) {
            EXPECT_EQ(arc.arcClockwise, c.clockwise) << c.what;
        }
        EXPECT_EQ(f.drawing.undoStack.size(), 1u);
        EXPECT_TRUE(arc.layerId);
        EXPECT_EQ(f.drawing.profile.layers.size(), 1u);
    }
}

TEST(EndWelding, OnlyEndsWithinHalfAMillimetreMove)
{
    struct Case {
        const char* what;
        MachinePoint newStart;
        bool welded;
    };
    // The drawn line ends at Ø20 Z10. X is a diameter: 0.3 mm of radius is 0.6.
    const Case cases[] = {
        {"0.6 apart in X", {20.6, 10}, false},
        {"0.4 apart in Z", {20, 10.4}, true},
        {"coincident", {20, 10}, false},
        {"0.5 apart", {20, 10.5}, false},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.drawing.addElement(f.line({20, 0}, {20, 10}));
        f.drawing.addElement(f.line(c.newStart, {30, 20}));
        const CadElement& added = f.drawing.elements.back();
        const MachinePoint expected = c.welded ? MachinePoint{20, 10} : c.newStart;
        EXPECT_EQ(added.mc[0], expected) << c.what;
        const CanvasPoint px = f.drawing.view.modelToScreen(expected);
        EXPECT_NEAR(added.points[0].x, px.x, 1e-9) << c.what;
        // The layer follows the welded point.
        EXPECT_NEAR(f.drawing.profile.layers.back().mc[0].z, expected.z, 1e-9) << c.what;
    }
}

TEST(EndWelding, LaterElementWinsAndCirclesNeverWeld)
{
    Fixture f;
    f.drawing.addElement(f.line({0, 0}, {20, 10}));
    CadElement circle;
    circle.type = ElementType::circle;
    circle.mc = {{20.1, 10}};
    circle.arcRadius = 2;
    f.drawing.addElement(circle);
    f.drawing.addElement(f.line({20, 10.6}, {40, 10.6}));
    f.drawing.addElement(f.line({20, 10.25}, {20, 30}));
    // 0.25 from the first line's end and 0.35 from the third line's start:
    // the later one wins; the circle's centre 0.27 away counts for nothing.
    EXPECT_EQ(f.drawing.elements.back().mc[0], (MachinePoint{20, 10.6}));
    EXPECT_EQ(f.drawing.elements[1].mc[0], (MachinePoint{20.1, 10}));
    EXPECT_EQ(f.drawing.elements[2].mc[0], (MachinePoint{20, 10.6}));
    // The last point is the midpoint of the added line.
    EXPECT_EQ(f.drawing.lastPoint, (MachinePoint{20, (10.6 + 30) / 2}));
}

TEST(AxisAlignedLines, AnchorAndTypedPoint)
{
    EXPECT_EQ(pickAxisAlignedPoint({0, 0}, {10, 10}), (CanvasPoint{10, 0}));  // tie: horizontal
    EXPECT_EQ(pickAxisAlignedPoint({0, 0}, {3, 10}), (CanvasPoint{0, 10}));
    // Anchor Ø40 Z50, typed Ø30 Z60 at 5 px/mm: 50 px along Z beat 25 px of
    // radius, so the line runs along Z to Ø40 Z60.
    Fixture f;
    const LatheView& v = f.drawing.view;
    f.drawing.addLineOrCircleFromAnchor(v.modelToScreen({40, 50}), v.modelToScreen({30, 60}), false);
    const CadElement& line = f.drawing.elements.back();
    EXPECT_NEAR(line.mc[1].x, 40.0, 1e-9);
    EXPECT_NEAR(line.mc[1].z, 60.0, 1e-9);
    f.drawing.addLineOrCircleFromAnchor(v.modelToScreen({40, 50}), v.modelToScreen({40, 53}), true);
    EXPECT_EQ(f.drawing.elements.back().type, ElementType::circle);
    EXPECT_NEAR(*f.drawing.elements.back().arcRadius, 3.0, 1e-9);
}

TEST(Deleting, PrecedenceMarqueeAndSelectedLayer)
{
    Fixture f;
    for (int i = 0; i < 5; ++i)
        f.drawing.addElement(f.line({10.0 * i, 0}, {10.0 * i, 5}));
    f.drawing.dimensions.push_back({});
    f.drawing.selectedDimension = 0;
    f.drawing.selectedIndex = 2;
    ASSERT_TRUE(f.drawing.deleteSelection());
    EXPECT_TRUE(f.drawing.dimensions.empty());
    EXPECT_EQ(f.drawing.elements.size(), 5u);

    f.drawing.selectedSet = {1, 3};
    f.drawing.selectedLayerId = f.drawing.elements[3].layerId;
    ASSERT_TRUE(f.drawing.deleteSelection());
    ASSERT_EQ(f.drawing.elements.size(), 3u);
    EXPECT_EQ(f.drawing.elements[0].mc[0].x, 0.0);
    EXPECT_EQ(f.drawing.elements[1].mc[0].x, 20.0);
    EXPECT_EQ(f.drawing.elements[2].mc[0].x, 40.0);
    EXPECT_EQ(f.drawing.profile.layers.size(), 3u);
    EXPECT_FALSE(f.drawing.selectedLayerId);
    EXPECT_FALSE(f.drawing.selectedIndex);

    const std::size_t undoSteps = f.drawing.undoStack.size();
    f.drawing.selectedIndex = 9;  // outside the list: nothing
    EXPECT_FALSE(f.drawing.deleteSelection());
    EXPECT_EQ(f.drawing.undoStack.size(), undoSteps);
}

TEST(Clearing, UndoBringsBackElementsDimensionsThreadsAndLayers)
{
    Fixture f;
    f.drawing.addElement(f.line({20, 0}, {20, 10}));
    f.drawing.dimensions.push_back({});
    f.drawing.threads.push_back({{1, 2}, 20, 1.5, 10, true, "M20x1.5"});
    f.drawing.clearAll();
    EXPECT_TRUE(f.drawing.elements.empty());
    EXPECT_TRUE(f.drawing.threads.empty());
    EXPECT_EQ(f.drawing.layerCounter, 0);
    ASSERT_TRUE(f.drawing.applyUndo());
    EXPECT_EQ(f.drawing.elements.size(), 1u);
    EXPECT_EQ(f.drawing.dimensions.size(), 1u);
    ASSERT_EQ(f.drawing.threads.size(), 1u);
    EXPECT_EQ(f.drawing.threads[0].designation, "M20x1.5");
    EXPECT_EQ(f.drawing.profile.layers.size(), 1u);
    EXPECT_EQ(f.drawing.layerCounter, 1);
    // Redo clears them again, threads too.
    ASSERT_TRUE(f.drawing.applyRedo());
    EXPECT_TRUE(f.drawing.threads.empty());
    EXPECT_TRUE(f.drawing.profile.layers.empty());
}

TEST(Undo, ThreadsOfAnotherDrawingDoNotMix)
{
    Fixture f;
    f.drawing.threads.push_back({{1, 2}, 20, 1.5, 10, true, "M20x1.5"});
    LatheRecoveryRecord other;
    other.rawDiameter = 30;
    other.rawLength = 50;
    other.threads.push_back({{5, 5}, 16, 2, 12, true, "M16x2"});
    f.drawing.pushUndo();
    f.drawing.restore(other);
    ASSERT_EQ(f.drawing.threads.size(), 1u);
    EXPECT_EQ(f.drawing.threads[0].designation, "M16x2");
    ASSERT_TRUE(f.drawing.applyUndo());
    ASSERT_EQ(f.drawing.threads.size(), 1u);
    EXPECT_EQ(f.drawing.threads[0].designation, "M20x1.5");
}

TEST(Undo, KeepsFiftySteps)
{
    Fixture f;
    for (int i = 0; i < 60; ++i)
        f.drawing.pushUndo();
    EXPECT_EQ(f.drawing.undoStack.size(), 50u);
    EXPECT_TRUE(f.drawing.hasUnsavedChanges);
}

TEST(NewDrawing, StartsWithoutTheOldLayersChainAndTitleBlock)
{
    Fixture f;
    f.drawing.loadSample("Albero");
    f.drawing.profile.manualChain = {*f.drawing.elements[1].layerId};
    f.drawing.titleBlock.titolo = "Albero motore";
    f.drawing.drawingId = "drawing_1";
    f.drawing.resetForNewDrawing();
    EXPECT_TRUE(f.drawing.elements.empty());
    EXPECT_TRUE(f.drawing.profile.layers.empty());
    EXPECT_TRUE(f.drawing.profile.manualChain.empty());
    EXPECT_EQ(f.drawing.titleBlock, Cartiglio{});
    EXPECT_EQ(f.drawing.layerCounter, 0);
    EXPECT_TRUE(f.drawing.undoStack.empty());
    EXPECT_FALSE(f.drawing.drawingId);
    EXPECT_FALSE(f.drawing.hasUnsavedChanges);
    // The next line is layer 1 again.
    f.drawing.addElement(f.line({20, 0}, {20, 10}));
    EXPECT_EQ(f.drawing.profile.layers[0].name, "lathe.cadt_line 1");
}

TEST(PrintArea, CircleSquareAndEmptyDrawing)
{
    LatheDrawing drawing(40, 100);
    EXPECT_FALSE(drawing.drawingBounds());
    drawing.view.scaleX = 2.0;
    CadElement circle;
    circle.type = ElementType::circle;
    circle.arcCenter = CanvasPoint{100, 100};
    circle.arcRadius = 10;
    circle.points = {{100, 100}, {120, 100}};
    drawing.elements.push_back(circle);
    const auto box = drawing.drawingBounds();
    ASSERT_TRUE(box);
    EXPECT_DOUBLE_EQ(box->right - box->left, 104.0);
    EXPECT_DOUBLE_EQ(box->bottom - box->top, 104.0);
    EXPECT_DOUBLE_EQ((box->left + box->right) / 2, 100.0);
}

TEST(Endpoints, ByElementType)
{
    Fixture f;
    CadElement groove;
    groove.type = ElementType::groove;
    groove.points = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    EXPECT_EQ(f.drawing.elementEndpoint(groove, 3), (CanvasPoint{1, 1}));
    EXPECT_FALSE(f.drawing.elementEndpoint(groove, 4));
    CadElement circle;
    circle.type = ElementType::circle;
    circle.points = {{0, 0}, {1, 0}};
    EXPECT_FALSE(f.drawing.elementEndpoint(circle, 0));
    CadElement arc;
    arc.type = ElementType::arc;
    arc.points = {{0, 0}, {1, 0}, {0, 1}};
    EXPECT_EQ(f.drawing.elementEndpoint(arc, 0), (CanvasPoint{1, 0}));
    EXPECT_EQ(f.drawing.elementEndpoint(arc, 1), (CanvasPoint{0, 1}));
}

TEST(ImportSegments, ElementsWithMachinePointsAndNoLayers)
{
    LatheDrawing drawing(40, 100);
    LatheRecoveryRecord record;
    ContourSegment a;
    a.endX = 20;
    ContourSegment b = a;
    b.startX = 20;
    b.endZ = 10;
    ContourSegment arc;
    arc.type = cad::ContourSegmentType::arc;
    arc.startX = 20;
    arc.startZ = 10;
    arc.endX = 30;
    arc.endZ = 15;
    arc.centerX = 30;
    arc.centerZ = 10;
    arc.radius = 5;
    arc.clockwise = true;
    record.segments = {a, b, arc};
    record.dimensions.push_back({});
    drawing.importSegments(record);
    ASSERT_EQ(drawing.elements.size(), 3u);
    EXPECT_EQ(drawing.elements[2].mc[0], (MachinePoint{30, 10}));
    EXPECT_EQ(drawing.elements[2].arcClockwise, true);
    EXPECT_TRUE(drawing.profile.layers.empty());
    EXPECT_EQ(drawing.dimensions.size(), 1u);
}

TEST(Reprojection, GrooveByItsSizesAndArcByItsAngles)
{
    Fixture f;
    CadElement groove;
    groove.type = ElementType::groove;
    groove.mc = {{30, 10}};
    groove.grooveWidth = 3.0;
    groove.grooveDepth = 2.0;
    f.drawing.reproject(groove);
    ASSERT_EQ(groove.mc.size(), 4u);
    const std::vector<MachinePoint> corners{{30, 10}, {30, 13}, {26, 10}, {26, 13}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(groove.mc[i].x, corners[i].x, 1e-9) << i;
        EXPECT_NEAR(groove.mc[i].z, corners[i].z, 1e-9) << i;
    }
    f.drawing.reproject(groove);
    EXPECT_EQ(groove.mc.size(), 4u) << "kept by its corners";

    CadElement arc;
    arc.type = ElementType::arc;
    arc.mc = {{20, 10}};
    arc.arcRadius = 4.0;
    arc.arcStartAngle = 0.0;
    arc.arcEndAngle = std::acos(-1.0) / 2;
    f.drawing.reproject(arc);
    ASSERT_EQ(arc.points.size(), 3u);
    const CanvasPoint c = f.drawing.view.modelToScreen({20, 10});
    EXPECT_NEAR(arc.points[1].x, c.x + 20.0, 1e-9);  // 4 mm at 5 px/mm
    EXPECT_NEAR(arc.points[2].y, c.y + 20.0, 1e-9);
}

}  // namespace
}  // namespace dorvilex::lathe_cad
