/*
 * Exercises the operations that cut, build and resize geometry: eraser, scissors, snap points,
 * threads, grooves, chamfers and numeric dialogs, then the linking of layers and the welding of
 * line ends. Most tests put elements straight into an EditorRig's drawing, act through the
 * controller, and read back pieces, undo steps and messages. Canvas points are pixels, while `mc`
 * points are diameter and Z in millimetres, with canvas x = 60 + 5·Z and canvas y = 200 − 2.5·Ø.
 * An arc mixes the two: its centre is in canvas pixels and its radius in millimetres. The linking
 * tests need no rig and work on a bare CadProfile.
 */
#include "app/lathe_cad/editing/tests/EditorFixture.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe_cad {
namespace {

using testing::drawnSweep;
using testing::EditorRig;
using testing::kPi;

// Plays one complete eraser stroke: press on the first point, move through the others, lift. The
// stroke must hold at least one point, since front() is read without a check; a single point makes
// a press and lift with no movement. The eraser stays the active tool afterwards.
void erase(EditorRig& rig, std::vector<CanvasPoint> stroke)
{
    rig.controller.setTool(AdvancedDrawingTool::eraser);
    rig.controller.dragStart(stroke.front(), 1);
    for (std::size_t i = 1; i < stroke.size(); ++i)
        rig.controller.dragUpdate(stroke[i], 1.0, 1);
    rig.controller.dragEnd();
}

TEST(Eraser, TrimsALineWhereTheStrokeCrossedIt)
{
    EditorRig rig;
    rig.drawing.elements = {rig.line({100, 150}, {300, 150})};
    // The cut spans the outermost touched places, x = 190 to 210, and the middle point falls
    // inside it. Canvas 190 is Z26 and 210 is Z30, which gives the two snap points below.
    erase(rig, {{190, 150}, {200, 150}, {210, 150}});
    const auto& e = rig.drawing.elements;
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].points, (std::vector<CanvasPoint>{{100, 150}, {190, 150}}));
    EXPECT_EQ(e[1].points, (std::vector<CanvasPoint>{{210, 150}, {300, 150}}));
    // The cut ends are offered as snap points: Ø20 at Z26 and Z30.
    EXPECT_EQ(rig.controller.customSnapPoints(), (std::vector<MachinePoint>{{20, 26}, {20, 30}}));
    EXPECT_EQ(rig.drawing.undoStack.size(), 1u);
    // The line was assigned directly, without a layer record; the two pieces left by the cut each
    // get one.
    EXPECT_EQ(rig.drawing.profile.layers.size(), 2u);
}

TEST(Eraser, NearTheStartLeavesNoStubButOffersTheCut)
{
    EditorRig rig;
    rig.drawing.elements = {rig.line({100, 150}, {300, 150})};
    // One touch cuts at x = 102 with no width. The 2 px piece before it is too short to keep, so
    // the line simply starts at 102, yet the cut is still offered as a snap point.
    erase(rig, {{102, 150}});
    ASSERT_EQ(rig.drawing.elements.size(), 1u);
    EXPECT_EQ(rig.drawing.elements[0].points, (std::vector<CanvasPoint>{{102, 150}, {300, 150}}));
    EXPECT_EQ(rig.controller.customSnapPoints().size(), 1u);
}

TEST(Eraser, CircleAcrossTheSeamKeepsTheRestAsOneArc)
{
    EditorRig rig;
    rig.drawing.elements = {rig.circle({300, 150}, 50)};
    // Through the leftmost point, where atan2 jumps from +π to −π.
    erase(rig, {{250, 140}, {250, 150}, {250, 160}});
    ASSERT_EQ(rig.drawing.elements.size(), 1u);
    const CadElement& arc = rig.drawing.elements[0];
    EXPECT_EQ(arc.type, ElementType::arc);
    // Touched from −π − 0.1974 to −π + 0.1974, 0.05 rad more at each side.
    const double edge = kPi - std::atan2(10.0, 50.0) - 0.05;
    // The edge is 3.1416 − 0.1974 − 0.05 ≈ 2.894, so the remaining arc runs from −2.894 through 0
    // to 2.894, a sweep of about 5.788 rad.
    EXPECT_NEAR(*arc.arcStartAngle, -edge, 1e-9);
    EXPECT_NEAR(*arc.arcEndAngle, edge, 1e-9);
    EXPECT_NEAR(drawnSweep(arc), 2 * edge, 1e-9);
    // Unlike a trimmed line, a circle that is opened offers no cut ends as snap points.
    EXPECT_TRUE(rig.controller.customSnapPoints().empty());
}

