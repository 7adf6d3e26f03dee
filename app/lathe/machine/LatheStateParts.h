#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/AxisConfig.h"
#include "app/lathe/machine/LatheAlarm.h"
#include "app/lathe/machine/LatheTypes.h"
#include "app/lathe/machine/StockRecords.h"
#include "app/lathe/machine/Workholding.h"

namespace dorvilex::lathe {

class ChannelRig;
class LatheState;
class WorkpieceGeometry;
struct StockSetup;

// The named arguments of Mounting::setWorkpiece with their defaults.
struct WorkpieceOptions {
    // None keeps the machine's type: a new stock must not turn a
    // sliding-headstock machine into a chuck lathe.
    std::optional<MachineType> machineType;
    bool isTubolare = false;
    double innerDiameter = 0.0;
    bool isInternalGrip = false;
    double gripLength = 50.0;
    double lunghezzaBussola = 25.0;
    double margineBussola = 4.0;
    double sporgenzaBussola = 4.0;
    double workingDistance = 400.0;
};

// The operations of LatheState, one class per part of the machine. Each is a
// member of the state it works on (state.transfer.m68Transfer()), so a
// change still ends in the state's one notification.

// What every part holds: the state it belongs to. A part lives inside that
// state, so it is never copied.
class LatheStatePart {
public:
    explicit LatheStatePart(LatheState& state) : m_state(state) {}
    LatheStatePart(const LatheStatePart&) = delete;
    LatheStatePart& operator=(const LatheStatePart&) = delete;

protected:
    ~LatheStatePart() = default;

    LatheState& m_state;
};

// The control the machine is set to, its display and units, its cutting switches and its axes.
class MachineConfig : public LatheStatePart {
public:
    using LatheStatePart::LatheStatePart;

    void setSupportedCodes(nlohmann::ordered_json gCodes, nlohmann::ordered_json mCodes);
    void setControl(std::optional<std::string> brand, std::optional<std::string> control);
    void setProgramDialect(std::optional<EngineDialect> dialect);
    void setMachineType(MachineType type);
    void setSetupName(std::optional<std::string> name);
    // The workspace refreshes its view of the set-up when this rises.
    void markSetupChanged();
    // Writes the library file of turret 1 or 2 through the installed writer.
    void saveToolLibrary(int turret);
    // Writes the library file of turret 1 or 2; installed by the tooling.
    void setToolLibraryWriter(std::function<void(int turret)> writer);
    void setInch();
    void setMetric();
    void setXIsDiametral(bool on);
    void setMcsDisplay(bool on);
    void setCutMode(bool on);
    void setThreadPassApplying(bool on);
    void setAxisConfigs(std::vector<AxisConfig> list);
    int axisSignFromConfig(const std::string& function) const;
    void setAxisSigns(int channel, const std::map<std::string, bool>& signs);
};

// Back to a known condition: the machine at rest, fresh stock, no tool path.
class MachineResets : public LatheStatePart {
public:
    using LatheStatePart::LatheStatePart;

    // Back to a known condition; the tools, offsets and set-up stay.
    void reset();
    void clearToolPath();
    // Fresh raw stock in the main chuck from the stock set-up, the machine
    // at rest: spindle stopped, alarms and coolant off, B at 90°, a part
    // handed to the sub-spindle taken back, chuck 1 clamped.
    void resetToRawStock();
    // First RESET press: machine at rest, fresh stock (unless the part sits
    // on the sub-spindle), then the zero return.
    void resetMachineAndStock();
    // Second RESET press on channel 2 with a sub-spindle: part 2 made anew.
    void rebuildSubSpindlePart();
};

// The return of the axes to their rest position.
class ZeroReturn : public LatheStatePart {
public:
    using LatheStatePart::LatheStatePart;

    // The axes back to rest in 6.4 mm steps every 20 ms; refused (alarm,
    // false) while a tool stands in the stock, channel 1 tested first.
    bool requestZeroReturn();
    bool isToolInStock(const ChannelRig& rig) const;
    // Starts or restarts the return; it gives way to any other motion.
    void startZeroReturn();
    bool zeroReturnRunning() const;
    static double stepToward(double value, double target);
};

// The persistence layer's hooks into the state.
class SaveHooks : public LatheStatePart {
public:
    using LatheStatePart::LatheStatePart;

