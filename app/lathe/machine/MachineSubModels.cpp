/*
 * Setters for the spindles, driven tools, sliding headstock, coolant and B axis. Most follow one
 * path: bring the input into range, store it, notify listeners. Out-of-range input is therefore
 * pulled to the nearest limit, or wrapped for angles, and not refused. The public fields bypass
 * these limits when written directly.
 */
#include "app/lathe/machine/MachineSubModels.h"

#include <algorithm>
#include <cmath>

#include "app/core/base/Log.h"

namespace dorvilex::lathe {

double wrapDegrees(double angle)
{
    // fmod keeps the sign of its first argument: -90 stays -90 and becomes 270 below, while 725
    // gives 5.
    double a = std::fmod(angle, 360.0);
    if (a < 0.0)
        a += 360.0;
    // A tiny negative remainder such as -1e-20 rounds to exactly 360 when 360 is added, which
    // would break the half-open range.
    if (a >= 360.0)
        a = 0.0;
    return a;
}

void SpindleState::setSpindleSpeed(double rpm)
{
    spindleSpeed = std::clamp(rpm, 0.0, 12000.0);
    // A newly programmed speed discards the rpm computed for constant surface speed, which
    // belonged to the earlier setting.
    effectiveRpm.reset();
    notifyListeners();
}

void SpindleState::setFeedRate(double feed)
{
    feedRate = std::clamp(feed, 0.0, 10000.0);
    notifyListeners();
}

void SpindleState::setCAxisAngle(double angle)
{
    if (isRotating)
        return;
    cAxisAngle = wrapDegrees(angle);
    notifyListeners();
}

void SpindleRpm::setEffectiveRpm(double rpm)
{
    // An empty value never equals a number, so the first call after a clear stores and notifies,
    // even for 0.
    if (effectiveRpm && *effectiveRpm == rpm)
        return;
    effectiveRpm = rpm;
    notifyListeners();
}

void SpindleRpm::clearEffectiveRpm()
{
    effectiveRpm.reset();
    notifyListeners();
}

void SpindleState::toggleRotation()
{
    isRotating = !isRotating;
    notifyListeners();
}

void SpindleState::setDirection(int value)
{
    const int d = value < 0 ? -1 : 1;
    if (d == direction)
        return;
    direction = d;
    notifyListeners();
}

void SpindleState::setRotationSpeed(double speed)
{
    rotationSpeed = std::clamp(speed, 0.0, 120.0);
    notifyListeners();
}

void SpindleState::stop()
{
    isRotating = false;
    notifyListeners();
}

void SubSpindleState::setX(double x)
{
    // Uses the limits in force now; setXLimits does not move a slide that is already placed.
    subSpindleXPosition = std::clamp(x, xMin, xMax);
    notifyListeners();
}

void SubSpindleState::setZ(double z)
{
    subSpindlePosition = std::clamp(z, -zLimit, zLimit);
    notifyListeners();
}

void SubSpindleState::setXLimits(double maximum, double minimum)
{
    xMin = minimum;
    // The maximum is kept at least 1 above the minimum: a maximum of 10 with a minimum of 20 gives
    // 21.
    xMax = std::clamp(maximum, minimum + 1.0, 500.0);
    notifyListeners();
}

void SubSpindleState::setCAxisAngle(double angle)
{
    c2AxisAngle = wrapDegrees(angle);
    notifyListeners();
}

void SubSpindleState::setSpeed(double rpm)
{
    speed = std::clamp(rpm, 0.0, 12000.0);
    effectiveRpm.reset();
    notifyListeners();
}

void SubSpindleState::setFeedRate(double feed)
{
    feedRate = std::clamp(feed, 0.0, 10000.0);
    notifyListeners();
}

void SubSpindleState::stop()
{
    isRotating = false;
    notifyListeners();
}

void LiveToolState::start(int channel, bool clockwise, double rpm)
{
    DrivenTool& t = turret(channel);
    // Speed, state and sense are all stored before the single notification, so listeners see the
    // complete start.
    t.speed = std::clamp(rpm, 0.0, 12000.0);
    t.isActive = true;
    t.isClockwise = clockwise;
    notifyListeners();
}

void LiveToolState::run(int channel, bool clockwise)
{
    DrivenTool& t = turret(channel);
    t.isActive = true;
    t.isClockwise = clockwise;
    notifyListeners();
}

void LiveToolState::stop(int channel)
{
    turret(channel).isActive = false;
    notifyListeners();
}

void SlidingHeadstockState::setWorkingDistance(double d)
{
    workingDistance = std::clamp(d, 100.0, 1000.0);
    notifyListeners();
}

void SlidingHeadstockState::setGripLength(double l)
{
    gripLength = std::clamp(l, kMinGripLength, kMaxGripLength);
    notifyListeners();
}

void SlidingHeadstockState::setBushing(double length, double margin, double overhang)
{
    lunghezzaBussola = length;
    margineBussola = margin;
    sporgenzaBussola = overhang;
    notifyListeners();
}

void SlidingHeadstockState::moveA(bool chuckClamped, double a)
{
    aAxisPosition = std::clamp(a, 0.0, workingDistance);
    // The bar travels with the A axis only while the chuck holds it, and takes the limited
    // position, not the requested one. With the chuck open the headstock slides along a bar that
    // stays put.
    if (chuckClamped)
        barPosition = aAxisPosition;
    notifyListeners();
}

void CoolantState::externalOn()
{
    isExternalOn = true;
    core::debugLog("💧 Refrigerante esterno ON (M8)");
    notifyListeners();
}

void CoolantState::allOff()
{
    isMistOn = false;
    isExternalOn = false;
    core::debugLog("💧 Tutti i refrigeranti OFF");
    notifyListeners();
}

void BAxisState::setAngle(double angle)
{
    bAxisAngle = wrapDegrees(angle);
    notifyListeners();
}

// For callers that change several things and notify once themselves, through changed().
void BAxisState::setAngleWrapped(double angle) { bAxisAngle = wrapDegrees(angle); }

}  // namespace dorvilex::lathe
