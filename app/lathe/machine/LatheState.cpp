/*
 * Owns the two channel rigs and the machine parts around them, and merges their change signals
 * into one notification, held back while channel 2 is active or a hold is open. Programmed moves
 * arrive as tool-tip targets, become carriage positions, and are either carried out or stored in
 * the channel's capture slot. A tool selected while a captured move is pending is indexed at the
 * next tip move or capture. Error alarms stop the motors, and toJson collects the snapshot.
 */
#include "app/lathe/machine/LatheState.h"

#include <nlohmann/json.hpp>

#include "app/lathe/machine/LatheStateJson.h"
#include "app/lathe/machine/LatheSupportedCodes.h"

#include <algorithm>

#include <QRegularExpression>
#include <QString>

#include "app/core/base/Scheduler.h"

namespace dorvilex::lathe {

LatheState::LatheState(core::Scheduler& scheduler, LatheServices services)
    : m_services(std::move(services)),
      status(scheduler, m_services),
      toolTable(m_services),
      m_scheduler(&scheduler),
      m_rigs{std::make_unique<ChannelRig>(*this, 1), std::make_unique<ChannelRig>(*this, 2)},
      m_removal(std::make_shared<NullMaterialRemoval>()),
      m_supportedCodes(std::make_unique<SupportedCodes>())
{
    m_subSide.setWPosition(m_subSide.minimumW());
    m_axisConfigs = {AxisConfig{"X", "radiale", true, -1000.0, 1000.0},
                     AxisConfig{"Z", "longitudinale", true, -1000.0, 1000.0}};
    // These callbacks hold a bare this pointer, so dispose has to drop the subscriptions before
    // the state goes away.
    auto forward = [this] { notifyOrDefer(); };
    m_subscriptions.emplace_back(subSpindle, forward);
    m_subscriptions.emplace_back(spindle, forward);
    m_subscriptions.emplace_back(toolTable, forward);
    m_subscriptions.emplace_back(liveTool, forward);
    m_subscriptions.emplace_back(slidingHeadstock, forward);
    m_subscriptions.emplace_back(coolant, forward);
    m_subscriptions.emplace_back(bAxis, forward);
    // One listener for both: the status changes at every step of a run (its clock).
    m_subscriptions.emplace_back(status, [this] {
        notifyOrDefer();
        onStatusChanged();
    });
}

LatheState::~LatheState() { dispose(); }

void LatheState::dispose()
{
    // The destructor calls this too, so an earlier explicit call must make the second one do
    // nothing.
    if (m_disposed)
        return;
    m_disposed = true;
    // An id of 0 means no homing timer is running.
    if (m_homingTimer) {
        m_scheduler->cancel(m_homingTimer);
        m_homingTimer = 0;
    }
    m_subscriptions.clear();
}

void LatheState::notifyOrDefer()
{
    // Any number of changes made meanwhile collapse into one flag, and so into a single
    // notification later.
    if (m_activeChannel == 2 || m_holdDepth > 0) {
        m_notificationPending = true;
        return;
    }
    notifyListeners();
}

LatheState::NotificationHold::~NotificationHold()
{
    // Only the outermost hold releases the notification. If channel 2 is still active the flag
    // stays set, and setActiveChannel delivers it on the return to channel 1.
    if (--m_state.m_holdDepth == 0 && m_state.m_activeChannel == 1 && m_state.m_notificationPending) {
        // Cleared before the listeners run, so a change they defer themselves is not wiped out
        // afterwards.
        m_state.m_notificationPending = false;
        m_state.notifyListeners();
    }
}

void LatheState::setActiveChannel(int channel)
{
    // Called several times a step: the flag is asked first and the channel
    // comes from the argument, for a read of the channel just stored (and of
    // the hold beside it) waits on that store.
    const int active = channel == 2 ? 2 : 1;
    m_activeChannel = active;
    toolTable.setActiveChannel(active);
    if (m_notificationPending && active == 1 && m_holdDepth == 0) {
        m_notificationPending = false;
        notifyListeners();
    }
}

void LatheState::setMaterialRemoval(std::shared_ptr<MaterialRemoval> removal)
{
    // A null argument is replaced by the do-nothing removal, so m_removal always points at an
    // object.
    m_removal = removal ? std::move(removal) : std::make_shared<NullMaterialRemoval>();
}

void LatheState::scheduleSave()
{
    // Values being read back from a save must not trigger another save.
    if (m_restoring)
        return;
    if (m_saveHandler)
        m_saveHandler();
}

// --- positions -------------------------------------------------------------

void LatheState::syncSlideToolPosition()
{
    const SubSpindleSide& side = m_subSide;
    // Channel 2's tool position is derived, not stored on its own: a sub-spindle X of 210 gives
    // tool X 60. Anything written to this field directly is lost at the next sync.
    rig(2).toolPosition = {subSpindle.subSpindleXPosition - 150.0, side.slidePosition().y, side.slideToolZ()};
}

Point3 LatheState::toolPosition(int channel)
{
    if (channel == 2) {
        syncSlideToolPosition();
        return rig(2).toolPosition;
    }
    return rig(1).toolPosition;
}

Point3 LatheState::toolTipPosition()
{
    const Point3 carriage = activeToolPosition();
    const LatheTool& t = activeRig().currentTool();
    return {carriage.x + t.tipDx(), carriage.y + t.offsetY, carriage.z + t.tipDz()};
}

// Converts a tip target into the carriage position that puts the tip there, the inverse of
// toolTipPosition: tip X 50 with a tip offset of 12 needs carriage X 38.
void LatheState::moveToolTip(const Point3& tip, ToolPathType kind)
{
    ChannelRig& active = activeRig();
    MoveCapture& slot = active.capture;
    // A move after the tool change is made with the new tool; most moves
    // find none waiting.
    if (slot.toolOnArrival)
        selectWaitingTool(m_activeChannel);
    // Read after the waiting tool has been indexed; the old tool's offsets would put the new tip
    // in the wrong place.
    const LatheTool& t = active.currentTool();
    const Point3 carriage{tip.x - t.tipDx(), tip.y - t.offsetY, tip.z - t.tipDz()};
    // While capturing, nothing moves. A second move in the same capture overwrites the first, so
    // takeCapture returns the last target.
    if (slot.capturing) {
        slot.target = carriage;
        slot.kind = kind;
        slot.hasKind = true;
        return;
    }
    moveActiveTool(carriage, kind);
}

const WorkOffset& LatheState::activeWorkOffset() const
{
    return m_activeChannel == 2 ? rig(2).workOffsets.active() : rig(1).workOffsets.active();
}

WorkpieceGeometry& LatheState::activeWorkpiece()
{
    // Without a part in the sub-spindle, channel 2 works on channel 1's workpiece.
    if (m_activeChannel == 2 && m_subSide.part())
        return *m_subSide.part();
    return rig(1).workpiece();
}

// --- configuration, programs and display ---------------------------------

void LatheState::setSupportedCodes(nlohmann::ordered_json gCodes, nlohmann::ordered_json mCodes)
{
    m_supportedCodes->gCodes = std::move(gCodes);
    m_supportedCodes->mCodes = std::move(mCodes);
}

void LatheState::setControl(std::optional<std::string> brand, std::optional<std::string> control)
{
    m_brandName = std::move(brand);
    m_controlName = std::move(control);
}

void LatheState::setXIsDiametral(bool on)
{
    if (m_xIsDiametral == on)
        return;
    m_xIsDiametral = on;
    notifyOrDefer();
}

void LatheState::setInch()
{
    m_unitSystem = UnitSystem::inch;
    notifyOrDefer();
}

void LatheState::setMetric()
{
    m_unitSystem = UnitSystem::metric;
    notifyOrDefer();
}

void LatheState::setCutMode(bool on)
{
    m_cutMode = on;
    notifyOrDefer();
}

void LatheState::setProgramText(int channel, const std::string& text)
{
    m_programs[channel == 2 ? 1 : 0] = text;
    notifyOrDefer();
}

void LatheState::setProgramDialect(std::optional<EngineDialect> dialect)
{
    if (m_programDialect == dialect)
        return;
    m_programDialect = dialect;
    notifyOrDefer();
}

// --- tools and work offsets ------------------------------------------------

bool LatheState::selectTool(int channel, int number)
{
    MoveCapture& slot = rig(channel).capture;
    // A move is already captured but not yet carried out, so turning the turret now would change
    // tools before the carriage arrives. The number is kept for selectWaitingTool, and the result
    // only tells whether the turret holds that tool.
    if (slot.capturing && slot.target) {
        slot.toolOnArrival = number;
        slot.arrival = *slot.target;
        return toolTable.turret(channel).holds(number);
    }
    // The latest selection wins over one still waiting.
    slot.toolOnArrival.reset();
    return indexTurret(channel, number);
}

void LatheState::selectWaitingTool(int channel)
{
    MoveCapture& slot = rig(channel).capture;
    if (!slot.toolOnArrival)
        return;
    const int number = *slot.toolOnArrival;
    // Taken out of the slot before indexing, so that listeners called from there find no tool
    // still waiting.
    slot.toolOnArrival.reset();
    indexTurret(channel, number);
}

bool LatheState::indexTurret(int channel, int number)
{
    if (channel == 2) {
        const bool ok = toolTable.selectTool(2, number);
        if (ok) {
            scheduleSave();
            notifyOrDefer();
        }
        return ok;
    }
    // The requested number is remembered even if the turret does not hold it; the B axis turns to
    // the tool's angle only after a successful selection.
    m_selectedToolNumber = number;
    const bool ok = toolTable.selectTool(1, number);
    if (ok)
        bAxis.setAngleWrapped(toolTable.turret(1).currentToolRef().bAngle);
    scheduleSave();
    notifyOrDefer();
    return ok;
}

void LatheState::selectWorkOffsetNumber(int number)
{
    rig(1).workOffsets.selectByNumber(number);
    notifyOrDefer();
}

void LatheState::setWorkOffset(int index, const Point3& offset)
{
    rig(1).workOffsets.setOffsetAt(index, offset);
    notifyOrDefer();
}

// --- alarms ----------------------------------------------------------------

void LatheState::raiseAlarm(const LatheAlarm& alarm)
{
    // The motors stop before the alarm is recorded, so listeners told of the alarm already see
    // them stopped.
    if (alarm.isError())
        stopAllMotors();
    status.addAlarm(alarm);
}

void LatheState::stopAllMotors()
{
    spindle.stop();
    subSpindle.stop();
    liveTool.stop(1);
    coolant.allOff();
}

void LatheState::stopSubSpindleMotors()
{
    subSpindle.stop();
    liveTool.stop(2);
}

bool LatheState::requireMainPower()
{
    if (m_guards.mainPower())
        return true;
    raiseAlarm(LatheAlarm::mainPowerOff(text()));
    return false;
}

void LatheState::raiseBoringIntoSolid(double z)
{
    const ChannelRig& r = cuttingRig();
    raiseAlarm(LatheAlarm::boringIntoSolid(text(), "T" + std::to_string(r.currentTool().toolNumber), z)
                   .atLine(r.programLine));
}

void LatheState::raiseToolShankCollision(double depth, double capacity)
{
    raiseAlarm(LatheAlarm::toolShankCollision(text(), depth, capacity).atLine(cuttingRig().programLine));
}

void LatheState::onStatusChanged()
{
    // Reacts only when an error alarm first appears, including one added straight to the status.
    // The status changes at each step of a run, and without the remembered flag the motors would
    // be stopped again every time.
    const bool e = status.hasErrorAlarm();
    if (e && !m_errorAlarmSeen)
        stopAllMotors();
    m_errorAlarmSeen = e;
}

// --- guards ----------------------------------------------------------------

void LatheState::setDoorsOpen(bool open) { setAndNotify(m_guards, &Guards::setDoorsOpen, open); }

void LatheState::setMainPower(bool on) { setAndNotify(m_guards, &Guards::setMainPower, on); }

void LatheState::setSpindleCoverOpen(bool open)
{
    setAndNotify(m_guards, &Guards::setSpindleCoverOpen, open);
}

void LatheState::setGuardSelector(bool on) { setAndNotify(m_guards, &Guards::setGuardSelector, on); }

void LatheState::setEmergencyStop(bool pressed)
{
    setAndNotify(m_guards, &Guards::setEmergencyStop, pressed);
}

// --- capture slots ---------------------------------------------------------

void LatheState::beginCapture(int channel)
{
    // Field by field: a whole new record written at every step stalls on
    // the store that builds it.
    MoveCapture& slot = rig(channel).capture;
    slot.capturing = true;
    slot.target.reset();
    slot.kind = ToolPathType::rapid;
    slot.hasKind = false;
    // A selection whose move stopped short (a pause, an alarm) is made
    // before the run goes on.
    if (slot.toolOnArrival)
        selectWaitingTool(channel);
}

namespace {
std::optional<std::pair<Point3, ToolPathType>> take(MoveCapture& slot)
{
    slot.capturing = false;
    std::optional<std::pair<Point3, ToolPathType>> result;
    // A result needs both a target and its kind. The slot is emptied either way, but a waiting
    // tool stays in it for selectWaitingTool.
    if (slot.target && slot.hasKind)
        result = std::make_pair(*slot.target, slot.kind);
    slot.target.reset();
    slot.hasKind = false;
    return result;
}
}  // namespace

std::optional<std::pair<Point3, ToolPathType>> LatheState::takeCapture(int channel)
{
    return take(rig(channel).capture);
}

// --- snapshot --------------------------------------------------------------

nlohmann::ordered_json LatheState::toJson() const
{
    nlohmann::ordered_json j;
    j["geometry"] = rig(1).workpiece().toJson();
    j["rotationSpeed"] = spindle.rotationSpeed;
    const Point3& p = rig(1).toolPosition;
    j["toolPosition"] = {{"x", p.x}, {"y", p.y}, {"z", p.z}};
    j["workOffsets"] = rig(1).workOffsets.toJson();
    j["workOffsets2"] = rig(2).workOffsets.toJson();
    j["toolTable"] = toolTable.toJson();
    j["channel1Code"] = m_programs[0];
    j["channel2Code"] = m_programs[1];
    // Control name and program dialect are written only when set, so a reader must expect these
    // keys to be absent.
    if (m_controlName)
        j["controlName"] = *m_controlName;
    j["jawConfiguration"] = m_workholding.jawConfiguration().toJson();
    j["workpieceRemoved"] = rig(1).workpieceRemoved;
    if (m_programDialect)
        j["programDialect"] = std::string(valueName(*m_programDialect));
    return j;
}

nlohmann::ordered_json toJson(const LatheState& state) { return state.toJson(); }

// --- free helpers ----------------------------------------------------------

std::string latheProgramKey(const std::string& controlId) { return "lathe_program_ctl_" + controlId + "_v1"; }

// Drops a leading brand from the control's name, ignoring case: brand "abc" and control "ABC - 20"
// leave " - 20", and then "20" once the separators are removed. A control named exactly like its
// brand gives an empty string, and a blank brand returns the control unchanged.
std::string controlDisplayName(const std::string& brand, const std::string& control)
{
    const QString b = QString::fromStdString(brand).toLower().trimmed();
    if (b.isEmpty())
        return control;
    QString c = QString::fromStdString(control).trimmed();
    if (!c.toLower().startsWith(b))
        return c.toStdString();
    static const QRegularExpression leading(QStringLiteral("^[\\s\\-_]+"));
    c = c.mid(b.size());
    c.remove(leading);
    return c.toStdString();
}

std::string stripControlCharacters(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // The bytes must be unsigned: where char is signed, UTF-8 bytes from 0x80 up would be negative
    // and fall under the first test below, losing accented letters.
    for (unsigned char ch : text) {
        // Tab (0x09), line feed (0x0A) and carriage return (0x0D) are left out of the ranges, so
        // the line structure of a program survives.
        const bool drop
            = (ch <= 0x08) || ch == 0x0B || ch == 0x0C || (ch >= 0x0E && ch <= 0x1F) || ch == 0x7F;
        if (!drop)
            out.push_back(static_cast<char>(ch));
    }
    return out;
}

}  // namespace dorvilex::lathe
