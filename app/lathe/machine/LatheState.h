#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/AxisConfig.h"
#include "app/lathe/machine/ChannelRig.h"
#include "app/lathe/machine/Guards.h"
#include "app/lathe/machine/LatheAlarm.h"
#include "app/lathe/machine/LatheServices.h"
#include "app/lathe/machine/LatheStateParts.h"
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
struct SupportedCodes;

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
    // The catalogue control's G and M codes (LatheSupportedCodes.h).
    const SupportedCodes& supportedCodes() const { return *m_supportedCodes; }
    const std::optional<std::string>& controlName() const { return m_controlName; }
    const std::optional<std::string>& brandName() const { return m_brandName; }
    std::optional<EngineDialect> programDialect() const { return m_programDialect; }
    MachineType machineType() const { return m_machineType; }
    const MachineGeometry& machineGeometry() const { return m_machineGeometry; }
    const std::optional<std::string>& setupName() const { return m_setupName; }
    int setupRevision() const { return m_setupRevision; }

    // --- set-ups ----------------------------------------------------------
    bool hasFiveAxesOrSubSpindle() const;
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

    // --- programs -------------------------------------------------------
    // The program text of channel 1 or 2.
    const std::string& programText(int channel) const { return m_programs[channel == 2 ? 1 : 0]; }
    void setProgramText(int channel, const std::string& text);

    // --- display and units ----------------------------------------------
    UnitSystem unitSystem() const { return m_unitSystem; }
    bool xIsDiametral() const { return m_xIsDiametral; }
    bool mcsDisplay() const { return m_mcsDisplay; }

    // --- cutting switches -----------------------------------------------
    bool cutMode() const { return m_cutMode; }
    // Set by the runner while it applies a threading pass itself: moves then
    // do not cut.
    bool threadPassApplying() const { return m_threadPassApplying; }

    // --- material removal -----------------------------------------------
    // The stock model; a do-nothing stand-in until one is installed.
    void setMaterialRemoval(std::shared_ptr<MaterialRemoval> removal);
    MaterialRemoval& materialRemoval() { return *m_removal; }
    // The rig whose stock the cutting hooks address: the last one moved.
    ChannelRig& cuttingRig() { return m_cuttingRig ? *m_cuttingRig : rig(1); }

    // --- saving ---------------------------------------------------------
    bool isRestoring() const { return m_restoring; }

    // --- positions ------------------------------------------------------
    // The carriage of a channel; channel 2's is rebuilt from the slide first.
    Point3 toolPosition(int channel);
    Point3 activeToolPosition() { return toolPosition(m_activeChannel); }
    // Tip of the active channel's tool: carriage + base geometry + offsets.
    Point3 toolTipPosition();
    const WorkOffset& activeWorkOffset() const;
    WorkpieceGeometry& activeWorkpiece();

    // --- tools and work offsets -----------------------------------------
    // The tool number last selected on channel 1.
    int selectedToolNumber() const { return m_selectedToolNumber; }

    // --- axes and readouts ----------------------------------------------
    const std::vector<AxisConfig>& axisConfigs() const { return m_axisConfigs; }
    // Channel 2's own axis directions win over the configured axes.
    bool isAxisPositive(int channel, const std::string& function) const;
    int axisSign(int channel, const std::string& function) const
    {
        return isAxisPositive(channel, function) ? 1 : -1;
    }
    const std::map<std::string, bool>& channel2AxisSigns() const { return m_subAxisSigns; }
    DisplayPosition displayPosition(int channel);

    // --- stock and workholding ------------------------------------------
    bool subSpindleHoldsPart() const;

    // --- motion ---------------------------------------------------------
    int profileVersion() const { return rig(1).profileVersion; }

    // --- operations, by sub-model ---------------------------------------
    // What changes the machine, grouped as the machine's parts are
    // (LatheStateParts.h); the queries above stay here.
    MachineConfig config{*this};
    MachineResets resets{*this};
    ZeroReturn zeroReturn{*this};
    SaveHooks saving{*this};
    Motion motion{*this};
    RunnerCaptures captures{*this};
    Tooling tooling{*this};
    AlarmActions alarms{*this};
    Drives drives{*this};
    Guarding guarding{*this};
    WorkZero workZero{*this};
    Mounting mounting{*this};
    JawBoring jawBoring{*this};
    PartTransfer transfer{*this};
    SubSpindleSlide subSlide{*this};
    PanelTimers panelTimers{*this};

    // Carries channel 1's stock to where the sliding headstock holds the bar.
    void followBar();

