// The milling editor's view, tools, snapping, layers, undo and deletion.

#include "app/milling_cad/drawing/MillingCadEditor.h"
#include "app/milling_cad/drawing/tests/DrawingFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dorvilex::milling_cad;
using namespace dorvilex::milling_cad::testing;

namespace {

struct Editor : ::testing::Test {
    std::vector<Message> snacks;
    std::vector<std::pair<Point, Point>> arcDialogs;
    int changes = 0;
    MillingCadEditor ed{100, 100, 20, hooks()};

    EditorHooks hooks()
    {
        EditorHooks h;
        h.tr = [](const std::string& key) { return "<" + key + ">"; };
        h.now = [] { return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000); };
        h.snack = [this](const Message& m) { snacks.push_back(m); };
        h.openArcDialog = [this](Point s, Point e) { arcDialogs.emplace_back(s, e); };
        h.changed = [this] { ++changes; };
        return h;
    }
    void SetUp() override { ed.layoutView(1000, 700); }
    // A canvas point of a drawing point on the 6.2 px/mm layout.
    Point at(double x, double y) const { return ed.worldToScreen({x, y}); }
    void precise(double x, double y)
    {
        ASSERT_TRUE(ed.applyPreciseEntry(std::to_string(x), std::to_string(y)));
    }
};

TEST_F(Editor, TheViewFitsThePlateWithMarginsAndPicksTheGridStep)
{
    EXPECT_DOUBLE_EQ(ed.scaleX, 6.2);
    EXPECT_DOUBLE_EQ(ed.scaleY, 6.2);
    EXPECT_EQ(ed.gridStep, 5.0);
    EXPECT_DOUBLE_EQ(ed.originX, 60.0);
    EXPECT_DOUBLE_EQ(ed.originY, 640.0);
    const Point p = ed.worldToScreen({10, 20});
    EXPECT_DOUBLE_EQ(p.u, 122.0);
    EXPECT_DOUBLE_EQ(p.v, 516.0);
}

TEST_F(Editor, ZoomStepsByOnePointTwoWithinItsBounds)
{
    for (int i = 0; i < 5; ++i)
        ed.zoomIn();
    EXPECT_NEAR(ed.zoom, 2.48832, 1e-12);
    EXPECT_EQ(std::lround(ed.zoom * 100), 249);
    ed.zoom = 0.55;
    ed.zoomOut();
    EXPECT_EQ(ed.zoom, 0.5);
    ed.zoom = 25;
    ed.zoomIn();
    EXPECT_EQ(ed.zoom, 25);
    // The anchor at the origin leaves the pan where it was.
    EXPECT_EQ(ed.pan.u, 0.0);
    EXPECT_EQ(ed.pan.v, 0.0);
    // An anchor elsewhere keeps the drawing point under it.
    ed.zoom = 1;
    ed.layoutView(1000, 700);
    const Point anchor{500, 300};
    const Point before = ed.screenToWorld(anchor);
    ed.zoomAbout(anchor, 2.0);
    ed.layoutView(1000, 700);
    const Point after = ed.worldToScreen(before);
    EXPECT_NEAR(after.u, 500, 1e-9);
    EXPECT_NEAR(after.v, 300, 1e-9);
}

TEST_F(Editor, AZeroSizePlateGivesAFiniteView)
{
    MillingCadEditor flat{0, 0, 0, {}};
    flat.layoutView(800, 600);
    EXPECT_TRUE(std::isfinite(flat.scaleX));
    EXPECT_GT(flat.scaleX, 0.0);
}

