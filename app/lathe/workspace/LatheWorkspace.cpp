#include "app/lathe/workspace/LatheWorkspace.h"

#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/workspace/FeedUnit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace dorvilex::lathe::workspace {
namespace {

std::string fixed(double v, int d) { return core::formatFixed(v, d); }
std::string boolText(bool b) { return b ? "true" : "false"; }
std::string upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

const AxisConfig* axisOf(const LatheState& s, const std::string& function)
{
    for (const AxisConfig& a : s.axisConfigs())
        if (a.function == function)
            return &a;
    return nullptr;
}
std::string axisName(const LatheState& s, const std::string& function, const std::string& fallback)
{
    const AxisConfig* a = axisOf(s, function);
    return a && !a->name.empty() ? a->name : fallback;
}
bool axisSignPositive(const LatheState& s, const std::string& function)
{
    const AxisConfig* a = axisOf(s, function);
    return a ? a->isPositive : true;
}
Point3 clampInto(const MachineGeometry& g, Point3 p)
{
    p.x = std::clamp(p.x, g.xMinTravel, g.xMaxTravel);
    p.y = std::clamp(p.y, g.yMinTravel, g.yMaxTravel);
    p.z = std::clamp(p.z, g.zMinTravel, g.zMaxTravel);
    return p;
}

}  // namespace

void openWorkFrames(LatheState& state)
{
    state.workZero.enableWorkZeroFrame(1, ChannelConfig::forChannel(1).zLongOffset);
    state.workZero.enableWorkZeroFrame(2, ChannelConfig::forChannel(2).zLongOffset);
    state.workZero.seatWorkOffsetOnFace();
}

// --- relative moves ------------------------------------------------------------

void moveToolRel(LatheState& state, int channel, double dx, double dy, double dz)
{
    const bool second = channel == 2;
    if (state.status.hasErrorAlarm()) {
        core::debugLog(second ? "[moveToolRel2] RIFIUTATO: allarme bloccante attivo — RESET per sbloccare"
                              : "[moveToolRel] RIFIUTATO: allarme bloccante attivo — RESET per sbloccare");
        return;
    }
    if (second && dz < 0 && state.workholding().tailstockType() == TailstockType::subSpindle
        && state.subSpindle.isClamped && state.workholding().chuckClamped() && !state.subSpindleHoldsPart()) {
        state.alarms.raiseAlarm(LatheAlarm::chuckConflict(state.text()));
        return;
    }
    const Point3 p = state.toolPosition(channel);
    const Point3 target
        = clampInto(state.rig(channel).machineGeometry(), Point3{p.x + dx, p.y + dy, p.z + dz});
    const bool rotating = second ? state.subSpindle.isRotating : state.spindle.isRotating;
    const bool useFeed = rotating || state.cutMode();
    if (!second)
        core::debugLog("[moveToolRel] useFeed=" + boolText(useFeed) + " spindle=" + boolText(rotating)
                       + " cutMode=" + boolText(state.cutMode()) + " target=(" + core::formatDouble(target.x)
                       + ", " + core::formatDouble(target.y) + ", " + core::formatDouble(target.z) + ")");
    state.motion.moveChannelTool(channel, target, useFeed ? ToolPathType::feed : ToolPathType::rapid);
}

void moveABy(LatheState& state, double delta, bool barClamped)
{
    SlidingHeadstockState& h = state.slidingHeadstock;
    const double old = h.aAxisPosition;
    h.aAxisPosition = std::clamp(old + delta, 0.0, h.workingDistance);
    const double c = h.aAxisPosition - old;
    if (barClamped && c != 0.0) {
        const double b = h.barPosition + c;
        h.barPosition = b > 2700.0 ? 2700.0 : b < 0.0 ? 0.0 : b;
    }
    state.followBar();
    h.changed();
}

void jogAAxis(LatheState& state, double delta)
{
    if (state.machineType() == MachineType::fantinaMobile
        || state.machineType() == MachineType::fantinaMobileSemplice)
        moveABy(state, delta, state.workholding().chuckClamped());
}

// --- side menu -------------------------------------------------------------------

