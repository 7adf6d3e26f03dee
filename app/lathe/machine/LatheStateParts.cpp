#include "app/lathe/machine/LatheStateParts.h"

#include <nlohmann/json.hpp>

#include "app/lathe/machine/LatheState.h"

namespace dorvilex::lathe {

void MachineConfig::setSupportedCodes(nlohmann::ordered_json gCodes, nlohmann::ordered_json mCodes)
{
    m_state.setSupportedCodes(gCodes, mCodes);
}

void MachineConfig::setControl(std::optional<std::string> brand, std::optional<std::string> control)
{
    m_state.setControl(brand, control);
}

void MachineConfig::setProgramDialect(std::optional<EngineDialect> dialect)
{
    m_state.setProgramDialect(dialect);
}

void MachineConfig::setMachineType(MachineType type) { m_state.setMachineType(type); }

void MachineConfig::setSetupName(std::optional<std::string> name) { m_state.setSetupName(name); }

void MachineConfig::markSetupChanged() { m_state.markSetupChanged(); }

void MachineResets::reset() { m_state.reset(); }

void MachineResets::clearToolPath() { m_state.clearToolPath(); }

void MachineResets::resetToRawStock() { m_state.resetToRawStock(); }

void MachineConfig::saveToolLibrary(int turret) { m_state.saveToolLibrary(turret); }

void MachineConfig::setToolLibraryWriter(std::function<void(int turret)> writer)
{
    m_state.setToolLibraryWriter(writer);
}

void MachineConfig::setInch() { m_state.setInch(); }

void MachineConfig::setMetric() { m_state.setMetric(); }

void MachineConfig::setXIsDiametral(bool on) { m_state.setXIsDiametral(on); }

void MachineConfig::setMcsDisplay(bool on) { m_state.setMcsDisplay(on); }

void MachineConfig::setCutMode(bool on) { m_state.setCutMode(on); }

void MachineConfig::setThreadPassApplying(bool on) { m_state.setThreadPassApplying(on); }

void SaveHooks::scheduleSave() { m_state.scheduleSave(); }

void SaveHooks::setSaveHandler(std::function<void()> handler) { m_state.setSaveHandler(handler); }

void SaveHooks::setRestoring(bool on) { m_state.setRestoring(on); }

void Motion::moveToolTip(const Point3& tip, ToolPathType kind) { m_state.moveToolTip(tip, kind); }

void Motion::setToolPosition(const Point3& position) { m_state.setToolPosition(position); }

bool Tooling::selectTool(int number) { return m_state.selectTool(number); }

bool Tooling::selectTool(int channel, int number) { return m_state.selectTool(channel, number); }

void Tooling::selectWaitingTool(int channel) { m_state.selectWaitingTool(channel); }

void Tooling::selectWorkOffsetNumber(int number) { m_state.selectWorkOffsetNumber(number); }

void Tooling::setWorkOffset(int index, const Point3& offset) { m_state.setWorkOffset(index, offset); }

void Tooling::setTurretSizes(int size1, int size2) { m_state.setTurretSizes(size1, size2); }

void AlarmActions::raiseAlarm(const LatheAlarm& alarm) { m_state.raiseAlarm(alarm); }

void Drives::stopAllMotors() { m_state.stopAllMotors(); }

void Drives::stopSubSpindleMotors() { m_state.stopSubSpindleMotors(); }

bool Guarding::requireMainPower() { return m_state.requireMainPower(); }

void AlarmActions::raiseBoringIntoSolid(double z) { m_state.raiseBoringIntoSolid(z); }

void AlarmActions::raiseToolShankCollision(double depth, double capacity)
{
    m_state.raiseToolShankCollision(depth, capacity);
}

void Guarding::setDoorsOpen(bool open) { m_state.setDoorsOpen(open); }

void Guarding::setMainPower(bool on) { m_state.setMainPower(on); }

void Guarding::setSpindleCoverOpen(bool open) { m_state.setSpindleCoverOpen(open); }

void Guarding::setGuardSelector(bool on) { m_state.setGuardSelector(on); }

void Guarding::setEmergencyStop(bool pressed) { m_state.setEmergencyStop(pressed); }

bool Drives::checkSpindleStart() { return m_state.checkSpindleStart(); }

void Drives::subSpindleCw() { m_state.subSpindleCw(); }

void Drives::subSpindleCcw() { m_state.subSpindleCcw(); }

void MachineConfig::setAxisConfigs(std::vector<AxisConfig> list) { m_state.setAxisConfigs(list); }

int MachineConfig::axisSignFromConfig(const std::string& function) const
{
    return m_state.axisSignFromConfig(function);
}

void MachineConfig::setAxisSigns(int channel, const std::map<std::string, bool>& signs)
{
    m_state.setAxisSigns(channel, signs);
}

void WorkZero::enableWorkZeroFrame(int channel, double zLongOffset)
{
    m_state.enableWorkZeroFrame(channel, zLongOffset);
}

void WorkZero::seatWorkOffsetOnFace() { m_state.seatWorkOffsetOnFace(); }

void WorkZero::anchorWorkOffsetToFace(double oldFaceOffsetZ)
{
    m_state.anchorWorkOffsetToFace(oldFaceOffsetZ);
}

void WorkZero::setWorkOffsetZToFace(int channel) { m_state.setWorkOffsetZToFace(channel); }

void WorkZero::setWorkpieceZOffset(int channel, double value) { m_state.setWorkpieceZOffset(channel, value); }

void Mounting::setWorkpiece(double diameter, double length, const WorkpieceOptions& options)
{
    m_state.setWorkpiece(diameter, length, options);
}

void Mounting::setInnerDiameter(double diameter) { m_state.setInnerDiameter(diameter); }

void Mounting::setMaterialType(int channel, WorkpieceMaterialType type)
{
    m_state.setMaterialType(channel, type);
}

void Mounting::setStockGrip(int channel, bool internalGrip, double gripLength)
{
    m_state.setStockGrip(channel, internalGrip, gripLength);
}

void Mounting::setSubSpindlePart(const StockSetup& stock) { m_state.setSubSpindlePart(stock); }

void Mounting::setLastSubSpindleMount(double diameter, double length)
{
    m_state.setLastSubSpindleMount(diameter, length);
}

void Mounting::clampChuck(bool clamped) { m_state.clampChuck(clamped); }

void Mounting::setJawConfiguration(const JawConfiguration& configuration)
{
    m_state.setJawConfiguration(configuration);
}

void Mounting::setChuckOpennessPercent(double percent) { m_state.setChuckOpennessPercent(percent); }

void Mounting::setChuckGripDiameter(Spindle spindle, double diameter)
{
    m_state.setChuckGripDiameter(spindle, diameter);
}

void Mounting::setSubJawKitIndex(int index) { m_state.setSubJawKitIndex(index); }

void Mounting::setTailstockType(TailstockType type) { m_state.setTailstockType(type); }

void Mounting::setTailstockAdvanced(bool advanced) { m_state.setTailstockAdvanced(advanced); }

void Mounting::setTailstockPosition(double position) { m_state.setTailstockPosition(position); }

double Mounting::profileDiameterInZone(const WorkpieceGeometry& geometry, bool internalGrip, double zA,
                                       double zB) const
{
    return m_state.profileDiameterInZone(geometry, internalGrip, zA, zB);
}

void Mounting::subSpindleGripDiameter() { m_state.subSpindleGripDiameter(); }

void Mounting::removeSubSpindlePart() { m_state.removeSubSpindlePart(); }

void Mounting::removeWorkpiece() { m_state.removeWorkpiece(); }

void Mounting::applyBlankProfile(const std::vector<ProfilePoint>& outline,
                                 const std::vector<ProfilePoint>& bore)
{
    m_state.applyBlankProfile(outline, bore);
}

void JawBoring::startJawBoring(JawBoreMode mode, double ringInnerDiameter, double ringLength,
                               double ringOuterDiameter, double ringZOffset)
{
    m_state.startJawBoring(mode, ringInnerDiameter, ringLength, ringOuterDiameter, ringZOffset);
}

void JawBoring::finishJawBoring() { m_state.finishJawBoring(); }

void JawBoring::cancelJawBoring() { m_state.cancelJawBoring(); }

void JawBoring::restoreSavedStock() { m_state.restoreSavedStock(); }

void JawBoring::setSoftJawKit(int kitIndex, double boredDiameter)
{
    m_state.setSoftJawKit(kitIndex, boredDiameter);
}

void PartTransfer::clampChuck1() { m_state.clampChuck1(); }

void PartTransfer::unclampChuck1() { m_state.unclampChuck1(); }

void PartTransfer::m68Transfer() { m_state.m68Transfer(); }

void PartTransfer::unclampSubSpindle() { m_state.unclampSubSpindle(); }

void PartTransfer::handPartToSubSpindle() { m_state.handPartToSubSpindle(); }

void PartTransfer::returnPartToChuck1() { m_state.returnPartToChuck1(); }

void PartTransfer::resetTransferState(bool keepReturnGripDiameter)
{
    m_state.resetTransferState(keepReturnGripDiameter);
}

std::optional<double> PartTransfer::gapToSubSpindleFace() const { return m_state.gapToSubSpindleFace(); }

std::optional<double> PartTransfer::gapToChuck1Face() const { return m_state.gapToChuck1Face(); }

void SubSpindleSlide::setSubSlidePosition(double x, double z, double y)
{
    m_state.setSubSlidePosition(x, z, y);
}

void SubSpindleSlide::setChuckFaceGap(double gap) { m_state.setChuckFaceGap(gap); }

void SubSpindleSlide::moveSubSpindleW(double delta) { m_state.moveSubSpindleW(delta); }

double SubSpindleSlide::limitSubSpindleAdvance(double requested)
{
    return m_state.limitSubSpindleAdvance(requested);
}

void SubSpindleSlide::setSubSpindleZ(double z) { m_state.setSubSpindleZ(z); }

void SubSpindleSlide::applySubSpindleXLimits() { m_state.applySubSpindleXLimits(); }

void SubSpindleSlide::setAAxisPosition(double a) { m_state.setAAxisPosition(a); }

void Motion::moveTool(ChannelRig& rig, const Point3& carriage, const Point3& tip, ToolPathType kind)
{
    m_state.moveTool(rig, carriage, tip, kind);
}

void Motion::moveChannelTool(int channel, const Point3& carriage, ToolPathType kind)
{
    m_state.moveChannelTool(channel, carriage, kind);
}

void Motion::moveActiveTool(const Point3& carriage, ToolPathType kind)
{
    m_state.moveActiveTool(carriage, kind);
}

void Motion::notifyProfileMutated() { m_state.notifyProfileMutated(); }

void Motion::traceProfileVersion(const std::string& reason) { m_state.traceProfileVersion(reason); }

bool Motion::profileTraceDue() const { return m_state.profileTraceDue(); }

void Motion::setProfileVersion(int v) { m_state.setProfileVersion(v); }

void Motion::cutStock(ChannelRig& rig, const Point3& before, const Point3& after)
{
    m_state.cutStock(rig, before, after);
}

void RunnerCaptures::beginCapture(int channel) { m_state.beginCapture(channel); }

std::optional<std::pair<Point3, ToolPathType>> RunnerCaptures::takeCapture(int channel)
{
    return m_state.takeCapture(channel);
}

void RunnerCaptures::beginSubSpindleCapture() { m_state.beginSubSpindleCapture(); }

std::optional<double> RunnerCaptures::takeSubSpindleCapture() { return m_state.takeSubSpindleCapture(); }

void PanelTimers::setHomingTimer(core::Scheduler::TimerId timer) { m_state.setHomingTimer(timer); }

core::Scheduler::TimerId PanelTimers::homingTimer() const { return m_state.homingTimer(); }

bool ZeroReturn::requestZeroReturn() { return m_state.requestZeroReturn(); }

bool ZeroReturn::isToolInStock(const ChannelRig& rig) const { return m_state.isToolInStock(rig); }

void ZeroReturn::startZeroReturn() { m_state.startZeroReturn(); }

bool ZeroReturn::zeroReturnRunning() const { return m_state.zeroReturnRunning(); }

void MachineResets::resetMachineAndStock() { m_state.resetMachineAndStock(); }

void MachineResets::rebuildSubSpindlePart() { m_state.rebuildSubSpindlePart(); }

double ZeroReturn::stepToward(double value, double target) { return LatheState::stepToward(value, target); }

}  // namespace dorvilex::lathe
