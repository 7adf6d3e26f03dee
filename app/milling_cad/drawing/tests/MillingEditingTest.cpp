// Editing what is drawn: eraser trims, scissors, rotation, marquee, moves,
// vertex drags, selection and snap points.

#include "app/milling_cad/drawing/MillingCadEditor.h"
#include "app/milling_cad/drawing/tests/DrawingFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace dorvilex::milling_cad;
using namespace dorvilex::milling_cad::testing;

namespace {

// Drives the editor with the calls a pointer gesture makes and checks the elements, layers,
// selection and snap points that result. Shapes are added in millimetres, while strokes and taps
// are canvas pixels, so the literal numbers depend on the view set up by the fixture: 6.2 px/mm
// with the origin at (60, 640). Changing the plate or the view size means working them out again.
// Arc angles are canvas angles, which grow clockwise on screen because canvas y points down.
constexpr double pi = std::numbers::pi;

// Brings an angle into -π to π, so that angles a full turn apart compare as equal.
double wrap(double a)
{
    while (a > pi)
        a -= 2 * pi;
    while (a < -pi)
        a += 2 * pi;
    return a;
}

// The sweep an arc is painted with, from its stored fields.
double paintedSweep(const MillingCadElement& e)
{
    // Both angles must be set. From 0.15 to -0.15 and not clockwise, the difference of -0.3
    // becomes 2π - 0.3, nearly the full circle.
    double f = *e.arcEndAngle - *e.arcStartAngle;
    const bool cw = e.arcClockwise.value_or(false);
    if (cw && f > 0)
        f -= 2 * pi;
    if (!cw && f < 0)
        f += 2 * pi;
    return f;
}

// GoogleTest builds a new fixture for each test, so no elements, undo steps or selection carry
// over.
struct Editing : ::testing::Test {
    MillingCadEditor ed{100, 100, 20, {}};

    void SetUp() override { ed.layoutView(1000, 700); }  // 6.2 px/mm, origin (60, 640)
    // For example (10, 20) mm gives x = 60 + 62 = 122 and y = 640 - 124 = 516.
    Point at(double x, double y) const { return ed.worldToScreen({x, y}); }
    // A canvas point at angle a, with c and r in pixels. Around (370, 330) with 62 px, π/2 gives
    // (370, 392), which is below the centre on screen.
    Point onRim(Point c, double r, double a) const { return {c.u + r * std::cos(a), c.v + r * std::sin(a)}; }