std::vector<MenuItem> latheMenuItems(const LatheText& text)
{
    const std::string base = "assets/icons/navbar/tornio/";
    return {
        {"home_tornio", text("lathe.ls_menuHome"), base + "lathe.svg"},
        {"tools", text("lathe.menu_tools"), base + "tools.svg"},
        {"chucks", text("lathe.menu_chucksParts"), base + "chucks_parts.svg"},
        {"axes_config", text("lathe.ls_menuAxes"), base + "axes_setup.svg"},
        {"work_offset", text("manual.s64Title"), base + "work_origin.svg"},
        {"projects", text("lathe.menu_myProjects"), base + "projects.svg"},
        {"settings", text("common.settings"), base + "settings.svg"},
        {"support", text("appheader.supporto"), base + "support.svg"},
        {"back_to_dorvilex", text("ui.mm_backToDorvilex"), base + "home_back.svg"},
    };
}

std::string machineModelLabel(const LatheState& state)
{
    const std::size_t least = state.hasFiveAxesOrSubSpindle() ? 5 : 2;
    const std::size_t n = std::max<std::size_t>(state.axisConfigs().size(), least);
    return "KWL " + std::to_string(n) + "AX";
}

AxisColor readoutAxisColor(const std::string& label)
{
    const std::string l = upper(label);
    if (l == "X")
        return {"#F44336", 1.0};
    if (l == "Z")
        return {"#44DD44", 1.0};
    if (l == "W")
        return {"#00CCCC", 1.0};
    if (l == "Y")
        return {"#3399FF", 1.0};
    if (l == "C" || l == "C1" || l == "C2")
        return {"#9933FF", 1.0};
    if (l == "B")
        return {"#FF9800", 1.0};
    if (l == "A" || l == "A1")
        return {"#DB1B95", 1.0};
    return {"#FFFFFF", 0.54};
}

// --- the workspace -------------------------------------------------------------------

LatheWorkspace::LatheWorkspace(LatheState& state, core::PreferencesStore& prefs, core::Scheduler& clock)
    : m_state(state), m_prefs(prefs), m_clock(clock), m_demo("lathe", prefs, clock)
{
}

LatheWorkspace::~LatheWorkspace() { teardown(); }

void LatheWorkspace::start()
{
    if (const auto stored = m_prefs.getBool(QString::fromLatin1(kRightPanelKey));
        stored && *stored != m_rightPanelCollapsed) {
        m_rightPanelCollapsed = *stored;
        changed();
    }
    m_blinkTimer = m_clock.repeating(core::Milliseconds(500), [this] { blinkTick(); });
}

void LatheWorkspace::blinkTick()
{
    if (m_closed)
        return;
    if (m_state.guards().emergencyStop()) {
        m_blinkOn = !m_blinkOn;
        changed();
    } else if (!m_blinkOn) {
        m_blinkOn = true;
        changed();
    }
}

void LatheWorkspace::teardown()
{
    if (m_closed)
        return;
    const auto cursor = m_runner ? m_runner->cursor(1) : std::nullopt;
    const std::string& program = m_state.programText(1);
    const int lines
        = program.empty() ? 0 : static_cast<int>(std::count(program.begin(), program.end(), '\n')) + 1;
    m_demo.quit(cursor.value_or(0), lines);
    stopKeyboardJog();
    m_clock.cancel(m_blinkTimer);
    m_blinkTimer = 0;
    m_page = {};
    m_closed = true;
}

void LatheWorkspace::setViewMode(ViewMode mode)
{
    if (m_closed)
        return;
    m_viewMode = mode;
    if (mode == ViewMode::cadcam)
        m_cadCamBuilt = true;
    if (mode != ViewMode::lathe3d)
        stopKeyboardJog();
    changed();
}

void LatheWorkspace::setRightPanelCollapsed(bool collapsed)
{
    if (collapsed == m_rightPanelCollapsed)
        return;
    m_rightPanelCollapsed = collapsed;
    m_prefs.setBool(QString::fromLatin1(kRightPanelKey), collapsed);
    changed();
}

void LatheWorkspace::selectMenu(std::optional<std::string> key)
{
    m_selectedMenu = std::move(key);
    changed();
}

bool LatheWorkspace::onMenuTap(const std::string& key)
{
    if (key == "back_to_dorvilex")
        return true;
    if (key == "home_tornio") {
        m_selectedMenu.reset();
        changed();
        setRightPanelCollapsed(false);
        return false;
    }
    if (m_rightPanelCollapsed) {
        m_selectedMenu = key;
        changed();
        setRightPanelCollapsed(false);
        return false;
    }
    if (m_selectedMenu == key)
        m_selectedMenu.reset();
    else
        m_selectedMenu = key;
    changed();
    return false;
}