TEST(Eraser, ArcTouchedInTheMiddleBecomesTwoArcs)
{
    EditorRig rig;
    rig.drawing.elements = {rig.arc({300, 150}, 50, 0.0, kPi / 2, true)};
    // A single touch at 45° splits the arc without removing a visible part: both pieces meet at
    // π/4, with no margin like the one added on a full circle.
    erase(rig, {{300 + 50 * std::cos(kPi / 4), 150 + 50 * std::sin(kPi / 4)}});
    ASSERT_EQ(rig.drawing.elements.size(), 2u);
    for (const CadElement& piece : rig.drawing.elements) {
        // Centre, radius and direction carry over to both pieces; only the angles change. The
        // radius reads 10 because 50 px at 5 px/mm is 10 mm.
        EXPECT_EQ(*piece.arcCenter, (CanvasPoint{300, 150}));
        EXPECT_DOUBLE_EQ(*piece.arcRadius, 10.0);
        EXPECT_TRUE(*piece.arcClockwise);
    }
    EXPECT_NEAR(*rig.drawing.elements[0].arcStartAngle, 0.0, 1e-12);
    EXPECT_NEAR(*rig.drawing.elements[0].arcEndAngle, kPi / 4, 1e-12);
    EXPECT_NEAR(*rig.drawing.elements[1].arcStartAngle, kPi / 4, 1e-12);
    EXPECT_NEAR(*rig.drawing.elements[1].arcEndAngle, kPi / 2, 1e-12);
}

TEST(Eraser, AStrokeOverAnArcsEndKeepsItsStart)
{
    EditorRig rig;
    rig.drawing.elements = {rig.arc({300, 150}, 50, 0.0, kPi / 2, true)};
    // Gives the point on the arc's circle at an angle. Canvas y grows downwards, so increasing
    // angles run clockwise on screen.
    const auto at = [](double a) { return CanvasPoint{300 + 50 * std::cos(a), 150 + 50 * std::sin(a)}; };
    // The stroke starts 0.1 rad before the arc's end and leaves it by 0.3 rad. The part past the
    // end must not be taken for a touch near the start, so the arc keeps 0 to π/2 − 0.1.
    erase(rig, {at(kPi / 2 - 0.1), at(kPi / 2), at(kPi / 2 + 0.3)});
    ASSERT_EQ(rig.drawing.elements.size(), 1u);
    EXPECT_NEAR(*rig.drawing.elements[0].arcStartAngle, 0.0, 1e-12);
    EXPECT_NEAR(*rig.drawing.elements[0].arcEndAngle, kPi / 2 - 0.1, 1e-9);
}

TEST(Eraser, GroovesGoWholeAndAnEmptyStrokeChangesNothing)
{
    EditorRig rig;
    CadElement groove;
    groove.type = ElementType::groove;
    groove.points = {{100, 100}, {130, 100}, {100, 150}, {130, 150}};
    rig.drawing.elements = {groove};
    // Nothing lies under this stroke. It must add no undo step, and its path must still be
    // cleared, or the next stroke would begin with the old points.
    erase(rig, {{400, 400}});
    EXPECT_EQ(rig.drawing.elements.size(), 1u);
    EXPECT_TRUE(rig.drawing.undoStack.empty());
    EXPECT_TRUE(rig.controller.state().eraserPath.empty());
    // A touch on the bottom edge, midway between the corners, removes the whole groove; it is not
    // trimmed like a line.
    erase(rig, {{115, 150}});
    EXPECT_TRUE(rig.drawing.elements.empty());
    EXPECT_EQ(rig.drawing.undoStack.size(), 1u);
}

