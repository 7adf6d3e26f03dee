#pragma once

#include <array>
#include <optional>

#include "app/core/base/ChangeNotifier.h"

namespace dorvilex::lathe {

// The small change-notifying parts of the lathe. Fields are public so the
// engine can read them cheaply; writers call the setters or changed(), whose
// notification reaches the state's listeners.

// What both spindles keep alike: the rpm that constant surface speed gives them.
class SpindleRpm : public core::ChangeNotifier {
public:
    std::optional<double> effectiveRpm;  // constant surface speed result

    void setEffectiveRpm(double rpm);  // notifies only on change
    void clearEffectiveRpm();
    void changed() { notifyListeners(); }
};

// Main spindle.
class SpindleState : public SpindleRpm {
public:
    double rotationSpeed = 30.0;  // visual speed of the 3D view, 0..120
    bool isRotating = false;
    int direction = 1;  // +1 or -1
    double cAxisAngle = 0.0;
    double feedRate = 0.0;  // 0..10000
    double spindleSpeed = 0.0;  // programmed, 0..12000
    bool cAxisMode = false;  // M50 orientation
    double feedOverride = 100.0;  // percent 0..150
    double rapidOverride = 100.0;  // percent 0..100

    void setSpindleSpeed(double rpm);
    void setFeedRate(double feed);
    // Ignored while the spindle turns.
    void setCAxisAngle(double angle);
    void setRotationSpeed(double speed);
    // Start and stop alike: callers test isRotating first.
    void toggleRotation();
    // -1 for a negative value, +1 otherwise; notifies only on a change.
    void setDirection(int value);
    void stop();
};

// Sub-spindle and the channel-2 slide that carries turret 2.
class SubSpindleState : public SpindleRpm {
public:
    double subSpindlePosition = 138.0;
    double subSpindleXPosition = 380.0;  // channel-2 tool X = this - 150
    double c2AxisAngle = 0.0;
    double zLimit = 3100.0;
    double xMax = 380.0;
    double xMin = 20.0;
    bool isClamped = false;
    double speed = 0.0;
    bool isRotating = false;
    bool isForward = true;
    bool cAxisMode = false;
    double feedRate = 0.1;  // feed of channel 2

    int direction() const { return isForward ? 1 : -1; }
    void setX(double x);
    void setZ(double z);
    void setXLimits(double maximum, double minimum);
    void setCAxisAngle(double angle);
    void setSpeed(double rpm);
    void setFeedRate(double feed);
    void stop();
};

// The driven tool of one turret.
struct DrivenTool {
    double speed = 0.0;  // 0..12000
    bool isActive = false;
    bool isClockwise = true;  // M203 (turret 1) or M123 (turret 2)
};

// Driven tools of turret 1 and turret 2, one per channel.
class LiveToolState : public core::ChangeNotifier {
public:
    DrivenTool& turret(int channel) { return m_tools[channel == 2 ? 1 : 0]; }
    const DrivenTool& turret(int channel) const { return m_tools[channel == 2 ? 1 : 0]; }

    void start(int channel, bool clockwise, double rpm);
    // On without a new speed (the speed stays as it was programmed).
    void run(int channel, bool clockwise);
    void stop(int channel);
    void changed() { notifyListeners(); }

private:
    std::array<DrivenTool, 2> m_tools;
};

// A axis, guide bushing and bar of a sliding-headstock lathe.
class SlidingHeadstockState : public core::ChangeNotifier {
public:
    // The length the main chuck may grip, mm: the set-up panel offers and
    // the model applies this one range.
    static constexpr double kMinGripLength = 10.0;
    static constexpr double kMaxGripLength = 200.0;

    double aAxisPosition = 0.0;
    double barPosition = 0.0;
    double workingDistance = 400.0;
    double gripLength = 50.0;
    double lunghezzaBussola = 25.0;
    double margineBussola = 4.0;
    double sporgenzaBussola = 4.0;
    double barRemaining = 3000.0;

    void setWorkingDistance(double d);
    void setGripLength(double l);
    void setBushing(double length, double margin, double overhang);
    void moveA(bool chuckClamped, double a);
    void changed() { notifyListeners(); }
};

// Coolant: mist and external on channel 1, one circuit on channel 2.
class CoolantState : public core::ChangeNotifier {
public:
    bool isMistOn = false;
    bool isExternalOn = false;
    bool isSecondTurretOn = false;

    // Clears channel 1's coolant only, as the emergency stop of the motors
    // always has.

    void allOff();
    // M8.
    void externalOn();
    void changed() { notifyListeners(); }
};

// B axis of turret 1, kept in [0, 360).
class BAxisState : public core::ChangeNotifier {
public:
    double bAxisAngle = 90.0;

    void setAngle(double angle);  // notifies
    void setAngleWrapped(double angle);  // does not notify
    void changed() { notifyListeners(); }
};

// Angle modulo 360 in [0, 360).
double wrapDegrees(double angle);

}  // namespace dorvilex::lathe