void LatheWorkspace::tabDragEnd(double v)
{
    if (m_tabDrag > 40 || v > 500)
        setRightPanelCollapsed(true);
    else if (m_tabDrag < -40 || v < -500)
        setRightPanelCollapsed(false);
    m_tabDrag = 0.0;
}

void LatheWorkspace::setHudHeight(double h)
{
    // Only a finite height in a plausible range is taken from the page.
    if (!std::isfinite(h) || h < 0.0 || h > 2000.0 || h == m_hudHeight)
        return;
    m_hudHeight = h;
    changed();
}

double LatheWorkspace::hudReserve(double hudScale) const
{
    const double scaled = hudScale * 52.0 / 0.6;
    return std::max(scaled, m_hudHeight > 0 ? m_hudHeight + 6.0 : 0.0);
}

ChannelReadout LatheWorkspace::readout(int channel, const PageReadings& page)
{
    LatheState& s = m_state;
    const bool ch2 = channel == 2 && s.workholding().tailstockType() == TailstockType::subSpindle;
    ChannelReadout out;
    out.title = ch2 ? "CAN 2" : "CAN 1";
    out.channel = ch2 ? 2 : 1;
    auto row = [&](ReadoutRow::Kind kind, std::string label, std::string value) {
        out.rows.push_back({kind, std::move(label), std::move(value)});
    };
    const std::string xName = axisName(s, "radiale", "X");
    const std::string zName = axisName(s, "longitudinale", "Z");
    const bool hasY = axisOf(s, "verticale") != nullptr;
    const bool hasC = axisOf(s, "rotazione_mandrino") != nullptr;
    const bool hasC2 = axisOf(s, "rotazione_contromandrino") != nullptr;
    const DisplayPosition pos = s.displayPosition(ch2 ? 2 : 1);
    const std::optional<double> frozen = ch2 ? m_frozenZ2 : m_frozenZ1;
    row(ReadoutRow::Kind::axis, xName, fixed(pos.x, 3));
    row(ReadoutRow::Kind::axis, zName, fixed(frozen.value_or(pos.z), 3));
    if (ch2) {
        row(ReadoutRow::Kind::axis, "W",
            fixed(s.subSpindleSide().chuckFaceGap() - s.subSpindleSide().wPosition(), 3));
        if (hasY)
            row(ReadoutRow::Kind::axis, axisName(s, "verticale", "Y"), fixed(pos.y, 3));
        if (hasC || hasC2)
            row(ReadoutRow::Kind::axis,
                hasC2 ? axisName(s, "rotazione_contromandrino", "C2")
                      : axisName(s, "rotazione_mandrino", "C"),
                fixed(s.subSpindle.c2AxisAngle, 3));
    } else {
        if (hasY)
            row(ReadoutRow::Kind::axis, axisName(s, "verticale", "Y"), fixed(pos.y, 3));
        if (hasC)
            row(ReadoutRow::Kind::axis, axisName(s, "rotazione_mandrino", "C"),
                fixed(s.spindle.cAxisAngle, 3));
        bool hasA = axisOf(s, "rotazione_fantina") != nullptr;
        for (const AxisConfig& a : s.axisConfigs())
            hasA = hasA || a.name == "A";
        if (hasA)
            row(ReadoutRow::Kind::axis, "A", fixed(s.slidingHeadstock.aAxisPosition, 3));
    }
    if (axisOf(s, "rotazione_utensile")) {
        const DrivenTool& live = s.liveTool.turret(ch2 ? 2 : 1);
        row(ReadoutRow::Kind::axis, axisName(s, "rotazione_utensile", "B"),
            live.isActive ? std::to_string(std::lround(live.speed)) + " rpm" : std::string("0 rpm"));
    }
    // Feed: only while a feed move of this channel runs.
    std::string feed = "0";
    if (m_runner && m_runner->state() == ExecutionState::running) {
        const int c = ch2 ? 2 : 1;
        if (m_runner->animating(c) && s.rig(c).motionMode == ToolPathType::feed) {
            const double rate
                = (ch2 ? s.subSpindle.feedRate : s.spindle.feedRate) * s.spindle.feedOverride / 100.0;
            feed = m_runner->channelState(1).feedPerRevolution ? fixed(rate, 2) + feedPerRevolutionUnit()
                                                               : fixed(rate, 0) + " mm/min";
        }
    }
    row(ReadoutRow::Kind::feed, "F", feed);
    int rpm = ch2 ? page.spindleRpm2 : page.spindleRpm1;
    if (!page.viewerExists || rpm < 1) {
        if (ch2)
            rpm = s.subSpindle.isRotating ? static_cast<int>(std::lround(s.subSpindle.speed)) : 0;
        else
            rpm = s.spindle.isRotating ? static_cast<int>(s.spindle.rotationSpeed * 60.0 / 360.0) : 0;
    }
    row(ReadoutRow::Kind::speed, "S", std::to_string(rpm));
    int tool = 1;
    if (ch2)
        tool = page.tool2.value_or(s.toolTable.turret(2).currentToolNumber());
    else
        tool = page.tool1.value_or(s.selectedToolNumber());
    row(ReadoutRow::Kind::tool, "T",
        tool < 10 && tool >= 0 ? "0" + std::to_string(tool) : std::to_string(tool));
    return out;
}