TEST(Scissors, CircleBecomesTwoHalvesThatStayOpposite)
{
    EditorRig rig;
    rig.drawing.elements = {rig.circle({300, 150}, 50)};
    rig.controller.setTool(AdvancedDrawingTool::scissors);
    rig.click({350, 150});
    ASSERT_EQ(rig.drawing.elements.size(), 2u);
    // Redrawn from their points as after a zoom, each keeps its own half.
    rig.drawing.reprojectElements();
    const CadElement& a = rig.drawing.elements[0];
    const CadElement& b = rig.drawing.elements[1];
    EXPECT_EQ(a.arcClockwise, b.arcClockwise);
    EXPECT_NEAR(std::abs(drawnSweep(a)), kPi, 1e-9);
    EXPECT_NEAR(std::abs(drawnSweep(b)), kPi, 1e-9);
    const double midA = *a.arcStartAngle + drawnSweep(a) / 2;
    const double midB = *b.arcStartAngle + drawnSweep(b) / 2;
    // The cosine of the difference is −1 for opposite middles whatever full turns the angles
    // contain, so the check does not depend on how they are normalised.
    EXPECT_NEAR(std::cos(midA - midB), -1.0, 1e-9);
    EXPECT_EQ(rig.drawing.undoStack.size(), 1u);
    EXPECT_EQ(rig.snacks, (std::vector<std::string>{"lathe.sc_circleSplit"}));
}

TEST(Scissors, APieceOverHalfATurnKeepsItsSweep)
{
    EditorRig rig;
    rig.drawing.elements = {rig.arc({300, 150}, 50, 0.0, 3 * kPi / 2, true)};
    rig.controller.setTool(AdvancedDrawingTool::scissors);
    rig.click({300 + 50 * std::cos(kPi / 4), 150 + 50 * std::sin(kPi / 4)});
    ASSERT_EQ(rig.drawing.elements.size(), 2u);
    rig.drawing.reprojectElements();
    // Cutting 0 to 3π/2 at π/4 leaves sweeps of π/4 and 5π/4. The second is over half a turn;
    // rebuilt from its ends and radius alone it could come back as the shorter 3π/4 on the other
    // side.
    EXPECT_NEAR(drawnSweep(rig.drawing.elements[0]), kPi / 4, 1e-9);
    EXPECT_NEAR(drawnSweep(rig.drawing.elements[1]), 5 * kPi / 4, 1e-9);
}

TEST(Scissors, LinesAreCutWithinTenToNinetyPercent)
{
    struct Case {
        AdvancedDrawingTool tool;
        double expectedX;
    };
    // A 700 px line; the tap at 3 % lies 21 px from its start.
    for (const Case c :
         {Case{AdvancedDrawingTool::scissors, 170}, Case{AdvancedDrawingTool::snapPoint, 135}}) {
        EditorRig rig;
        rig.drawing.elements = {rig.line({100, 150}, {800, 150})};
        rig.controller.setTool(c.tool);
        // The two tools are entered through different methods and keep different distances from a
        // line's end. The tap at 3 % moves to 10 % with the scissors, 100 + 70 = 170, and to 5 %
        // with the snap point tool, 100 + 35 = 135.
        if (c.tool == AdvancedDrawingTool::scissors)
            rig.controller.scissorsTap({121, 150});
        else
            rig.controller.snapPointTap({121, 150}, {121, 150});
        ASSERT_EQ(rig.drawing.elements.size(), 2u);
        EXPECT_NEAR(rig.drawing.elements[0].points[1].x, c.expectedX, 1e-9);
        // Compared exactly, not within a tolerance: both pieces must share the very same cut
        // point.
        EXPECT_EQ(rig.drawing.elements[1].points[0], rig.drawing.elements[0].points[1]);
    }
    EditorRig rig;
    rig.controller.setTool(AdvancedDrawingTool::scissors);
    // A cut with nothing under the tap gives a hint to the user and leaves no undo step.
    rig.click({400, 400});
    EXPECT_EQ(rig.snacks, (std::vector<std::string>{"lathe.sc_tapToCut"}));
    EXPECT_TRUE(rig.drawing.undoStack.empty());
}

TEST(SnapPointTool, SplitsAnArcOnlyInsideItsDrawnSweep)
{
    EditorRig rig;
    rig.drawing.elements = {rig.arc({300, 150}, 50, 0.0, kPi / 2, true)};
    // On the arc's circle but outside the drawn quarter: a free point.
    rig.controller.snapPointTap({250, 150}, {250, 150});
    EXPECT_EQ(rig.drawing.elements.size(), 1u);
    EXPECT_EQ(rig.controller.customSnapPoints().size(), 1u);
    const CanvasPoint inside{300 + 50 * std::cos(kPi / 4), 150 + 50 * std::sin(kPi / 4)};
    rig.controller.snapPointTap(inside, inside);
    ASSERT_EQ(rig.drawing.elements.size(), 2u);
    EXPECT_NEAR(*rig.drawing.elements[0].arcEndAngle, kPi / 4, 1e-12);
    EXPECT_NEAR(*rig.drawing.elements[1].arcStartAngle, kPi / 4, 1e-12);
    EXPECT_DOUBLE_EQ(*rig.drawing.elements[1].arcRadius, 10.0);
    // A tap near a custom point removes it and does nothing else.
    rig.controller.snapPointTap({260, 150}, {260, 150});
    EXPECT_TRUE(rig.controller.customSnapPoints().empty());
    EXPECT_EQ(rig.snacks.back(), "lathe.cad_snapRemoved");
}

