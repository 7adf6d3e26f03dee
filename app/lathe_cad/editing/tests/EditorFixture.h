/*
 * Drives a LatheCadController in tests without a window or a real dialog. EditorRig owns the
 * drawing, the scripted dialogs and the haptics recorder and passes all three to the controller,
 * so a test acts through click, drag or the controller itself and then reads the results from
 * those same objects. Questions are answered from fields the test sets beforehand, and what was
 * asked ends up in calls. The element builders return elements with matching canvas and machine
 * coordinates but do not add them to the drawing.
 */
#pragma once

#include "app/lathe_cad/editing/LatheCadController.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace dorvilex::lathe_cad::testing {

inline constexpr double kPi = std::numbers::pi;

// Dialog answers given in advance; every call is counted.
struct ScriptedDialogs : LatheCadDialogHost {
    // The first four answers start engaged with default values, as if the user had confirmed. The
    // ones below start empty, which is the reply of a cancelled dialog, until a test sets them.
    std::optional<GrooveAnswer> groove = GrooveAnswer{};
    std::optional<ThreadAnswer> thread = ThreadAnswer{};
    std::optional<ChamferAnswer> chamfer = ChamferAnswer{};
    std::optional<ObliqueLineAnswer> oblique = ObliqueLineAnswer{};
    std::optional<ArcRadiusAnswer> arc;
    std::optional<std::string> label;
    std::optional<std::string> value;
    std::optional<std::string> text;
    std::optional<CadElement> edited;
    std::optional<MachinePoint> point;
    std::optional<double> wall;
    std::vector<std::string> calls;

    // The comma operator logs the call first and then returns a copy of the answer, so the same
    // answer is given again however often the dialog is asked.
    std::optional<GrooveAnswer> askGroove(CanvasPoint) override { return note("groove"), groove; }
    std::optional<ThreadAnswer> askThread(CanvasPoint) override { return note("thread"), thread; }
    std::optional<ChamferAnswer> askChamfer(CanvasPoint, double) override { return note("chamfer"), chamfer; }
    std::optional<ObliqueLineAnswer> askObliqueLine(CanvasPoint) override { return note("oblique"), oblique; }
    std::optional<ArcRadiusAnswer> askArcRadius(CanvasPoint, CanvasPoint, double, double) override
    {
        return note("arc"), arc;
    }
    std::optional<std::string> askLabel(MachinePoint) override { return note("label"), label; }
    std::optional<std::string> askDimensionValue(const CadDimension&, bool, std::size_t, int) override
    {
        return note("value"), value;
    }
    std::optional<std::string> askDimensionText(std::size_t, const std::string&) override
    {
        return note("text"), text;
    }
    // Logs the element's type with the call, so a test can tell which element was opened and not
    // just that one was.
    std::optional<CadElement> editElement(const CadElement& e) override
    {
        note("element:" + std::string(elementTypeName(e.type)));
        return edited;
    }
    std::optional<MachinePoint> editPoint(const CadElement&, std::size_t p) override
    {
        note("point:" + std::to_string(p));
        return point;
    }
    std::optional<double> editGrooveWall(const CadElement&, int corner) override
    {
        note("wall:" + std::to_string(corner));
        return wall;
    }
    void note(std::string call) { calls.push_back(std::move(call)); }
};

// Keeps the pulses in the order they came, so a test can check the last one with back() as well as
// the number.
struct CountingHaptics : HapticSink {
    std::vector<HapticPulse> pulses;
    void pulse(HapticPulse kind) override { pulses.push_back(kind); }
};

// Z0 at x 60, the axis at y 200, 5 px per mm, stock Ø40 × 100.
struct EditorRig {
    // Members are built in the order they are declared: drawing, dialogs and haptics must stay
    // above the controller that is constructed from them.
    LatheDrawing drawing{40.0, 100.0};
    ScriptedDialogs dialogs;
    CountingHaptics haptics;
    LatheCadController controller{drawing, dialogs, haptics};
    std::vector<std::string> snacks;

