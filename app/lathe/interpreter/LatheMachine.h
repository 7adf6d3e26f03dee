#pragma once

#include "app/lathe/interpreter/LatheEngineTypes.h"
#include "app/lathe/port_types/MachinePortTypes.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dorvilex::lathe {

// Severity of an alarm the engine raises; an error makes the runner pause.
using EngineAlarmSeverity = AlarmSeverity;

// An alarm as the engine builds it: the machine model turns the key and its
// arguments into the translated message and its own alarm record.
struct EngineAlarm {
    AlarmCode code = AlarmCode::generic;
    EngineAlarmSeverity severity = EngineAlarmSeverity::error;
    // Translation key of the message, e.g. "lathe.al_unknownG".
    std::string messageKey;
    // Named arguments of the message, in order.
    std::vector<std::pair<std::string, std::string>> arguments;
    // 1-based program line, none for alarms without one.
    std::optional<int> programLine;
};

// An alarm whose message stands as given instead of a key (the dialect
// engines' format errors, which quote the program): an empty key and the
// one argument "text".
EngineAlarm plainTextAlarm(AlarmCode code, EngineAlarmSeverity severity, std::string text);
// The message of a plain-text alarm, none for a keyed one.
const std::string* plainAlarmText(const EngineAlarm& alarm);

// What the engine needs to know of the current tool of the active turret.
struct EngineTool {
    double baseGeometryX = 0.0;
    double baseGeometryZ = 0.0;
    double offsetX = 0.0;
    double offsetY = 0.0;
    double offsetZ = 0.0;
    double noseRadius = 0.0;
    // Tip position number 1..9 (0 none); tip1 and tip2 turn the nose
    // compensation the other way.
    int tipNumber = 0;
    // Drilling, boring, internal boring and internal threading tools may
    // rapid near the axis.
    bool mayRapidNearAxis = false;
    bool threadingInternal = false;
    // An external or internal threading tool: a G32 pass cuts the thread form.
    bool threading = false;
    double drillDiameter = 0.0;
    double threadPitch = 0.0;
    // The insert's inscribed circle; a grooving insert's width.
    double inscribedDiameter = 0.0;
};

// A tapped thread cut at the spindle axis of the active workpiece; lengths in mm.
struct TappedThreadCut {
    double depth = 0.0;
    double length = 0.0;
    double diameter = 0.0;
    double pitch = 0.0;
    double start = 0.0;
};

// Outcome of a bar reload (G900).
struct BarReloadResult {
    bool reloaded = false;
    double remainingLength = 0.0;
    double aAxisPosition = 0.0;
};

// One state change the engine asks of the machine model. Actions carry at
// most one number; each ends in the changed model's notification.
enum class MachineAction {
    stopMainSpindle,  // only when it rotates
    mainLiveToolOff,  // turret-1 live tool inactive, speed kept
    clampChuck1,
    unclampChuck1,
    mainSpindleEnterOrientation,
    mainSpindleReleaseOrientation,
    setMainSpindleCAngle,  // value: degrees, wrapped by the model
    setSpindleDirection,  // value: +1 or -1
    setSpindleRotationSpeed,  // value: visual speed 0..120
    checkSpindleStart,  // interlocks, then start
    setSpindleSpeed,  // value: rpm word, clears the surface-speed rpm
    setSpindleFeedRate,  // value: feed, clamped 0..10000
    setEffectiveRpm,
    clearEffectiveRpm,
    subSpindleOrient,
    subSpindleReleaseOrientation,
    setSubSpindleCAngle,
    setSubSpindleSpeed,  // value: clamped 0..12000
    setSubSpindleFeedRate,  // value: taken only when above 0
    setSubSpindleEffectiveRpm,
    clearSubSpindleEffectiveRpm,
    subSpindleCw,  // main power check, then runs when a sub-spindle is fitted
    subSpindleCcw,
    subSpindleStop,
    unclampSubSpindle,
    m68Transfer,
    liveToolStartCw,  // value: speed
    liveToolStartCcw,
    liveToolRunCw,
    liveToolRunCcw,
    liveTool2StartCw,
    liveTool2StartCcw,
    liveTool2RunCw,
    liveTool2RunCcw,
    liveTool2Stop,
    advanceTailstock,  // only with a tailstock fitted
    retractTailstock,
    notifyBAxis,
    setBAxisAngle,
    setAAxisPosition,
    mistOn,
    mistOff,
    externalCoolantOn,
    externalCoolantOff,
    channel2CoolantOn,
    channel2CoolantOff,
    notifyCoolant,
    openDoors,
    closeDoors,
    mainCAxisOn,
    countPiece,  // value: channel 1 or 2
    setInch,
    setMetric,
    selectTool,  // value: tool number
    setSubSpindleZForW,  // value: the W word
    notifyOrDefer,
};
inline constexpr std::size_t kMachineActionCount = 56;