TEST(ThreadTool, WritesItsDesignationAndUndoTakesTheAnnotationAway)
{
    EditorRig rig;
    rig.controller.setTool(AdvancedDrawingTool::thread);
    rig.click({160, 150});
    ASSERT_EQ(rig.drawing.elements.size(), 1u);
    EXPECT_EQ(rig.drawing.elements[0].threadInfo, "M20x1.5 L=15.0");
    ASSERT_EQ(rig.drawing.threads.size(), 1u);
    EXPECT_EQ(rig.drawing.threads[0].designation, "M20x1.5");
    // One undo step covers both the thread element and its annotation, so the single applyUndo
    // below has to clear both lists.
    EXPECT_EQ(rig.drawing.undoStack.size(), 1u);
    EXPECT_TRUE(rig.drawing.applyUndo());
    EXPECT_TRUE(rig.drawing.elements.empty());
    EXPECT_TRUE(rig.drawing.threads.empty());
}

TEST(ThreadTool, LengthReadsFromBothForms)
{
    EXPECT_EQ(threadLengthFromInfo("M20x1.5 L=25.0"), 25.0);
    EXPECT_EQ(threadLengthFromInfo("M20x1.5 L25"), 25.0);
    // The pitch 1.25 and the length 12.5 share digits; the length must be read from after the L,
    // not from the first decimal number found.
    EXPECT_EQ(threadLengthFromInfo("M8x1.25 L=12.5"), 12.5);
    EXPECT_FALSE(threadLengthFromInfo("M20x1.5"));
}

TEST(ToolDialogs, GrooveChamferAndObliqueLineGeometry)
{
    EditorRig rig;
    // Canvas (160,150) is Ø20 at Z20.
    rig.controller.addGroove({160, 150}, {});
    // Refers into the last element, so its values are checked before the next addGroove extends
    // the list.
    const auto& g = rig.drawing.elements.back().mc;
    ASSERT_EQ(g.size(), 4u);
    EXPECT_EQ(g[1], (MachinePoint{20, 23}));
    EXPECT_EQ(g[2], (MachinePoint{16, 20}));
    EXPECT_EQ(g[3], (MachinePoint{16, 23}));
    rig.controller.addGroove({160, 150}, {3, 2, true, true});
    // With both flags set the same groove is mirrored in both directions: outwards to Ø24 and
    // towards smaller Z, 20 − 3 = 17.
    EXPECT_EQ(rig.drawing.elements.back().mc[3], (MachinePoint{24, 17}));

    // The chamfer at the stock's corner Ø40 Z0.
    rig.controller.setTool(AdvancedDrawingTool::chamfer);
    // The tap is 2 px off in both directions and snaps to (60,100), which is Ø40 Z0. The far end
    // is 1 mm away in radius and in Z, so its diameter is 42.
    rig.click({62, 102});
    const CadElement& c = rig.drawing.elements.back();
    EXPECT_EQ(c.type, ElementType::chamfer);
    EXPECT_EQ(c.mc[0], (MachinePoint{40, 0}));
    EXPECT_NEAR(c.mc[1].x, 42.0, 1e-12);
    EXPECT_NEAR(c.mc[1].z, 1.0, 1e-12);

    rig.controller.addObliqueLine({160, 150}, {});
    // By default the line covers 10 mm of Z at 45°. The radius grows by 10, so the diameter goes
    // from 20 to 40.
    EXPECT_NEAR(rig.drawing.elements.back().mc[1].x, 40.0, 1e-12);
    EXPECT_NEAR(rig.drawing.elements.back().mc[1].z, 30.0, 1e-12);
    rig.controller.addObliqueLine({160, 150}, {12.5, 30, true, true});
    // The length is measured along Z: 12.5 × tan 30° ≈ 7.217 on the radius, doubled to 14.434 on
    // the diameter.
    EXPECT_NEAR(rig.drawing.elements.back().mc[1].x, 20 + 14.433756729740644, 1e-9);
    // Five edits, five undo steps.
    EXPECT_EQ(rig.drawing.undoStack.size(), 5u);
}

