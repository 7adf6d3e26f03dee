#include "app/milling/view_sync/MillingViewSync.h"

#include "app/cnc/view_sync/ScriptText.h"
#include "app/cnc/view_sync/TraceStream.h"
#include "app/core/base/NumberText.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/runner/MillingProgramRunner.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::milling {

using cnc::script::Call;
using cnc::script::Form;
using Json = nlohmann::ordered_json;

namespace {

// Program lines and tool names are the user's text: a byte that is not UTF-8
// becomes U+FFFD instead of stopping the push.
std::string dumpJson(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

const char* flag(bool b) { return b ? "true" : "false"; }

std::string num(double v) { return core::formatDouble(v); }

bool differs(const std::optional<double>& cached, double value) { return !cached || !(*cached == value); }

}  // namespace

MillingViewSync::MillingViewSync(MillingState& state, MillingProgramRunner* runner, cnc::ViewerPort& viewer,
                                 core::Scheduler& clock, MillingViewSyncHooks hooks, core::LogSink log)
    : m_state(state),
      m_runner(runner),
      m_viewer(viewer),
      m_clock(clock),
      m_hooks(std::move(hooks)),
      m_log(std::move(log)),
      m_axisThrottle(clock, core::Milliseconds(kAxisIntervalMs)),
      m_monitorThrottle(clock, core::Milliseconds(kMonitorIntervalMs)),
      m_heightMapThrottle(clock, core::Milliseconds(kHeightMapIntervalMs))
{
    m_script.reserve(256);
}

MillingViewSync::~MillingViewSync() { unbind(); }

void MillingViewSync::bind()
{
    if (m_bound)
        return;
    m_bound = true;
    m_stateSub = core::Subscription(m_state, [this] { pushFullState(); });
    m_axisSub = core::Subscription(m_state, [this] { syncAxisConfig(); });
    if (m_runner) {
        m_runnerSub = core::Subscription(*m_runner, [this] { onRunnerChanged(); });
        m_runner->setToolChangeAnimator(
            [this](int from, int to, int pocket) { onToolChangeRequested(from, to, pocket); });
    }
}

void MillingViewSync::unbind()
{
    if (!m_bound)
        return;
    m_bound = false;
    m_stateSub = {};
    m_axisSub = {};
    m_runnerSub = {};
    if (m_runner)
        m_runner->setToolChangeAnimator({});
    m_axisThrottle.cancel();
    m_monitorThrottle.cancel();
    m_heightMapThrottle.cancel();
    m_cuttingTimer.cancel();
    m_stateLog4.cancel();
    m_stateLog12.cancel();
    m_toolChangeDone.cancel();
}

void MillingViewSync::send(std::string_view script) { m_viewer.runJs(script); }

void MillingViewSync::log(const std::string& line) const
{
    if (m_log)
        m_log(line);
    else
        core::debugLog(line);
}

int MillingViewSync::axisCount() const
{
    const MillingMachineConfig& c = m_state.machineConfig();
    return c.hasBAxis ? 5 : c.hasAAxis ? 4 : 3;
}

// --- the push ----------------------------------------------------------------

void MillingViewSync::pushFullState()
{
    if (!shown())
        return;
    syncMachineFrame();
    syncWorkpiece();
    syncSpindleTool();
    syncCarousel();
    syncAxisPosition();
    syncSpindleSpeed();
    syncToolTrace();
    syncMonitor();
    syncHeightMap();
    syncLateralCuts();
    syncEmergencyStop();
    syncMainPower();
    syncRotaryAxes();
    syncCoolant();
}

void MillingViewSync::syncMachineFrame()
{
    if (!canSend())
        return;
    const MillingMachineConfig& c = m_state.machineConfig();
    const int n = axisCount();
    std::string sig;
    sig.reserve(96);
    sig.append(valueName(c.machineOrigin)).append("|");
    sig.append(num(c.travelX)).append("|").append(num(c.travelY)).append("|").append(num(c.travelZ));
    sig.append("|").append(flag(c.axisXPositive)).append(flag(c.axisYPositive)).append(flag(c.axisZPositive));
    sig.append("|").append(std::to_string(n)).append("|");
    sig.append(flag(c.axisAPositive)).append(flag(c.axisBPositive)).append("|");
    sig.append(c.axisXLetter).append(c.axisYLetter).append(c.axisZLetter).append(c.axis4Letter);
    sig.append(c.axis5Letter).append("|").append(std::to_string(c.maxTools));
    if (sig == m_frameSignature)
        return;
    m_frameSignature = std::move(sig);
    m_script.clear();
    send(Call(m_script, Form::shortCircuit, "setMachineFrame")
             .quoted(valueName(c.machineOrigin))
             .fixed(c.travelX, 1)
             .fixed(c.travelY, 1)
             .fixed(c.travelZ, 1)
             .boolean(c.axisXPositive)
             .boolean(c.axisYPositive)
             .boolean(c.axisZPositive)
             .integer(n)
             .boolean(c.axisAPositive)
             .boolean(c.axisBPositive)
             .end());
    sendAxisConfig();
    m_script.clear();
    send(Call(m_script, Form::shortCircuit, "setToolCount").integer(c.maxTools).end());
}

void MillingViewSync::sendAxisConfig()
{
    const MillingMachineConfig& c = m_state.machineConfig();
    Json list = Json::array();
    auto axis = [&](const char* fn, const std::string& name, bool positive) {
        list.push_back(Json{{"fn", fn}, {"name", name}, {"isPositive", positive}});
    };
    axis("X", c.axisXLetter, c.axisXPositive);
    axis("Y", c.axisYLetter, c.axisYPositive);
    axis("Z", c.axisZLetter, c.axisZPositive);
    if (c.hasAAxis)
        axis("4", c.axis4Letter, c.axisAPositive);
    if (c.hasBAxis)
        axis("5", c.axis5Letter, c.axisBPositive);
    // The letters are the operator's text: the list goes as a JSON string
    // literal, which no quote or script tag in a letter can close.
    m_script.clear();
    send(Call(m_script, Form::bare, "updateAxisConfig").quoted(dumpJson(list)).end());
    m_script.assign("window.setRotaryTableDiameter && setRotaryTableDiameter(");
    cnc::script::appendPlain(m_script, normalizeRotaryTableDiameter(c.rotaryTableDiameter));
    m_script.push_back(')');
    send(m_script);
}

std::string MillingViewSync::axisConfigText() const
{
    const MillingMachineConfig& c = m_state.machineConfig();
    return c.axisXLetter + c.axisYLetter + c.axisZLetter + c.axis4Letter + c.axis5Letter
           + flag(c.axisXPositive) + flag(c.axisYPositive) + flag(c.axisZPositive) + flag(c.hasAAxis)
           + flag(c.axisAPositive) + flag(c.hasBAxis) + flag(c.axisBPositive) + num(c.rotaryTableDiameter);
}

void MillingViewSync::syncAxisConfig()
{
    if (!shown())
        return;
    // The text itself, not its hash: two set-ups whose hashes meet would
    // leave the page on the old axes.
    std::string text = axisConfigText();
    if (m_axisConfigText && *m_axisConfigText == text)
        return;
    m_axisConfigText = std::move(text);
    if (canSend())
        sendAxisConfig();
}

void MillingViewSync::syncWorkpiece()
{
    if (!canSend())
        return;
    const MillingWorkpiece& wp = m_state.workpiece();
    const Point3& o = m_state.workOffsets().active().vector;
    const MillingVise& vise = m_state.vise();
    const double top = m_state.placement().tableTopZ();
    const bool rotary = m_state.machineConfig().hasAAxis && m_state.rotaryCenter().has_value();
    std::string sig;
    sig.reserve(160);
    for (double v : {wp.width, wp.depth, wp.height, wp.originX, wp.originY, wp.originZ, o.x, o.y, o.z})
        sig.append(num(v)).append("|");
    sig.append(valueName(vise.type)).append("|").append(num(vise.jawWidth)).append("|");
    sig.append(num(vise.jawHeight)).append("|").append(num(top)).append("|").append(flag(rotary));
    sig.append("|").append(materialName(wp.material));
    if (sig == m_workpieceSignature)
        return;
    m_workpieceSignature = std::move(sig);
    m_heightMapWhole = true;
    m_script.clear();
    send(Call(m_script, Form::shortCircuit, "setVise")
             .quoted(valueName(vise.type))
             .fixed(vise.jawWidth, 1)
             .fixed(vise.jawHeight, 1)
             .end());
    m_script.clear();
    send(Call(m_script, Form::shortCircuit, "setWorkpieceMaterial").quoted(materialName(wp.material)).end());
    m_script.clear();
    Call call(m_script, Form::shortCircuit, "setWorkpiece");
    for (double v : {wp.width, wp.depth, wp.height, wp.originX, wp.originY, wp.originZ, o.x, o.y, o.z, top})
        call.fixed(v, 3);
    send(call.end());
}

void MillingViewSync::syncSpindleTool()
{
    if (!canSend())
        return;
    const MillingToolManager& tm = m_state.toolManager();
    const MillingTool* tool = tm.activeTool();
    const Json map = millingToolForViewer(tool);
    std::string sig;
    for (const auto& [key, value] : map.items()) {
        if (!sig.empty())
            sig.push_back('|');
        sig.append(value.is_string() ? value.get<std::string>() : dumpJson(value));
    }
    if (sig == m_spindleToolSignature)
        return;
    m_spindleToolSignature = std::move(sig);
    const std::string text = dumpJson(map);
    log("[Milling3D] mandrino: T" + std::to_string(tm.activeToolNumber()) + " → " + text);
    if (map.value("type", std::string()) != "none") {
        m_script.clear();
        send(Call(m_script, Form::shortCircuit, "setToolGeometry")
                 .fixed(map.value("diamMM", 0.0), 2)
                 .fixed(map.value("lengthMM", 0.0), 2)
                 .end());
    }
    m_script.clear();
    send(Call(m_script, Form::shortCircuit, "setMillingTool").quoted(text).end());
}

void MillingViewSync::syncCarousel()
{
    if (!canSend())
        return;
    const MillingToolManager& tm = m_state.toolManager();
    const int c = std::clamp(m_state.machineConfig().maxTools, 0, MillingToolManager::kPocketCount);
    const int s = tm.nextTool() ? tm.pocketForTool(*tm.nextTool()) : 0;
    Json entries = Json::array();
    std::string sig = std::to_string(c) + "|" + std::to_string(s) + "|";
    const auto& pockets = tm.pockets();
    bool first = true;
    for (int j = 1; j <= c; ++j) {
        const int number = pockets[static_cast<std::size_t>(j)];
        const MillingTool* tool = number > 0 ? tm.find(number) : nullptr;
        if (!tool)
            continue;
        Json entry{{"number", j}, {"tool", number}};
        const Json map = millingToolForViewer(tool);
        for (const auto& [key, value] : map.items())
            entry[key] = value;
        if (!first)
            sig.push_back(';');
        first = false;
        bool firstValue = true;
        for (const auto& [key, value] : entry.items()) {
            if (!firstValue)
                sig.push_back(',');
            firstValue = false;
            sig.append(value.is_string() ? value.get<std::string>() : dumpJson(value));
        }
        entries.push_back(std::move(entry));
    }
    if (sig == m_carouselSignature)
        return;
    m_carouselSignature = std::move(sig);
    m_script.clear();
    send(Call(m_script, Form::shortCircuit, "setCarouselTools").quoted(dumpJson(entries)).integer(0).end());
    if (s > 0 && m_selectedPocket != s) {
        m_selectedPocket = s;
        m_script.clear();
        send(Call(m_script, Form::bare, "selectTool").integer(s).end());
    }
}

void MillingViewSync::syncAxisPosition()
{
    if (!canSend())
        return;
    const ToolPose& p = m_state.toolPosition();
    if (!differs(m_axisX, p.x) && !differs(m_axisY, p.y) && !differs(m_axisZ, p.z))
        return;
    // The first position after a (re)load goes at once.
    if (m_axisX && !runsNow(m_axisThrottle, &MillingViewSync::syncAxisPosition))
        return;
    pushAxisPosition();
}

void MillingViewSync::pushAxisPosition()
{
    m_axisThrottle.ran();
    const ToolPose& p = m_state.toolPosition();
    m_axisX = p.x;
    m_axisY = p.y;
    m_axisZ = p.z;
    m_script.clear();
    send(Call(m_script, Form::bare, "setAxisPosition").fixed(p.x, 3).fixed(p.y, 3).fixed(p.z, 3).end());
    const bool rapid = m_state.lastMoveRapid();
    if (rapid || m_rapid) {
        m_script.clear();
        send(Call(m_script, Form::shortCircuit, "setRapidSound").boolean(rapid).end());
    }
    m_rapid = rapid;
}

void MillingViewSync::syncSpindleSpeed()
{
    if (!canSend())
        return;
    const MillingSpindleState& sp = m_state.spindle();
    const double speed = sp.running() ? sp.speed() * sp.spindleOverride() / 100.0 : 0.0;
    if (!differs(m_spindleSpeed, speed))
        return;
    m_spindleSpeed = speed;
    m_script.clear();
    send(Call(m_script, Form::bare, "setSpindleSpeed").fixed(speed, 0).end());
}

void MillingViewSync::syncToolTrace()
{
    if (!canSend())
        return;
    const ToolTraceRing& traces = m_state.toolTraces();
    if (traces.generation() != m_traceGeneration) {
        m_traceGeneration = traces.generation();
        if (m_traceSent > 0) {
            m_script.clear();
            send(Call(m_script, Form::shortCircuit, "clearToolTrace").end());
        }
        m_traceSent = 0;
    }
    // Pieces that left the ring before they were sent are not sent.
    const std::uint64_t recorded = traces.recordedCount();
    const std::uint64_t firstHeld = recorded - traces.size();
    const auto from = static_cast<std::size_t>(std::max<std::uint64_t>(m_traceSent, firstHeld) - firstHeld);
    cnc::forEachTraceBatch(from, traces.size(), kTraceBatch, [&](std::size_t from, std::size_t to) {
        m_payload.clear();
        m_payload.push_back('[');
        for (std::size_t k = from; k < to; ++k) {
            const ToolTrace& t = traces[k];
            if (k != from)
                m_payload.push_back(',');
            m_payload.push_back('[');
            for (double v : {t.start.x, t.start.y, t.start.z, t.end.x, t.end.y, t.end.z}) {
                cnc::script::appendFixed(m_payload, v, 4);
                m_payload.push_back(',');
            }
            m_payload.push_back(t.rapid ? '0' : '1');
            m_payload.push_back(']');
        }
        m_payload.push_back(']');
        m_script.clear();
        send(Call(m_script, Form::shortCircuit, "addToolTrace").raw(m_payload).end());
    });
    m_traceSent = recorded;
}

void MillingViewSync::syncMonitor()
{
    if (!canSend())
        return;
    if (!m_monitorText.empty() && !runsNow(m_monitorThrottle, &MillingViewSync::syncMonitor))
        return;
    pushMonitor();
}

void MillingViewSync::pushMonitor()
{
    m_monitorThrottle.ran();
    std::string text = dumpJson(monitorStatus());
    if (text == m_monitorText)
        return;
    m_monitorText = std::move(text);
    m_script.clear();
    send(Call(m_script, Form::shortCircuit, "setMonitor").raw(m_monitorText).end());
}

void MillingViewSync::syncHeightMap()
{
    if (!canSend())
        return;
    const HeightMap& map = m_state.workpiece().heightMap();
    if (map.version() == m_heightMapVersion && !m_heightMapWhole)
        return;
    if (!m_heightMapWhole && map.removedVolume() > 0.0)
        pulseCuttingEffects();
    if (!m_heightMapWhole && !runsNow(m_heightMapThrottle, &MillingViewSync::syncHeightMap))
        return;
    pushHeightMap();
}

void MillingViewSync::pushHeightMap()
{
    m_heightMapThrottle.ran();
    HeightMap& map = m_state.workpiece().heightMap();
    const bool whole = m_heightMapWhole || map.dirtyEmpty();
    const std::string header = dumpJson(map.windowJson(whole));
    m_payload = map.windowBytes(whole);
    map.clearDirty();
    m_heightMapVersion = map.version();
    m_heightMapWhole = false;
    m_script.clear();
    m_script.reserve(m_payload.size() + header.size() + 64);
    send(Call(m_script, Form::shortCircuit, "setHeightMap").raw(header).quoted(m_payload).end());
}

void MillingViewSync::syncLateralCuts()
{
    if (!canSend())
        return;
    const MillingWorkpiece& wp = m_state.workpiece();
    if (wp.revision() == m_lateralRevision)
        return;
    m_lateralRevision = wp.revision();
    Json list = Json::array();
    for (const LateralCut& cut : wp.lateralCuts())
        list.push_back(cut.toJson());
    m_script.clear();
    send(Call(m_script, Form::shortCircuit, "setLateralCuts").raw(dumpJson(list)).end());
    if (!wp.lateralCuts().empty())
        pulseCuttingEffects();
}

bool MillingViewSync::runsNow(cnc::SendThrottle& throttle, void (MillingViewSync::*resync)())
{
    return throttle.request([this, resync] {
        if (shown())
            (this->*resync)();
    });
}

void MillingViewSync::sendFlag(std::optional<bool>& told, bool on, Form form, const char* function)
{
    if (told == on)
        return;
    told = on;
    m_script.clear();
    send(Call(m_script, form, function).boolean(on).end());
}

void MillingViewSync::syncEmergencyStop()
{
    if (canSend())
        sendFlag(m_estop, m_state.machineStatus().emergencyStop(), Form::shortCircuit, "setEstop");
}

void MillingViewSync::syncMainPower()
{
    if (canSend())
        sendFlag(m_mainPower, m_state.mainPowerOn(), Form::shortCircuit, "setPower");
}

void MillingViewSync::syncRotaryAxes()
{
    if (!canSend())
        return;
    const ToolPose& p = m_state.toolPosition();
    if (!differs(m_tableAngle, p.a) && !differs(m_cradleAngle, p.b))
        return;
    m_tableAngle = p.a;
    m_cradleAngle = p.b;
    log("[Milling3D] rotativi → tavola " + num(p.a) + "° culla " + num(p.b)
        + "° (assi=" + std::to_string(axisCount()) + ")");
    m_script.clear();
    send(Call(m_script, Form::shortCircuit, "setRotaryAxes").fixed(p.a, 3).fixed(p.b, 3).end());
}

void MillingViewSync::syncCoolant()
{
    if (canSend())
        sendFlag(m_coolant, m_state.coolant().anyOn(), Form::shortCircuit, "setCoolant");
}

// --- cutting effects -----------------------------------------------------------

void MillingViewSync::pulseCuttingEffects()
{
    if (!m_chips) {
        m_chips = true;
        m_script.clear();
        send(Call(m_script, Form::shortCircuit, "setMillingChips").boolean(true).end());
    }
    const MillingSpindleState& sp = m_state.spindle();
    const double level = sp.feedRate() * sp.feedOverride() / 100.0;
    // The level as the page gets it (whole units): a repeat of the same sound
    // every 16 ms tick would only fill the queue.
    const std::pair<bool, long long> sound{true, std::llround(level)};
    if (m_cuttingSound != sound) {
        m_cuttingSound = sound;
        m_script.clear();
        send(Call(m_script, Form::shortCircuit, "setCuttingSound").boolean(true).fixed(level, 0).end());
    }
    m_cuttingTimer = core::ScopedTimer(
        m_clock, m_clock.singleShot(core::Milliseconds(kCuttingEffectsMs), [this] { stopCuttingEffects(); }));
}

void MillingViewSync::stopCuttingEffects()
{
    m_cuttingTimer = {};
    m_chips = false;
    m_cuttingSound = std::pair<bool, long long>{false, 0};
    m_script.clear();
    send(Call(m_script, Form::shortCircuit, "setMillingChips").boolean(false).end());
    m_script.clear();
    send(Call(m_script, Form::shortCircuit, "setCuttingSound").boolean(false).integer(0).end());
}

// --- re-sends ------------------------------------------------------------------

void MillingViewSync::resyncViewer()
{
    m_frameSignature.clear();
    m_workpieceSignature.clear();
    m_spindleToolSignature.clear();
    m_carouselSignature.clear();
    m_selectedPocket.reset();
    m_axisX.reset();
    m_axisY.reset();
    m_axisZ.reset();
    m_spindleSpeed.reset();
    m_traceSent = 0;
    m_monitorText.clear();
    m_heightMapWhole = true;
    m_lateralRevision = -1;
    m_mainPower.reset();
    m_estop.reset();
    m_coolant.reset();
    m_tableAngle.reset();
    m_cradleAngle.reset();
    m_cuttingSound.reset();
    // What was pending is sent again whole below.
    m_axisThrottle.cancel();
    m_monitorThrottle.cancel();
    m_heightMapThrottle.cancel();

    if (m_hooks.loadSound)
        if (const auto sound = m_hooks.loadSound(); sound && shown())
            setSpindleAudio(sound->first, sound->second);
    if (canSend()) {
        m_script.clear();
        send(Call(m_script, Form::shortCircuit, "clearToolTrace").end());
        m_script.clear();
        send(Call(m_script, Form::shortCircuit, "setToolTraceVisible")
                 .boolean(m_traceRapid)
                 .boolean(m_traceFeed)
                 .end());
    }
    pushFullState();
    m_stateLog4 = core::ScopedTimer(m_clock, m_clock.singleShot(core::Milliseconds(4000), [this] {
        m_stateLog4 = {};
        logState();
    }));
    m_stateLog12 = core::ScopedTimer(m_clock, m_clock.singleShot(core::Milliseconds(12000), [this] {
        m_stateLog12 = {};
        logState();
    }));
}

void MillingViewSync::logState()
{
    if (!shown())
        return;
    const ToolPose& p = m_state.toolPosition();
    const MillingAxes& a = m_state.axes();
    const MillingWorkpiece& wp = m_state.workpiece();
    const Point3& g = m_state.workOffsets().active().vector;
    log("[Milling3D] stato: visual=(" + num(p.x) + ", " + num(p.y) + ", " + num(p.z) + ") axis=(" + num(a.x())
        + ", " + num(a.y()) + ", " + num(a.z()) + ") wp=" + num(wp.width) + "x" + num(wp.depth) + "x"
        + num(wp.height) + " o=(" + num(wp.originX) + "," + num(wp.originY) + "," + num(wp.originZ)
        + ") g54=[" + num(g.x) + "," + num(g.y) + "," + num(g.z) + "]");
}

void MillingViewSync::onPageReady()
{
    if (!shown())
        return;
    if (canSend())
        sendAxisConfig();
    m_axisConfigText = axisConfigText();
    resyncViewer();
    if (canSend()) {
        m_script.clear();
        send(Call(m_script, Form::shortCircuit, "setHudCompact").boolean(false).end());
    }
}

void MillingViewSync::setTraceVisibility(bool rapid, bool feed)
{
    m_traceRapid = rapid;
    m_traceFeed = feed;
    if (!canSend())
        return;
    m_script.clear();
    send(Call(m_script, Form::shortCircuit, "setToolTraceVisible").boolean(rapid).boolean(feed).end());
}

void MillingViewSync::setSpindleAudio(bool enabled, double volume)
{
    if (!shown() || !canSend())
        return;
    m_script.clear();
    send(
        Call(m_script, Form::shortCircuit, "setSpindleAudioEnabled").boolean(enabled).fixed(volume, 2).end());
}

void MillingViewSync::onToolChangeRequested(int /*fromTool*/, int /*toTool*/, int pocket)
{
    if (canSend()) {
        m_script.clear();
        // A program's or an MDI block's M6 is the machine's own change; only a
        // pick on the page itself is the operator's.
        const bool machineOwn = m_runner && !m_runner->toolChangeFromPage();
        send(Call(m_script, Form::shortCircuit, "startToolChange").integer(pocket).boolean(machineOwn).end());
        return;
    }
    // No page to play the change: it completes at once, but after the runner
    // has armed its fallback timer, which completing from inside this call
    // would leave running.
    if (m_runner)
        m_toolChangeDone = core::ScopedTimer(m_clock, m_clock.singleShot(core::Milliseconds(0), [this] {
            m_toolChangeDone = {};
            if (m_runner)
                m_runner->onToolChangeDone();
        }));
}

void MillingViewSync::onRunnerChanged()
{
    if (!shown())
        return;
    if (m_hooks.rebuildScreen)
        m_hooks.rebuildScreen();
    if (m_hooks.afterRunnerChange)
        m_hooks.afterRunnerChange();
    syncMonitor();
    const bool inProgress = m_runner && m_runner->awaitingToolChange();
    if (m_toolChangeInProgress && !inProgress) {
        m_spindleToolSignature.clear();
        m_carouselSignature.clear();
        syncSpindleTool();
        syncCarousel();
    }
    m_toolChangeInProgress = inProgress;
}

}  // namespace dorvilex::milling