TEST_F(Editor, SnappingTriesItsRulesInOrder)
{
    // Left edge: x on the edge, y to whole millimetres (40 / 6.2 = 6.45 -> 6).
    Point q = ed.snapPointer({70, 600});
    EXPECT_DOUBLE_EQ(q.u, 60.0);
    EXPECT_NEAR(q.v, 602.8, 1e-9);
    // A plate corner 30 px away beats an element end 5 px away.
    ed.setTool(MillingDrawingTool::line);
    ed.placeLinePoint({400, 300});
    ed.placeLinePoint({645, 20});
    q = ed.snapPointer({650, 20});
    EXPECT_DOUBLE_EQ(q.u, 680.0);
    EXPECT_DOUBLE_EQ(q.v, 20.0);
    // The nearest element end is caught and remembered.
    q = ed.snapPointer({410, 305});
    EXPECT_DOUBLE_EQ(q.u, 400.0);
    EXPECT_DOUBLE_EQ(q.v, 300.0);
    ASSERT_TRUE(ed.lastSnapPoint.has_value());
    // Bottom edge.
    q = ed.snapPointer({300, 630});
    EXPECT_DOUBLE_EQ(q.v, 640.0);
    EXPECT_NEAR(q.u, 60 + 39 * 6.2, 1e-9);  // 240 / 6.2 = 38.7 -> 39
    // The horizontal centre line (y = 50 mm at canvas 330).
    q = ed.snapPointer({200, 340});
    EXPECT_DOUBLE_EQ(q.v, 330.0);
    // The vertical centre line (x = 50 mm at canvas 370).
    q = ed.snapPointer({380, 150});
    EXPECT_DOUBLE_EQ(q.u, 370.0);
    // Alignment with a drawn point's y (the line's start at y 300).
    q = ed.snapPointer({200, 305});
    EXPECT_DOUBLE_EQ(q.v, 300.0);
    // Otherwise whole millimetres, and the remembered snap goes.
    q = ed.snapPointer({800, 500});
    EXPECT_NEAR((q.u - 60) / 6.2, std::round((800 - 60) / 6.2), 1e-9);
    EXPECT_FALSE(ed.lastSnapPoint.has_value());
}

TEST_F(Editor, TheLineToolDrawsAPolylineUntilATapOnItsLastPoint)
{
    ed.setTool(MillingDrawingTool::line);
    for (const Point p : {at(10, 10), at(40, 10), at(40, 30), at(40, 30)})
        ed.toolTap(p);
    ASSERT_EQ(ed.elements.size(), 2u);
    EXPECT_FALSE(ed.pendingPoint.has_value());
    EXPECT_NEAR((*ed.elements[1].machineCoords)[1].v, 30.0, 1e-9);
    ed.toolTap(at(70, 70));
    EXPECT_TRUE(ed.pendingPoint.has_value());
    EXPECT_EQ(ed.elements.size(), 2u);
    EXPECT_EQ(ed.undoStack.size(), 2u) << "one snapshot per line";
    EXPECT_TRUE(ed.dirty);
    EXPECT_EQ(changes, 2);
}

TEST_F(Editor, ADragDrawsNothingButFollowsTheCursorAfterAFirstTap)
{
    ed.setTool(MillingDrawingTool::line);
    ed.press(at(10, 10));
    ed.dragStart(at(10, 10));
    ed.dragUpdate(at(30, 10), {20 * 6.2, 0});
    ed.dragEnd(at(30, 10));
    EXPECT_TRUE(ed.elements.empty());
    EXPECT_FALSE(ed.pendingPoint.has_value());
    // The next tap only clears the moved flag.
    ed.release(at(10, 10));
    EXPECT_FALSE(ed.pendingPoint.has_value());
    ed.release(at(10, 10));
    ASSERT_TRUE(ed.pendingPoint.has_value());
    ed.dragStart(at(30, 30));
    ed.dragUpdate(at(31.2, 30.4), {1, 1});
    ASSERT_TRUE(ed.cursorPoint.has_value());
    const Point mm = ed.screenToWorld(*ed.cursorPoint);
    EXPECT_NEAR(mm.u, 31.0, 1e-9);
    EXPECT_NEAR(mm.v, 30.0, 1e-9);
}