// The action's name as written in the code, for action logs.
std::string_view valueName(MachineAction action);

// The machine as the lathe engine sees it. The engine works on the active
// channel, which the runner sets before each step; the application's
// implementation wraps `LatheState`, tests use a recording fake.
class LatheMachine {
public:
    virtual ~LatheMachine() = default;

    virtual void perform(MachineAction action, double value = 0.0) = 0;

    virtual bool mainSpindleRotating() const = 0;
    // The spindle of the channel turns (channel 2: the sub-spindle).
    virtual bool spindleRotating(int channel) const = 0;
    virtual double mainSpindleCAngle() const = 0;
    virtual double subSpindleCAngle() const = 0;
    virtual double subSpindleSpeed() const = 0;
    // The S word of the channel's spindle (channel 2: the sub-spindle).
    virtual double spindleSpeedWord(int channel) const = 0;
    // The feed rate of the channel's spindle (channel 2: the sub-spindle).
    virtual double feedRate(int channel) const = 0;

    virtual EnginePoint toolTip() const = 0;
    virtual EnginePoint carrierPosition() const = 0;
    virtual EngineTool currentTool() const = 0;
    virtual EnginePoint activeWorkOffset() const = 0;
    // +1 or -1 for 'X' or 'Z' as seen by the channel's programs.
    virtual int axisSign(int channel, char axis) const = 0;
    // The Z sign of the arc work frame: the axis config named "Z", else the first one.
    virtual int arcZSign() const = 0;
    // Sliding-headstock A position added to absolute Z on that machine type, else 0.
    virtual double slide() const = 0;

    virtual EnginePoint toolChangePosition() const = 0;
    virtual EnginePoint homePosition(int channel) const = 0;
    virtual bool isToolOverPart() const = 0;
    // Whether the active channel's turret holds a tool of that number.
    virtual bool turretHoldsTool(int number) const = 0;

    virtual void registerGroove(double stockZ, double radius) = 0;
    virtual double stockRadiusAt(double stockZ, bool inner) const = 0;
    // The profile z of the active stock (from its chuck end) under a tool-tip
    // Z of the machine: where a cut programmed there lands on the part.
    virtual double stockZ(double tipZ) const = 0;
    // The crest the active stock offers a thread between two profile z: its
    // largest outer radius there, or for a bore its smallest radius above 0
    // (0 when there is no bore). A tapered thread's crest is a cone whose
    // radius changes by `slope` per mm of profile z: its radius at stockZa.
    virtual double stockCrestRadius(double stockZa, double stockZb, bool inner, double slope = 0.0) const = 0;
    virtual double workpieceLength() const = 0;
    // The raw radius of the active channel's stock as it was set up.
    virtual double workpieceRadius() const = 0;
    // The driven tool of the channel's turret (channel 2: the second one).
    virtual double liveToolSpeed(int channel) const = 0;
    virtual bool liveToolClockwise(int channel) const = 0;
    // Cuts one pass of a thread cycle into the active stock and notifies the change.
    virtual void cutThreadPass(const ThreadPassRequest& pass, bool internal) = 0;
    virtual void cutTappedThread(const TappedThreadCut& cut) = 0;

    // Sets the channel-1 rig's move target and notifies (or defers).
    virtual void markMoveTarget(const EnginePoint& tip) = 0;
    // Moves the active tool so that its tip reaches the target; captured
    // while the runner steps.
    virtual void moveToolTip(const EnginePoint& tip, ToolPathType kind) = 0;
    // Moves the active carrier at once, never captured.
    virtual void moveActiveTool(const EnginePoint& carrier, ToolPathType kind) = 0;
    // Rapid carrier move, captured while the runner steps.
    virtual void moveActiveToolRapid(const EnginePoint& carrier) = 0;
    virtual void retractFullyToToolChange(const EnginePoint& toolChange) = 0;

    // Work offsets of the given channel: number 1..6 is G54..G59.
    virtual void selectWorkOffsetNumber(int channel, int number) = 0;
    virtual EnginePoint workOffset(int channel, int number) const = 0;
    virtual void setWorkOffset(int channel, int number, const EnginePoint& offset) = 0;

    // Adds the alarm unless the same one is listed.
    virtual void addAlarm(const EngineAlarm& alarm) = 0;
    // Stops the motors first when the alarm is an error, then adds it.
    virtual void raiseAlarm(const EngineAlarm& alarm) = 0;

    // The translated text of a message key with named arguments (alarm
    // messages nest translated parameter texts).
    virtual std::string translate(std::string_view key,
                                  const std::vector<std::pair<std::string, std::string>>& arguments
                                  = {}) const = 0;

    // G900: the machine steps of a bar reload; raises the shortage alarm itself.
    virtual BarReloadResult reloadBar(double barDiameter, double partLength) = 0;
};

}  // namespace dorvilex::lathe
