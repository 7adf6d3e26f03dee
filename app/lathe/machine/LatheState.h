#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/AxisConfig.h"
#include "app/lathe/machine/ChannelRig.h"
#include "app/lathe/machine/Guards.h"
#include "app/lathe/machine/LatheAlarm.h"
#include "app/lathe/machine/LatheServices.h"
#include "app/lathe/machine/LatheTool.h"
#include "app/lathe/machine/LatheTypes.h"
#include "app/lathe/machine/MachineGeometry.h"
#include "app/lathe/machine/MachineStatus.h"
#include "app/lathe/machine/MachineSubModels.h"
#include "app/lathe/machine/MaterialRemoval.h"
#include "app/lathe/machine/SubSpindleSide.h"
#include "app/lathe/machine/Turret.h"
#include "app/lathe/machine/WorkOffsetTable.h"
#include "app/lathe/machine/Workholding.h"
#include "app/lathe/machine/WorkpieceGeometry.h"

namespace dorvilex::lathe {

struct ExampleSetup;

// The named arguments of LatheState::setWorkpiece with their defaults.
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

struct DisplayPosition {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// The one model of the simulated two-channel lathe. A change ends in one
// notification of its listeners, except while channel 2 is active: then it
// is only marked pending and delivered when channel 1 becomes active again,
// so listeners never see channel 2's intermediate state within a step.
//
// The change-notifying sub-models (spindles, driven tools, coolant, status,
// tool table) are members: their own changes reach the listeners through the
// state. Each channel is one ChannelRig; what holds the stock, the
// sub-spindle side and the guards are plain records read through const
// accessors and changed only through the state's operations, which notify.
class LatheState : public core::ChangeNotifier {
    // First: the sub-models below keep a reference to it.
    LatheServices m_services;

public:
    // The scheduler gives the clocks (working time, cycle times, traces);
    // the services translate the messages and take the breadcrumbs.
    explicit LatheState(core::Scheduler& scheduler, LatheServices services = {});
    ~LatheState() override;
    LatheState(const LatheState&) = delete;
    LatheState& operator=(const LatheState&) = delete;

    core::Scheduler& scheduler() const { return *m_scheduler; }
    const LatheServices& services() const { return m_services; }
    const LatheText& text() const { return m_services.text; }

    // --- change-notifying sub-models ------------------------------------
    SpindleState spindle;
    SubSpindleState subSpindle;
    LiveToolState liveTool;
    SlidingHeadstockState slidingHeadstock;
    CoolantState coolant;
    BAxisState bAxis;
    MachineStatus status;
    ToolTable toolTable;

    // --- channels -------------------------------------------------------
    // The rig of channel 1 or 2 (any other number: channel 1).
    ChannelRig& rig(int channel) { return *m_rigs[channel == 2 ? 1 : 0]; }
    const ChannelRig& rig(int channel) const { return *m_rigs[channel == 2 ? 1 : 0]; }
    ChannelRig& activeRig() { return rig(m_activeChannel); }
    int activeChannel() const { return m_activeChannel; }
    bool notificationPending() const { return m_notificationPending; }
    void notifyOrDefer();
    void setActiveChannel(int channel);
    void dispose();

    // --- plain sub-models -----------------------------------------------
    const Workholding& workholding() const { return m_workholding; }
    const SubSpindleSide& subSpindleSide() const { return m_subSide; }
    const Guards& guards() const { return m_guards; }

    // --- configuration of the control -----------------------------------
    const ToolBehaviorRegistry& toolBehaviors() const { return m_toolBehaviors; }
    const nlohmann::ordered_json& supportedGCodes() const { return m_supportedGCodes; }
    const nlohmann::ordered_json& supportedMCodes() const { return m_supportedMCodes; }
    void setSupportedCodes(nlohmann::ordered_json gCodes, nlohmann::ordered_json mCodes);
    const std::optional<std::string>& controlName() const { return m_controlName; }
    const std::optional<std::string>& brandName() const { return m_brandName; }
    void setControl(std::optional<std::string> brand, std::optional<std::string> control);
    std::optional<EngineDialect> programDialect() const { return m_programDialect; }
    void setProgramDialect(std::optional<EngineDialect> dialect);
    MachineType machineType() const { return m_machineType; }
    const MachineGeometry& machineGeometry() const { return m_machineGeometry; }
    void setMachineType(MachineType type);
    const std::optional<std::string>& setupName() const { return m_setupName; }
    int setupRevision() const { return m_setupRevision; }
    void setSetupName(std::optional<std::string> name) { m_setupName = std::move(name); }
    // The workspace refreshes its view of the set-up when this rises.
    void markSetupChanged();