TEST_F(Editor, PreciseEntryPlacesUnsnappedPointsAndEndsWeldWithinHalfAMillimetre)
{
    ed.setTool(MillingDrawingTool::line);
    precise(10, 50);
    precise(10, 0);
    ed.setTool(MillingDrawingTool::line);
    precise(10.3, 0);
    precise(50, 0);
    ASSERT_EQ(ed.elements.size(), 2u);
    const Point welded = (*ed.elements[1].machineCoords)[0];
    EXPECT_EQ(welded.u, (*ed.elements[0].machineCoords)[1].u);
    EXPECT_EQ(welded.v, (*ed.elements[0].machineCoords)[1].v);
    ed.setTool(MillingDrawingTool::line);
    precise(10.6, 0);
    precise(10.6, 40);
    EXPECT_NEAR((*ed.elements[2].machineCoords)[0].u, 10.6, 1e-9);
    EXPECT_FALSE(ed.applyPreciseEntry("abc", "1"));
}

// A rectangle goes corner to corner and a slot end to end with a 5 mm half
// width, whether the points are typed or tapped; a second point within 5 px
// of the first draws nothing and starts over.
TEST_F(Editor, RectanglesAndSlotsTakeTwoPointsTypedOrTapped)
{
    const struct {
        MillingDrawingTool tool;
        ElementType type;
        std::optional<double> radius;
        bool typed;
    } cases[] = {
        {MillingDrawingTool::rectangle, ElementType::rectangle, std::nullopt, true},
        {MillingDrawingTool::rectangle, ElementType::rectangle, std::nullopt, false},
        {MillingDrawingTool::slot, ElementType::slot, 5.0, true},
        {MillingDrawingTool::slot, ElementType::slot, 5.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(elementTypeName(c.type)) + (c.typed ? " typed" : " tapped"));
        ed.elements.clear();
        ed.setTool(c.tool);
        const auto place = [&](double x, double y) {
            if (c.typed)
                precise(x, y);
            else
                ed.toolTap(at(x, y));
        };
        place(10, 30);
        place(10.1, 30);  // 0.62 px away
        EXPECT_TRUE(ed.elements.empty());
        place(10, 30);
        place(50, 45);
        ASSERT_EQ(ed.elements.size(), 1u);
        const MillingCadElement& e = ed.elements[0];
        EXPECT_EQ(e.type, c.type);
        EXPECT_EQ(e.arcRadius, c.radius);
        ASSERT_TRUE(e.machineCoords);
        ASSERT_EQ(e.machineCoords->size(), 2u);
        EXPECT_NEAR((*e.machineCoords)[0].u, 10.0, 1e-9);
        EXPECT_NEAR((*e.machineCoords)[0].v, 30.0, 1e-9);
        EXPECT_NEAR((*e.machineCoords)[1].u, 50.0, 1e-9);
        EXPECT_NEAR((*e.machineCoords)[1].v, 45.0, 1e-9);
        // The shape is closed: the next point starts another one.
        place(70, 75);
        EXPECT_EQ(ed.elements.size(), 1u);
    }
}

TEST_F(Editor, PreciseEntryWithTheCircleToolSetsCentreThenRadius)
{
    ed.setTool(MillingDrawingTool::circle);
    precise(10, 20);
    precise(15, 20);
    ASSERT_EQ(ed.elements.size(), 1u);
    EXPECT_NEAR(*ed.elements[0].arcRadius, 5.0, 1e-9);
    ASSERT_EQ(ed.elements[0].machineCoords->size(), 1u);
    EXPECT_NEAR((*ed.elements[0].machineCoords)[0].u, 10.0, 1e-9);
    EXPECT_NEAR((*ed.elements[0].machineCoords)[0].v, 20.0, 1e-9);
}