    EditorRig()
    {
        // With this view canvas (300,150) is Ø20 Z48: 50 px above the axis is a 10 mm radius, and
        // 240 px right of Z0 is 48 mm.
        drawing.view.originX = 60.0;
        drawing.view.originY = 200.0;
        drawing.view.scaleX = drawing.view.scaleZ = 5.0;
        // The callback captures this rig's address, so the rig has to stay where it was built.
        controller.onSnack = [this](const SnackMessage& m) { snacks.push_back(m.key); };
    }
    // A click: the tap, then a press and release where it is.
    void click(CanvasPoint at)
    {
        controller.tap(at);
        controller.dragStart(at, 1);
        controller.dragEnd();
        // Runs the work the controller put off, such as dialogs. The real canvas does this from a
        // timer; here there is no event loop to do it.
        controller.runDeferred();
    }
    void drag(CanvasPoint from, CanvasPoint to)
    {
        controller.tap(from);
        controller.dragStart(from, 1);
        // Goes through the midpoint before the end, so the controller sees a moving pointer and
        // not a single jump. Scale 1.0 with one pointer means no pinch.
        controller.dragUpdate({(from.x + to.x) / 2, (from.y + to.y) / 2}, 1.0, 1);
        controller.dragUpdate(to, 1.0, 1);
        controller.dragEnd();
        controller.runDeferred();
    }
    CadElement line(CanvasPoint a, CanvasPoint b) const
    {
        CadElement e;
        e.points = {a, b};
        // The machine points come from the view as it is now, so set any other origin or scale
        // before building the element.
        e.mc = {drawing.view.screenToModel(a), drawing.view.screenToModel(b)};
        return e;
    }
    // An arc about c (canvas), r px, from a0 to a1, clockwise as drawn when
    // the canvas sweep is positive.
    CadElement arc(CanvasPoint c, double r, double a0, double a1, bool clockwise) const
    {
        CadElement e;
        e.type = ElementType::arc;
        // The centre comes first, then the start and the end. Canvas y grows downwards, so an
        // angle of pi/2 lies below the centre: c (300,150) with r 50 gives (300,200).
        e.points = {c,
                    {c.x + r * std::cos(a0), c.y + r * std::sin(a0)},
                    {c.x + r * std::cos(a1), c.y + r * std::sin(a1)}};
        for (const CanvasPoint& p : e.points)
            e.mc.push_back(drawing.view.screenToModel(p));
        e.arcCenter = c;
        // The radius is stored in millimetres although the centre stays in canvas pixels: 50 px at
        // 5 px per mm is 10.
        e.arcRadius = r / drawing.view.scaleX;
        e.arcStartAngle = a0;
        e.arcEndAngle = a1;
        e.arcClockwise = clockwise;
        return e;
    }
    CadElement circle(CanvasPoint c, double r) const
    {
        CadElement e;
        e.type = ElementType::circle;
        e.points = {c, {c.x + r, c.y}};
        // Only the centre gets a machine point; the rim point exists in canvas coordinates alone.
        e.mc = {drawing.view.screenToModel(c)};
        e.arcCenter = c;
        e.arcRadius = r / drawing.view.scaleX;
        return e;
    }
};

// The drawn sweep of an arc, positive clockwise, as the canvas paints it.
inline double drawnSweep(const CadElement& e)
{
    // Both angles must be set. From 0 to -pi/2 the sweep is 3pi/2 clockwise and -pi/2 the other
    // way; equal angles give 0 in both directions.
    double s = *e.arcEndAngle - *e.arcStartAngle;
    const bool clockwise = e.arcClockwise.value_or(true);
    while (clockwise && s < 0)
        s += 2 * kPi;
    while (!clockwise && s > 0)
        s -= 2 * kPi;
    return s;
}

}  // namespace dorvilex::lathe_cad::testing