// --- page events ---------------------------------------------------------------------

void LatheWorkspace::onMachineControl(const std::string& key)
{
    if (m_closed)
        return;
    LatheState& s = m_state;
    const Guards& g = s.guards();
    if (key == "MAIN_SWITCH") {
        const bool on = !g.mainPower();
        s.guarding.setMainPower(on);
        if (!on)
            s.drives.stopAllMotors();
    } else if (key == "SPINDLE_COVER") {
        const bool open = !g.spindleCoverOpen();
        s.guarding.setSpindleCoverOpen(open);
        if (open && s.guards().guardSelector() && s.spindle.isRotating)
            s.alarms.raiseAlarm(LatheAlarm::spindleGuardOpen(s.text()));
    } else if (key == "GUARD_SELECTOR") {
        const bool on = !g.guardSelector();
        s.guarding.setGuardSelector(on);
        if (on && s.guards().spindleCoverOpen() && s.spindle.isRotating)
            s.alarms.raiseAlarm(LatheAlarm::spindleGuardOpen(s.text()));
    }
    core::debugLog("[MachineControl] " + key + " → power=" + boolText(s.guards().mainPower())
                   + " cover=" + boolText(s.guards().spindleCoverOpen())
                   + " guard=" + boolText(s.guards().guardSelector()));
}

void LatheWorkspace::onIdleToolCollision(int tool, int channel)
{
    if (m_closed)
        return;
    std::string label = "T" + (tool >= 0 && tool < 10 ? "0" + std::to_string(tool) : std::to_string(tool));
    if (channel == 2)
        label += " " + m_state.text()("lathe.mc_chAbbr") + "2";
    m_state.status.raiseGeneric(m_state.text()("lathe.al_idleToolCollision", {{"tool", label}}));
    if (channel == 2)
        m_state.subSpindle.stop();
    if (m_runner && m_runner->state() == ExecutionState::running)
        m_runner->pause();
    m_state.spindle.stop();
    m_state.coolant.allOff();
    core::debugLog("[IdleToolCollision] TRT-002 per T" + std::to_string(tool));
}

void LatheWorkspace::onAlarmFreeze(double a, double b)
{
    if (m_closed || !std::isfinite(a) || !std::isfinite(b))
        return;
    // The page reports each carriage's Z as the machine holds it, and the
    // readout shows work coordinates: the frozen value keeps this moment's
    // shift between the two, so it reads as the live Z and the panel do.
    m_frozenZ1 = a + (m_state.displayPosition(1).z - m_state.toolPosition(1).z);
    m_frozenZ2 = b + (m_state.displayPosition(2).z - m_state.subSpindleSide().slideToolZ());
    changed();
}

void LatheWorkspace::onAlarmUnfreeze()
{
    if (m_closed)
        return;
    m_frozenZ1.reset();
    m_frozenZ2.reset();
    changed();
}

void LatheWorkspace::resetAlarms()
{
    if (!m_state.status.alarms().empty())
        m_state.status.clearAlarms();
}

// --- banner and alarm panel ---------------------------------------------------------

std::optional<std::string> LatheWorkspace::jawBoringBannerText() const
{
    if (!m_state.workholding().softJawBoringActive())
        return std::nullopt;
    const JawConfiguration& j = m_state.workholding().jawConfiguration();
    return m_state.text()(
        "lathe.ls_jawTurningBanner",
        {{"v1", fixed(j.ringOuterDiamMM, 0)},
         {"v2", fixed(j.ringLengthMM, 0)},
         {"modeLabel", m_state.text()(j.boreMode == JawBoreMode::internal ? "lathe.ck_internalGripLower"
                                                                          : "lathe.ck_externalGripLower")}});
}