// Checks the pure calculation for a table of dimensions first, then the text entry that applies it
// to a drawing.
TEST(DimensionValue, LengthsMoveAlongZAndDiametersStaySymmetric)
{
    struct Case {
        MachinePoint start, end;
        DimensionType type;
        // Which end gives way: 0 is the start, 1 the end.
        int held;
        double value;
        MachinePoint wantStart, wantEnd;
    };
    // For a length the held end moves and the other stays: with the end at Z30 and a value of 25,
    // the start goes to Z5. A diameter with ends at +40 and −40 changes on both sides, whichever
    // end is held. The last case is vertical but not symmetric, so only its held start moves, to
    // 20 + 10 = 30.
    const Case cases[] = {
        {{0, 0}, {0, 30}, DimensionType::horizontal, 1, 25, {0, 0}, {0, 25}},
        {{0, 0}, {0, 30}, DimensionType::horizontal, 0, 25, {0, 5}, {0, 30}},
        {{40, 12}, {-40, 12}, DimensionType::vertical, 0, 50, {50, 12}, {-50, 12}},
        {{40, 12}, {-40, 12}, DimensionType::vertical, 1, 50, {50, 12}, {-50, 12}},
        {{40, 12}, {20, 12}, DimensionType::vertical, 0, 10, {30, 12}, {20, 12}},
    };
    for (const Case& c : cases) {
        CadDimension d;
        d.start = c.start;
        d.end = c.end;
        d.type = c.type;
        d.refStart = c.start;
        const CadDimension out = dimensionWithValue(d, c.held, c.value);
        EXPECT_EQ(out.start, c.wantStart);
        EXPECT_EQ(out.end, c.wantEnd);
        EXPECT_EQ(out.value, c.value);
        // A changed value no longer describes the measured points, so the reference is dropped,
        // even when the start itself did not move.
        EXPECT_FALSE(out.refStart);
    }
    EditorRig rig;
    CadDimension d;
    d.end = {0, 30};
    rig.drawing.dimensions = {d};
    // A rejected text returns false before anything is recorded. The next call shows that a
    // decimal comma is accepted as well as a point.
    EXPECT_FALSE(rig.controller.applyDimensionValue(0, 1, "-3"));
    EXPECT_TRUE(rig.drawing.undoStack.empty());
    EXPECT_TRUE(rig.controller.applyDimensionValue(0, 1, "12,5"));
    EXPECT_EQ(rig.drawing.dimensions[0].end.z, 12.5);
    EXPECT_TRUE(rig.drawing.hasUnsavedChanges);
}

TEST(NumericEdits, EveryDialogEditIsOneUndoStepAndMarksTheDrawing)
{
    EditorRig rig;
    rig.drawing.elements = {rig.line({100, 150}, {200, 150})};
    rig.controller.setTool(AdvancedDrawingTool::select);
    CadElement edited = rig.drawing.elements[0];
    // Only the machine point is edited; the canvas points must be recomputed from it. Ø30 Z40
    // gives x = 60 + 200 = 260 and y = 200 − 75 = 125.
    edited.mc[1] = {30, 40};
    rig.dialogs.edited = edited;
    rig.controller.doubleTap({150, 150});
    rig.controller.runDeferred();
    EXPECT_EQ(rig.drawing.undoStack.size(), 1u);
    EXPECT_TRUE(rig.drawing.hasUnsavedChanges);
    EXPECT_EQ(rig.drawing.elements[0].points[1], (CanvasPoint{260, 125}));

    rig.dialogs.point = MachinePoint{20, 0};
    // The first vertex has not moved in the edit above, so a tap 1 px from (100,150) opens the
    // point dialog instead of the element's.
    rig.controller.doubleTap({101, 150});
    rig.controller.runDeferred();
    EXPECT_EQ(rig.dialogs.calls.back(), "point:0");
    EXPECT_EQ(rig.drawing.undoStack.size(), 2u);
    EXPECT_EQ(rig.drawing.elements[0].points[0], (CanvasPoint{60, 150}));
}

