#include "app/lathe/session/LatheSession.h"

#include "app/cnc/panel/FrameThrottle.h"
#include "app/controllers/catalogue/ControlSupport.h"
#include "app/core/base/Log.h"
#include "app/core/services/Services.h"
#include "app/lathe/machine/DemoSetups.h"
#include "app/lathe/machine/LatheOperatorHooks.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/machine/LatheStatePersistence.h"
#include "app/lathe/panel/controller/LatheControlPanelController.h"
#include "app/lathe/panel/controller/PanelAudio.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/session/LatheMeasuring.h"
#include "app/lathe/session/SessionKeeper.h"
#include "app/lathe/tool_measure/LatheMeasureTool.h"
#include "app/lathe/tool_measure/ToolMeasurer.h"
#include "app/lathe/view_settings/ViewSettings.h"
#include "app/lathe/view_sync/LathePageActions.h"
#include "app/lathe/view_sync/LatheViewSync.h"
#include "app/lathe/view_sync/WorkViewerPort.h"
#include "app/lathe/workspace/JawPresetStore.h"
#include "app/lathe/workspace/LatheWorkspace.h"
#include "app/lathe/workspace/ProgramEditorKeys.h"
#include "app/lathe/workspace/ToolLibrary.h"
#include "app/lathe/workspace/WorkspaceLifecycle.h"

#include <QCoreApplication>
#include <QFile>

namespace dorvilex::lathe::session {
namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

panel::DemoCoach panelStageOf(workspace::DemoCoachStage stage)
{
    switch (stage) {
    case workspace::DemoCoachStage::mem:
        return panel::DemoCoach::mem;
    case workspace::DemoCoachStage::start:
        return panel::DemoCoach::start;
    case workspace::DemoCoachStage::none:
        break;
    }
    return panel::DemoCoach::none;
}

// An asset's text: from the resources, else from the installed data folder.
std::optional<std::string> readAsset(const std::string& path, std::string* error)
{
    QFile f(QStringLiteral(":/") + qs(path));
    if (!f.exists())
        f.setFileName(QCoreApplication::applicationDirPath() + QStringLiteral("/data/") + qs(path));
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString().toStdString();
        return std::nullopt;
    }
    return f.readAll().toStdString();
}

EngineDialect dialectOf(const std::string& brand, const std::string& control)
{
    return static_cast<EngineDialect>(controllers::controlEngineDialect(qs(brand), qs(control), false));
}

}  // namespace

LatheSession::LatheSession(const core::Services& services, LatheState& state, lathe::ViewSettings* settings,
                           std::unique_ptr<cnc::ViewerPort> viewer, LatheSessionSetup setup,
                           LatheSessionHooks hooks)
    : m_services(services),
      m_state(state),
      m_settings(settings),
      m_setup(std::move(setup)),
      m_hooks(std::move(hooks)),
      m_viewer(std::move(viewer)),
      m_runner(std::make_unique<ProgramRunner>(services.scheduler))
{
}

LatheSession::~LatheSession()
{
    *m_alive = false;
    close();
    m_runner.reset();
    m_persistence.reset();
    m_jawPresets.reset();
    m_operatorHooks.reset();
    m_viewer.reset();
    if (m_libraries) {
        m_state.config.setToolLibraryWriter({});
        m_libraries.reset();
    }
}

void LatheSession::launch()
{
    if (m_started || !m_settings || m_libraries)
        return;
    m_libraries
        = std::make_unique<workspace::ToolLibraries>(m_state, m_services.folders, m_services.scheduler);
    m_libraries->installWriter();
    workspace::TornioLauncher::Env env{
        m_services.preferences, m_services.scheduler, m_services.folders, {}, {}, {}, {}};
    env.readAsset = readAsset;
    env.dialectOf = dialectOf;
    workspace::TornioLauncher launcher(m_state, *m_settings, *m_libraries, env);
    launcher.onFirstFrame(m_setup.control);
    m_setup.startupProgram = launcher.startupProgram();
}

void LatheSession::saveToolLibrary(int turret)
{
    if (m_libraries)
        m_libraries->saveLibrary(turret);
}

std::function<void(int)> LatheSession::librarySaver()
{
    if (!m_libraries)
        return {};
    workspace::ToolLibraries* libraries = m_libraries.get();
    return [libraries](int turret) { libraries->saveLibrary(turret); };
}

bool LatheSession::live() const { return m_ws && !m_ws->closed() && (!m_hooks.shown || m_hooks.shown()); }

void LatheSession::pageScript(const std::string& script)
{
    if (m_viewer)
        m_viewer->runJs(script);
}