    // --- reset and demo set-ups -----------------------------------------
    // Back to a known condition; the tools, offsets and set-up stay.
    void reset();
    // The two-channel demo with five axes, else the two-axis demo. With
    // saveToolLibraries the turret library is written after every tool.
    void loadDemo(bool fiveAxes, bool saveToolLibraries = true);
    void loadTwoAxisDemo(bool saveToolLibraries);
    // An example program on the machine it is written for: after the reset,
    // its stock in the chuck with program Z0 on the free face and its tools
    // in turret 1 (the tool library files stay as they are), the two texts
    // as the programs and the name as the set-up's. Turret 2 and the
    // machine type are the operator's.
    void loadExampleSetup(const ExampleSetup& setup, std::string channel1, std::string channel2,
                          std::string name);
    bool hasFiveAxesOrSubSpindle() const;
    void clearToolPath();
    // Fresh raw stock in the main chuck from the stock set-up, the machine
    // at rest: spindle stopped, alarms and coolant off, B at 90°, a part
    // handed to the sub-spindle taken back, chuck 1 clamped.
    void resetToRawStock();
    // Writes the library file of turret 1 or 2 through the installed writer.
    void saveToolLibrary(int turret)
    {
        if (m_libraryWriter)
            m_libraryWriter(turret == 2 ? 2 : 1);
    }
    // Changes made while a hold lives reach the listeners once, when the
    // last hold ends: a set-up applied in many steps is never seen half-way.
    class NotificationHold {
    public:
        explicit NotificationHold(LatheState& state) : m_state(state) { ++m_state.m_holdDepth; }
        ~NotificationHold();
        NotificationHold(const NotificationHold&) = delete;
        NotificationHold& operator=(const NotificationHold&) = delete;

    private:
        LatheState& m_state;
    };
    // Writes the library file of turret 1 or 2; installed by the tooling.
    void setToolLibraryWriter(std::function<void(int turret)> writer)
    {
        toolTable.setLibraryWriter(writer);
        m_libraryWriter = std::move(writer);
    }

    // --- programs -------------------------------------------------------
    // The program text of channel 1 or 2.
    const std::string& programText(int channel) const { return m_programs[channel == 2 ? 1 : 0]; }
    void setProgramText(int channel, const std::string& text);

    // --- display and units ----------------------------------------------
    UnitSystem unitSystem() const { return m_unitSystem; }
    void setInch();
    void setMetric();
    bool xIsDiametral() const { return m_xIsDiametral; }
    void setXIsDiametral(bool on);
    bool mcsDisplay() const { return m_mcsDisplay; }
    void setMcsDisplay(bool on);

    // --- cutting switches -----------------------------------------------
    bool cutMode() const { return m_cutMode; }
    void setCutMode(bool on);
    // Set by the runner while it applies a threading pass itself: moves then
    // do not cut.
    bool threadPassApplying() const { return m_threadPassApplying; }
    void setThreadPassApplying(bool on) { m_threadPassApplying = on; }

    // --- material removal -----------------------------------------------
    // The stock model; a do-nothing stand-in until one is installed.
    void setMaterialRemoval(std::shared_ptr<MaterialRemoval> removal);
    MaterialRemoval& materialRemoval() { return *m_removal; }
    // The rig whose stock the cutting hooks address: the last one moved.
    ChannelRig& cuttingRig() { return m_cuttingRig ? *m_cuttingRig : rig(1); }

    // --- saving ---------------------------------------------------------
    // Starts a save of the whole state unless restoring. The writer is
    // installed by the persistence layer; without one nothing is written.
    void scheduleSave();
    void setSaveHandler(std::function<void()> handler) { m_saveHandler = std::move(handler); }
    bool isRestoring() const { return m_restoring; }
    void setRestoring(bool on) { m_restoring = on; }

    // --- positions ------------------------------------------------------
    // The carriage of a channel; channel 2's is rebuilt from the slide first.
    Point3 toolPosition(int channel);
    Point3 activeToolPosition() { return toolPosition(m_activeChannel); }
    // Tip of the active channel's tool: carriage + base geometry + offsets.
    Point3 toolTipPosition();
    // Carriage := tip - geometry; captured while the active channel captures.
    void moveToolTip(const Point3& tip, ToolPathType kind);
    void setToolPosition(const Point3& position);
    const WorkOffset& activeWorkOffset() const;
    WorkpieceGeometry& activeWorkpiece();

