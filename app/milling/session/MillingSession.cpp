#include "app/milling/session/MillingSession.h"

#include "app/core/base/Log.h"

#include <QFile>

namespace dorvilex::milling {

MillingSession::MillingSession(core::PreferencesStore& prefs, core::Scheduler& clock,
                               MillingSessionSetup setup, MillingSessionHooks hooks)
    : m_prefs(prefs), m_clock(clock), m_setup(std::move(setup)), m_hooks(std::move(hooks))
{
    MillingPageSession::Hooks pageHooks;
    pageHooks.translate = m_hooks.translate;
    pageHooks.refused = [this](const std::string& word) { refuse(word); };
    // The page's RESET, ESTOP and CYCLE START are the panel's keys.
    pageHooks.reset = [this] { reset(); };
    pageHooks.emergencyStop = [this](bool latched) { emergencyStop(latched); };
    pageHooks.cycleStart = [this] { cycleStart(); };
    m_page = std::make_unique<MillingPageSession>(clock, m_setup.services, pageHooks, m_hooks.log);

    MillingWorkspaceHooks ws;
    ws.editorText = m_hooks.editorText;
    ws.showProgram = m_hooks.showProgram;
    ws.refresh = m_hooks.refresh;
    ws.toast
        = [this](const std::string& key, core::Milliseconds d, core::MessageKind k) { toastKey(key, d, k); };
    ws.translate = m_hooks.translate;
    ws.resetCamera = [this] { m_page->port().runJs("window.resetCamera()"); };
    ws.measuring = [this] { return measuring(); };
    ws.setMeasuring = [this](bool on) { setMeasuring(on); };
    ws.leave = m_hooks.leave;
    ws.showLoadedDemo = [this](const std::string& text) { showLoadedDemo(text); };
    ws.machineReady = [this](const std::string& word) {
        if (state().mainPowerOn() && !state().machineStatus().emergencyStop())
            return true;
        refuse(word);
        return false;
    };
    ws.log = m_hooks.log;
    m_workspace = std::make_unique<MillingWorkspace>(
        prefs, clock, state(), runner(),
        MillingWorkspaceSetup{m_setup.selection, m_setup.assetRoot, m_setup.storage}, std::move(ws));

    MillingDemoFlow::Hooks demo;
    demo.isShown = [this] { return shown(); };
    demo.showOffer = m_hooks.showOffer;
    demo.showResume = m_hooks.showResume;
    demo.startDemo = [this] { startDemo(); };
    demo.toast
        = [this](const std::string& key, core::Milliseconds d, core::MessageKind k) { toastKey(key, d, k); };
    demo.offerNotifications = m_hooks.offerNotifications;
    demo.coachChanged = m_hooks.refresh;
    m_demo = std::make_unique<MillingDemoFlow>(prefs, clock, m_hooks.track, std::move(demo));
}

MillingSession::~MillingSession() { close(); }

void MillingSession::refuse(const std::string& action)
{
    const char* key = !state().mainPowerOn() ? "fresa.mm_refusedPowerOff" : "fresa.mm_refusedEstop";
    std::string text = m_hooks.translate ? m_hooks.translate(key) : std::string(key);
    if (const std::size_t at = text.find("{action}"); at != std::string::npos)
        text.replace(at, 8, action);
    if (m_hooks.toast)
        m_hooks.toast(text, core::Milliseconds(2000), core::MessageKind::warning);
}

bool MillingSession::shown() const { return !m_closed && (!m_hooks.shown || m_hooks.shown()); }

void MillingSession::toastKey(const std::string& key, core::Milliseconds duration, core::MessageKind kind)
{
    if (m_hooks.toast)
        m_hooks.toast(m_hooks.translate ? m_hooks.translate(key) : key, duration, kind);
}

void MillingSession::start()
{
    if (m_started || m_closed)
        return;
    m_started = true;
    m_workspace->initialise();
    m_runnerWatch = core::Subscription(runner(), [this] { onRunner(); });
    m_axesWatch = core::Subscription(state().axes(), [this] { followAxes(); });
    m_page->sync().resyncViewer();
    // The machine sounds reach the page now and at every change of the settings.
    MillingSoundSettings& sound = m_workspace->sound();
    sound.listener = [this](bool enabled, double volume) { m_page->sync().setSpindleAudio(enabled, volume); };
    m_page->sync().setSpindleAudio(sound.enabled(), sound.volume());
    m_demo->scheduleOffer();
}

void MillingSession::close()
{
    if (m_closed)
        return;
    if (m_started)
        m_demo->close(runner().cursor(), static_cast<int>(runner().lines().size()));
    m_closed = true;
    m_runnerWatch.reset();
    m_axesWatch.reset();
    m_workspace->close();
    m_page->runner().dispose();
}

void MillingSession::onPageReady()
{
    m_page->sync().onPageReady();
    const MillingSoundSettings& sound = m_workspace->sound();
    m_page->sync().setSpindleAudio(sound.enabled(), sound.volume());
}

void MillingSession::onRunner()
{
    m_demo->onRunnerState(runner().state() == cnc::ExecutionState::completed, runner().programEnds(),
                          static_cast<int>(runner().lines().size()));
}

void MillingSession::followAxes()
{
    // A run moves the shown tool itself, along its motion, behind the axes.
    MillingProgramRunner& r = runner();
    if (r.state() == cnc::ExecutionState::running || r.pendingSegmentCount() > 0 || r.pendingRotaryMove())
        return;
    const MillingAxes& a = state().axes();
    state().setToolPosition(a.x(), a.y(), a.z());
    state().setRotaryAngles(a.a(), a.b());
}

bool MillingSession::memLoad()
{
    const bool loaded = m_workspace->loadEditorIntoMemory();
    if (loaded)
        m_demo->onMemory(false);
    return loaded;
}

void MillingSession::cycleStart()
{
    if (!state().mainPowerOn() || state().machineStatus().emergencyStop())
        return;
    const bool mdiPage = m_hooks.mdiPageShown && m_hooks.mdiPageShown();
    if (m_mdiMode || (!m_memMode && !m_jogMode && mdiPage)) {
        std::string text = m_hooks.mdiText ? m_hooks.mdiText() : std::string();
        const std::size_t first = text.find_first_not_of(" \t\r\n");
        text = first == std::string::npos ? std::string()
                                          : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
        if (text.empty()) {
            toastKey("fresa.mm_noMdi", core::Milliseconds(1000), core::MessageKind::warning);
            return;
        }
        runner().runMdi(text);
        toastKey("fresa.mm_mdiDone", core::Milliseconds(1000), core::MessageKind::success);
        if (m_hooks.refresh)
            m_hooks.refresh();
        return;
    }
    if (runner().state() == cnc::ExecutionState::idle)
        return;
    m_page->cycleStart();
    if (runner().state() == cnc::ExecutionState::running)
        m_demo->onCycleStart(runner().programEnds());
}

void MillingSession::feedHold()
{
    runner().pause();
    if (m_hooks.refresh)
        m_hooks.refresh();
}

void MillingSession::startDemo()
{
    const MillingDemoProgram demo = millingDemoProgramFor(runner().interpreter().dialect());
    QFile file(m_setup.assetRoot + QLatin1Char('/') + QString::fromLatin1(demo.asset));
    if (!file.open(QIODevice::ReadOnly)) {
        const std::string line = "⚠️ demo fresa non caricato: " + file.errorString().toStdString();
        m_hooks.log ? m_hooks.log(line) : core::debugLog(line);
        return;
    }
    const std::string program = file.readAll().toStdString();
    if (!shown())
        return;
    if (runner().state() == cnc::ExecutionState::running)
        runner().stop();
    // The demo programs move no rotary axis and name their stock 100 × 80 × 30
    // in their heading: the set-up keeps the user's axes, takes that stock and
    // says what it changed.
    const MillingMachineConfig machine = state().machineConfig();
    state().resetSetup(program);
    state().applyMachineConfig(machine);
    state().setWorkpieceSize(100.0, 80.0, 30.0);
    state().centerWorkpiece();
    showLoadedDemo(program);
    toastKey("fresa.demo_setupTold", core::Milliseconds(7000), core::MessageKind::info);
}

void MillingSession::showLoadedDemo(const std::string& program)
{
    if (m_hooks.showProgram)
        m_hooks.showProgram(program);
    state().setProgramCode(program);
    runner().reset();
    m_page->sync().resyncViewer();
    m_demo->onDemoLoaded();
    if (m_hooks.refresh)
        m_hooks.refresh();
}

void MillingSession::setMeasuring(bool on)
{
    m_page->measureTool().setMeasureMode(on ? std::optional<std::string>("distance") : std::nullopt);
}

bool MillingSession::measuring() const { return m_page->measures().mode().has_value(); }

}  // namespace dorvilex::milling
