/*
 * Holds the state of a two-extruder printer and tells listeners when it changes. Inputs such as
 * positions, heater targets and fan speed are limited to their ranges before they are stored, and
 * power, door and emergency stop decide which actions are accepted. Homing is the one motion
 * driven from here: setHomingAxes picks the axes, startHoming arms a repeating timer and
 * homingTick moves the axes until they reach 0. Power-off, emergency stop, an opened door and a
 * jog all cancel that timer.
 */
#include "app/printer/machine/PrinterMachine.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::printer {

namespace {

// The same interval as the next constant in another unit, so both must change together. One tick
// moves X and Y by 0.033 * 200 = 6.6 mm and Z by 1.65 mm.
constexpr int kHomingStepMs = 33;
constexpr double kHomingStepS = 0.033;
constexpr double kHomingXySpeed = 200.0;  // mm/s
constexpr double kHomingZSpeed = 50.0;  // mm/s

double clampedTarget(double value, double limit)
{
    // NaN is tested by name because it fails every comparison and would pass through std::min.
    // Against a limit of 300, a request for 350 gives 300.
    if (std::isnan(value) || value < 0.0)
        return 0.0;
    return std::min(value, limit);
}

// One homing step toward 0; a value within one step lands exactly on 0.
double stepToZero(double value, double step)
{
    if (std::fabs(value) <= step)
        return 0.0;
    return value > 0.0 ? value - step : value + step;
}

}  // namespace

// X and Y span 0 to 800 and Z 0 to 900; NaN and negative values become 0.
double clampPrinterAxis(PrinterAxis axis, double value)
{
    const double limit = axis == PrinterAxis::z ? 900.0 : 800.0;
    if (std::isnan(value) || value < 0.0)
        return 0.0;
    return std::min(value, limit);
}

PrinterMachine::PrinterMachine(core::Scheduler& scheduler) : m_scheduler(&scheduler) {}

// The timer callback captures this, so it must not outlive the object.
PrinterMachine::~PrinterMachine() { stopMotionTimer(); }

void PrinterMachine::setIdle() { change(m_runState, PrinterRunState::idle); }

void PrinterMachine::setPosition(double x, double y, double z)
{
    x = clampPrinterAxis(PrinterAxis::x, x);
    y = clampPrinterAxis(PrinterAxis::y, y);
    z = clampPrinterAxis(PrinterAxis::z, z);
    // Compared after clamping, so a target beyond a limit where the axis already stands causes no
    // notification.
    if (x == m_x && y == m_y && z == m_z)
        return;
    m_x = x;
    m_y = y;
    m_z = z;
    notifyListeners();
}

// A retraction lowers E but never the filament total, which grows only by positive extruded
// lengths. An unchanged E with a positive length is still counted.
void PrinterMachine::setExtruder(double e, double extruded)
{
    if (e == m_e && extruded == 0.0)
        return;
    m_e = e;
    if (extruded > 0.0)
        m_filamentUsed += extruded;
    notifyListeners();
}

void PrinterMachine::setE(double e) { change(m_e, e); }

void PrinterMachine::setFeed(double f) { change(m_feed, f); }

void PrinterMachine::setLcdMessage(std::string text) { change(m_lcdMessage, std::move(text)); }

void PrinterMachine::setFanPercent(double percent)
{
    // std::clamp would let NaN through, hence the separate test.
    const double p = std::isnan(percent) ? 0.0 : std::clamp(percent, 0.0, 100.0);
    change(m_fanPercent, p);
}

void PrinterMachine::setNozzleTarget(int index, double value)
{
    if (!m_powerOn)
        return;
    const double v = clampedTarget(value, 300.0);
    change(m_nozzleTargets[clampIndex(index)], v);
}

void PrinterMachine::setBedTarget(double value)
{
    if (!m_powerOn)
        return;
    const double v = clampedTarget(value, 120.0);
    change(m_bedTarget, v);
}

void PrinterMachine::selectTool(int tool)
{
    if (!m_powerOn)
        return;
    const int t = clampIndex(tool);
    change(m_activeTool, t);
}

