/*
 * Turns wheel drags into axis movements in separate stages. WheelDrag converts pointer positions
 * into a signed distance, wheelDispatch chooses an operation from a WheelMachine without touching
 * the machine, and applyWheelAction carries it out on LatheState. WheelDrag also keeps the angle
 * and velocity of the drawn wheel, and its coast changes only those, so it yields no distance to
 * dispatch. A drag runs start, update, end, and coastFrame does nothing while one is open.
 */
#include "app/lathe/keyboard/Handwheel.h"

#include <algorithm>
#include <cmath>

#include "app/lathe/machine/LatheState.h"
#include "app/lathe/workspace/LatheWorkspace.h"

namespace dorvilex::lathe::keyboard {

WheelMachine WheelMachine::of(const LatheState& state)
{
    WheelMachine m;
    m.machineType = state.machineType();
    m.tailstock = state.workholding().tailstockType();
    m.mainSpindleRotating = state.spindle.isRotating;
    m.subSpindleRotating = state.subSpindle.isRotating;
    // The sign functions keep a pointer to the state, so the result must not outlive it. The flags
    // above are copies, while the signs are read when an action is dispatched.
    const LatheState* s = &state;
    m.mainSign = [s](const std::string& f) { return s->config.axisSignFromConfig(f); };
    m.subSign = [s](const std::string& f) { return s->axisSign(2, f); };
    return m;
}

WheelAction wheelDispatch(const WheelMachine& m, const std::string& axis, bool channel2Active, double d,
                          double step)
{
    // The distance after the step is applied: d = 10 with step = 0.01 gives f = 0.1.
    const double f = d * step;
    if (channel2Active && m.tailstock == TailstockType::subSpindle) {
        if (axis == "Z")
            return {WheelOp::moveToolRel2, {0.0, 0.0, f * m.subSign("longitudinale")}, 0.0};
        if (axis == "X")
            return {WheelOp::moveToolRel2, {f * m.subSign("radiale"), 0.0, 0.0}, 0.0};
        // With d = 1 and step = 0.01 this asks for 0.01 * 100 = 1 degree.
        if (axis == "C")
            return m.subSpindleRotating ? WheelAction{} : WheelAction{WheelOp::rotateC2, {}, f * 100.0};
        if (axis == "W")
            return {WheelOp::moveW, {}, f * 10.0};
        if (axis == "Y")
            return {WheelOp::moveToolRel2, {0.0, f * m.subSign("verticale"), 0.0}, 0.0};
        // An axis with no case above ends here and does not fall through to the main side, so B
        // does nothing on this side.
        return {};
    }
    if (axis == "X")
        return {WheelOp::moveToolRel, {f * m.mainSign("radiale"), 0.0, 0.0}, 0.0};
    if (axis == "Y")
        return {WheelOp::moveToolRel, {0.0, f * m.mainSign("verticale"), 0.0}, 0.0};
    if (axis == "Z") {
        // On this machine type Z becomes an A-axis jog of ten times f, and no axis sign is
        // applied.
        if (m.machineType == MachineType::fantinaMobileSemplice)
            return {WheelOp::jogAAxis, {}, f * 10.0};
        return {WheelOp::moveToolRel, {0.0, 0.0, f * m.mainSign("longitudinale")}, 0.0};
    }
    // The main C axis and B take d unscaled, so the selected step has no effect on them.
    if (axis == "C")
        return m.mainSpindleRotating ? WheelAction{} : WheelAction{WheelOp::jogCAxis, {}, d};
    if (axis == "B")
        return {WheelOp::rotateB, {}, d};
    if (axis == "A" && m.machineType == MachineType::fantinaMobile)
        return {WheelOp::jogAAxis, {}, f * 10.0};
    return {};
}

void applyWheelAction(LatheState& state, const WheelAction& a)
{
    switch (a.op) {
    case WheelOp::none:
        return;
    case WheelOp::moveToolRel:
        workspace::moveToolRel(state, 1, a.delta.x, a.delta.y, a.delta.z);
        return;
    case WheelOp::moveToolRel2:
        workspace::moveToolRel(state, 2, a.delta.x, a.delta.y, a.delta.z);
        return;
    case WheelOp::jogAAxis:
        workspace::jogAAxis(state, a.amount);
        state.notifyOrDefer();
        return;
    case WheelOp::jogCAxis:
        jogCAxis(state, a.amount);
        return;
    case WheelOp::rotateB:
        rotateBAxisBy(state, a.amount);
        return;
    case WheelOp::rotateC2:
        rotateC2By(state, a.amount);
        return;
    case WheelOp::moveW:
        state.subSlide.moveSubSpindleW(a.amount);
        return;
    }
}

void jogCAxis(LatheState& state, double delta)
{
    // wheelDispatch already drops C while the spindle turns; the check here covers direct callers
    // too.
    if (state.spindle.isRotating)
        return;
    // Wrapping keeps the angle within one turn: 355 + 10 is stored as 5.
    state.spindle.cAxisAngle = wrapDegrees(state.spindle.cAxisAngle + delta);
    state.spindle.changed();
}

void rotateBAxisBy(LatheState& state, double delta) { state.bAxis.setAngle(state.bAxis.bAxisAngle + delta); }

void rotateC2By(LatheState& state, double delta)
{
    state.subSpindle.c2AxisAngle = wrapDegrees(state.subSpindle.c2AxisAngle + delta);
    state.subSpindle.changed();
}

// --- drag and coast ----------------------------------------------------------------

void WheelDrag::start(double y, std::int64_t nowMs)
{
    // The angle is left alone, so the wheel goes on from where it last stood.
    m_dragging = true;
    m_lastY = y;
    m_lastMs = nowMs;
    m_velocity = 0.0;
}

WheelDrag::Step WheelDrag::update(double y, std::int64_t nowMs)
{
    Step s;
    // No last position means no drag is open, and the caller gets a zero step.
    if (!m_lastY)
        return s;
    const double dy = y - *m_lastY;
    // The lower bound avoids a division by zero when two events share a timestamp; the upper one
    // limits the effect of a long pause.
    const double dt
        = m_lastMs ? std::clamp(static_cast<double>(nowMs - *m_lastMs) / 1000.0, 0.001, 0.1) : 0.016;
    // Pixels per millisecond: 10 pixels down in 16 ms gives 0.625.
    m_velocity = dy / dt * 0.001;
    // Movement of half a pixel or less cannot flip the direction, so jitter causes no tick. The
    // direction is 0 at first, so the first real movement ticks.
    if (std::abs(dy) > 0.5) {
        const int dir = dy > 0 ? 1 : -1;
        if (dir != m_lastDirection) {
            m_lastDirection = dir;
            s.directionTick = true;
        }
    }
    // Widget y grows downwards, so an upward drag gives a positive distance while the angle below
    // decreases.
    s.d = -dy;
    m_angle += dy * kAnglePerPixel;
    m_lastY = y;
    m_lastMs = nowMs;
    return s;
}

bool WheelDrag::end()
{
    m_dragging = false;
    m_lastY.reset();
    // The velocity is kept for the coast; clearing the direction makes the next drag tick on its
    // first movement.
    m_lastDirection = 0;
    return std::abs(m_velocity) > kCoastStart;
}

bool WheelDrag::coastFrame()
{
    if (m_dragging || std::abs(m_velocity) <= 0.001)
        return false;
    // The angle advances before the damping: at velocity 2 the first frame adds 0.032 and leaves
    // 1.9.
    m_angle += 0.016 * m_velocity;
    m_velocity *= 0.95;
    return true;
}

}  // namespace dorvilex::lathe::keyboard