void LatheSession::requestRefresh()
{
    if (m_repaint)
        m_repaint->request();
}

void LatheSession::start(LatheActionCallbacks& callbacks)
{
    if (m_started || m_closed)
        return;
    m_started = true;
    LatheState& s = m_state;
    m_ws = std::make_unique<workspace::LatheWorkspace>(s, m_services.preferences, m_services.scheduler);
    m_ws->setRunner(m_runner.get());
    m_ws->demoRunTracker().setOnEvent([sink = m_hooks.track, machine = m_ws->demoRunTracker().machine()](
                                          const std::string& event, const nlohmann::ordered_json& extra) {
        cnc::trackDemoEvent(sink, machine, event, extra);
    });
    m_ws->setDialogOnTop([this] { return m_hooks.dialogOnTop && m_hooks.dialogOnTop(); });
    m_runner->attach(s);
    m_persistence = std::make_unique<LatheStatePersistence>(m_services.preferences, m_services.scheduler);
    SessionKeeper::Hooks keeperHooks;
    keeperHooks.editorText = m_hooks.editorText;
    keeperHooks.showPrograms = [this](const std::string& a, const std::string& b) {
        if (m_hooks.showPrograms)
            m_hooks.showPrograms(a, b);
        requestRefresh();
    };
    keeperHooks.toast = m_hooks.toast;
    keeperHooks.pageScript = [this](const std::string& script) { pageScript(script); };
    keeperHooks.showOverview = [this] {
        if (!m_ws)
            return;
        m_ws->selectMenu(std::nullopt);
        m_ws->setRightPanelCollapsed(false);
    };
    std::optional<int> controlId;
    if (m_setup.control)
        controlId = m_setup.control->controlId;
    m_keeper = std::make_unique<SessionKeeper>(m_services, s, *m_persistence, *m_ws, *m_runner, controlId,
                                               m_setup.assetRoot, std::move(keeperHooks));
    if (m_hooks.offerNotifications)
        m_keeper->setNotificationOffer(m_hooks.offerNotifications);
    if (m_hooks.loadEditors)
        m_hooks.loadEditors();
    m_keeper->start(m_setup.startupProgram);
    if (!m_setup.control) {
        if (s.brandName() && !s.brandName()->empty() && s.controlName() && !s.controlName()->empty())
            s.config.setProgramDialect(dialectOf(*s.brandName(), *s.controlName()));
    }
    m_persistence->attach(s);
    m_runner->selectEngine();
    workspace::openWorkFrames(s);
    m_ws->start();
    m_repaint = std::make_unique<cnc::FrameThrottle>(m_services.scheduler, [this] {
        if (m_hooks.refresh)
            m_hooks.refresh();
    });
    m_subs.emplace_back(s, [this] { m_repaint->request(); });
    m_subs.emplace_back(*m_ws, [this] { m_repaint->request(); });
    m_subs.emplace_back(*m_runner, [this] { m_repaint->request(); });
    m_ws->setPageScript([this](const std::string& script) { pageScript(script); });
    m_operatorHooks
        = std::make_unique<LatheOperatorHooks>(s, [this](const std::string& script) { pageScript(script); });
    installPageActions(callbacks);
    startPanel();

    // The 3D page follows the machine model.
    LatheViewSyncHooks syncHooks;
    syncHooks.alignTurret = [this] { alignTurret(); };
    syncHooks.rebuildScreen = [this] { requestRefresh(); };
    syncHooks.saveToolLibrary = [this](int turret) { saveToolLibrary(turret); };
    syncHooks.programActive = [this] { return programActive(); };
    LatheMeasuring::Hooks mh;
    mh.closed = [this] { return !m_ws || m_ws->closed(); };
    mh.activeChannel = [this] { return m_ws ? m_ws->activeChannel() : 1; };
    mh.autoToolGeometry = [this] { return !m_settings || m_settings->autoToolGeometry; };
    mh.saveToolLibrary = syncHooks.saveToolLibrary;
    mh.programActive = [this] { return programActive(); };
    m_measuring = std::make_unique<LatheMeasuring>(
        s, *m_viewer, m_services.scheduler, latheServices(m_services).text, m_services.log, std::move(mh));
    m_measuring->fillSyncHooks(syncHooks);
    m_sync = std::make_unique<LatheViewSync>(s, *m_viewer, m_services.scheduler, m_services.log,
                                             std::move(syncHooks), m_settings);
    lathe::installPageActions(callbacks, *m_sync, [this](double px) {
        if (m_ws)
            m_ws->setHudHeight(px);
    });
    m_measuring->installPageActions(callbacks);
    m_subs.emplace_back(*m_ws, [this] {
        // The readings follow the edit channel while measuring.
        if (m_ws->activeChannel() != m_measureChannel) {
            m_measureChannel = m_ws->activeChannel();
            m_measuring->measureTool().onActiveChannelChanged();
        }
    });
    m_jawPresets = std::make_unique<workspace::JawPresetStore>(m_services.preferences, m_services.scheduler);
    m_sync->bind();
    alignTurret();
    m_subs.emplace_back(s.toolTable, [this] { alignTurret(); });
    // What the page reported or measured while a program ran is taken at its end.
    m_subs.emplace_back(*m_runner, [this] {
        if (programActive())
            return;
        if (m_sync)
            m_sync->onProgramEnded();
        if (m_measuring && m_measuring->tools().deferred())
            m_measuring->tools().resumeAfterProgram();
    });
}

