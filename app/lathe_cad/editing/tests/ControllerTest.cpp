/*
 * Drives the drawing controller with canvas gestures such as drags, taps, wheel turns and
 * hovering, and checks what reaches the drawing: elements, dimensions, layer records, selection
 * and undo steps. An EditorRig joins the drawing, the controller that changes it, and dialogs that
 * give preset answers and log their calls. Two coordinate systems meet here: canvas pixels, and
 * machine points holding a diameter and a Z in millimetres. In the rig's starting view canvas x =
 * 60 + 5·Z and canvas y = 200 − 2.5·Ø, so Ø20 Z8 is (100,150). Double taps are followed by
 * runDeferred before the dialog log is read.
 */
#include "app/lathe_cad/editing/tests/EditorFixture.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe_cad {
namespace {

using testing::EditorRig;

TEST(LineTool, DragsMakeAxisAlignedLinesAndShortOnesNothing)
{
    // `to` is where the pointer is released, `end` the line's expected second point. An empty
    // `end` means the drag must leave the drawing untouched.
    struct Case {
        CanvasPoint to;
        std::optional<CanvasPoint> end;
    };
    // From Ø20 Z8; the guides and the step snapping keep whole millimetres.
    const Case cases[] = {
        {{160, 170}, CanvasPoint{160, 150}},  // mostly along Z
        {{110, 100.5}, CanvasPoint{100, 100}},  // mostly radial: onto the stock's line
        {{103, 151}, std::nullopt},  // 5 px or less: nothing
    };
    for (const Case& c : cases) {
        // A fresh rig per case keeps the counts of elements, undo steps and layers independent of
        // the cases before. No tool is set, so this also fixes the line tool as the one a new
        // controller starts with.
        EditorRig rig;
        rig.drag({100, 150}, c.to);
        if (!c.end) {
            EXPECT_TRUE(rig.drawing.elements.empty());
            EXPECT_TRUE(rig.drawing.undoStack.empty());
            EXPECT_FALSE(rig.drawing.hasUnsavedChanges);
            continue;
        }
        ASSERT_EQ(rig.drawing.elements.size(), 1u);
        // The larger component of the drag picks the axis. For (160,170) the move is 60 px by 20
        // px, so y stays at 150; for (110,100.5) it is 10 px by 49.5 px, so x stays at 100 and y
        // lands on 100, which is Ø40.
        EXPECT_EQ(rig.drawing.elements[0].points, (std::vector<CanvasPoint>{{100, 150}, *c.end}));
        EXPECT_EQ(rig.drawing.undoStack.size(), 1u);
        EXPECT_TRUE(rig.drawing.hasUnsavedChanges);
        EXPECT_EQ(rig.drawing.profile.layers.size(), 1u);
    }
}

TEST(CircleTool, OneUndoStepPerCircle)
{
    EditorRig rig;
    rig.controller.setTool(AdvancedDrawingTool::circle);
    rig.drag({300, 150}, {300, 155});  // 5 px: nothing
    EXPECT_TRUE(rig.drawing.elements.empty());
    EXPECT_TRUE(rig.drawing.undoStack.empty());
    rig.drag({300, 150}, {320, 150});
    ASSERT_EQ(rig.drawing.elements.size(), 1u);
    // The stored radius is in millimetres, not pixels: a 20 px drag at 5 px/mm gives 4.0.
    EXPECT_DOUBLE_EQ(*rig.drawing.elements[0].arcRadius, 4.0);
    EXPECT_EQ(rig.drawing.undoStack.size(), 1u);
}

TEST(ArcTool, TwoTapsAndTheRadiusDialog)
{
    EditorRig rig;
    rig.controller.setTool(AdvancedDrawingTool::arc);
    // The preset answer has to be in place before the second tap, because that tap completes the
    // chord and asks for the radius.
    rig.dialogs.arc = ArcRadiusAnswer{10.0, true};
    // The taps are 100 px apart, a chord of 20 mm. A radius of 10 mm is exactly half of it, the
    // smallest that can span the chord, so this checks that the limit itself is accepted; 5 mm
    // below cannot reach both ends.
    rig.click({160, 150});
    rig.click({260, 150});
    ASSERT_EQ(rig.drawing.elements.size(), 1u);
    EXPECT_EQ(rig.drawing.elements[0].type, ElementType::arc);
    EXPECT_EQ(rig.dialogs.calls, (std::vector<std::string>{"arc"}));
    EXPECT_EQ(rig.drawing.undoStack.size(), 1u);
    // Too small a radius for the chord: said, and nothing recorded.
    rig.dialogs.arc = ArcRadiusAnswer{5.0, true};
    rig.click({160, 150});
    rig.click({260, 150});
    EXPECT_EQ(rig.drawing.elements.size(), 1u);
    EXPECT_EQ(rig.drawing.undoStack.size(), 1u);
    EXPECT_EQ(rig.snacks.back(), "lathe.at_radiusTooSmall");
}

TEST(ArcTool, UndoTakesThePlacedPointBackFirst)
{
    EditorRig rig;
    rig.drawing.addElement(rig.line({100, 150}, {200, 150}));
    // addElement records no undo step by itself, so the step is pushed by hand. It gives the test
    // a drawing step that the pending arc point must not use up.
    rig.drawing.pushUndo();
    rig.controller.setTool(AdvancedDrawingTool::arc);
    rig.click({300, 150});
    EXPECT_TRUE(rig.controller.hasPendingStep());
    // A half-finished arc lives in the controller's state, not in the drawing's undo stack. The
    // first call drops the placed point; the second finds nothing pending and returns false, which
    // tells a caller that the drawing's own undo is next.
    EXPECT_TRUE(rig.controller.undoPendingStep());
    EXPECT_TRUE(rig.controller.state().arcPoints.empty());
    EXPECT_FALSE(rig.controller.undoPendingStep());
    EXPECT_EQ(rig.drawing.undoStack.size(), 1u) << "the drawing's own step is still there";
}

TEST(DoubleTap, OpensTheDialogOfWhatIsUnderIt)
{
    struct Case {
        const char* name;
        AdvancedDrawingTool tool;
        CanvasPoint at;
        const char* call;  // none: the selection is cleared
    };
    // The hit distance is strict: 19 px hits and 20 px misses. The select tool prefers a vertex or
    // groove corner to the element it belongs to, while the line tool opens the whole element at
    // the same spot. The groove is 50 px wide, so its bottom can be tapped at x = 425, 25 px from
    // either corner.
    const Case cases[] = {
        {"19 px from a line", AdvancedDrawingTool::line, {150, 169}, "element:line"},
        {"20 px from a line", AdvancedDrawingTool::line, {150, 170}, nullptr},
        {"a line's vertex with the select tool", AdvancedDrawingTool::select, {101, 150}, "point:0"},
        {"a line's vertex with the line tool", AdvancedDrawingTool::line, {101, 150}, "element:line"},
        {"a groove corner", AdvancedDrawingTool::select, {400, 100}, "wall:0"},
        {"a wide groove's bottom", AdvancedDrawingTool::select, {425, 150}, "element:groove"},
        {"near a circle's centre", AdvancedDrawingTool::line, {310, 300}, "element:circle"},
        {"a dimension", AdvancedDrawingTool::line, {300, 380}, "text"},
    };
    for (const Case& c : cases) {
        EditorRig rig;
        rig.drawing.elements = {rig.line({100, 150}, {200, 150}), rig.circle({300, 300}, 100)};
        CadElement groove;
        groove.type = ElementType::groove;
        groove.points = {{400, 100}, {450, 100}, {400, 150}, {450, 150}};
        rig.drawing.elements.push_back(groove);
        CadDimension d;
        // Dimensions are stored as machine points, so the wanted canvas ends are converted through
        // the view. The tap at (300,380) then falls on the middle of the dimension line.
        d.start = rig.drawing.view.screenToModel({250, 380});
        d.end = rig.drawing.view.screenToModel({350, 380});
        rig.drawing.dimensions = {d};
        // Something is selected beforehand, so the case that misses proves that a double tap on
        // nothing clears the selection.
        rig.drawing.selectedIndex = 0;
        rig.controller.setTool(c.tool);
        rig.controller.doubleTap(c.at);
        rig.controller.runDeferred();
        if (c.call) {
            // A failed ASSERT leaves the whole test, not just this case, so later cases would go
            // unreported. It is needed because calls[0] is read next.
            ASSERT_EQ(rig.dialogs.calls.size(), 1u) << c.name;
            EXPECT_EQ(rig.dialogs.calls[0], c.call) << c.name;
        } else {
            EXPECT_TRUE(rig.dialogs.calls.empty()) << c.name;
            EXPECT_FALSE(rig.drawing.selectedIndex) << c.name;
        }
        // A cancelled dialog records nothing.
        EXPECT_TRUE(rig.drawing.undoStack.empty()) << c.name;
    }
}

TEST(ViewGestures, WheelAndPinchZoomWithinTheirLimits)
{
    EditorRig rig;
    // A delta of zero takes the zooming-out branch and multiplies by 0.89; the negative delta
    // below multiplies by 1.12.
    rig.controller.wheel({300, 200}, 0.0);
    EXPECT_DOUBLE_EQ(rig.drawing.view.zoom, 0.89);
    rig.controller.wheel({300, 200}, -120.0);
    EXPECT_DOUBLE_EQ(rig.drawing.view.zoom, 0.89 * 1.12);
    // From 0.9968 about six steps of 0.89 already pass below 0.5; the remaining ones must stay on
    // the limit instead of drifting further.
    for (int i = 0; i < 20; ++i)
        rig.controller.wheel({300, 200}, 120.0);
    EXPECT_DOUBLE_EQ(rig.drawing.view.zoom, 0.5);

    // The pinch scale counts from the zoom at dragStart. 0.5 × 60 would be 30 and is held at 25;
    // the next pinch starts at 25, where 25 × 0.01 = 0.25 is held at 0.5. Each dragStart therefore
    // needs its dragEnd before the next pinch. The line tool is active throughout, yet two
    // pointers must draw nothing.
    rig.controller.dragStart({300, 200}, 2);
    rig.controller.dragUpdate({300, 200}, 60.0, 2);  // from 0.5
    EXPECT_DOUBLE_EQ(rig.drawing.view.zoom, 25.0);
    rig.controller.dragEnd();
    rig.controller.dragStart({300, 200}, 2);
    rig.controller.dragUpdate({300, 200}, 0.01, 2);
    EXPECT_DOUBLE_EQ(rig.drawing.view.zoom, 0.5);
    rig.controller.dragEnd();
    EXPECT_TRUE(rig.drawing.elements.empty());
    EXPECT_TRUE(rig.drawing.undoStack.empty());
}

TEST(DimensionTool, ThreeStepLengthAndDiameterFromADrag)
{
    EditorRig rig;
    rig.controller.setTool(AdvancedDrawingTool::dimension);
    // Press on Ø20 Z8 and drag mostly upwards: the dimension line's height.
    rig.drag({100, 150}, {102, 120});
    EXPECT_EQ(rig.controller.state().dimensionStep, 1);
    EXPECT_TRUE(rig.drawing.dimensions.empty());
    // The tap on Ø20 Z28 finishes it.
    rig.click({200, 150});
    ASSERT_EQ(rig.drawing.dimensions.size(), 1u);
    const CadDimension& length = rig.drawing.dimensions[0];
    EXPECT_EQ(length.type, DimensionType::horizontal);
    // Z28 − Z8 = 20 mm. The reference points keep the measured places on the part, apart from the
    // height at which the dimension line is drawn.
    EXPECT_DOUBLE_EQ(length.value, 20.0);
    EXPECT_EQ(length.refStart, (MachinePoint{20, 8}));
    EXPECT_EQ(length.refEnd, (MachinePoint{20, 28}));
    EXPECT_EQ(rig.controller.state().dimensionStep, 0);

    // Mostly along Z from Ø40 at Z20: a diameter at the Z where it ended.
    rig.drag({160, 100}, {260, 110});
    ASSERT_EQ(rig.drawing.dimensions.size(), 2u);
    const CadDimension& diameter = rig.drawing.dimensions[1];
    EXPECT_EQ(diameter.type, DimensionType::vertical);
    EXPECT_DOUBLE_EQ(diameter.value, 40.0);
    EXPECT_EQ(diameter.start, (MachinePoint{40, 40}));
    EXPECT_EQ(diameter.end, (MachinePoint{-40, 40}));
    // One step per finished dimension: the drag that only reached step 1 of the length added none
    // of its own.
    EXPECT_EQ(rig.drawing.undoStack.size(), 2u);
}

TEST(DimensionTool, TapsCallOutChamfersAndObliqueLines)
{
    EditorRig rig;
    CadElement chamfer;
    chamfer.type = ElementType::chamfer;
    chamfer.points = {{300, 150}, {310, 140}};
    // These points measure 2 mm by 2 mm at 45°, unlike the size and angle set below. The label
    // 1.5×30° can therefore only come from the stored chamfer values.
    chamfer.mc = {{20, 48}, {24, 50}};
    chamfer.chamferSize = 1.5;
    chamfer.chamferAngle = 30.0;
    CadElement oblique;
    oblique.points = {{400, 300}, {450, 250}};
    // The canvas points and machine points disagree on purpose of the check: the tap at (425,275)
    // finds the line by its canvas points, while angle and anchor come from `mc`. The diameter
    // change of 20 counts as a radius change of 10 over 10 mm of Z, hence 45°; the anchor is the
    // midpoint, Ø30 Z−5.
    oblique.mc = {{20, 0}, {40, -10}};
    rig.drawing.elements = {chamfer, oblique};
    rig.controller.setTool(AdvancedDrawingTool::dimension);
    rig.controller.addChamferDimension({305, 145});
    rig.controller.addLineAngleDimension({425, 275});
    ASSERT_EQ(rig.drawing.dimensions.size(), 2u);
    EXPECT_EQ(rig.drawing.dimensions[0].customLabel, "1.5×30°");
    EXPECT_NEAR(rig.drawing.dimensions[1].value, 45.0, 1e-12);
    EXPECT_EQ(rig.drawing.dimensions[1].start, (MachinePoint{30, -5}));
}

TEST(DimensionDrag, MovesInSteps)
{
    EditorRig rig;
    CadDimension d;
    d.start = {0, 0};  // canvas (60,200)
    d.end = {0, 40};  // canvas (260,200)
    rig.drawing.dimensions = {d};
    // The dimension is selected up front, so the press 10 px beside its middle takes hold of the
    // whole dimension.
    rig.drawing.selectedDimension = 0;
    rig.controller.setTool(AdvancedDrawingTool::select);
    rig.controller.dragStart({160, 210}, 1);
    // 0.6 px is 0.12 mm along Z: two steps of 0.05 mm.
    rig.controller.dragUpdate({160.6, 210}, 1.0, 1);
    EXPECT_NEAR(rig.drawing.dimensions[0].start.z, 0.10, 1e-12);
    // 0.2 px more (0.04 mm) with the 0.02 mm left over: one more step.
    rig.controller.dragUpdate({160.8, 210}, 1.0, 1);
    EXPECT_NEAR(rig.drawing.dimensions[0].start.z, 0.15, 1e-12);
    rig.controller.dragEnd();
    // Both updates belong to one press, so they share a single undo step.
    EXPECT_EQ(rig.drawing.undoStack.size(), 1u);

    // A click on an end without moving opens the value dialog, no undo step.
    rig.dialogs.value.reset();
    // After moving 0.15 mm the end sits at Z40.15, which is canvas x = 60 + 5 × 40.15 = 260.75.
    // The press has to follow the moved end to count as a click on it.
    rig.controller.dragStart({260.75, 200}, 1);
    rig.controller.dragEnd();
    rig.controller.runDeferred();
    EXPECT_EQ(rig.dialogs.calls, (std::vector<std::string>{"value"}));
    EXPECT_EQ(rig.drawing.undoStack.size(), 1u);
}

TEST(SelectTool, APressThatMovesNothingRecordsNothing)
{
    EditorRig rig;
    rig.drawing.elements = {rig.line({100, 150}, {200, 150})};
    rig.controller.setTool(AdvancedDrawingTool::select);
    rig.click({150, 150});
    // The press still selects the line, although it adds no undo step.
    EXPECT_EQ(rig.drawing.selectedIndex, 0u);
    EXPECT_TRUE(rig.drawing.undoStack.empty());
    // Dragged by 10 mm along Z: one undo step.
    rig.drag({150, 150}, {200, 150});
    EXPECT_EQ(rig.drawing.elements[0].mc[0], (MachinePoint{20, 18}));
    EXPECT_EQ(rig.drawing.undoStack.size(), 1u);
}

TEST(Selection, BoxRotationAndDeleteHandles)
{
    EditorRig rig;
    rig.drawing.elements = {rig.circle({300, 300}, 50)};
    rig.drawing.selectedIndex = 0;
    const auto box = rig.controller.selectionBox();
    ASSERT_TRUE(box);
    EXPECT_DOUBLE_EQ(box->left, 242.0);  // 10 mm at 5 px/mm, and 8 px round
    EXPECT_DOUBLE_EQ(box->bottom, 358.0);

    rig.drawing.elements = {};
    // addElement is used instead of assigning the list because it also creates the layer record
    // that is checked after the rotation.
    rig.drawing.addElement(rig.line({100, 150}, {200, 150}));
    rig.drawing.selectedIndex = 0;
    rig.controller.setTool(AdvancedDrawingTool::select);
    // The handle 36 px above the box (92,142)-(208,158): (150,106). A
    // quarter turn of the pointer about the centre turns the line with it.
    rig.controller.dragStart({150, 110}, 1);
    EXPECT_TRUE(rig.controller.state().rotating);
    // Only the pointer's angle about (150,150) matters: it goes from straight above to straight
    // right, and the change of distance from 40 to 44 px does not scale the line. The start
    // (100,150) turns to (150,100).
    rig.controller.dragUpdate({194, 150}, 1.0, 1);
    rig.controller.dragEnd();
    const CadElement& turned = rig.drawing.elements[0];
    EXPECT_NEAR(turned.points[0].x, 150.0, 1e-9);
    EXPECT_NEAR(turned.points[0].y, 100.0, 1e-9);
    EXPECT_NEAR(turned.points[1].x, 150.0, 1e-9);
    EXPECT_NEAR(turned.points[1].y, 200.0, 1e-9);
    EXPECT_EQ(rig.drawing.undoStack.size(), 1u);
    // The layer record follows: the start is now Ø40 Z18.
    EXPECT_NEAR(rig.drawing.profile.layers[0].mc[0].x, 40.0, 1e-9);
    EXPECT_NEAR(rig.drawing.profile.layers[0].mc[0].z, 18.0, 1e-9);

    // The delete handle: the midpoint (150,150) + (18,-18).
    rig.controller.dragStart({168, 132}, 1);
    rig.controller.dragEnd();
    EXPECT_TRUE(rig.drawing.elements.empty());
    EXPECT_EQ(rig.haptics.pulses.back(), HapticPulse::warning);
    EXPECT_TRUE(rig.drawing.applyUndo());
    EXPECT_EQ(rig.drawing.elements.size(), 1u);
}

TEST(Selection, MarqueeSelectsAndMovesTheSelection)
{
    EditorRig rig;
    rig.drawing.addElement(rig.line({100, 150}, {200, 150}));
    rig.drawing.addElement(rig.line({300, 150}, {400, 150}));
    rig.controller.setTool(AdvancedDrawingTool::marquee);
    // The box encloses just the first line, so the second serves as the control that must stay at
    // Z48 in the move below. Selecting alone adds no undo step.
    rig.drag({90, 140}, {210, 160});
    EXPECT_EQ(rig.drawing.selectedSet, (std::vector<std::size_t>{0}));
    EXPECT_TRUE(rig.drawing.undoStack.empty());
    // Pressed on the selection: 10 mm along Z.
    rig.drag({150, 150}, {200, 150});
    EXPECT_NEAR(rig.drawing.elements[0].mc[0].z, 18.0, 1e-9);
    EXPECT_NEAR(rig.drawing.elements[1].mc[0].z, 48.0, 1e-9);
    EXPECT_EQ(rig.drawing.undoStack.size(), 1u);
}

TEST(Snapping, FollowsElementsReplacedBehindTheController)
{
    EditorRig rig;
    rig.drawing.elements = {rig.line({300, 150}, {400, 150})};
    EXPECT_EQ(rig.controller.snap({305, 152}), (CanvasPoint{300, 150}));
    // A load with as many elements, elsewhere: the old points are gone.
    rig.drawing.elements[0].points = {{500, 150}, {600, 150}};
    EXPECT_EQ(rig.controller.snap({505, 152}), (CanvasPoint{500, 150}));
    EXPECT_EQ(rig.controller.state().snapLabel, "punto");
}

TEST(Snapping, AHiddenLayerIsNeitherSnappedToNorHit)
{
    EditorRig rig;
    // Visibility belongs to the layer record, so the line has to go through addElement to have one
    // that can be hidden.
    rig.drawing.addElement(rig.line({300, 150}, {400, 150}));
    ASSERT_EQ(rig.drawing.profile.layers.size(), 1u);
    EXPECT_EQ(rig.controller.snap({305, 152}), (CanvasPoint{300, 150}));
    EXPECT_EQ(rig.controller.state().snapLabel, "punto");

    rig.drawing.profile.layers[0].isVisible = false;
    EXPECT_NE(rig.controller.snap({305, 152}), (CanvasPoint{300, 150}));
    EXPECT_NE(rig.controller.state().snapLabel, "punto");
    // A hidden line must not offer alignment guides either; its ends lie at y = 150, close to the
    // probe at y = 152.
    EXPECT_NE(rig.controller.state().snapLabel, "allineamento H");
    // A double click on it opens nothing.
    rig.controller.doubleTap({350, 150});
    rig.controller.runDeferred();
    EXPECT_TRUE(rig.dialogs.calls.empty());

    rig.drawing.profile.layers[0].isVisible = true;
    EXPECT_EQ(rig.controller.snap({305, 152}), (CanvasPoint{300, 150}));
}

TEST(Hover, SameSnappedPointDoesNotRepaint)
{
    EditorRig rig;
    // hover returns whether a repaint is needed. Both probes snap to (300,150), so only the first
    // one changes anything.
    EXPECT_TRUE(rig.controller.hover({300.2, 150.1}));
    EXPECT_FALSE(rig.controller.hover({300.4, 150.3}));
    rig.drawing.elements = {rig.line({500, 150}, {600, 150})};
    rig.controller.hover({503, 151});
    EXPECT_TRUE(rig.controller.state().snapTarget);
    // Leaving the canvas has to clear both the hover point and the snap target, or their marks
    // would stay drawn with no pointer there.
    rig.controller.exit();
    EXPECT_FALSE(rig.controller.state().hoverPoint);
    EXPECT_FALSE(rig.controller.state().snapTarget);
    EXPECT_EQ(rig.controller.cursor(), CanvasCursor::precise);
    rig.controller.setTool(AdvancedDrawingTool::eraser);
    EXPECT_EQ(rig.controller.cursor(), CanvasCursor::noDrop);
}

}  // namespace
}  // namespace dorvilex::lathe_cad