TEST_F(Editor, TheArcDialogChecksItsRadiusAndDrawsOnTheChosenSide)
{
    ed.setTool(MillingDrawingTool::arc);
    ed.toolTap(at(20, 50));
    EXPECT_EQ(toolHintKey(ed.tool, ed.arcStep > 0), "fresa.cadcam_hintArcEnd");
    ed.toolTap(at(60, 50));
    ASSERT_EQ(arcDialogs.size(), 1u);
    const ArcDialogValues v = ed.arcDialogValues(arcDialogs[0].first, arcDialogs[0].second);
    EXPECT_NEAR(v.chord, 40.0, 1e-9);
    EXPECT_EQ(v.radiusText, "20.01");
    EXPECT_EQ(ed.confirmArcDialog(v, "19.9", true), ArcDialogAnswer::belowMinimum);
    ASSERT_FALSE(snacks.empty());
    EXPECT_EQ(snacks.back().key, "fresa.cadcam_arcMinRadius");
    EXPECT_EQ(snacks.back().args.at(0).second, "20.00");
    EXPECT_EQ(ed.confirmArcDialog(v, "0", true), ArcDialogAnswer::invalidRadius);
    EXPECT_EQ(ed.confirmArcDialog(v, "25,5", true), ArcDialogAnswer::drawn);
    ASSERT_EQ(ed.elements.size(), 1u);
    const MillingCadElement& arc = ed.elements[0];
    EXPECT_EQ(*arc.arcRadius, 25.5);
    // Clockwise going right: the centre lies below the chord, at
    // sqrt(25.5² − 20²) = 15.82 mm.
    const Point c = (*arc.machineCoords)[0];
    EXPECT_NEAR(c.u, 40.0, 1e-9);
    EXPECT_NEAR(c.v, 50.0 - std::sqrt(25.5 * 25.5 - 400.0), 1e-9);
    EXPECT_TRUE(ed.arcPoints.empty());
    EXPECT_EQ(ed.arcStep, 0);
}

TEST_F(Editor, UndoStepsBackThroughTheArcBeforeTheHistory)
{
    ed.setTool(MillingDrawingTool::line);
    ed.toolTap(at(10, 10));
    ed.toolTap(at(50, 10));
    ed.setTool(MillingDrawingTool::arc);
    ed.toolTap(at(20, 50));
    EXPECT_TRUE(ed.canUndo());
    ed.undo();
    EXPECT_EQ(ed.arcStep, 0);
    EXPECT_EQ(ed.arcPoints.size(), 1u);
    ed.undo();
    EXPECT_TRUE(ed.arcPoints.empty());
    EXPECT_EQ(ed.elements.size(), 1u);
    ed.undo();
    EXPECT_TRUE(ed.elements.empty());
    EXPECT_TRUE(ed.canRedo());
    ed.redo();
    EXPECT_EQ(ed.elements.size(), 1u);
    EXPECT_EQ(ed.project.layers.size(), 1u);
}

TEST_F(Editor, TheHistoryKeepsFiftySteps)
{
    for (int i = 0; i < 51; ++i)
        ed.pushUndoSnapshot();
    EXPECT_EQ(ed.undoStack.size(), 50u);
}

TEST_F(Editor, EveryElementGetsItsLayerNamedAndOperatedByType)
{
    ed.setTool(MillingDrawingTool::circle);
    ed.toolTap(at(20, 20));
    ed.toolTap(at(25, 20));
    ed.toolTap(at(70, 20));
    ed.toolTap(at(75, 20));
    ed.setTool(MillingDrawingTool::line);
    ed.toolTap(at(10, 80));
    ed.toolTap(at(40, 80));
    ed.setTool(MillingDrawingTool::rectangle);
    ed.toolTap(at(30, 40));
    ed.toolTap(at(60, 60));
    MillingCadElement freehand;
    freehand.type = ElementType::freehand;
    freehand.points = {{1, 1}, {5, 5}};
    ed.addElement(freehand);
    ASSERT_EQ(ed.project.layers.size(), 4u);
    const std::pair<const char*, MillingOperation> expected[] = {
        {"<fresa.lt_circle> 1", MillingOperation::drill},
        {"<fresa.lt_circle> 2", MillingOperation::drill},
        {"<fresa.lt_line> 3", MillingOperation::contour},
        {"<fresa.lt_rectangle> 4", MillingOperation::pocket},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ed.project.layers[i].name, expected[i].first);
        EXPECT_EQ(ed.project.layers[i].operation, expected[i].second);
        EXPECT_EQ(ed.elements[i].layerId, ed.project.layers[i].id);
    }
    EXPECT_EQ(ed.layerCounter, 4);
    // Without millimetre coordinates the layer takes the canvas points converted.
    MillingCadElement loose;
    loose.type = ElementType::line;
    loose.points = {at(1, 2), at(3, 4)};
    ed.addElement(loose);
    EXPECT_NEAR(ed.project.layers.back().mc[1].v, 4.0, 1e-9);
}