bool LatheSession::programActive() const
{
    const ExecutionState state = m_runner->state();
    return state == ExecutionState::running || state == ExecutionState::paused;
}

// The page's own controls: the operator's hands on the machine, while the workspace is shown.
void LatheSession::installPageActions(LatheActionCallbacks& cb)
{
    cb.onMachineControl = [this](const QString& key) {
        if (live())
            m_ws->onMachineControl(key.toStdString());
    };
    cb.onToolCollision = [this](int tool, int channel) {
        if (live())
            m_ws->onIdleToolCollision(tool, channel);
    };
    cb.onAlarmFreeze = [this](double a, double b) {
        if (live())
            m_ws->onAlarmFreeze(a, b);
    };
    cb.onAlarmUnfreeze = [this] {
        if (live())
            m_ws->onAlarmUnfreeze();
    };
    cb.onHudHeight = [this](double h) {
        if (m_ws)
            m_ws->setHudHeight(h);
    };
    LatheOperatorHooks* hooks = m_operatorHooks.get();
    cb.onTool = [hooks](int n) { hooks->onTool(1, n); };
    cb.onTurret2Tool = [hooks](int n) { hooks->onTool(2, n); };
    cb.onSpindle = [hooks](int rpm) { hooks->onManualSpindle(rpm); };
    cb.onSpindleDir = [hooks](int d) { hooks->onSpindleDirection(d); };
    cb.onChuck = [hooks](bool close) { hooks->onChuck(1, close); };
    cb.onChuck2 = [hooks](bool close) { hooks->onChuck(2, close); };
    cb.onDoors = [hooks](bool open) { hooks->onDoors(open); };
    cb.onCoolant = [hooks](bool on) { hooks->onCoolant(on); };
    cb.onLiveTool = [hooks](int rpm) { hooks->onLiveToolRpm(rpm); };
    cb.onChuckGap = [hooks](double mm) { hooks->onChuckGap(mm); };
}

void LatheSession::startPanel()
{
    m_panelController = std::make_unique<panel::LatheControlPanelController>(
        m_state, *m_runner, m_services.scheduler, m_settings);
    m_panelController->setToastSink([this](const std::string& message, core::MessageKind type) {
        if (m_hooks.panelToast)
            m_hooks.panelToast(message, type);
    });
    m_panelChannel.set(m_ws->activeChannel());
    m_subs.emplace_back(m_panelJog, [this] {
        if (m_ws)
            m_ws->setKeyboardJogEnabled(m_panelJog.value());
    });
    if (m_setup.audio)
        panel::connectPanelAudio(*m_panelController, *m_setup.audio);
    m_panelController->start(panelInputs(), &m_panelChannel, &m_panelJog);
    // The key the demo coach asks for glows on the panel.
    m_subs.emplace_back(m_keeper->coach(), [this] {
        if (m_panelController)
            m_panelController->setInputs(panelInputs());
    });
}