    // Starts a save of the whole state unless restoring. The writer is
    // installed by the persistence layer; without one nothing is written.
    void scheduleSave();
    void setSaveHandler(std::function<void()> handler);
    void setRestoring(bool on);
};

// The guarded moves of the carriages and the stock profile they cut.
class Motion : public LatheStatePart {
public:
    using LatheStatePart::LatheStatePart;

    // Carriage := tip - geometry; captured while the active channel captures.
    void moveToolTip(const Point3& tip, ToolPathType kind);
    void setToolPosition(const Point3& position);
    // The guarded move: travel limits, collisions, bookkeeping, cut, notify.
    void moveTool(ChannelRig& rig, const Point3& carriage, const Point3& tip, ToolPathType kind);
    // The channel's carriage to a point, its tip following with the tool's offsets.
    void moveChannelTool(int channel, const Point3& carriage, ToolPathType kind);
    void moveActiveTool(const Point3& carriage, ToolPathType kind);
    void notifyProfileMutated();
    void traceProfileVersion(const std::string& reason);
    // True when a trace line would be written now (at most one a second).
    bool profileTraceDue() const;
    void setProfileVersion(int v);
    void cutStock(ChannelRig& rig, const Point3& before, const Point3& after);
};

// The runner's capture slots: a move of a channel or of the sub-spindle taken for its animation.
class RunnerCaptures : public LatheStatePart {
public:
    using LatheStatePart::LatheStatePart;

    // Channel 1 or 2.
    void beginCapture(int channel);
    std::optional<std::pair<Point3, ToolPathType>> takeCapture(int channel);
    void beginSubSpindleCapture();
    std::optional<double> takeSubSpindleCapture();
};

// Tool selection on the turrets and the work offsets.
class Tooling : public LatheStatePart {
public:
    using LatheStatePart::LatheStatePart;

    // Selects on the active channel's turret / on the turret of channel 1 or 2.
    bool selectTool(int number);
    // While the runner captures a move of that channel, the selection waits
    // for the carriage to reach the move's end; a move captured after it is
    // made with the new tool.
    bool selectTool(int channel, int number);
    // The selection waiting for the captured move, made now.
    void selectWaitingTool(int channel);
    void selectWorkOffsetNumber(int number);
    void setWorkOffset(int index, const Point3& offset);
    void setTurretSizes(int size1, int size2);
};

// Alarms raised by the machine and by the stock model.
class AlarmActions : public LatheStatePart {
public:
    using LatheStatePart::LatheStatePart;

    void raiseAlarm(const LatheAlarm& alarm);
    // Hooks of the stock model.
    void raiseBoringIntoSolid(double z);
    void raiseToolShankCollision(double depth, double capacity);
};

// The motors: the start interlock of the spindles and their stops.
class Drives : public LatheStatePart {
public:
    using LatheStatePart::LatheStatePart;

    void stopAllMotors();
    // Stops what a channel-2 program end leaves running on channel 2: the
    // sub-spindle and the driven tool of turret 2.
    void stopSubSpindleMotors();
    // The start interlock of the main spindle: power, guard, chuck 1. Starts
    // the spindle and answers true, or raises the alarm and answers false.
    bool checkSpindleStart();
    // Main power first; then only a machine with a sub-spindle starts it.
    void subSpindleCw();
    void subSpindleCcw();
};

// The doors, covers, guard selector, main power and emergency stop.
class Guarding : public LatheStatePart {
public:
    using LatheStatePart::LatheStatePart;

    bool requireMainPower();
    void setDoorsOpen(bool open);
    void setMainPower(bool on);
    void setSpindleCoverOpen(bool open);
    void setGuardSelector(bool on);
    void setEmergencyStop(bool pressed);
};

// The work-zero frame and the work offsets seated on the part face.
class WorkZero : public LatheStatePart {
public:
    using LatheStatePart::LatheStatePart;

    // Channel 2 then seats its active work offset on the face of its part
    // unless one is set.
    void enableWorkZeroFrame(int channel, double zLongOffset);
    void seatWorkOffsetOnFace();
    void anchorWorkOffsetToFace(double oldFaceOffsetZ);
    void setWorkOffsetZToFace(int channel);
    void setWorkpieceZOffset(int channel, double value);
};

// The stock and what holds it: chucks, jaws, tailstock and the sub-spindle's part.
class Mounting : public LatheStatePart {
public:
    using LatheStatePart::LatheStatePart;

