/*
 * Checks where snapPoint moves a pointer, which label it reports, and which element, groove corner
 * or dimension a pointer hits. Most cases place the pointer just inside or just outside a
 * tolerance, or within reach of two candidates, so they pin down both the distances and the order
 * of precedence. SnapIndex holds the elements' points apart from the drawing, so a test that
 * changes the elements has to rebuild it before snapping. Distances are in canvas pixels, while
 * steps and custom points are in machine millimetres with X as a diameter.
 */
#include "app/lathe_cad/editing/Snapping.h"
#include "app/lathe_cad/editing/HitTest.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe_cad {
namespace {

// Z0 at x 60, the axis at y 200, 5 px per mm, stock Ø40 × 100: the stock's
// outer line lies at y 100 and its end at x 560.
LatheDrawing stockDrawing()
{
    LatheDrawing d(40.0, 100.0);
    d.view.originX = 60.0;
    d.view.originY = 200.0;
    d.view.scaleX = d.view.scaleZ = 5.0;
    return d;
}

// Fills in the canvas points alone; the machine points stay empty and the type keeps its default.
CadElement line(CanvasPoint a, CanvasPoint b)
{
    CadElement e;
    e.points = {a, b};
    return e;
}

// The name is printed when a check fails, since all cases run in one loop.
struct SnapCase {
    const char* name;
    CanvasPoint pointer;
    CanvasPoint expected;
    const char* label;
};

TEST(SnapOrder, StockCornersLinesAxisAndStep)
{
    // Several pointers are within reach of more than one target, so the expected label fixes the
    // order. (80,110) is 10 px from the outer line and 22.4 px from the corner, yet the corner
    // wins. On the face the free coordinate still follows the step: y 227 is Ø-10.8, rounded to
    // Ø-11, which is y 227.5.
    const SnapCase cases[] = {
        {"corner at Z0 from 22.4 px", {80, 110}, {60, 100}, "Z0 Ø40"},
        {"origin from 24 px", {60, 224}, {60, 200}, "Z0 X0"},
        {"face, 27 px below the origin", {60, 227}, {60, 227.5}, "faccia Z0"},
        {"end corner", {575, 110}, {560, 100}, "Z100 Ø40"},
        {"end on the axis", {570, 210}, {560, 200}, "Z100 X0"},
        {"outer line", {300, 120}, {300, 100}, "Ø40"},
        {"axis", {300, 190}, {300, 200}, "asse X0"},
        {"end of the stock", {550, 150}, {560, 150}, "fine Z100"},
        {"step on whole millimetres", {300, 150}, {300, 150}, "1mm"},
        {"step rounds Z 48.52 and Ø17.2", {302.6, 157}, {305, 157.5}, "1mm"},
    };
    const LatheDrawing d = stockDrawing();
    // Never rebuilt, so it holds no element points and only the stock, the axis and the step can
    // answer.
    SnapIndex index;
    for (const SnapCase& c : cases) {
        const SnapOutcome out = snapPoint(d, index, {}, {c.pointer});
        EXPECT_DOUBLE_EQ(out.point.x, c.expected.x) << c.name;
        EXPECT_DOUBLE_EQ(out.point.y, c.expected.y) << c.name;
        EXPECT_EQ(out.label, c.label) << c.name;
    }
    const SnapOutcome step = snapPoint(d, index, {}, {{300, 150}});
    // A step snap sets writesTarget while target is empty, so read the two together: an empty
    // target does not mean there is nothing to write.
    EXPECT_TRUE(step.writesTarget);
    EXPECT_FALSE(step.target);
}

TEST(SnapOrder, BoreLinesAboveAndMirrored)
{
    LatheDrawing d = stockDrawing();
    d.boreDiameter = 20.0;  // 50 px above and below the axis
    SnapIndex index;
    // x 300 is exactly Z48, so the step leaves it alone and only y moves, 10 px up to the bore
    // line.
    SnapOutcome out = snapPoint(d, index, {}, {{300, 160}});
    EXPECT_EQ(out.label, "Ø20.0 foro");
    EXPECT_DOUBLE_EQ(out.point.y, 150.0);
    out = snapPoint(d, index, {}, {{300, 240}});
    EXPECT_EQ(out.label, "Ø20.0 foro (specchio)");
    EXPECT_DOUBLE_EQ(out.point.y, 250.0);
}

TEST(SnapCapture, ElementPointsRadiiAndTies)
{
    LatheDrawing d = stockDrawing();
    d.elements = {line({300, 150}, {400, 150})};
    SnapIndex index;
    // Needed after the elements are set, as the index does not follow the drawing by itself.
    index.rebuild(d.elements, d.view.scaleX);

    // 30 px from the line's start: the arc tool takes it (44 px), the line
    // tool only aligns with it.
    SnapRequest arc{{300, 180}, true, false};
    SnapOutcome out = snapPoint(d, index, {}, arc);
    EXPECT_EQ(out.label, "punto");
    EXPECT_EQ(out.point, (CanvasPoint{300, 150}));
    ASSERT_TRUE(out.target);
    EXPECT_EQ(*out.target, (CanvasPoint{300, 150}));
    // 30 px is too far for the line tool's capture, but the pointer shares x 300 with the line's
    // start. y 180 is Ø8, already on the step, so the point does not move.
    out = snapPoint(d, index, {}, {{300, 180}});
    EXPECT_EQ(out.label, "allineamento V");
    EXPECT_EQ(out.point, (CanvasPoint{300, 180}));

    // Exactly 22 px is not captured; a hair less is.
    out = snapPoint(d, index, {}, {{322, 150}});
    EXPECT_EQ(out.label, "allineamento H");
    // Alignment holds y at 150 while the step rounds the other axis: x 322 is Z52.4, which becomes
    // Z52 at x 320.
    EXPECT_EQ(out.point, (CanvasPoint{320, 150}));
    out = snapPoint(d, index, {}, {{321.9, 150}});
    EXPECT_EQ(out.label, "punto");

    // The dimension tool also snaps to the point mirrored across the axis.
    out = snapPoint(d, index, {}, {{300, 248}, false, true});
    EXPECT_EQ(out.label, "simmetria");
    // The start (300,150) is 50 px above the axis, so its mirror image is 50 px below, 2 px from
    // the pointer. It wins although x 300 would also give a vertical alignment.
    EXPECT_EQ(out.point, (CanvasPoint{300, 250}));
}

TEST(SnapCapture, NearestPointWinsAndTiesGoToTheFirstDrawn)
{
    LatheDrawing d = stockDrawing();
    d.elements = {line({300, 150}, {300, 150.5}), line({310, 160}, {400, 160})};
    SnapIndex index;
    index.rebuild(d.elements, d.view.scaleX);
    // 8.2 px from (310,160), 12.2 px from (300,150): the nearer one.
    EXPECT_EQ(snapPoint(d, index, {}, {{312, 152}}).point, (CanvasPoint{310, 160}));
    // Two lines of no length, each 10 px from the pointer at x 300: a true tie, which the earlier
    // element wins.
    d.elements = {line({290, 150}, {290, 150}), line({310, 150}, {310, 150})};
    // Without this second rebuild the index would still hold the points of the previous pair.
    index.rebuild(d.elements, d.view.scaleX);
    EXPECT_EQ(snapPoint(d, index, {}, {{300, 150}}).point, (CanvasPoint{290, 150}));
}

TEST(SnapCapture, FirstCustomPointWinsOverANearerOne)
{
    const LatheDrawing d = stockDrawing();
    SnapIndex index;
    // Canvas (320,150) is Ø20 Z52, (305,150) is Ø20 Z49.
    const std::vector<MachinePoint> custom{{20, 52}, {20, 49}};
    // The pointer is 20 px from the first custom point and 5 px from the second. Custom points are
    // taken in list order, not by distance, so reordering the list can change the snap.
    const SnapOutcome out = snapPoint(d, index, custom, {{300, 150}});
    EXPECT_EQ(out.label, "snap personalizzato");
    EXPECT_EQ(out.point, (CanvasPoint{320, 150}));
}

TEST(SnapStep, RoundsHalvesAwayFromZero)
{
    EXPECT_DOUBLE_EQ(snapToStep(2.5, 1), 3.0);
    EXPECT_DOUBLE_EQ(snapToStep(-2.5, 1), -3.0);
    EXPECT_DOUBLE_EQ(snapToStep(0.7, 0.25), 0.75);
    // A step of zero gives 0. Dividing by it, rounding and multiplying back would give NaN, so
    // this case needs its own handling.
    EXPECT_DOUBLE_EQ(snapToStep(0.7, 0), 0.0);
    EXPECT_DOUBLE_EQ(snapStepMm(), 1.0);
}

TEST(SnapPoints, ByElementType)
{
    CadElement arc;
    arc.type = ElementType::arc;
    // An arc with a start angle has its centre in points[0], and the centre is not offered as a
    // snap point; the two ends are.
    arc.points = {{0, 0}, {10, 0}, {0, 10}};
    arc.arcStartAngle = 0.0;
    EXPECT_EQ(snapPointsOf(arc), (std::vector<CanvasPoint>{{10, 0}, {0, 10}}));
    // With no start angle points[0] counts as an end, and the first and last points are offered
    // instead.
    arc.arcStartAngle.reset();
    EXPECT_EQ(snapPointsOf(arc), (std::vector<CanvasPoint>{{0, 0}, {0, 10}}));
    CadElement circle;
    circle.type = ElementType::circle;
    circle.points = {{5, 5}, {15, 5}};
    EXPECT_EQ(snapPointsOf(circle), (std::vector<CanvasPoint>{{5, 5}}));
    CadElement stroke;
    stroke.type = ElementType::freehand;
    // Only the ends of a stroke are offered; the middle point (1,1) is left out.
    stroke.points = {{0, 0}, {1, 1}, {2, 2}};
    EXPECT_EQ(snapPointsOf(stroke), (std::vector<CanvasPoint>{{0, 0}, {2, 2}}));
}

TEST(HitTests, TolerancesOfElementsDimensionsAndHandles)
{
    // A segment of no length must act as a point: the 3-4-5 triangle gives 5, where projecting
    // onto the segment would divide by zero.
    EXPECT_DOUBLE_EQ(distanceToSegment({3, 4}, {0, 0}, {0, 0}), 5.0);
    const std::vector<CadElement> lines{line({100, 100}, {200, 100})};
    EXPECT_TRUE(hitTestElement(lines, {150, 119}, 5.0));
    // 19 px hits and 20 px misses, so the limit itself lies outside.
    EXPECT_FALSE(hitTestElement(lines, {150, 120}, 5.0));

    CadElement circle;
    circle.type = ElementType::circle;
    circle.points = {{300, 300}, {400, 300}};
    EXPECT_TRUE(hitsElement(circle, {310, 300}, 5.0));  // near the centre
    // 40 px from the centre and 60 px from the rim, so inside the circle but near neither.
    EXPECT_FALSE(hitsElement(circle, {340, 300}, 5.0));

    CadElement groove;
    groove.type = ElementType::groove;
    // Points 0 and 1 are the two ends of the mouth, 2 and 3 the bottom corners below them. The
    // mouth has no line to hit, and its middle is 50 px from both walls.
    groove.points = {{100, 100}, {200, 100}, {100, 150}, {200, 150}};
    EXPECT_FALSE(hitsElement(groove, {150, 100}, 5.0));  // the open mouth
    EXPECT_TRUE(hitsElement(groove, {150, 148}, 5.0));
    groove.points = {{100, 100}, {130, 100}, {100, 150}, {130, 150}};
    // A narrow groove's bottom middle is the groove, not a corner handle.
    const std::vector<CadElement> grooves{groove};
    EXPECT_FALSE(hitTestGrooveCorner(grooves, {115, 145}, true));
    // Only 1.4 px from corner 2 but inside the groove, so no handle is reported. The next pointer
    // is 5 px away on the outside and does get corner 2.
    EXPECT_FALSE(hitTestGrooveCorner(grooves, {101, 149}, true));
    EXPECT_EQ(hitTestGrooveCorner(grooves, {95, 150}, true), 2);
    EXPECT_FALSE(hitTestGrooveCorner(grooves, {95, 150}, false));

    // Of two overlapping elements the later one; the index agrees.
    const std::vector<CadElement> two{line({0, 0}, {100, 0}), line({0, 5}, {100, 5})};
    SnapIndex index;
    index.rebuild(two, 5.0);
    // The pointer is 2 px from the first line and 3 px from the second, so the later element wins
    // even though it is farther away.
    EXPECT_EQ(hitTestElement(two, {50, 2}, 5.0), 1u);
    EXPECT_EQ(hitTestElement(two, {50, 2}, 5.0, &index), 1u);

    LatheView view;
    view.originX = 0;
    view.originY = 200;
    view.scaleX = view.scaleZ = 5;
    CadDimension dim;
    dim.start = {0, 0};  // canvas (0,200)
    dim.end = {0, 40};  // canvas (200,200)
    EXPECT_TRUE(hitTestDimension(dim, view, {50, 217}));
    // 17 px from the dimension line hits and 18 px misses. The last check is 27 px off the line
    // and hits because it is at the label.
    EXPECT_FALSE(hitTestDimension(dim, view, {50, 218}));
    EXPECT_TRUE(hitTestDimension(dim, view, {100, 227}));  // the label at the middle
}

}  // namespace
}  // namespace dorvilex::lathe_cad
