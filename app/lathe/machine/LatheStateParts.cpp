/*
 * Forwards the machine's grouped operations to LatheState's private methods. LatheState builds
 * each part as a member from *this and names it a friend, so a caller goes through, say,
 * state.motion or state.mounting, and the part calls the method of the same name on its m_owner.
 * The wrappers add no checks, locking or notifications and hand results back unchanged, so the
 * rules for a call live in LatheState. Because the parts work on one shared state, an operation
 * started through one part is visible through the others at once.
 */
#include "app/lathe/machine/LatheStateParts.h"

#include <nlohmann/json.hpp>

#include "app/lathe/machine/LatheState.h"

namespace dorvilex::lathe {

// Passing the two JSON values by value needs the complete type; LatheState.h only forward-declares
// it, which is why the full nlohmann header is included above.
void MachineConfig::setSupportedCodes(nlohmann::ordered_json gCodes, nlohmann::ordered_json mCodes)
{
    m_owner.setSupportedCodes(gCodes, mCodes);
}

void MachineConfig::setControl(std::optional<std::string> brand, std::optional<std::string> control)
{
    m_owner.setControl(brand, control);
}

void MachineConfig::setProgramDialect(std::optional<EngineDialect> dialect)
{
    m_owner.setProgramDialect(dialect);
}

void MachineConfig::setMachineType(MachineType type) { m_owner.setMachineType(type); }

// Only stores the name: the owner's setter neither notifies the listeners nor touches the setup
// revision. An empty optional clears the name.
void MachineConfig::setSetupName(std::optional<std::string> name) { m_owner.setSetupName(name); }

void MachineConfig::markSetupChanged() { m_owner.markSetupChanged(); }

void MachineResets::reset() { m_owner.reset(); }

void MachineResets::clearToolPath() { m_owner.clearToolPath(); }

void MachineResets::resetToRawStock() { m_owner.resetToRawStock(); }

// The owner passes 2 to the writer for turret 2 and 1 for any other number, so 0 or 3 saves
// library 1. Without an installed writer the call does nothing.
void MachineConfig::saveToolLibrary(int turret) { m_owner.saveToolLibrary(turret); }

// The owner gives the same writer to the tool table and keeps one itself for saveToolLibrary, so
// installing it here keeps the two in step. Whatever the writer captures by reference must live as
// long as it stays installed.
void MachineConfig::setToolLibraryWriter(std::function<void(int turret)> writer)
{
    m_owner.setToolLibraryWriter(writer);
}

void MachineConfig::setInch() { m_owner.setInch(); }

void MachineConfig::setMetric() { m_owner.setMetric(); }

void MachineConfig::setXIsDiametral(bool on) { m_owner.setXIsDiametral(on); }

void MachineConfig::setMcsDisplay(bool on) { m_owner.setMcsDisplay(on); }

void MachineConfig::setCutMode(bool on) { m_owner.setCutMode(on); }

// A bare flag with no notification. Whoever sets it for a threading pass must clear it afterwards,
// or later moves go on without cutting.
void MachineConfig::setThreadPassApplying(bool on) { m_owner.setThreadPassApplying(on); }

void SaveHooks::scheduleSave() { m_owner.scheduleSave(); }

// There is one handler slot: a new handler replaces the previous one, and installing it does not
// itself trigger a save.
void SaveHooks::setSaveHandler(std::function<void()> handler) { m_owner.setSaveHandler(handler); }

// The flag does not count nested calls: after two calls with true, a single false already ends the
// restoring state.
void SaveHooks::setRestoring(bool on) { m_owner.setRestoring(on); }

void Motion::moveToolTip(const Point3& tip, ToolPathType kind) { m_owner.moveToolTip(tip, kind); }

void Motion::setToolPosition(const Point3& position) { m_owner.setToolPosition(position); }

// Uses the channel that is active at the moment of the call, so the same number addresses channel
// 2's tools while channel 2 is active. Use the overload below when the channel must not depend on
// that.
bool Tooling::selectTool(int number) { return m_owner.selectTool(number); }

bool Tooling::selectTool(int channel, int number) { return m_owner.selectTool(channel, number); }

void Tooling::selectWaitingTool(int channel) { m_owner.selectWaitingTool(channel); }

void Tooling::selectWorkOffsetNumber(int number) { m_owner.selectWorkOffsetNumber(number); }

void Tooling::setWorkOffset(int index, const Point3& offset) { m_owner.setWorkOffset(index, offset); }

void Tooling::setTurretSizes(int size1, int size2) { m_owner.setTurretSizes(size1, size2); }

void AlarmActions::raiseAlarm(const LatheAlarm& alarm) { m_owner.raiseAlarm(alarm); }

void Drives::stopAllMotors() { m_owner.stopAllMotors(); }

void Drives::stopSubSpindleMotors() { m_owner.stopSubSpindleMotors(); }

// Not const, although it answers a yes-or-no question, so don't treat it as a query that can be
// repeated freely. The same holds for checkSpindleStart.
bool Guarding::requireMainPower() { return m_owner.requireMainPower(); }

void AlarmActions::raiseBoringIntoSolid(double z) { m_owner.raiseBoringIntoSolid(z); }

void AlarmActions::raiseToolShankCollision(double depth, double capacity)
{
    m_owner.raiseToolShankCollision(depth, capacity);
}

void Guarding::setDoorsOpen(bool open) { m_owner.setDoorsOpen(open); }

void Guarding::setMainPower(bool on) { m_owner.setMainPower(on); }

void Guarding::setSpindleCoverOpen(bool open) { m_owner.setSpindleCoverOpen(open); }

void Guarding::setGuardSelector(bool on) { m_owner.setGuardSelector(on); }

void Guarding::setEmergencyStop(bool pressed) { m_owner.setEmergencyStop(pressed); }

bool Drives::checkSpindleStart() { return m_owner.checkSpindleStart(); }

// Both directions end in one owner routine, runSubSpindle, called with true here and false for
// subSpindleCcw; a change to the start conditions there affects both.
void Drives::subSpindleCw() { m_owner.subSpindleCw(); }

void Drives::subSpindleCcw() { m_owner.subSpindleCcw(); }

void MachineConfig::setAxisConfigs(std::vector<AxisConfig> list) { m_owner.setAxisConfigs(list); }

// Takes no channel, so it cannot tell channel 2's own directions apart. Code that needs the sign
// in force on a given channel should ask LatheState::axisSign, which gives 1 or -1.
int MachineConfig::axisSignFromConfig(const std::string& function) const
{
    return m_owner.axisSignFromConfig(function);
}

void MachineConfig::setAxisSigns(int channel, const std::map<std::string, bool>& signs)
{
    m_owner.setAxisSigns(channel, signs);
}

void WorkZero::enableWorkZeroFrame(int channel, double zLongOffset)
{
    m_owner.enableWorkZeroFrame(channel, zLongOffset);
}

void WorkZero::seatWorkOffsetOnFace() { m_owner.seatWorkOffsetOnFace(); }

void WorkZero::anchorWorkOffsetToFace(double oldFaceOffsetZ)
{
    m_owner.anchorWorkOffsetToFace(oldFaceOffsetZ);
}

void WorkZero::setWorkOffsetZToFace(int channel) { m_owner.setWorkOffsetZToFace(channel); }

void WorkZero::setWorkpieceZOffset(int channel, double value) { m_owner.setWorkpieceZOffset(channel, value); }

void Mounting::setWorkpiece(double diameter, double length, const WorkpieceOptions& options)
{
    m_owner.setWorkpiece(diameter, length, options);
}

void Mounting::setInnerDiameter(double diameter) { m_owner.setInnerDiameter(diameter); }

void Mounting::setMaterialType(int channel, WorkpieceMaterialType type)
{
    m_owner.setMaterialType(channel, type);
}

void Mounting::setStockGrip(int channel, bool internalGrip, double gripLength)
{
    m_owner.setStockGrip(channel, internalGrip, gripLength);
}

void Mounting::setSubSpindlePart(const StockSetup& stock) { m_owner.setSubSpindlePart(stock); }

void Mounting::setLastSubSpindleMount(double diameter, double length)
{
    m_owner.setLastSubSpindleMount(diameter, length);
}

void Mounting::clampChuck(bool clamped) { m_owner.clampChuck(clamped); }

void Mounting::setJawConfiguration(const JawConfiguration& configuration)
{
    m_owner.setJawConfiguration(configuration);
}

void Mounting::setChuckOpennessPercent(double percent) { m_owner.setChuckOpennessPercent(percent); }

void Mounting::setChuckGripDiameter(Spindle spindle, double diameter)
{
    m_owner.setChuckGripDiameter(spindle, diameter);
}

void Mounting::setSubJawKitIndex(int index) { m_owner.setSubJawKitIndex(index); }

void Mounting::setTailstockType(TailstockType type) { m_owner.setTailstockType(type); }

void Mounting::setTailstockAdvanced(bool advanced) { m_owner.setTailstockAdvanced(advanced); }

void Mounting::setTailstockPosition(double position) { m_owner.setTailstockPosition(position); }

// Works on the geometry passed in, which need not be the mounted part, and leaves the state
// unchanged.
double Mounting::profileDiameterInZone(const WorkpieceGeometry& geometry, bool internalGrip, double zA,
                                       double zB) const
{
    return m_owner.profileDiameterInZone(geometry, internalGrip, zA, zB);
}

// Called for its effect: despite the name it returns nothing.
void Mounting::subSpindleGripDiameter() { m_owner.subSpindleGripDiameter(); }

void Mounting::removeSubSpindlePart() { m_owner.removeSubSpindlePart(); }

void Mounting::removeWorkpiece() { m_owner.removeWorkpiece(); }

void Mounting::applyBlankProfile(const std::vector<ProfilePoint>& outline,
                                 const std::vector<ProfilePoint>& bore)
{
    m_owner.applyBlankProfile(outline, bore);
}

void JawBoring::startJawBoring(JawBoreMode mode, double ringInnerDiameter, double ringLength,
                               double ringOuterDiameter, double ringZOffset)
{
    m_owner.startJawBoring(mode, ringInnerDiameter, ringLength, ringOuterDiameter, ringZOffset);
}

void JawBoring::finishJawBoring() { m_owner.finishJawBoring(); }

void JawBoring::cancelJawBoring() { m_owner.cancelJawBoring(); }

void JawBoring::restoreSavedStock() { m_owner.restoreSavedStock(); }

void JawBoring::setSoftJawKit(int kitIndex, double boredDiameter)
{
    m_owner.setSoftJawKit(kitIndex, boredDiameter);
}

void PartTransfer::clampChuck1() { m_owner.clampChuck1(); }

void PartTransfer::unclampChuck1() { m_owner.unclampChuck1(); }

void PartTransfer::m68Transfer() { m_owner.m68Transfer(); }

void PartTransfer::unclampSubSpindle() { m_owner.unclampSubSpindle(); }

void PartTransfer::handPartToSubSpindle() { m_owner.handPartToSubSpindle(); }

void PartTransfer::returnPartToChuck1() { m_owner.returnPartToChuck1(); }

void PartTransfer::resetTransferState(bool keepReturnGripDiameter)
{
    m_owner.resetTransferState(keepReturnGripDiameter);
}

// The result can be empty, so test it before reading the value; an empty result is not a gap of 0.
// The same goes for gapToChuck1Face.
std::optional<double> PartTransfer::gapToSubSpindleFace() const { return m_owner.gapToSubSpindleFace(); }

std::optional<double> PartTransfer::gapToChuck1Face() const { return m_owner.gapToChuck1Face(); }

void SubSpindleSlide::setSubSlidePosition(double x, double z, double y)
{
    m_owner.setSubSlidePosition(x, z, y);
}

void SubSpindleSlide::setChuckFaceGap(double gap) { m_owner.setChuckFaceGap(gap); }

void SubSpindleSlide::moveSubSpindleW(double delta) { m_owner.moveSubSpindleW(delta); }

double SubSpindleSlide::limitSubSpindleAdvance(double requested)
{
    return m_owner.limitSubSpindleAdvance(requested);
}

void SubSpindleSlide::setSubSpindleZ(double z) { m_owner.setSubSpindleZ(z); }

void SubSpindleSlide::applySubSpindleXLimits() { m_owner.applySubSpindleXLimits(); }

void SubSpindleSlide::setAAxisPosition(double a) { m_owner.setAAxisPosition(a); }

// The caller supplies both the carriage and the tip position and must keep them consistent. The
// two wrappers below take the carriage alone.
void Motion::moveTool(ChannelRig& rig, const Point3& carriage, const Point3& tip, ToolPathType kind)
{
    m_owner.moveTool(rig, carriage, tip, kind);
}

void Motion::moveChannelTool(int channel, const Point3& carriage, ToolPathType kind)
{
    m_owner.moveChannelTool(channel, carriage, kind);
}

// Resolves the active channel at call time and then takes the same path as moveChannelTool.
void Motion::moveActiveTool(const Point3& carriage, ToolPathType kind)
{
    m_owner.moveActiveTool(carriage, kind);
}

void Motion::notifyProfileMutated() { m_owner.notifyProfileMutated(); }

void Motion::traceProfileVersion(const std::string& reason) { m_owner.traceProfileVersion(reason); }

bool Motion::profileTraceDue() const { return m_owner.profileTraceDue(); }

// Writes channel 1's counter whichever channel is active, the same one LatheState::profileVersion
// reads. It sends no notification.
void Motion::setProfileVersion(int v) { m_owner.setProfileVersion(v); }

void Motion::cutStock(ChannelRig& rig, const Point3& before, const Point3& after)
{
    m_owner.cutStock(rig, before, after);
}

// Opens a capture that takeCapture later collects for the same channel; the result there is
// optional, so handle the empty case.
void RunnerCaptures::beginCapture(int channel) { m_owner.beginCapture(channel); }

std::optional<std::pair<Point3, ToolPathType>> RunnerCaptures::takeCapture(int channel)
{
    return m_owner.takeCapture(channel);
}

// The sub-spindle's capture is kept in the sub-spindle side record, apart from the per-channel
// captures, and therefore takes no channel number.
void RunnerCaptures::beginSubSpindleCapture() { m_owner.beginSubSpindleCapture(); }

std::optional<double> RunnerCaptures::takeSubSpindleCapture() { return m_owner.takeSubSpindleCapture(); }

// Only records the id, which starts at 0. Storing a new one does not cancel the timer recorded
// before, so cancel that through the scheduler first if it must stop.
void PanelTimers::setHomingTimer(core::Scheduler::TimerId timer) { m_owner.setHomingTimer(timer); }

core::Scheduler::TimerId PanelTimers::homingTimer() const { return m_owner.homingTimer(); }

bool ZeroReturn::requestZeroReturn() { return m_owner.requestZeroReturn(); }

bool ZeroReturn::isToolInStock(const ChannelRig& rig) const { return m_owner.isToolInStock(rig); }

void ZeroReturn::startZeroReturn() { m_owner.startZeroReturn(); }

bool ZeroReturn::zeroReturnRunning() const { return m_owner.zeroReturnRunning(); }

void MachineResets::resetMachineAndStock() { m_owner.resetMachineAndStock(); }

void MachineResets::rebuildSubSpindlePart() { m_owner.rebuildSubSpindlePart(); }

// Called on the class and not on m_owner because the owner's helper is static: it has no access to
// a particular machine's state, and the step follows from the value and the target passed in.
double ZeroReturn::stepToward(double value, double target) { return LatheState::stepToward(value, target); }

}  // namespace dorvilex::lathe