panel::PanelInputs LatheSession::panelInputs()
{
    auto open = [this] { return m_ws && !m_ws->closed(); };
    panel::PanelInputs in;
    in.monitorPage = m_monitorPage;
    in.demoStage = m_keeper ? panelStageOf(m_keeper->coach().stage()) : panel::DemoCoach::none;
    if (m_keeper && m_keeper->coach().demoLoads() != m_demoLoadsSeen) {
        m_demoLoadsSeen = m_keeper->coach().demoLoads();
        if (!m_state.programText(2).empty())
            m_syncRequest = m_demoLoadsSeen;
    }
    in.syncRequest = m_syncRequest;
    in.onSyncChanged = [this](bool on) {
        if (on)
            m_syncRequest = 0;
    };
    in.onMonitorPageChanged = [this, open](int page) {
        if (open())
            setMonitorPage(page);
    };
    in.onSelectChannel = [this, open](int channel) {
        if (open())
            setActiveEditChannel(channel);
    };
    in.mdiEditor1 = m_mdiFields[0];
    in.mdiEditor2 = m_mdiFields[1];
    in.readProgram1 = [this] { return m_hooks.editorText ? m_hooks.editorText(1) : std::string(); };
    in.readProgram2 = [this] { return m_hooks.editorText ? m_hooks.editorText(2) : std::string(); };
    in.programRevision1 = [this] { return m_programRevisions[0]; };
    in.programRevision2 = [this] { return m_programRevisions[1]; };
    in.writeProgram1 = [this](const std::string& text) {
        if (m_hooks.writeProgram)
            m_hooks.writeProgram(1, text);
        copyEditorsToState();
    };
    in.writeProgram2 = [this](const std::string& text) {
        if (m_hooks.writeProgram)
            m_hooks.writeProgram(2, text);
        copyEditorsToState();
    };
    in.onMemChanged = [this](bool on) {
        // MEM keeps the editors' texts in the machine as a save does.
        if (!on)
            return;
        copyEditorsToState();
        if (m_keeper)
            m_keeper->coach().onMemChosen();
    };
    in.onCycleStart = [this, open] {
        if (!open())
            return;
        const ExecutionState s = m_runner->state();
        if (s == ExecutionState::idle || s == ExecutionState::running)
            return;
        if (m_keeper)
            m_keeper->coach().onCycleStart();
        m_runner->start();
    };
    in.onCycleStop = [this, open] {
        if (open() && m_runner->state() == ExecutionState::running)
            m_runner->pause();
    };
    in.onSingleBlockChanged = [this](bool on) { m_runner->setSingleBlock(on); };
    in.onOptionalStopChanged = [this](bool on) { m_runner->setOptionalStop(on); };
    in.onToolTraceChanged = [this](bool rapid, bool feed) {
        if (m_sync)
            m_sync->setToolTraceVisible(rapid, feed);
    };
    in.onResetAlarms = [this, open] {
        if (!open())
            return;
        m_ws->resetAlarms();
        pageScript("(function(){return window.resetAlarm ? (window.resetAlarm() ? '1' : '0') : '0';})()");
    };
    in.onResetCamera = [this] {
        if (m_sync)
            m_sync->resetCamera();
    };
    in.onOpenKeyboard = [this, open] {
        if (open() && m_editorKeys)
            m_editorKeys->openKeyboard();
    };
    in.onShow3d = [this, open] {
        if (open())
            m_ws->setRightPanelCollapsed(true);
    };
    return in;
}

void LatheSession::setMdiFields(panel::TextField* channel1, panel::TextField* channel2)
{
    m_mdiFields[0] = channel1;
    m_mdiFields[1] = channel2;
}

void LatheSession::setMonitorPage(int page)
{
    m_monitorPage = page;
    if (m_editorKeys)
        m_editorKeys->setPanelMode(page);
    if (m_panelController)
        m_panelController->setInputs(panelInputs());
}

void LatheSession::setActiveEditChannel(int channel)
{
    if (!m_ws)
        return;
    if (m_editorKeys)
        m_editorKeys->setActiveEditChannel(channel);
    else
        m_ws->setActiveChannel(channel);
    m_panelChannel.set(m_ws->activeChannel());
}

void LatheSession::alignTurret()
{
    if (m_turretAligned || !m_ws || m_ws->closed() || !m_sync)
        return;
    cnc::ViewerPort& v = *m_viewer;
    const bool hasTools = m_state.toolTable.hasTools();
    const int position = m_state.toolTable.turret(1).currentToolNumber();
    auto b = [](bool x) { return std::string(x ? "true" : "false"); };
    core::debugLog("[TurretAlign] hasTools=" + b(hasTools)
                   + " currentTool=" + std::to_string(m_state.toolTable.activeToolNumber())
                   + " turretPos=" + std::to_string(position) + " viewer=true ready=" + b(v.pageReady())
                   + " glb=" + b(m_sync->glbReady()) + " retry=" + std::to_string(m_alignAttempts));
    if (!hasTools || !v.pageReady() || !m_sync->glbReady()) {
        if (m_alignAttempts < kTurretAlignAttempts) {
            ++m_alignAttempts;
            m_services.scheduler.singleShot(kTurretAlignRetry, [this, alive = m_alive] {
                if (*alive)
                    alignTurret();
            });
        }
        return;
    }
    m_turretAligned = true;
    // A page that comes up during a program shows the tool the program chose;
    // the selection would replace a tool change still waiting for its move.
    if (!programActive())
        m_state.tooling.selectTool(position);
    pageScript("if(window.selectTool) window.selectTool(" + std::to_string(position) + ")");
    v.setSelectedTool(position);
    const int kit = m_state.workholding().jawConfiguration().jawKitIndex;
    if (kit > 0)
        pageScript("if(window.setJawKit) window.setJawKit(" + std::to_string(kit + 1) + ")");
    m_sync->resyncIfSetupChanged();
    core::debugLog("[TurretAlign] ALLINEATO su T" + std::to_string(position)
                   + " (notifier=" + std::to_string(position) + ")");
    m_sync->scheduleSync();
    m_measuring->tools().measureToolEnvelope(1);
}