    void setWorkpiece(double diameter, double length, const WorkpieceOptions& options = {});
    void setInnerDiameter(double diameter);
    void setMaterialType(int channel, WorkpieceMaterialType type);
    void setStockGrip(int channel, bool internalGrip, double gripLength);
    // Mounts a new cylinder of the stock given on the sub-spindle.
    void setSubSpindlePart(const StockSetup& stock);
    void setLastSubSpindleMount(double diameter, double length);
    void clampChuck(bool clamped);
    void setJawConfiguration(const JawConfiguration& configuration);
    void setChuckOpennessPercent(double percent);
    void setChuckGripDiameter(Spindle spindle, double diameter);
    void setSubJawKitIndex(int index);
    void setTailstockType(TailstockType type);
    // M78/M79: only with a tailstock.
    void setTailstockAdvanced(bool advanced);
    // The tailstock quill along Z (the panel's W jog); notifies.
    void setTailstockPosition(double position);
    double profileDiameterInZone(const WorkpieceGeometry& geometry, bool internalGrip, double zA,
                                 double zB) const;
    void subSpindleGripDiameter();
    // Drops the part of the sub-spindle and its transfer copy.
    void removeSubSpindlePart();
    // Takes the main-spindle part out of the chuck; its set-up stays for the
    // next mount.
    void removeWorkpiece();
    // A drawn blank's outline and bore, as (z, r) points, become the
    // main-spindle part; an empty outline changes nothing.
    void applyBlankProfile(const std::vector<ProfilePoint>& outline, const std::vector<ProfilePoint>& bore);
};

// Soft-jaw boring: the jaw ring mounted as the stock and the stock kept aside.
class JawBoring : public LatheStatePart {
public:
    using LatheStatePart::LatheStatePart;

    // Keeps the stock aside and mounts the jaw ring as the stock.
    void startJawBoring(JawBoreMode mode, double ringInnerDiameter, double ringLength,
                        double ringOuterDiameter, double ringZOffset);
    // Keeps the bore the operator machined, then mounts the kept stock.
    void finishJawBoring();
    void cancelJawBoring();
    void restoreSavedStock();
    // The mounted ring becomes soft jaws bored to the given diameter on that
    // kit and the part kept aside comes back; nothing without a ring.
    void setSoftJawKit(int kitIndex, double boredDiameter);
};

// The part handed between the main chuck and the sub-spindle.
class PartTransfer : public LatheStatePart {
public:
    using LatheStatePart::LatheStatePart;

    void clampChuck1();  // M10
    void unclampChuck1();  // M11
    void m68Transfer();  // M68
    void unclampSubSpindle();  // M69, M21
    void handPartToSubSpindle();
    void returnPartToChuck1();
    void resetTransferState(bool keepReturnGripDiameter = false);
    // Gap of part 1's end to the sub-spindle face / of part 2's end to the
    // chuck-1 face; none when there is no such part.
    std::optional<double> gapToSubSpindleFace() const;
    std::optional<double> gapToChuck1Face() const;
};

// The sub-spindle's slide, its W travel and the A axis.
class SubSpindleSlide : public LatheStatePart {
public:
    using LatheStatePart::LatheStatePart;

    void setSubSlidePosition(double x, double z, double y);
    // The distance the page measures between the two chuck faces at W = 0;
    // W at its lower bound stays there. Not finite, 0 and below, or so long
    // that W could not reach its lower bound: ignored.
    void setChuckFaceGap(double gap);
    void moveSubSpindleW(double delta);
    double limitSubSpindleAdvance(double requested);
    void setSubSpindleZ(double z);
    void applySubSpindleXLimits();
    void setAAxisPosition(double a);
};

// The control panel's timers that live with the machine.
class PanelTimers : public LatheStatePart {
public:
    using LatheStatePart::LatheStatePart;

    // The reference-return animation; cancelled on dispose.
    void setHomingTimer(core::Scheduler::TimerId timer);
    core::Scheduler::TimerId homingTimer() const;
};

}  // namespace dorvilex::lathe