void LatheWorkspace::saveBoredJaws()
{
    m_state.jawBoring.finishJawBoring();
    const JawConfiguration& j = m_state.workholding().jawConfiguration();
    const std::string d = fixed(j.boredDiameterMM, 1);
    send("if(window.setChuckDiameter) window.setChuckDiameter(" + d + ")");
    send("if(window.showJawBore) window.showJawBore(" + d + ", "
         + (j.boreMode == JawBoreMode::internal ? "true" : "false") + ")");
}

void LatheWorkspace::cancelJawBoring()
{
    m_state.jawBoring.cancelJawBoring();
    send("if(window.clearJawBore) window.clearJawBore()");
}

std::optional<LatheWorkspace::AlarmPanel> LatheWorkspace::alarmPanel() const
{
    const auto& alarms = m_state.status.alarms();
    if (alarms.empty())
        return std::nullopt;
    AlarmPanel p;
    p.emergency = m_state.guards().emergencyStop();
    p.alarms = alarms;
    p.anyError = std::any_of(alarms.begin(), alarms.end(), [](const LatheAlarm& a) { return a.isError(); });
    return p;
}

// --- keyboard jog ----------------------------------------------------------------------

void LatheWorkspace::setActiveChannel(int channel)
{
    m_activeChannel = channel == 2 ? 2 : 1;
    changed();
}

void LatheWorkspace::setKeyboardJogEnabled(bool on)
{
    m_jogEnabled = on;
    if (!on)
        stopKeyboardJog();
    changed();
}

bool LatheWorkspace::canKeyboardJog() const
{
    return !m_closed && m_viewMode == ViewMode::lathe3d && m_jogEnabled
           && !(m_dialogOnTop && m_dialogOnTop());
}

bool LatheWorkspace::onKeyEvent(JogKey, KeyPhase phase, const std::set<JogKey>& held, bool shift)
{
    m_held = held;
    m_shift = shift;
    switch (phase) {
    case KeyPhase::down:
        if (!canKeyboardJog())
            return false;
        if (!m_jogTimer) {
            // The timer first, so that a step with no net direction stops it at once.
            m_jogTimer = m_clock.repeating(core::Milliseconds(40), [this] { jogStep(); });
            jogStep();
        }
        return true;
    case KeyPhase::repeat:
        return m_jogTimer != 0;
    case KeyPhase::up:
        if (held.empty())
            stopKeyboardJog();
        return m_jogTimer ? true : held.empty();
    }
    return false;
}

void LatheWorkspace::jogStep()
{
    if (!canKeyboardJog()) {
        stopKeyboardJog();
        return;
    }
    const double s = m_shift ? 10.0 : 1.0;
    const bool up = m_held.count(JogKey::up), down = m_held.count(JogKey::down);
    const bool left = m_held.count(JogKey::left), right = m_held.count(JogKey::right);
    const double dX = up == down ? 0.0 : up ? s : -s;
    const double dZ = left == right ? 0.0 : left ? s : -s;
    if (dX == 0.0 && dZ == 0.0) {
        stopKeyboardJog();
        return;
    }
    LatheState& st = m_state;
    auto factor = [&](int channel) { return st.rig(channel).workZeroFrame && st.xIsDiametral() ? 0.5 : 1.0; };
    if (m_activeChannel == 2 && st.workholding().tailstockType() != TailstockType::none) {
        const double signX = st.isAxisPositive(2, "radiale") ? 1.0 : -1.0;
        const double signZ = st.isAxisPositive(2, "longitudinale") ? 1.0 : -1.0;
        moveToolRel(st, 2, dX * signX * factor(2), 0.0, dZ * signZ);
        return;
    }
    const double signX = axisSignPositive(st, "radiale") ? 1.0 : -1.0;
    if (st.machineType() == MachineType::fantinaMobileSemplice) {
        if (dX != 0.0)
            moveToolRel(st, 1, dX * signX * factor(1), 0.0, 0.0);
        if (dZ != 0.0)
            jogAAxis(st, dZ * 10.0);
        return;
    }
    const double signZ = axisSignPositive(st, "longitudinale") ? 1.0 : -1.0;
    moveToolRel(st, 1, dX * signX * factor(1), 0.0, dZ * signZ);
}

void LatheWorkspace::stopKeyboardJog()
{
    m_clock.cancel(m_jogTimer);
    m_jogTimer = 0;
}

}  // namespace dorvilex::lathe::workspace