private:
    friend nlohmann::ordered_json toJson(const LatheState& state);
    friend void loadDemo(LatheState& state, bool fiveAxes, bool saveToolLibraries);
    friend void loadTwoAxisDemo(LatheState& state, bool saveToolLibraries);
    friend void loadExampleSetup(LatheState& state, const ExampleSetup& setup, std::string channel1,
                                 std::string channel2, std::string name);
    friend class MachineConfig;
    friend class MachineResets;
    friend class ZeroReturn;
    friend class SaveHooks;
    friend class Motion;
    friend class RunnerCaptures;
    friend class Tooling;
    friend class AlarmActions;
    friend class Drives;
    friend class Guarding;
    friend class WorkZero;
    friend class Mounting;
    friend class JawBoring;
    friend class PartTransfer;
    friend class SubSpindleSlide;
    friend class PanelTimers;

    // The operations the sub-models above reach.
    void setSupportedCodes(nlohmann::ordered_json gCodes, nlohmann::ordered_json mCodes);
    void setControl(std::optional<std::string> brand, std::optional<std::string> control);
    void setProgramDialect(std::optional<EngineDialect> dialect);
    void setMachineType(MachineType type);
    void setSetupName(std::optional<std::string> name) { m_setupName = std::move(name); }
    void markSetupChanged();
    void reset();
    void loadDemo(bool fiveAxes, bool saveToolLibraries = true);
    void loadTwoAxisDemo(bool saveToolLibraries);
    void loadExampleSetup(const ExampleSetup& setup, std::string channel1, std::string channel2,
                          std::string name);
    void clearToolPath();
    void resetToRawStock();
    void saveToolLibrary(int turret)
    {
        if (m_libraryWriter)
            m_libraryWriter(turret == 2 ? 2 : 1);
    }
    void setToolLibraryWriter(std::function<void(int turret)> writer)
    {
        toolTable.setLibraryWriter(writer);
        m_libraryWriter = std::move(writer);
    }
    void setInch();
    void setMetric();
    void setXIsDiametral(bool on);
    void setMcsDisplay(bool on);
    void setCutMode(bool on);
    void setThreadPassApplying(bool on) { m_threadPassApplying = on; }
    void scheduleSave();
    void setSaveHandler(std::function<void()> handler) { m_saveHandler = std::move(handler); }
    void setRestoring(bool on) { m_restoring = on; }
    void moveToolTip(const Point3& tip, ToolPathType kind);
    void setToolPosition(const Point3& position);
    bool selectTool(int number) { return selectTool(m_activeChannel, number); }
    bool selectTool(int channel, int number);
    void selectWaitingTool(int channel);
    void selectWorkOffsetNumber(int number);
    void setWorkOffset(int index, const Point3& offset);
    void setTurretSizes(int size1, int size2);
    void raiseAlarm(const LatheAlarm& alarm);
    void stopAllMotors();
    void stopSubSpindleMotors();
    bool requireMainPower();
    void raiseBoringIntoSolid(double z);
    void raiseToolShankCollision(double depth, double capacity);
    void setDoorsOpen(bool open);
    void setMainPower(bool on);
    void setSpindleCoverOpen(bool open);
    void setGuardSelector(bool on);
    void setEmergencyStop(bool pressed);
    bool checkSpindleStart();
    void subSpindleCw() { runSubSpindle(true); }
    void subSpindleCcw() { runSubSpindle(false); }
    void setAxisConfigs(std::vector<AxisConfig> list);
    int axisSignFromConfig(const std::string& function) const;
    void setAxisSigns(int channel, const std::map<std::string, bool>& signs);
    void enableWorkZeroFrame(int channel, double zLongOffset);
    void seatWorkOffsetOnFace();
    void anchorWorkOffsetToFace(double oldFaceOffsetZ);
    void setWorkOffsetZToFace(int channel);
    void setWorkpieceZOffset(int channel, double value);
    void setWorkpiece(double diameter, double length, const WorkpieceOptions& options = {});
    void setInnerDiameter(double diameter);
    void setMaterialType(int channel, WorkpieceMaterialType type);
    void setStockGrip(int channel, bool internalGrip, double gripLength);
    void setSubSpindlePart(const StockSetup& stock);
    void setLastSubSpindleMount(double diameter, double length);
    void clampChuck(bool clamped);
    void setJawConfiguration(const JawConfiguration& configuration);
    void setChuckOpennessPercent(double percent);
    void setChuckGripDiameter(Spindle spindle, double diameter);
    void setSubJawKitIndex(int index);
    void setTailstockType(TailstockType type);
    void setTailstockAdvanced(bool advanced);
    void setTailstockPosition(double position);
    double profileDiameterInZone(const WorkpieceGeometry& geometry, bool internalGrip, double zA,
                                 double zB) const;
    void subSpindleGripDiameter();
    void removeSubSpindlePart();
    void removeWorkpiece();
    void applyBlankProfile(const std::vector<ProfilePoint>& outline, const std::vector<ProfilePoint>& bore);
    void setSoftJawKit(int kitIndex, double boredDiameter);
    void startJawBoring(JawBoreMode mode, double ringInnerDiameter, double ringLength,
                        double ringOuterDiameter, double ringZOffset);
    void finishJawBoring();
    void cancelJawBoring();
    void restoreSavedStock();
    void clampChuck1();
    void unclampChuck1();
    void m68Transfer();
    void unclampSubSpindle();
    void handPartToSubSpindle();
    void returnPartToChuck1();
    void resetTransferState(bool keepReturnGripDiameter = false);
    std::optional<double> gapToSubSpindleFace() const;
    std::optional<double> gapToChuck1Face() const;
    void setSubSlidePosition(double x, double z, double y);
    void setChuckFaceGap(double gap);
    void moveSubSpindleW(double delta);
    double limitSubSpindleAdvance(double requested);
    void setSubSpindleZ(double z);
    void applySubSpindleXLimits();
    void setAAxisPosition(double a);
    void moveTool(ChannelRig& rig, const Point3& carriage, const Point3& tip, ToolPathType kind);
    void moveChannelTool(int channel, const Point3& carriage, ToolPathType kind);
    void moveActiveTool(const Point3& carriage, ToolPathType kind)
    {
        moveChannelTool(m_activeChannel, carriage, kind);
    }
    void notifyProfileMutated();
    void traceProfileVersion(const std::string& reason);
    bool profileTraceDue() const;
    void setProfileVersion(int v) { rig(1).profileVersion = v; }
    void cutStock(ChannelRig& rig, const Point3& before, const Point3& after);
    void beginCapture(int channel);
    std::optional<std::pair<Point3, ToolPathType>> takeCapture(int channel);
    void beginSubSpindleCapture() { m_subSide.beginCapture(); }
    std::optional<double> takeSubSpindleCapture() { return m_subSide.takeCapture(); }
    void setHomingTimer(core::Scheduler::TimerId timer) { m_homingTimer = timer; }
    core::Scheduler::TimerId homingTimer() const { return m_homingTimer; }
    bool requestZeroReturn();
    bool isToolInStock(const ChannelRig& rig) const;
    void startZeroReturn();
    bool zeroReturnRunning() const;
    void resetMachineAndStock();
    void rebuildSubSpindlePart();
    static double stepToward(double value, double target);
    nlohmann::ordered_json toJson() const;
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
    // moveTool's checks and cut against the channel's travel and zones.
    void moveToolWithin(ChannelRig& rig, const MachineGeometry& geo, const Point3& carriage,
                        const Point3& tip, ToolPathType kind);
    void trackCut(ChannelRig& rig, const Point3& carriage, const Point3& tip, ToolPathType kind);
    void checkDeadContact(ChannelRig& rig, const Point3& carriage, const LatheTool& tool);
    void trackThreadPass(ChannelRig& rig, const Point3& carriage, const LatheTool& tool);
    // Sets one value of a plain sub-model, then notifies.
    template <class Model, class Value>
    void setAndNotify(Model& model, void (Model::*set)(Value), std::type_identity_t<Value> value)
    {
        (model.*set)(value);
        notifyOrDefer();
    }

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
    std::unique_ptr<SupportedCodes> m_supportedCodes;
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