// Unlike the targets, measured temperatures are accepted with the power off too.
void PrinterMachine::setNozzleTemperature(int index, double value)
{
    change(m_nozzleTemps[clampIndex(index)], value);
}

void PrinterMachine::setBedTemperature(double value) { change(m_bedTemp, value); }

void PrinterMachine::countPart()
{
    ++m_parts;
    notifyListeners();
}

void PrinterMachine::addRunTime(double dt)
{
    // Written as a negation so that NaN is rejected along with zero and negative times.
    if (!(dt > 0.0))
        return;
    m_cycleSeconds += dt;
    m_totalSeconds += dt;
    notifyListeners();
}

// Replaces the counters instead of adding to them. Negative parts, and negative or NaN seconds,
// become 0.
void PrinterMachine::restoreCounters(int parts, double seconds)
{
    m_parts = std::max(parts, 0);
    m_totalSeconds = seconds > 0.0 ? seconds : 0.0;
    notifyListeners();
}

void PrinterMachine::resetCycleTime() { change(m_cycleSeconds, 0.0); }

void PrinterMachine::setHomingAxes(bool x, bool y, bool z)
{
    if (!x && !y && !z)
        x = y = z = true;
    // The choice is only stored here; startHoming and homingTick use it, and it returns to all
    // axes when homing completes.
    m_homeAxes = {x, y, z};
}

void PrinterMachine::startHoming()
{
    // A refused start also drops the axis choice, so it cannot narrow a later homing.
    if (m_estopPressed || !m_powerOn || m_doorOpen || m_motionTimer != 0) {
        m_homeAxes = {true, true, true};
        return;
    }
    // An axis that was not chosen counts as done. Comparing with exactly 0.0 works because
    // stepToZero lands on it.
    const bool atZero
        = (!m_homeAxes[0] || m_x == 0.0) && (!m_homeAxes[1] || m_y == 0.0) && (!m_homeAxes[2] || m_z == 0.0);
    if (atZero) {
        m_homeAxes = {true, true, true};
        m_homed = true;
        notifyListeners();
        return;
    }
    // Once begun, homing leaves this false until it completes, so an interrupted run does not
    // count as homed.
    m_homed = false;
    m_motionTimer = m_scheduler->repeating(core::Milliseconds(kHomingStepMs), [this] { homingTick(); });
    notifyListeners();
}

// X and Y move together, and Z starts on the tick after both have arrived. From X20 the steps are
// 13.4, 6.8, 0.2 and 0, four ticks in all.
void PrinterMachine::homingTick()
{
    const double xyStep = kHomingStepS * kHomingXySpeed;
    const bool xPending = m_homeAxes[0] && m_x != 0.0;
    const bool yPending = m_homeAxes[1] && m_y != 0.0;
    if (xPending || yPending) {
        if (xPending)
            m_x = stepToZero(m_x, xyStep);
        if (yPending)
            m_y = stepToZero(m_y, xyStep);
    } else if (m_homeAxes[2] && m_z != 0.0) {
        m_z = stepToZero(m_z, kHomingStepS * kHomingZSpeed);
    }
    if ((!m_homeAxes[0] || m_x == 0.0) && (!m_homeAxes[1] || m_y == 0.0) && (!m_homeAxes[2] || m_z == 0.0)) {
        stopMotionTimer();
        m_homeAxes = {true, true, true};
        m_homed = true;
    }
    notifyListeners();
}

// An id of 0 means no timer. It must be cleared after the cancel, since startHoming refuses to
// begin while it is non-zero.
void PrinterMachine::stopMotionTimer()
{
    if (m_motionTimer == 0)
        return;
    m_scheduler->cancel(m_motionTimer);
    m_motionTimer = 0;
}

// Pausing needs no condition, but resuming requires a closed door, power and a released emergency
// stop. An idle machine is left alone.
void PrinterMachine::togglePause()
{
    if (m_runState == PrinterRunState::running) {
        m_runState = PrinterRunState::paused;
        notifyListeners();
    } else if (m_runState == PrinterRunState::paused && !m_doorOpen && m_powerOn && !m_estopPressed) {
        m_runState = PrinterRunState::running;
        notifyListeners();
    }
}

