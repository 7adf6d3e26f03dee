#include "app/milling/view_sync/MillingPageSession.h"

#include "app/milling/view_sync/MillingPageActions.h"
#include "app/viewer/lifecycle/WorkViewer.h"

namespace dorvilex::milling {

void MillingViewerPort::runJs(std::string_view script)
{
    if (tap)
        tap(script);
    viewer::WorkViewerPagePort::runJs(script);
}

MillingPageSession::MillingPageSession(MillingState& state, MillingProgramRunner& runner,
                                       core::Scheduler& clock, Hooks hooks, core::LogSink log)
    : m_clock(clock), m_hooks(std::move(hooks)), m_state(state), m_runner(runner)
{
    MillingViewSyncHooks syncHooks;
    syncHooks.translate = m_hooks.translate;
    syncHooks.panelPage = m_hooks.panelPage;
    m_sync = std::make_unique<MillingViewSync>(m_state, &m_runner, m_port, clock, syncHooks, log);
    m_measureTool = std::make_unique<MillingMeasureTool>(
        &m_state, m_measures, m_port, MillingMeasureTool::Hooks{m_hooks.translate, {}}, log);
    MillingEventPorts ports;
    ports.guardMachineReady = [this](const std::string& word) { return machineReady(word); };
    ports.setPageSpindleSpeed = [this](double) { m_port.runJs("window.setSpindleSpeed(0)"); };
    ports.setPageCoolant = [this](bool) { m_port.runJs("window.setCoolant && window.setCoolant(false)"); };
    ports.onEmergencyStop = [this](bool pressed) {
        if (m_hooks.emergencyStop)
            m_hooks.emergencyStop(pressed);
        else
            emergencyStop(pressed);
    };
    ports.cycleStart = [this] {
        if (m_hooks.cycleStart)
            m_hooks.cycleStart();
        else
            cycleStart();
    };
    ports.reset = [this] {
        if (m_hooks.reset)
            m_hooks.reset();
        else
            resetKey();
    };
    ports.runnerRunning = [this] { return m_runner.state() == cnc::ExecutionState::running; };
    ports.awaitingToolChange = [this] { return m_runner.awaitingToolChange(); };
    ports.onToolChangeDone = [this] { m_runner.onToolChangeDone(); };
    // The machine changes the tool itself: no engine reads a "T n M6" text,
    // which Klartext or PAL would not understand.
    ports.requestToolFromPage = [this](int n) { m_runner.requestToolFromPage(n); };
    ports.requestPocketFromPage = [this](int pocket) { m_runner.requestPocketFromPage(pocket); };
    ports.stopRunner = [this] { m_runner.stop(); };
    ports.pauseRunner = [this] { m_runner.pause(); };
    ports.toolChangeWord
        = m_hooks.translate ? m_hooks.translate("fresa.mm_toolChangeWord") : "cambio utensile";
    m_events = std::make_unique<MillingMachineEvents>(&m_state, std::move(ports));
    m_sync->bind();
}

MillingPageSession::~MillingPageSession()
{
    detachViewer();
    m_sync->unbind();
}

bool MillingPageSession::machineReady(const std::string& word) const
{
    if (m_state.mainPowerOn() && !m_state.machineStatus().emergencyStop())
        return true;
    if (m_hooks.refused)
        m_hooks.refused(word);
    return false;
}

viewer::WorkViewerHost MillingPageSession::viewerHost()
{
    viewer::WorkViewerHost host;
    host.onPageReady = [this] { m_sync->onPageReady(); };
    return host;
}

void MillingPageSession::attachViewer(viewer::WorkViewer* v)
{
    m_viewer = v;
    m_port.setViewer(v);
    if (!v)
        return;
    v->pageActions = [this](const QString& url) {
        MillingActionCallbacks callbacks;
        callbacks.onMillingAction = [this](const QString& name, const viewer::ActionParameters& params) {
            MillingMachineEvents::Params p;
            for (const auto& [k, value] : params)
                p[k.toStdString()] = value.toStdString();
            m_events->onMachineEvent(name.toStdString(), p);
        };
        callbacks.onMillingMeasure
            = [this](const QString& payload) { m_measureTool->onMeasureEvent(payload.toStdString()); };
        handleMillingAction(url, callbacks);
    };
}

void MillingPageSession::detachViewer()
{
    if (m_viewer)
        m_viewer->pageActions = {};
    m_viewer = nullptr;
    m_port.setViewer(nullptr);
}

void MillingPageSession::resetKey()
{
    // The control's RESET: the run stops (and the spindle with it), the
    // alarms go, the program stays in memory.
    if (!machineReady("RESET"))
        return;
    m_runner.stop();
    m_state.machineStatus().clearAlarms();
}

void MillingPageSession::emergencyStop(bool latched)
{
    m_state.machineStatus().setEmergencyStop(latched);
    if (!latched) {
        m_state.machineStatus().clearAlarms();
        return;
    }
    m_state.spindle().stop();
    m_state.coolant().allOff();
    if (m_runner.state() == cnc::ExecutionState::running)
        m_runner.stop();
    const std::string message
        = m_hooks.translate ? m_hooks.translate("fresa.mcr_estopAlarm") : std::string("fresa.mcr_estopAlarm");
    m_state.machineStatus().raiseAlarm(MillingAlarm::error("ALM", message));
}

bool MillingPageSession::loadProgram(std::string_view text)
{
    m_runner.stop();
    return m_runner.load(text);
}

void MillingPageSession::cycleStart()
{
    if (!m_state.mainPowerOn() || m_state.machineStatus().emergencyStop())
        return;
    m_runner.start();
}

}  // namespace dorvilex::milling