    // --- tools and work offsets -----------------------------------------
    // Selects on the active channel's turret / on the turret of channel 1 or 2.
    bool selectTool(int number) { return selectTool(m_activeChannel, number); }
    // While the runner captures a move of that channel, the selection waits
    // for the carriage to reach the move's end; a move captured after it is
    // made with the new tool.
    bool selectTool(int channel, int number);
    // The selection waiting for the captured move, made now.
    void selectWaitingTool(int channel);
    // The tool number last selected on channel 1.
    int selectedToolNumber() const { return m_selectedToolNumber; }
    void selectWorkOffsetNumber(int number);
    void setWorkOffset(int index, const Point3& offset);
    void setTurretSizes(int size1, int size2);

    // --- alarms ---------------------------------------------------------
    void raiseAlarm(const LatheAlarm& alarm);
    void stopAllMotors();
    // Stops what a channel-2 program end leaves running on channel 2: the
    // sub-spindle and the driven tool of turret 2.
    void stopSubSpindleMotors();
    bool requireMainPower();
    // Hooks of the stock model.
    void raiseBoringIntoSolid(double z);
    void raiseToolShankCollision(double depth, double capacity);

    // --- guards ---------------------------------------------------------
    void setDoorsOpen(bool open);
    void setMainPower(bool on);
    void setSpindleCoverOpen(bool open);
    void setGuardSelector(bool on);
    void setEmergencyStop(bool pressed);
    // The start interlock of the main spindle: power, guard, chuck 1. Starts
    // the spindle and answers true, or raises the alarm and answers false.
    bool checkSpindleStart();
    // Main power first; then only a machine with a sub-spindle starts it.
    void subSpindleCw() { runSubSpindle(true); }
    void subSpindleCcw() { runSubSpindle(false); }

    // --- axes and readouts ----------------------------------------------
    const std::vector<AxisConfig>& axisConfigs() const { return m_axisConfigs; }
    void setAxisConfigs(std::vector<AxisConfig> list);
    int axisSignFromConfig(const std::string& function) const;
    // Channel 2's own axis directions win over the configured axes.
    bool isAxisPositive(int channel, const std::string& function) const;
    int axisSign(int channel, const std::string& function) const
    {
        return isAxisPositive(channel, function) ? 1 : -1;
    }
    void setAxisSigns(int channel, const std::map<std::string, bool>& signs);
    const std::map<std::string, bool>& channel2AxisSigns() const { return m_subAxisSigns; }
    DisplayPosition displayPosition(int channel);

    // --- work-zero frame ------------------------------------------------
    // Channel 2 then seats its active work offset on the face of its part
    // unless one is set.
    void enableWorkZeroFrame(int channel, double zLongOffset);
    void seatWorkOffsetOnFace();
    void anchorWorkOffsetToFace(double oldFaceOffsetZ);
    void setWorkOffsetZToFace(int channel);
    void setWorkpieceZOffset(int channel, double value);

    // --- stock and workholding ------------------------------------------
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
    bool subSpindleHoldsPart() const;
    // Drops the part of the sub-spindle and its transfer copy.
    void removeSubSpindlePart();

    // --- soft-jaw boring ------------------------------------------------
    // Keeps the stock aside and mounts the jaw ring as the stock.
    void startJawBoring(JawBoreMode mode, double ringInnerDiameter, double ringLength,
                        double ringOuterDiameter, double ringZOffset);
    // Keeps the bore the operator machined, then mounts the kept stock.
    void finishJawBoring();
    void cancelJawBoring();
    void restoreSavedStock();

    // --- part transfer between the spindles -----------------------------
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

    // --- sub-spindle and its slide --------------------------------------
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

    // --- motion ---------------------------------------------------------
    // The guarded move: travel limits, collisions, bookkeeping, cut, notify.
    void moveTool(ChannelRig& rig, const Point3& carriage, const Point3& tip, ToolPathType kind);
    // The channel's carriage to a point, its tip following with the tool's offsets.
    void moveChannelTool(int channel, const Point3& carriage, ToolPathType kind);
    void moveActiveTool(const Point3& carriage, ToolPathType kind)
    {
        moveChannelTool(m_activeChannel, carriage, kind);
    }
    void notifyProfileMutated();
    void traceProfileVersion(const std::string& reason);
    // True when a trace line would be written now (at most one a second).
    bool profileTraceDue() const;
    int profileVersion() const { return rig(1).profileVersion; }
    void setProfileVersion(int v) { rig(1).profileVersion = v; }
    void cutStock(ChannelRig& rig, const Point3& before, const Point3& after);

    // --- runner capture slots -------------------------------------------
    // Channel 1 or 2.
    void beginCapture(int channel);
    std::optional<std::pair<Point3, ToolPathType>> takeCapture(int channel);
    void beginSubSpindleCapture() { m_subSide.beginCapture(); }
    std::optional<double> takeSubSpindleCapture() { return m_subSide.takeCapture(); }

