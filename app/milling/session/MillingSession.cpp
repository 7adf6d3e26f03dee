/*
 * Joins the parts of one milling session around a shared machine state and program runner: the
 * page, the workspace, the demo flow and the panel. The constructor links them by callbacks, so
 * the same key on the page and on the panel ends in the same method here. A session is built,
 * started once and closed once; start does nothing on a closed session. What the panel gets is a
 * snapshot, which has to be sent again after a change to the page, the editors or the demo coach.
 */
#include "app/milling/session/MillingSession.h"

#include "app/core/base/Log.h"
#include "app/milling/programs/MillingProgramStorage.h"

#include <QFile>

namespace dorvilex::milling {

// The parts keep lambdas that capture this, so the session must stay at its address while they
// live. m_state takes its services from m_setup because the setup parameter has already been moved
// from.
MillingSession::MillingSession(core::PreferencesStore& prefs, core::Scheduler& clock,
                               MillingSessionSetup setup, MillingSessionHooks hooks)
    : m_prefs(prefs),
      m_clock(clock),
      m_setup(std::move(setup)),
      m_hooks(std::move(hooks)),
      m_state(clock, m_setup.services),
      m_runner(clock)
{
    m_runner.attach(m_state);
    MillingPageSession::Hooks pageHooks;
    pageHooks.translate = m_hooks.translate;
    pageHooks.refused = [this](const std::string& word) { refuse(word); };
    // The page's RESET, ESTOP and CYCLE START are the panel's keys.
    pageHooks.reset = [this] { reset(); };
    pageHooks.emergencyStop = [this](bool latched) { emergencyStop(latched); };
    pageHooks.cycleStart = [this] { cycleStart(); };
    // Read at each call, so the page session sees the panel page of that moment, not the one at
    // construction.
    pageHooks.panelPage = [this] { return static_cast<MillingPanelPage>(m_panelPage); };
    m_page = std::make_unique<MillingPageSession>(m_state, m_runner, clock, pageHooks, m_hooks.log);

    MillingWorkspaceHooks ws;
    ws.editorText = [this] { return editorText(cnc::EditorSlot::program1); };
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
    // Besides answering, this tells the user why: a false result has already shown the refusal
    // with the given word.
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
    demo.coachChanged = [this] {
        // The key the demo coach asks for glows on the panel.
        updatePanel();
        if (m_hooks.refresh)
            m_hooks.refresh();
    };
    m_demo = std::make_unique<MillingDemoFlow>(prefs, clock, m_hooks.track, std::move(demo));
    // Created after m_demo because panelInputs asks m_demo for its coach; until then updatePanel
    // does nothing.
    m_panel = std::make_unique<panel::MillingPanelController>(m_state, m_runner, clock);
    updatePanel();
}

// An owner may have closed the session before; the second close returns at once.
MillingSession::~MillingSession() { close(); }

// With the power off and the emergency stop latched, the message names the power. The placeholder
// "{action}" is 8 characters long and its first occurrence is replaced: "{action} refused" with
// "JOG" becomes "JOG refused". A text without it is shown as it is.
void MillingSession::refuse(const std::string& action)
{
    const char* key = !state().mainPowerOn() ? "fresa.mm_refusedPowerOff" : "fresa.mm_refusedEstop";
    std::string text = m_hooks.translate ? m_hooks.translate(key) : std::string(key);
    if (const std::size_t at = text.find("{action}"); at != std::string::npos)
        text.replace(at, 8, action);
    if (m_hooks.toast)
        m_hooks.toast(text, core::Milliseconds(2000), core::MessageKind::warning);
}

// Without a shown hook the session counts as shown until it is closed.
bool MillingSession::shown() const { return !m_closed && (!m_hooks.shown || m_hooks.shown()); }

void MillingSession::toastKey(const std::string& key, core::Milliseconds duration, core::MessageKind kind)
{
    if (m_hooks.toast)
        m_hooks.toast(m_hooks.translate ? m_hooks.translate(key) : key, duration, kind);
}

// The pointer is kept, not owned. Null is allowed: editorText then gives an empty string. The
// panel holds the pointer in its inputs, so it needs new ones.
void MillingSession::setEditors(cnc::EditorPort* editors)
{
    m_editors = editors;
    updatePanel();
}

std::string MillingSession::editorText(cnc::EditorSlot slot) const
{
    return m_editors ? m_editors->read(slot).text.toStdString() : std::string();
}

void MillingSession::updatePanel()
{
    if (m_panel && !m_closed)
        m_panel->setInputs(panelInputs());
}

// The page, the coach and the editors are copied as they are now, while the callbacks look at the
// session when they run.
panel::MillingPanelInputs MillingSession::panelInputs()
{
    panel::MillingPanelInputs in;
    in.page = m_panelPage;
    in.onSelectPage = [this](int page) { selectPanelPage(page); };
    in.onOpenKeyboard = [this] {
        if (m_hooks.openKeyboard)
            m_hooks.openKeyboard();
    };
    in.onMemSelected = [this] { memLoad(); };
    in.onCycleStart = [this] { cycleStart(); };
    in.onFeedHold = [this] { feedHold(); };
    in.onReset = [this] { reset(); };
    in.onShow3d = [this] { m_workspace->setRightPanelCollapsed(true); };
    // Goes to the program page from the graphic page only; on other pages the key changes nothing.
    in.onShowProgram = [this] {
        if (m_panelPage == panel::graphicPage)
            selectPanelPage(panel::programPage);
    };
    in.onTraceChanged = [this](bool rapid, bool feed) { m_page->sync().setTraceVisibility(rapid, feed); };
    in.onEmergencyStop = [this](bool latched) { emergencyStop(latched); };
    in.onModesChanged = [this](bool mem, bool mdi, bool jog) { setModes(mem, mdi, jog); };
    in.demoCoach = m_demo->coach();
    in.editors = m_editors;
    in.uniqueName = [this](const std::string& base) {
        return m_setup.storage ? m_setup.storage->uniqueName(base) : base;
    };
    in.saveProgram
        = [this](const std::string& name, const std::string& code, panel::MillingPanelInputs::SaveDone done) {
              if (m_hooks.saveProgram)
                  m_hooks.saveProgram(name, code, std::move(done));
          };
    in.exportProgram = [this](const std::string& baseName, const std::string& code) {
        if (m_hooks.exportProgram)
            m_hooks.exportProgram(baseName, code);
    };
    return in;
}

// m_panelPage changes before the hook and syncMonitor run, since the page session reads it back
// through its panelPage hook. The old page is kept for the hook, which gets both.
void MillingSession::selectPanelPage(int page)
{
    if (m_closed)
        return;
    const int previous = m_panelPage;
    m_panelPage = page;
    if (m_hooks.showPanelPage)
        m_hooks.showPanelPage(page, previous);
    m_page->sync().syncMonitor();
    updatePanel();
    if (m_hooks.refresh)
        m_hooks.refresh();
}

// The flag is set before any work, so a nested or second call returns at once. The watches on the
// runner and the axes begin after the workspace is initialised.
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

// The demo flow closes first, and only if the session was started, because it needs the cursor and
// the line count of a runner not yet disposed of. m_closed is set before the teardown, so
// callbacks from there find the session not shown and updatePanel idle. The watches end before the
// runner is disposed of, which keeps onRunner from being called by it.
void MillingSession::close()
{
    if (m_closed)
        return;
    if (m_started)
        m_demo->close(runner().cursor(), static_cast<int>(runner().lines().size()));
    m_closed = true;
    m_panel->teardown();
    m_runnerWatch.reset();
    m_axesWatch.reset();
    m_workspace->close();
    m_runner.dispose();
}

void MillingSession::onPageReady()
{
    m_page->sync().onPageReady();
    const MillingSoundSettings& sound = m_workspace->sound();
    // Sent again here because start may have sent the sound settings before the page was ready.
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
    // A run that is paused with segments or a rotary move still pending also keeps its hold on the
    // shown tool.
    if (r.state() == cnc::ExecutionState::running || r.pendingSegmentCount() > 0 || r.pendingRotaryMove())
        return;
    const MillingAxes& a = state().axes();
    state().setToolPosition(a.x(), a.y(), a.z());
    state().setRotaryAngles(a.a(), a.b());
}

// The demo flow hears of the load only when it succeeded.
bool MillingSession::memLoad()
{
    const bool loaded = m_workspace->loadEditorIntoMemory();
    if (loaded)
        m_demo->onMemory(false);
    return loaded;
}

// Without power or in emergency stop the key does nothing and shows no message. MDI runs when its
// mode is on, or when no mode is on and the MDI page is open; with MEM on, the MDI page still
// starts the program in memory.
void MillingSession::cycleStart()
{
    if (!state().mainPowerOn() || state().machineStatus().emergencyStop())
        return;
    const bool mdiPage = m_panelPage == panel::mdiPage;
    if (m_mdiMode || (!m_memMode && !m_jogMode && mdiPage)) {
        std::string text = editorText(cnc::EditorSlot::mdi1);
        const std::size_t first = text.find_first_not_of(" \t\r\n");
        // Trims both ends: in "  G0 X10\n" the first character kept is at 2 and the last at 7, so
        // 6 are taken, "G0 X10". Text of blanks alone is caught first, as substr from npos would
        // throw.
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
    // The page may not have started the run, so the demo flow is told only if the runner is really
    // running.
    if (runner().state() == cnc::ExecutionState::running)
        m_demo->onCycleStart(runner().programEnds());
}

void MillingSession::feedHold()
{
    runner().pause();
    if (m_hooks.refresh)
        m_hooks.refresh();
}

// The program is read before anything is touched, so a demo that cannot be opened leaves the
// user's program and set-up as they were; the error goes to the log hook or, without one, to the
// debug log.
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
    // A running program is stopped before its stock and set-up are changed under it.
    if (runner().state() == cnc::ExecutionState::running)
        runner().stop();
    // The demo programs move no rotary axis and name their stock 100 × 80 × 30
    // in their heading: the set-up keeps the user's axes, takes that stock and
    // says what it changed.
    const MillingMachineConfig machine = state().machineConfig();
    // The order counts: the copy of the machine configuration was taken before this reset and is
    // put back after it, and the workpiece gets its size before it is centred.
    state().placement().resetSetup(program);
    state().placement().applyMachineConfig(machine);
    state().stock().setWorkpieceSize(100.0, 80.0, 30.0);
    state().placement().centerWorkpiece();
    showLoadedDemo(program);
    toastKey("fresa.demo_setupTold", core::Milliseconds(7000), core::MessageKind::info);
}

// Also called by the workspace for a demo it loaded itself. The new code is in the state before
// the runner is reset and the viewer synchronised, and the demo flow is told after that.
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

// Switching on starts with distance, whichever mode was used last; no mode means off.
void MillingSession::setMeasuring(bool on)
{
    m_page->measureTool().setMeasureMode(on ? std::optional<std::string>("distance") : std::nullopt);
}

// Any mode counts as measuring, not just the distance that setMeasuring asks for.
bool MillingSession::measuring() const { return m_page->measures().mode().has_value(); }

}  // namespace dorvilex::milling
