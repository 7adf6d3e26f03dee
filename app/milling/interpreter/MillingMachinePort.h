#pragma once

#include "app/cnc/types/AlarmSeverity.h"
#include "app/cnc/types/CncTypes.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dorvilex::milling {

using MillingAlarmSeverity = cnc::AlarmSeverity;

// What the interpreter reads of the machine configuration.
struct MillingPortConfig {
    double travelX = 500.0;
    double travelY = 400.0;
    double travelZ = 300.0;
    // The centre origin puts X and Y ranges about 0; every other origin starts them at 0.
    bool centreOrigin = false;
    int maxTools = 50;
    bool hasAAxis = false;
    bool hasBAxis = false;
    char axisXLetter = 'X';
    char axisYLetter = 'Y';
    char axisZLetter = 'Z';
    char axis4Letter = 'C';
    char axis5Letter = 'A';

    double xMin() const { return centreOrigin ? -travelX / 2 : 0.0; }
    double xMax() const { return centreOrigin ? travelX / 2 : travelX; }
    double yMin() const { return centreOrigin ? -travelY / 2 : 0.0; }
    double yMax() const { return centreOrigin ? travelY / 2 : travelY; }
};

// The commanded axis positions: mm for X, Y, Z; degrees for the 4th (a) and 5th (b).
struct MillingAxisPosition {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double a = 0.0;
    double b = 0.0;
};

// What the interpreter reads of a tool record.
struct MillingPortTool {
    int number = 0;
    double diameter = 0.0;
    double offsetZ = 0.0;
    double offsetRadius = 0.0;
    bool tap = false;
    // Boring bar or reamer: the tools the boring cycles want.
    bool boringOrReamer = false;
};

// An alarm as the interpreter builds it: the model turns the key and its
// arguments into the translated text of its own alarm record.
struct MillingEngineAlarm {
    std::string code;
    MillingAlarmSeverity severity = MillingAlarmSeverity::error;
    // Translation key, e.g. "fresa.al_overtravel".
    std::string messageKey;
    std::vector<std::pair<std::string, std::string>> arguments;
    // 1-based program line; none in MDI.
    std::optional<int> programLine;
    // The whole message as it is, in place of the key: the dialect engines'
    // messages quote the program's own text.
    std::string plainText;
};

// The stock as isToolInsideStock reads it, for the many pieces of one move:
// the work offset, the block and the cutter's radius, with no rotary axis
// turned. The test is the same arithmetic on the same numbers.
struct MillingStockTest {
    double offsetX = 0.0, offsetY = 0.0, offsetZ = 0.0;
    double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0, z0 = 0.0, z1 = 0.0;
    double radius = 0.0;

    bool inside(double x, double y, double z) const
    {
        const double px = x - offsetX, py = y - offsetY, pz = z - offsetZ;
        if (pz >= z1 || pz < z0)
            return false;
        const double cx = px < x0 ? x0 : x1 < px ? x1 : px;
        const double cy = py < y0 ? y0 : y1 < py ? y1 : py;
        return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= radius * radius;
    }
};

enum class MillingSpindleCommand { startCW, startCCW, stop, orient };
enum class MillingCoolantCommand { mistOn, externalOn, allOff };

// The milling machine as the interpreter sees it. The application's side
// wraps `MillingState`; tests use a recording fake. Every change notifies the
// model's listeners as the model's own operation does.
class MillingMachinePort {
public:
    virtual ~MillingMachinePort() = default;

    virtual const MillingPortConfig& config() const = 0;

    virtual MillingAxisPosition axes() const = 0;
    virtual void setAxes(const MillingAxisPosition& position) = 0;
    // X and Y at their range minimum (0 with the centre origin), Z at the top of its travel.
    virtual cnc::Point3 homePosition() const = 0;
    // Every axis to 0 and marked homed, then X, Y and Z to the home position.
    virtual void homeAxes() = 0;

    virtual double spindleSpeed() const = 0;
    // Clamped by the model to 0 ... 50000 rpm.
    virtual void setSpindleSpeed(double rpm) = 0;
    virtual bool spindleClockwise() const = 0;
    virtual void spindle(MillingSpindleCommand command) = 0;
    // The programmed feed (the F word), mm/min.
    virtual void setFeedRate(double feed) = 0;
    virtual double feedRate() const = 0;
    virtual void coolant(MillingCoolantCommand command) = 0;

    // The first tool of the table with that number, or none; valid until the table changes.
    virtual const MillingPortTool* tool(int number) const = 0;
    virtual int activeToolNumber() const = 0;
    virtual std::optional<int> nextTool() const = 0;
    virtual void prepareTool(int number) = 0;
    virtual void loadPendingTool() = 0;

    // The active work offset (standard or extended) and its change by G92.
    virtual cnc::Point3 activeWorkOffset() const = 0;
    virtual void setActiveWorkOffset(const cnc::Point3& offset) = 0;
    // G54 ... G59 by code; a code no offset has changes nothing.
    virtual void selectWorkOffsetByCode(int code) = 0;
    // G54.1 P1 ... P48; false outside that range.
    virtual bool selectExtendedWorkOffset(int number) = 0;
    virtual void setUnitSystem(cnc::UnitSystem unit) = 0;
    // G90/G91 and G96/G97 change no value the model holds, but the readouts
    // show the mode: the axes' and the spindle's listeners hear of it.
    virtual void distanceModeChanged() = 0;
    virtual void spindleSpeedModeChanged() = 0;

    // Keeps one alarm per code and text; an error switches the cycle lamp off.
    virtual void raiseAlarm(const MillingEngineAlarm& alarm) = 0;
    // True while an alarm of severity error is held.
    virtual bool hasErrorAlarm() const = 0;
    virtual void setCycleActive(bool active) = 0;
    // The new piece count.
    virtual int incrementPieceCount() = 0;
    virtual void accumulateWorkingTime() = 0;
    virtual bool isToolInsideStock(double x, double y, double z) const = 0;
    // isToolInsideStock as plain data while the stock, the offset and the
    // tool stay as they are; none when every point must be asked.
    virtual std::optional<MillingStockTest> stockTest() const { return std::nullopt; }
    // A translated text, for texts that alarms nest as arguments.
    virtual std::string translate(std::string_view key) const = 0;
};

}  // namespace dorvilex::milling