    // --- control-panel timers -------------------------------------------
    // The reference-return animation; cancelled on dispose.
    void setHomingTimer(core::Scheduler::TimerId timer) { m_homingTimer = timer; }
    core::Scheduler::TimerId homingTimer() const { return m_homingTimer; }

    // --- zero return and the panel's resets -------------------------------
    // The axes back to rest in 6.4 mm steps every 20 ms; refused (alarm,
    // false) while a tool stands in the stock, channel 1 tested first.
    bool requestZeroReturn();
    bool isToolInStock(const ChannelRig& rig) const;
    // Starts or restarts the return; it gives way to any other motion.
    void startZeroReturn();
    bool zeroReturnRunning() const;
    // First RESET press: machine at rest, fresh stock (unless the part sits
    // on the sub-spindle), then the zero return.
    void resetMachineAndStock();
    // Second RESET press on channel 2 with a sub-spindle: part 2 made anew.
    void rebuildSubSpindlePart();
    static double stepToward(double value, double target);

    // --- snapshot -------------------------------------------------------
    nlohmann::ordered_json toJson() const;

private:
    void onStatusChanged();
    // Selects the tool now: the turret indexes, channel 1's B axis follows.
    bool indexTurret(int channel, int number);
    void runSubSpindle(bool forward);
    void installDemoTools(int turret, const std::vector<LatheTool>& tools, bool saveLibrary);
    void beginDemo(TailstockType tailstock);
    GripZone gripFromGap(const WorkpieceGeometry& part, bool internalGrip, double gap) const;
    void syncSlideToolPosition();
    void writeBackSlide(const ChannelRig& rig);
    void mountSubSpindlePart();
    void anchorSubWorkOffsetToFace();
    double partZToWorkOffsetZ(const ChannelRig& rig, double partZ) const;
    void setActiveWorkOffsetZ(WorkOffsetTable& table, double z);
    void trackCut(ChannelRig& rig, const Point3& carriage, const Point3& tip, ToolPathType kind);
    void checkDeadContact(ChannelRig& rig, const Point3& carriage, const LatheTool& tool);
    void trackThreadPass(ChannelRig& rig, const Point3& carriage, const LatheTool& tool);

    core::Scheduler* m_scheduler;
    std::array<std::unique_ptr<ChannelRig>, 2> m_rigs;
    ChannelRig* m_cuttingRig = nullptr;  // null: channel 1
    Workholding m_workholding;
    SubSpindleSide m_subSide;
    Guards m_guards;
    std::shared_ptr<MaterialRemoval> m_removal;
    std::function<void()> m_saveHandler;
    std::function<void(int)> m_libraryWriter;

    ToolBehaviorRegistry m_toolBehaviors;
    nlohmann::ordered_json m_supportedGCodes = nlohmann::ordered_json::array();
    nlohmann::ordered_json m_supportedMCodes = nlohmann::ordered_json::array();
    std::optional<std::string> m_controlName;
    std::optional<std::string> m_brandName;
    std::optional<EngineDialect> m_programDialect;
    MachineGeometry m_machineGeometry = MachineGeometry::preset(MachineType::fantinaMobile);
    MachineType m_machineType = MachineType::mandrinoTornio;
    std::optional<std::string> m_setupName;
    int m_setupRevision = 0;
    std::array<std::string, 2> m_programs;
    std::vector<AxisConfig> m_axisConfigs;
    // Channel 2's axis directions by axis function.
    std::map<std::string, bool> m_subAxisSigns;
    UnitSystem m_unitSystem = UnitSystem::metric;
    bool m_xIsDiametral = true;
    bool m_mcsDisplay = false;
    bool m_cutMode = false;
    bool m_threadPassApplying = false;
    bool m_restoring = false;
    bool m_errorAlarmSeen = false;
    int m_selectedToolNumber = 1;
    std::int64_t m_lastProfileTraceMs = std::numeric_limits<std::int64_t>::min() / 2;  // long ago
    core::Scheduler::TimerId m_homingTimer = 0;
    std::vector<core::Subscription> m_subscriptions;
    int m_activeChannel = 1;
    int m_holdDepth = 0;
    bool m_notificationPending = false;
    bool m_disposed = false;
};

// "lathe_program_ctl_" + id + "_v1".
std::string latheProgramKey(const std::string& controlId);
// The control text without a leading brand name.
std::string controlDisplayName(const std::string& brand, const std::string& control);
// Drops control characters other than tab, line feed and carriage return.
std::string stripControlCharacters(const std::string& text);

}  // namespace dorvilex::lathe