TEST_F(Editor, DeleteWithOnlyADimensionSelectedDeletesOnlyThatDimension)
{
    ed.setTool(MillingDrawingTool::line);
    ed.toolTap(at(10, 10));
    ed.toolTap(at(50, 10));
    ed.dimensions.push_back(dimension({0, 90}, {100, 90}, 100));
    ed.dimensions.push_back(dimension({0, 95}, {100, 95}, 100));
    ed.selectedDimension = 1;
    ed.deleteOrClear();
    EXPECT_EQ(ed.elements.size(), 1u);
    ASSERT_EQ(ed.dimensions.size(), 1u);
    EXPECT_EQ(ed.dimensions[0].start.v, 90.0);
    // Nothing selected: everything goes.
    ed.deleteOrClear();
    EXPECT_TRUE(ed.elements.empty());
    EXPECT_TRUE(ed.dimensions.empty());
    EXPECT_TRUE(ed.project.layers.empty());
}

TEST_F(Editor, DeleteSelectedRemovesTheMarqueeSetFromTheTop)
{
    ed.setTool(MillingDrawingTool::line);
    for (double y : {10.0, 30.0, 50.0}) {
        ed.setTool(MillingDrawingTool::line);
        ed.toolTap(at(10, y));
        ed.toolTap(at(50, y));
    }
    ed.selection = {0, 2};
    ed.deleteSelected();
    ASSERT_EQ(ed.elements.size(), 1u);
    EXPECT_NEAR((*ed.elements[0].machineCoords)[0].v, 30.0, 1e-9);
    EXPECT_EQ(ed.project.layers.size(), 1u);
    EXPECT_TRUE(ed.selection.empty());
}

TEST_F(Editor, TheExampleIsAnUndoStepThatLeavesNothingUnsaved)
{
    ed.setTool(MillingDrawingTool::line);
    ed.toolTap(at(10, 10));
    ed.toolTap(at(50, 10));
    ed.drawingId = "milling_1";
    ed.applyExampleDrawing("Piastra di Fissaggio");
    EXPECT_EQ(ed.elements.size(), 10u);
    EXPECT_EQ(ed.project.layers.size(), 10u);
    EXPECT_FALSE(ed.drawingId.has_value());
    EXPECT_EQ(ed.drawingName, "Piastra di Fissaggio");
    EXPECT_FALSE(ed.dirty);
    EXPECT_EQ(ed.stockWidth, 120.0);
    EXPECT_EQ(ed.stockHeight, 80.0);
    EXPECT_EQ(ed.stockDepth, 10.0);
    // Refitted: (1000 − 80) / 120 = 7.667 against (700 − 80) / 80 = 7.75.
    EXPECT_NEAR(ed.scaleX, 920.0 / 120.0, 1e-12);
    ed.undo();
    EXPECT_EQ(ed.elements.size(), 1u);
}

TEST_F(Editor, ToolLabelsAndReadouts)
{
    EXPECT_EQ(toolLabelKey(MillingDrawingTool::snapPoint), "fresa.cadcam_toolSnapShort");
    EXPECT_EQ(toolHintKey(MillingDrawingTool::freehand, false), "fresa.cadcam_hintDefault");
    EXPECT_EQ(toolFromName("snapPoint"), MillingDrawingTool::snapPoint);
    EXPECT_FALSE(toolFromName("freehand2").has_value());
    MillingCadElement line;
    line.machineCoords = std::vector<Point>{{0, 0}, {3, 4}};
    EXPECT_EQ(elementReadout(line).measure, "L 5.00 mm");
    MillingCadElement rect;
    rect.type = ElementType::rectangle;
    EXPECT_EQ(elementReadout(rect).labelKey, "rectangle");
    EXPECT_TRUE(elementReadout(rect).plainName);
}

}  // namespace