// Starts from idle or paused; false means the machine was blocked or already running.
bool PrinterMachine::startRun()
{
    if (m_estopPressed || !m_powerOn || m_doorOpen || m_runState == PrinterRunState::running)
        return false;
    m_runState = PrinterRunState::running;
    notifyListeners();
    return true;
}

void PrinterMachine::setPowerOn(bool on)
{
    if (on == m_powerOn)
        return;
    m_powerOn = on;
    // Targets, fan, light and message are cleared, while position, measured temperatures and
    // counters stay. Switching on again restores none of the cleared values.
    if (!on) {
        stopMotionTimer();
        m_runState = PrinterRunState::idle;
        m_homed = false;
        m_nozzleTargets = {0.0, 0.0};
        m_bedTarget = 0.0;
        m_fanPercent = 0.0;
        m_lightOn = false;
        m_lcdMessage.clear();
    }
    notifyListeners();
}

void PrinterMachine::setEstop(bool pressed)
{
    if (pressed == m_estopPressed)
        return;
    m_estopPressed = pressed;
    if (pressed) {
        // The run becomes idle, not paused, so releasing the button cannot resume it through
        // togglePause.
        m_runState = PrinterRunState::idle;
        stopMotionTimer();
    }
    notifyListeners();
}

void PrinterMachine::setDoorOpen(bool open)
{
    if (open == m_doorOpen || !m_powerOn)
        return;
    m_doorOpen = open;
    if (open) {
        stopMotionTimer();
        // Closing the door does not continue the print; that takes togglePause or startRun.
        if (m_runState == PrinterRunState::running)
            m_runState = PrinterRunState::paused;
    }
    notifyListeners();
}

void PrinterMachine::setLightOn(bool on)
{
    // Switching off is accepted without power, switching on is not.
    if (on && !m_powerOn)
        return;
    change(m_lightOn, on);
}

void PrinterMachine::setDryboxOpen(int side, bool open) { change(m_dryboxOpen[clampIndex(side)], open); }

void PrinterMachine::setRearPanelOpen(bool open) { change(m_rearPanelOpen, open); }

void PrinterMachine::setFilamentLoaded(int extruder, bool loaded)
{
    change(m_filamentLoaded[clampIndex(extruder)], loaded);
}

void PrinterMachine::togglePreheat()
{
    if (!m_powerOn)
        return;
    // If the active nozzle or the bed has a target, both nozzles and the bed are turned off. The
    // fields are written directly so that listeners hear of the whole switch once.
    if (m_nozzleTargets[clampIndex(m_activeTool)] > 0.0 || m_bedTarget > 0.0) {
        m_nozzleTargets = {0.0, 0.0};
        m_bedTarget = 0.0;
    } else {
        m_nozzleTargets[clampIndex(m_activeTool)] = 200.0;
        m_bedTarget = 60.0;
    }
    notifyListeners();
}

// Stores the value as given; jog does the clamping and the notification.
void PrinterMachine::setAxis(PrinterAxis axis, double value)
{
    switch (axis) {
    case PrinterAxis::x:
        m_x = value;
        break;
    case PrinterAxis::y:
        m_y = value;
        break;
    case PrinterAxis::z:
        m_z = value;
        break;
    }
}

// Returns the distance really travelled: from X795 a delta of 10 stops at 800 and returns 5. A
// blocked jog, or one already at the limit, returns 0.
double PrinterMachine::jog(PrinterAxis axis, double delta)
{
    if (m_estopPressed || !m_powerOn)
        return 0.0;
    // A manual move ends any homing in progress, which would otherwise keep pulling the axes
    // toward 0.
    stopMotionTimer();
    const double current = axis == PrinterAxis::x ? m_x : axis == PrinterAxis::y ? m_y : m_z;
    const double target = clampPrinterAxis(axis, current + delta);
    if (target == current)
        return 0.0;
    setAxis(axis, target);
    notifyListeners();
    return target - current;
}

}  // namespace dorvilex::printer