void LatheSession::startEditing(cnc::EditorPort& editors, cnc::EditorKeyHooks keyHooks,
                                viewer::ViewerFocusStack& focus)
{
    if (!m_ws || m_closed || m_editorKeys)
        return;
    m_editorKeys = std::make_unique<workspace::ProgramEditorKeys>(*m_ws, editors, std::move(keyHooks));
    m_editorKeys->setPanelMode(m_monitorPage);
    m_subs.emplace_back(*m_editorKeys, [this] { requestRefresh(); });

    workspace::WorkspaceLifecycle::Hooks life;
    life.sendPage = [this](const QString& script) {
        if (m_viewer && m_viewer->hasController())
            m_viewer->runJs(script.toStdString());
    };
    life.saveState = [this] {
        if (!m_persistence)
            return;
        copyEditorsToState();
        if (!m_setup.control)
            m_persistence->save(m_state);
    };
    life.offerDemo = [this] {
        if (m_hooks.shown && !m_hooks.shown())
            return;
        if (m_hooks.offerDemo)
            m_hooks.offerDemo();
    };
    m_lifecycle = std::make_unique<workspace::WorkspaceLifecycle>(*m_ws, focus, m_services.scheduler,
                                                                  std::move(life));
    m_lifecycle->onCreate();
}

void LatheSession::onProgramEdited(int channel)
{
    if (m_keeper)
        m_keeper->onProgramEdited();
    ++m_programRevisions[channel == 2 ? 1 : 0];
}

void LatheSession::onApplicationInactive()
{
    if (m_keeper)
        m_keeper->onApplicationInactive();
}

void LatheSession::onWebViewCreated()
{
    if (m_sync)
        m_sync->onWebViewCreated();
}

void LatheSession::onPageLoaded()
{
    if (m_sync)
        m_sync->onPageLoaded();
}

void LatheSession::copyEditorsToState()
{
    if (!m_hooks.editorText)
        return;
    m_state.setProgramText(1, m_hooks.editorText(1));
    m_state.setProgramText(2, m_hooks.editorText(2));
}

void LatheSession::loadDemo()
{
    if (m_keeper) {
        m_keeper->coach().loadDemo();
        core::debugLog("[LatheWorkspace] demo caricata");
        return;
    }
    m_runner->reset();
    lathe::loadDemo(m_state, m_state.workholding().tailstockType() == TailstockType::subSpindle);
    if (m_hooks.loadEditors)
        m_hooks.loadEditors();
    core::debugLog("[LatheWorkspace] demo caricata");
}

void LatheSession::memLoad()
{
    if (!m_panelController)
        return;
    if (m_panelController->state().memMode)
        m_panelController->loadPanelProgram();
    else
        m_panelController->memKey();
}

void LatheSession::cycleStart()
{
    if (!m_panelController)
        return;
    if (m_runner->state() == ExecutionState::idle || m_runner->state() == ExecutionState::completed)
        memLoad();
    m_panelController->cycleStart();
}

void LatheSession::close()
{
    if (m_closed)
        return;
    m_closed = true;
    if (!m_started)
        return;
    // The panel listens to the runner and the machine: it goes first.
    m_panelController.reset();
    if (m_sync)
        m_sync->unbind();
    m_sync.reset();
    m_measuring.reset();
    m_subs.clear();
    if (m_lifecycle)
        m_lifecycle->teardown();
    m_lifecycle.reset();
    m_editorKeys.reset();
    m_repaint.reset();
    m_ws->teardown();
    m_keeper->close();  // the closing save
    copyEditorsToState();
    m_runner->reset();
    m_persistence->detach();
    m_keeper.reset();
    m_ws.reset();
}

}  // namespace dorvilex::lathe::session