    // Skips the tools, so no undo step is taken, but the element still gets its layer and is
    // welded. Shapes meant to stay apart therefore need ends at least 0.5 mm from each other.
    void add(ElementType type, std::vector<Point> mm, std::optional<double> radius = std::nullopt)
    {
        addElement(ed, type, std::move(mm), radius);
    }
    // A whole eraser gesture. The stroke needs at least one point, and a single one acts as a dab.
    // The eraser stays the active tool afterwards.
    void erase(std::vector<Point> stroke)
    {
        ed.setTool(MillingDrawingTool::eraser);
        ed.dragStart(stroke.front());
        for (const Point p : stroke)
            ed.dragUpdate(p, {0, 0});
        ed.dragEnd(stroke.back());
    }
    // Refers into the element list, so copy a point that is needed after an edit.
    const std::vector<Point>& mm(std::size_t i) const { return *ed.elements.at(i).machineCoords; }
};

TEST_F(Editing, ErasingAcrossALineLeavesTwoLinesAndTwoSnapPoints)
{
    add(ElementType::line, {{10, 20}, {90, 20}});  // canvas x 122 .. 618 at y 516
    erase({{360, 516}, {380, 516}});
    ASSERT_EQ(ed.elements.size(), 2u);
    EXPECT_NEAR(mm(0)[0].u, 10.0, 1e-9);
    // The stroke starts 238 px along a line of 496 px, and the next check uses its end at 258 px:
    // the line is cut at the stroke's own ends, about 48.39 and 51.61 mm.
    EXPECT_NEAR(mm(0)[1].u, 10.0 + 80.0 * 238.0 / 496.0, 1e-9);
    EXPECT_NEAR(mm(1)[0].u, 10.0 + 80.0 * 258.0 / 496.0, 1e-9);
    EXPECT_NEAR(mm(1)[1].u, 90.0, 1e-9);
    EXPECT_EQ(ed.customSnapPoints.size(), 2u);
    // Both remaining pieces are machined, so each needs a layer.
    EXPECT_EQ(ed.project.layers.size(), 2u);
    EXPECT_EQ(ed.undoStack.size(), 1u) << "one step for the whole stroke";
}

TEST_F(Editing, ErasingOverALineEndLeavesOneLineAndOneSnapPoint)
{
    add(ElementType::line, {{10, 20}, {90, 20}});
    // Starts exactly on the line's end at x = 122, so nothing is left before the stroke and the
    // remaining line begins 8 px in, at about 11.29 mm.
    erase({{122, 516}, {130, 516}});
    ASSERT_EQ(ed.elements.size(), 1u);
    EXPECT_NEAR(mm(0)[0].u, 10.0 + 80.0 * 8.0 / 496.0, 1e-9);
    EXPECT_EQ(ed.customSnapPoints.size(), 1u);
}

TEST_F(Editing, ARoundEraserDeletesARectangleOnlyNearItsFirstCorner)
{
    add(ElementType::rectangle, {{20, 20}, {80, 60}});
    erase({at(50, 60), at(52, 60)});  // over the middle of its top side
    EXPECT_EQ(ed.elements.size(), 1u);
    // About 8.8 px from the corner (20, 20), the first point given.
    erase({at(21, 21)});
    EXPECT_TRUE(ed.elements.empty());
}

TEST_F(Editing, ErasingACircleAcrossItsMinusXSideTrimsOnlyThatPart)
{
    add(ElementType::circle, {{50, 50}}, 10.0);  // canvas centre (370, 330), 62 px
    const Point c{370, 330};
    // Crosses the place where angles jump from π to -π. Taking the smallest and largest angle as
    // the span would remove nearly the whole circle instead of 0.2 rad.
    erase({onRim(c, 62, pi - 0.1), onRim(c, 62, pi), onRim(c, 62, -(pi - 0.1))});
    ASSERT_EQ(ed.elements.size(), 1u);
    const MillingCadElement& arc = ed.elements[0];
    ASSERT_EQ(arc.type, ElementType::arc);
    // The crossed span is 0.2 rad plus 0.05 at each side.
    EXPECT_NEAR(paintedSweep(arc), 2 * pi - 0.3, 1e-9);
    // The remaining arc begins where the removed span ends: 0.1 rad past π plus the 0.05 margin.
    // Both sides are wrapped, since the same direction may be stored a full turn apart.
    EXPECT_NEAR(wrap(*arc.arcStartAngle), wrap(pi + 0.15), 1e-9);
    // Centre, start and end in millimetres.
    ASSERT_EQ(arc.machineCoords->size(), 3u);
    EXPECT_NEAR(mm(0)[0].u, 50.0, 1e-9);
    EXPECT_NEAR(mm(0)[0].v, 50.0, 1e-9);
    EXPECT_NEAR(std::hypot(mm(0)[1].u - 50, mm(0)[1].v - 50), 10.0, 1e-9);
}

TEST_F(Editing, AnEraserMadeArcKeepsItsGeometryThroughSavingAndRelayout)
{
    add(ElementType::circle, {{50, 50}}, 10.0);
    const Point c{370, 330};
    erase({onRim(c, 62, -0.1), onRim(c, 62, 0.1)});
    ASSERT_EQ(ed.elements.size(), 1u);
    // Canvas points and the centre are not saved, so the relayout has to rebuild them from the
    // millimetres, the radius and the angles.
    const auto back = MillingCadElement::fromJson(ed.elements[0].toJson());
    ASSERT_TRUE(back.ok());
    MillingCadElement reloaded = *back;
    // Another zoom than the one used for erasing, so a radius kept in pixels by mistake would show
    // up.
    ed.zoom = 2.0;
    ed.layoutView(1000, 700);
    ed.relayoutElement(reloaded);
    ASSERT_TRUE(reloaded.arcRadius && reloaded.centre);
    EXPECT_NEAR(*reloaded.arcRadius, 10.0, 1e-9);
    EXPECT_NEAR(paintedSweep(reloaded), 2 * pi - 0.3, 1e-9);
    ASSERT_EQ(reloaded.points.size(), 3u);
    // And it still turns into a layer with its three points.
    ed.elements = {reloaded};
    ed.rebuildCamLayers();
    ASSERT_EQ(ed.project.layers.size(), 1u);
    EXPECT_EQ(ed.project.layers[0].mc.size(), 3u);
}

TEST_F(Editing, ErasingTheMiddleOfAnArcLeavesItsTwoEnds)
{
    const Point c{370, 330};
    // Built by hand to fix the angles and direction exactly: a quarter circle from 0 to π/2.
    MillingCadElement arc;
    arc.type = ElementType::arc;
    arc.centre = c;
    arc.arcRadius = 10.0;
    arc.arcStartAngle = 0.0;
    arc.arcEndAngle = pi / 2;
    arc.arcClockwise = false;
    arc.points = {c, onRim(c, 62, 0), onRim(c, 62, pi / 2)};
    arc.machineCoords = std::vector<Point>{ed.screenToWorld(arc.points[0]), ed.screenToWorld(arc.points[1]),
                                           ed.screenToWorld(arc.points[2])};
    ed.addElement(arc);
    erase({onRim(c, 62, pi / 4 - 0.1), onRim(c, 62, pi / 4 + 0.1)});
    ASSERT_EQ(ed.elements.size(), 2u);
    EXPECT_NEAR(*ed.elements[0].arcStartAngle, 0.0, 1e-9);
    // An arc is cut at the stroke's ends without the 0.05 margin a circle gets.
    EXPECT_NEAR(*ed.elements[0].arcEndAngle, pi / 4 - 0.1, 1e-9);
    EXPECT_NEAR(*ed.elements[1].arcStartAngle, pi / 4 + 0.1, 1e-9);
    EXPECT_NEAR(*ed.elements[1].arcEndAngle, pi / 2, 1e-9);
    EXPECT_EQ(ed.customSnapPoints.size(), 2u);
}

TEST_F(Editing, ScissorsOnACircleGiveTwoArcsOverDifferentHalves)
{
    add(ElementType::circle, {{50, 50}}, 10.0);
    ed.setTool(MillingDrawingTool::scissors);
    ed.toolTap({432, 330});  // the rim at angle 0
    ASSERT_EQ(ed.elements.size(), 2u);
    double middles[2];
    for (int i = 0; i < 2; ++i) {
        const MillingCadElement& a = ed.elements[static_cast<std::size_t>(i)];
        ASSERT_EQ(a.type, ElementType::arc);
        // Equal sweeps alone would also hold for two copies of one half, so the middles are
        // compared as well: they must lie half a turn apart.
        EXPECT_NEAR(std::abs(paintedSweep(a)), pi, 1e-9);
        middles[i] = wrap(*a.arcStartAngle + paintedSweep(a) / 2);
    }
    EXPECT_NEAR(std::abs(wrap(middles[0] - middles[1])), pi, 1e-9);
    EXPECT_EQ(ed.project.layers.size(), 2u);
}

TEST_F(Editing, ScissorsOnAnArcEndTheSecondPieceAtTheArcsEnd)
{
    const Point c{370, 330};
    add(ElementType::arc,
        {ed.screenToWorld(c), ed.screenToWorld(onRim(c, 62, 0)), ed.screenToWorld(onRim(c, 62, 1.0))});
    // Copied before the cut, because afterwards element 0 is the first piece.
    const Point end = mm(0)[2];
    ed.setTool(MillingDrawingTool::scissors);
    // Scissors receive the unsnapped tap, which is why the cut can be expected at exactly 0.4 rad.
    ed.toolTap(onRim(c, 62, 0.4));
    ASSERT_EQ(ed.elements.size(), 2u);
    EXPECT_NEAR(mm(1)[2].u, end.u, 1e-9);
    EXPECT_NEAR(mm(1)[2].v, end.v, 1e-9);
    EXPECT_NEAR(*ed.elements[0].arcEndAngle, 0.4, 1e-9);
    EXPECT_NEAR(*ed.elements[1].arcStartAngle, 0.4, 1e-9);
    EXPECT_NEAR(*ed.elements[1].arcEndAngle, 1.0, 1e-9);
}

TEST_F(Editing, ScissorsCutALineNoCloserThanATenthOfItsLength)
{
    add(ElementType::line, {{10, 20}, {90, 20}});
    ed.setTool(MillingDrawingTool::scissors);
    // Two pixels from the start, about 0.4 % of the length. The cut moves to a tenth of it: 10 +
    // 0.1 × 80 = 18 mm.
    ed.toolTap({124, 516});
    ASSERT_EQ(ed.elements.size(), 2u);
    EXPECT_NEAR(mm(0)[1].u, 18.0, 1e-9);
    EXPECT_NEAR(mm(1)[0].u, 18.0, 1e-9);
    ed.toolTap({900, 100});  // nothing there
    EXPECT_EQ(ed.elements.size(), 2u);
}

TEST_F(Editing, ARotatedRectangleStaysRotated)
{
    add(ElementType::rectangle, {{20, 20}, {40, 30}});
    ed.selectedIndex = 0;
    ed.rotateSelection(pi / 4);
    const MillingCadElement& e = ed.elements[0];
    // Two opposite corners can describe only an upright rectangle, so the turned one needs four
    // corners and another type.
    ASSERT_EQ(e.type, ElementType::polygon);
    ASSERT_EQ(mm(0).size(), 4u);
    // The centre is (30, 25) and the half sides are 10 and 5, so a turn keeps the corners √125,
    // about 11.18 mm, from it.
    for (const Point p : mm(0))
        EXPECT_NEAR(std::hypot(p.u - 30, p.v - 25), std::hypot(10.0, 5.0), 1e-9);
    // The first side (along x before) now runs at 45°.
    EXPECT_NEAR(std::abs(mm(0)[1].u - mm(0)[0].u), std::abs(mm(0)[1].v - mm(0)[0].v), 1e-9);
    // Its layer follows, and a save and relayout keep the turn.
    EXPECT_EQ(ed.project.layers[0].type, LayerType::polygon);
    EXPECT_EQ(ed.project.layers[0].mc.size(), 4u);
    auto back = MillingCadElement::fromJson(e.toJson());
    ASSERT_TRUE(back.ok());
    ed.relayoutElement(back.value());
    EXPECT_NEAR(back->points[1].u - back->points[0].u, e.points[1].u - e.points[0].u, 1e-9);
}

TEST_F(Editing, RotatingACircleKeepsItsRadius)
{
    add(ElementType::circle, {{30, 30}}, 5.0);
    add(ElementType::line, {{60, 30}, {80, 30}});
    ed.selection = {0, 1};
    ed.rotateSelection(pi / 2);
    // Compared exactly, as a turn has no reason to recompute the radius.
    EXPECT_EQ(*ed.elements[0].arcRadius, 5.0);
    ed.relayoutElements();
    // The rim point is laid out again from the radius: 5 mm × 6.2 = 31 px from the centre.
    EXPECT_NEAR(std::hypot(ed.elements[0].points[1].u - ed.elements[0].points[0].u,
                           ed.elements[0].points[1].v - ed.elements[0].points[0].v),
                31.0, 1e-9);
}

TEST_F(Editing, TheMarqueeTakesElementsWithAPointInsideOrAnOverlappingBox)
{
    add(ElementType::line, {{10, 10}, {20, 10}});
    add(ElementType::line, {{10, 60}, {90, 60}});
    add(ElementType::line, {{70, 80}, {90, 90}});
    ed.setTool(MillingDrawingTool::marquee);
    ed.press(at(5, 5));
    ed.dragStart(at(5, 5));
    ed.dragUpdate(at(50, 65), {0, 0});
    // Checked before the release, so the selection must follow the drag. The first line lies
    // inside, the second starts inside and runs out, and the third begins beyond x = 50.
    EXPECT_EQ(ed.selection, (std::set<int>{0, 1}));
    ed.dragEnd(at(50, 65));
    EXPECT_FALSE(ed.marqueeActive);
    EXPECT_TRUE(ed.marqueeRect.has_value());
}

TEST_F(Editing, ATapPicksTheTopElementAndADimensionBeforeAnyElement)
{
    add(ElementType::line, {{10, 20}, {90, 20}});
    add(ElementType::line, {{10, 21}, {90, 21}});
    // Halfway between the two lines, 3.1 px from both, so distance cannot decide and the one drawn
    // later wins.
    ed.selectAt(at(50, 20.5));
    EXPECT_EQ(ed.selectedIndex, 1);
    EXPECT_EQ(ed.selectedLayerId, ed.elements[1].layerId);
    // Its points lie 1.5 mm above the tap, farther than either line, yet the dimension is picked
    // and the element selection cleared.
    ed.dimensions.push_back(dimension({10, 22}, {90, 22}, 80));
    ed.selectAt(at(50, 20.5));
    EXPECT_EQ(ed.selectedDimension, 0);
    EXPECT_FALSE(ed.selectedIndex.has_value());
}

TEST_F(Editing, DraggingMovesTheWholeSelectionOrOnlyTheDraggedElement)
{
    add(ElementType::line, {{10, 20}, {30, 20}});
    add(ElementType::line, {{10, 50}, {30, 50}});
    ed.setTool(MillingDrawingTool::select);
    ed.selection = {0, 1};
    ed.dragStart(at(20, 20));
    // 62 px are 10 mm. The second line moves too, although the drag began on the first, and its
    // layer must follow.
    ed.dragUpdate(plus(at(20, 20), {62, 0}), {62, 0});
    ed.dragEnd(at(30, 20));
    EXPECT_NEAR(mm(0)[0].u, 20.0, 1e-9);
    EXPECT_NEAR(mm(1)[0].u, 20.0, 1e-9);
    EXPECT_NEAR(ed.project.layers[1].mc[0].u, 20.0, 1e-9);
    ed.selection.clear();
    ed.dragStart(at(25, 50));
    // Negative canvas y is upwards, so the line rises from 50 to 60 mm.
    ed.dragUpdate(plus(at(25, 50), {0, -62}), {0, -62});
    ed.dragEnd(at(25, 60));
    EXPECT_NEAR(mm(1)[0].v, 60.0, 1e-9);
    EXPECT_NEAR(mm(0)[0].v, 20.0, 1e-9);
}

TEST_F(Editing, DraggingAnArcEndKeepsItOnTheArcsCircle)
{
    const Point c{370, 330};
    add(ElementType::arc,
        {ed.screenToWorld(c), ed.screenToWorld(onRim(c, 62, 0)), ed.screenToWorld(onRim(c, 62, 1.0))});
    // The pointer is about 141 px from the centre, far outside the 62 px radius. Its direction,
    // π/4, is used and its distance is not.
    ed.dragVertex(2, {370 + 100, 330 + 100});
    EXPECT_NEAR(*ed.elements[0].arcEndAngle, pi / 4, 1e-9);
    EXPECT_NEAR(std::hypot(mm(0)[2].u - 50, mm(0)[2].v - 50), 10.0, 1e-9);
    EXPECT_NEAR(*ed.elements[0].arcStartAngle, 0.0, 1e-9);
}

TEST_F(Editing, ASnapPointTappedAgainGoesAway)
{
    ed.setTool(MillingDrawingTool::snapPoint);
    ed.toolTap(at(30, 30));
    ASSERT_EQ(ed.customSnapPoints.size(), 1u);
    // Setting a snap point does not count as a change to the drawing.
    EXPECT_FALSE(ed.dirty);
    // 0.3 mm, or about 1.9 px, from the first tap: close enough to remove that point instead of
    // adding another.
    ed.toolTap(at(30.3, 30));
    EXPECT_TRUE(ed.customSnapPoints.empty());
}

}  // namespace