TEST(Layers, AMovedEndRelinksTheLayers)
{
    EditorRig rig;
    rig.drawing.addElement(rig.line({100, 150}, {200, 150}));
    rig.drawing.addElement(rig.line({300, 150}, {400, 150}));
    EXPECT_FALSE(rig.drawing.profile.layers[0].connectedEndId);
    // The offset is in canvas pixels. It brings the second line's start from x = 300 to 200, onto
    // the first line's end, and the links must be refreshed by the move itself.
    rig.controller.moveElementBy(1, {-100, 0});
    EXPECT_EQ(rig.drawing.profile.layers[0].connectedEndId, rig.drawing.profile.layers[1].id);
    EXPECT_EQ(rig.drawing.undoStack.size(), 0u);  // a bare move outside a drag takes no step
}

TEST(Layers, LinksByTheFirstRuleThatMeetsAndTheLastPairThatTouches)
{
    const auto layer = [](const char* id, CadLayerType type, std::vector<MachinePoint> mc) {
        CadLayer l = CadLayer::make(type, id, std::move(mc));
        // A fixed id replaces whatever make assigned, so that the expected links can be written as
        // letters.
        l.id = id;
        return l;
    };
    CadProfile profile;
    // Head to head: both ends link to each other (the third rule).
    profile.layers = {layer("A", CadLayerType::line, {{0, 0}, {20, 0}}),
                      layer("B", CadLayerType::line, {{20, 10}, {20, 0}})};
    // Works from the layers' machine points alone; no drawing or canvas is involved.
    profile.recomputeConnections();
    EXPECT_EQ(profile.layers[0].connectedEndId, "B");
    EXPECT_EQ(profile.layers[1].connectedEndId, "A");
    EXPECT_FALSE(profile.layers[0].connectedStartId);

    // A closed square: every layer is linked at both ends.
    profile.layers = {layer("A", CadLayerType::line, {{0, 0}, {0, 10}}),
                      layer("B", CadLayerType::line, {{0, 10}, {10, 10}}),
                      layer("C", CadLayerType::line, {{10, 10}, {10, 0}}),
                      layer("D", CadLayerType::line, {{10, 0}, {0, 0}})};
    profile.recomputeConnections();
    for (const CadLayer& l : profile.layers) {
        EXPECT_TRUE(l.connectedStartId) << l.id;
        EXPECT_TRUE(l.connectedEndId) << l.id;
    }

    // Three ends in one point: the pair (B, C) comes last and keeps B's end.
    profile.layers = {layer("A", CadLayerType::line, {{0, 0}, {10, 0}}),
                      layer("B", CadLayerType::line, {{0, 10}, {10, 0}}),
                      layer("C", CadLayerType::line, {{10, 0}, {20, 0}})};
    // The pairs are visited as (A,B), (A,C), (B,C), and a later link overwrites an earlier one.
    // A's end goes from B to C, B's end from A to C, and C's start from A to B. Links therefore
    // need not be mutual: A points to C while C points to B.
    profile.recomputeConnections();
    EXPECT_EQ(profile.layers[1].connectedEndId, "C");
    EXPECT_EQ(profile.layers[0].connectedEndId, "C");
    EXPECT_EQ(profile.layers[2].connectedStartId, "B");

    // An arc's centre takes no part: only its start and end do.
    profile.layers = {layer("A", CadLayerType::arc, {{0, 0}, {0, 5}, {5, 0}}),
                      layer("B", CadLayerType::line, {{30, 30}, {0, 0}})};
    // An arc stores its centre first, then start and end. B ends exactly on the centre (0,0), so
    // treating the first point as the arc's start would create a false link.
    profile.recomputeConnections();
    EXPECT_FALSE(profile.layers[0].connectedStartId);
    EXPECT_FALSE(profile.layers[0].connectedEndId);
}

TEST(Weld, EndsWithinHalfAMillimetreMeetExactly)
{
    struct Case {
        MachinePoint start;
        bool welded;
    };
    // The first line ends at Ø20 Z10; the second starts near it.
    for (const Case c : {Case{{20.3, 10.0}, true}, Case{{20.0, 10.49}, true}, Case{{20.0, 10.5}, false},
                         Case{{20.0, 10.0}, true}}) {
        EditorRig rig;
        CadElement a;
        a.mc = {{20, 0}, {20, 10}};
        rig.drawing.addElement(a);
        CadElement b;
        b.mc = {c.start, {30, 20}};
        rig.drawing.addElement(b);
        // The newcomer gives way: the second line's start takes over the first line's end exactly,
        // so the points can be compared without a tolerance.
        EXPECT_EQ(rig.drawing.elements[1].mc[0] == (MachinePoint{20, 10}), c.welded) << c.start.z;
    }
}

}  // namespace
}  // namespace dorvilex::lathe_cad
