#include "app/lathe/panel/controller/LatheControlPanelController.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "app/cnc/panel/ModeKeys.h"
#include "app/core/base/Log.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/pages/Jog.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/view_settings/ViewSettings.h"

namespace dorvilex::lathe::panel {
namespace {

// Calls a callback of the inputs through a copy: the callback may hand the
// panel new inputs (a demo stage that changes), which replaces the original
// while it still runs.
template <typename Callback, typename... Args>
void callThroughCopy(const Callback& callback, Args&&... args)
{
    const Callback keep = callback;
    keep(std::forward<Args>(args)...);
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.emplace_back(text, start);
            return lines;
        }
        lines.emplace_back(text, start, end - start);
        start = end + 1;
    }
}

bool blank(const std::string& line)
{
    return std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c); });
}

std::string joinLines(const std::vector<std::string>& lines, std::size_t from = 0)
{
    std::string out;
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (i > from)
            out += '\n';
        out += lines[i];
    }
    return out;
}

}  // namespace

LatheControlPanelController::LatheControlPanelController(LatheState& state, ProgramRunner& runner,
                                                         core::Scheduler& clock,
                                                         lathe::ViewSettings* settings)
    : m_state(state), m_runner(runner), m_clock(clock), m_settings(settings)
{
}

LatheControlPanelController::~LatheControlPanelController() { teardown(); }

// --- life cycle ---------------------------------------------------------------

void LatheControlPanelController::start(PanelInputs inputs, SharedValue<int>* activeChannel,
                                        SharedValue<bool>* jogMode)
{
    if (m_started)
        return;
    m_started = true;
    m_inputs = std::move(inputs);
    if (m_inputs.syncRequest > 0 && !m_panel.syncMode) {
        m_panel.syncMode = true;
        m_syncAnnouncePending = true;
    }
    m_channelNotifier = activeChannel;
    m_jogNotifier = jogMode;
    if (m_channelNotifier) {
        m_panel.activeChannel = m_channelNotifier->value() == 2 ? 2 : 1;
        m_channelSub = core::Subscription(*m_channelNotifier, [this] { onChannelNotifier(); });
    }
    m_panel.mdiMode = m_inputs.monitorPage == MonitorPage::mdi;
    changed();
}

void LatheControlPanelController::setInputs(PanelInputs inputs)
{
    if (m_closed)
        return;
    const int oldRequest = m_inputs.syncRequest;
    const int oldPage = m_inputs.monitorPage;
    const DemoCoach oldStage = m_inputs.demoStage;
    m_inputs = std::move(inputs);
    // The coach's key glows from the next build on.
    bool rebuilt = m_inputs.demoStage != oldStage;
    if (m_inputs.syncRequest > 0 && m_inputs.syncRequest != oldRequest && !m_panel.syncMode) {
        m_panel.syncMode = true;
        rebuilt = true;
        if (m_inputs.onSyncChanged)
            callThroughCopy(m_inputs.onSyncChanged, true);
    }
    if (m_inputs.monitorPage != oldPage) {
        m_panel.mdiMode = m_inputs.monitorPage == MonitorPage::mdi;
        rebuilt = true;
    }
    if (rebuilt)
        changed();
}

void LatheControlPanelController::afterFrame()
{
    if (!shown())
        return;
    if (!m_firstFrameDone) {
        m_firstFrameDone = true;
        m_panel.lastSpindleRotating = m_state.spindle.isRotating;
        m_machineSub = core::Subscription(m_state, [this] { onMachineChanged(); });
        if (m_syncAnnouncePending) {
            m_syncAnnouncePending = false;
            if (m_inputs.onSyncChanged)
                callThroughCopy(m_inputs.onSyncChanged, true);
        }
    }
    // A machine without a sub-spindle has no channel 2 to address.
    if (m_panel.activeChannel == 2 && !hasSubSpindle()) {
        m_panel.activeChannel = 1;
        changed();
        if (m_inputs.onSelectChannel)
            callThroughCopy(m_inputs.onSelectChannel, 1);
    }
}

void LatheControlPanelController::teardown()
{
    if (m_closed)
        return;
    m_closed = true;
    m_channelSub.reset();
    m_machineSub.reset();
    m_mdiFollow.reset();
    m_channelNotifier = nullptr;
    m_jogNotifier = nullptr;
}

void LatheControlPanelController::showToast(const std::string& key, core::MessageKind type)
{
    if (m_toast)
        m_toast(m_state.text()(key), type);
}

// --- state ----------------------------------------------------------------------

void LatheControlPanelController::update(const std::function<void(PanelState&)>& change)
{
    change(m_panel);
    changed();
}

TextField& LatheControlPanelController::mdiEditor(int channel)
{
    if (channel == 2)
        return m_inputs.mdiEditor2 ? *m_inputs.mdiEditor2 : m_ownMdi2;
    return m_inputs.mdiEditor1 ? *m_inputs.mdiEditor1 : m_ownMdi1;
}

bool LatheControlPanelController::machineReady() const { return notReadyReason() == nullptr; }

const char* LatheControlPanelController::notReadyReason() const
{
    if (m_state.guards().emergencyStop())
        return "lathe.mc_releaseEstop";
    if (!m_state.guards().mainPower())
        return "lathe.al_mainPowerOff";
    return nullptr;
}

bool LatheControlPanelController::hasSubSpindle() const
{
    return m_state.workholding().tailstockType() == TailstockType::subSpindle;
}

std::string LatheControlPanelController::programText(int channel) const
{
    const auto& read = channel == 2 ? m_inputs.readProgram2 : m_inputs.readProgram1;
    return read ? read() : m_state.programText(channel);
}

const std::vector<std::string>& LatheControlPanelController::currentProgramLines(int channel) const
{
    const int i = channel == 2 ? 1 : 0;
    const LatheProgram& program = m_runner.program(channel);
    if (m_runner.state() != ExecutionState::idle && !program.empty()) {
        RunnerLines& cache = m_runnerLines[i];
        if (cache.load != m_runner.loadCount()) {
            cache.lines.clear();
            cache.lines.reserve(program.size());
            for (std::size_t n = 0; n < program.size(); ++n)
                cache.lines.emplace_back(program.line(n));
            cache.load = m_runner.loadCount();
        }
        return cache.lines;
    }
    LineCache& cache = m_lines[i];
    const auto& revisionOf = channel == 2 ? m_inputs.programRevision2 : m_inputs.programRevision1;
    if (revisionOf) {
        const std::uint64_t revision = revisionOf();
        if (!cache.valid || cache.revision != revision) {
            cache.lines = splitLines(programText(channel));
            cache.revision = revision;
            cache.valid = true;
        }
        return cache.lines;
    }
    std::string text = programText(channel);
    if (!cache.valid || cache.revision || cache.text != text) {
        cache.lines = splitLines(text);
        cache.text = std::move(text);
        cache.revision.reset();
        cache.valid = true;
    }
    return cache.lines;
}

// --- first row --------------------------------------------------------------------

void LatheControlPanelController::pageKey(int page)
{
    if (!pageKeyEnabled(page))
        return;
    play(m_sounds.click);
    int target = page;
    if (page == MonitorPage::program && m_inputs.monitorPage == MonitorPage::program)
        target = MonitorPage::saved;
    if (m_inputs.onMonitorPageChanged)
        callThroughCopy(m_inputs.onMonitorPageChanged, target);
}

bool LatheControlPanelController::pageKeyLit(int page) const
{
    if (page == MonitorPage::program)
        return m_inputs.monitorPage == MonitorPage::program || m_inputs.monitorPage == MonitorPage::saved;
    return m_inputs.monitorPage == page;
}

bool LatheControlPanelController::pageKeyEnabled(int page) const
{
    return page != MonitorPage::edit || m_runner.state() != ExecutionState::running;
}

void LatheControlPanelController::mdiKey()
{
    flipMode(m_panel.mdiMode, m_panel.memMode);
    if (m_panel.mdiMode && m_inputs.onMonitorPageChanged)
        callThroughCopy(m_inputs.onMonitorPageChanged, MonitorPage::mdi);
}

void LatheControlPanelController::channelKey(int channel)
{
    if (!channelKeyEnabled(channel))
        return;
    play(m_sounds.click);
    m_panel.activeChannel = channel == 2 ? 2 : 1;
    changed();
    // Both channel keys reload MEM: the runner must hold what the panel addresses.
    loadPanelProgram();
    if (m_inputs.onSelectChannel)
        callThroughCopy(m_inputs.onSelectChannel, m_panel.activeChannel);
}

bool LatheControlPanelController::channelKeyLit(int channel) const
{
    if (channel == 2)
        return m_panel.activeChannel == 2 && hasSubSpindle();
    return m_panel.activeChannel == 1;
}

bool LatheControlPanelController::channelKeyEnabled(int channel) const
{
    return channel != 2 || hasSubSpindle();
}

void LatheControlPanelController::selectJogAxis(const std::string& axis)
{
    m_panel.selectedAxis = axis;
    changed();
}

// --- emergency stop ----------------------------------------------------------------

void LatheControlPanelController::estopDown()
{
    m_panel.estopPressed = true;
    changed();
}

void LatheControlPanelController::estopCancel()
{
    m_panel.estopPressed = false;
    changed();
}

void LatheControlPanelController::estopTap()
{
    m_panel.estopPressed = false;
    m_panel.estopLatched = !m_panel.estopLatched;
    if (m_panel.estopLatched) {
        play(m_sounds.emergencyStop);
        play(m_sounds.stopSpindle);
        // The stop ends the run, paused or not: nothing may resume it
        // half-way once the machine has been stopped.
        if (m_runner.state() == ExecutionState::running || m_runner.state() == ExecutionState::paused)
            m_runner.rewind();
        m_state.guarding.setEmergencyStop(true);
        m_state.spindle.stop();
        m_state.subSpindle.stop();
        m_state.liveTool.stop(1);
        m_state.coolant.allOff();
        m_state.notifyOrDefer();
        m_state.status.raiseGeneric(m_state.text()("lathe.mc_alarmEstop"));
    } else {
        play(m_sounds.toggle);
        m_state.guarding.setEmergencyStop(false);
        m_state.notifyOrDefer();
    }
    changed();
}

// --- RESET -------------------------------------------------------------------------------

void LatheControlPanelController::reset()
{
    play(m_sounds.click);
    play(m_sounds.stopSpindle);
    m_panel.feedHold = false;
    if (m_inputs.monitorPage == MonitorPage::mdi) {
        if (m_panel.mdiRunning) {
            m_runner.reset();
            m_mdiFollow.reset();
        }
        m_panel.mdiRunning = false;
        mdiEditor(1).setText({});
        mdiEditor(2).setText({});
        changed();
        if (const char* why = notReadyReason()) {
            showToast(why, core::MessageKind::error);
            return;
        }
        if (!m_state.status.alarms().empty())
            m_state.status.clearAlarms();
        showToast("lathe.mc_mdiCleared", core::MessageKind::success);
        return;
    }
    if (const char* why = notReadyReason()) {
        changed();
        showToast(why, core::MessageKind::error);
        return;
    }
    const std::int64_t now = m_clock.monotonicMs();
    if (!m_panel.lastResetPressMs || now - *m_panel.lastResetPressMs > kResetWindowMs)
        m_panel.resetPressCount = 0;
    ++m_panel.resetPressCount;
    m_panel.lastResetPressMs = now;

    // RESET ends the run: the stock is made anew and the axes go home, so a
    // run that only paused here would resume mid-program on raw stock.
    m_runner.rewind();
    if (!m_state.status.alarms().empty()) {
        m_state.status.clearAlarms();
        showToast("lathe.mc_alarmsReset", core::MessageKind::success);
    }
    if (m_panel.resetPressCount == 1) {
        m_state.resets.resetMachineAndStock();
    } else if (m_panel.resetPressCount == 2) {
        if (m_panel.activeChannel == 2 && hasSubSpindle())
            m_state.resets.rebuildSubSpindlePart();
        else
            m_state.resets.resetToRawStock();
    } else {
        if (m_inputs.onResetCamera)
            callThroughCopy(m_inputs.onResetCamera);
        m_panel.resetPressCount = 0;
    }
    if (m_inputs.monitorPage == MonitorPage::overview && m_inputs.onResetAlarms)
        callThroughCopy(m_inputs.onResetAlarms);
    changed();
}

// --- cycle keys ---------------------------------------------------------------------

void LatheControlPanelController::cycleStart()
{
    if (!machineReady())
        return;
    play(m_sounds.toggle);
    const bool mdi = m_panel.mdiMode || m_inputs.monitorPage == MonitorPage::mdi;
    if (!mdi && !m_runner.program(1).empty() && !m_state.workholding().chuckClamped()
        && !m_state.rig(1).workpieceRemoved) {
        play(m_sounds.alarm);
        m_state.status.raiseGeneric(m_state.text()("lathe.mc_alarmChuckOpen"));
        showToast("lathe.mc_chuckOpenToast", core::MessageKind::error);
        return;
    }
    if (mdi) {
        startMdi();
        return;
    }
    if (m_inputs.onCycleStart)
        callThroughCopy(m_inputs.onCycleStart);
}

bool LatheControlPanelController::cycleStartLit() const
{
    return m_runner.state() == ExecutionState::running && machineReady();
}

void LatheControlPanelController::startMdi()
{
    if (m_runner.state() == ExecutionState::running)
        return;
    if (!m_panel.mdiRunning || m_runner.state() != ExecutionState::paused) {
        const int channel = m_panel.activeChannel;
        std::vector<std::string> kept;
        for (std::string& line : splitLines(mdiEditor(channel).text()))
            if (!blank(line))
                kept.push_back(std::move(line));
        if (kept.empty()) {
            showToast("lathe.mc_mdiEmpty", core::MessageKind::error);
            return;
        }
        m_runner.reset();
        const std::string text = joinLines(kept);
        m_runner.load(channel == 1 ? text : std::string(), channel == 2 ? text : std::string());
        m_panel.mdiLines = std::move(kept);
        m_panel.mdiDone = 0;
        m_panel.mdiChannel = channel;
        m_mdiStarted = false;
        if (!m_panel.mdiRunning)
            m_mdiFollow = core::Subscription(m_runner, [this] { followMdi(); });
        m_panel.mdiRunning = true;
        changed();
    }
    m_runner.start();
}

void LatheControlPanelController::followMdi()
{
    if (!m_panel.mdiRunning)
        return;
    const ExecutionState s = m_runner.state();
    if (s != ExecutionState::running && s != ExecutionState::paused) {
        // The start notifies the machine before the runner is running.
        if (m_mdiStarted)
            detachMdi();
        return;
    }
    m_mdiStarted = true;
    const int done = std::clamp(m_runner.cursor(m_panel.mdiChannel).value_or(0), 0,
                                static_cast<int>(m_panel.mdiLines.size()));
    if (done == m_panel.mdiDone)
        return;
    m_panel.mdiDone = done;
    mdiEditor(m_panel.mdiChannel).setText(joinLines(m_panel.mdiLines, static_cast<std::size_t>(done)));
    changed();
}

void LatheControlPanelController::detachMdi()
{
    m_panel.mdiRunning = false;
    mdiEditor(m_panel.mdiChannel).setText({});
    m_panel.mdiLines.clear();
    m_panel.mdiDone = 0;
    changed();
    // Last: the subscription may be the one running this.
    m_mdiFollow.reset();
}

void LatheControlPanelController::cycleStop()
{
    play(m_sounds.click);
    m_panel.feedHold = !m_panel.feedHold;
    if (m_panel.feedHold)
        play(m_sounds.stopSpindle);
    changed();
    if (m_inputs.onCycleStop)
        callThroughCopy(m_inputs.onCycleStop);
}

void LatheControlPanelController::singleBlockKey()
{
    flip(m_panel.singleBlock);
    if (m_inputs.onSingleBlockChanged)
        callThroughCopy(m_inputs.onSingleBlockChanged, m_panel.singleBlock);
}

void LatheControlPanelController::optionalStopKey()
{
    flip(m_panel.optionalStop);
    if (m_inputs.onOptionalStopChanged)
        callThroughCopy(m_inputs.onOptionalStopChanged, m_panel.optionalStop);
}

void LatheControlPanelController::setJogMode(bool on)
{
    m_panel.jogMode = on;
    if (m_jogNotifier)
        m_jogNotifier->set(on);
}

void LatheControlPanelController::flipMode(bool& mode, bool& other)
{
    play(m_sounds.toggle);
    mode = !mode;
    if (mode) {
        other = false;
        setJogMode(false);
    }
    changed();
}

void LatheControlPanelController::jogKey()
{
    if (!machineReady())
        return;
    play(m_sounds.toggle);
    setJogMode(!m_panel.jogMode);
    if (m_panel.jogMode) {
        m_panel.memMode = false;
        m_panel.mdiMode = false;
    } else {
        m_panel.jogIncrement = 0.001;
        const std::string& a = m_panel.selectedAxis;
        if (a == "C" || a == "A" || a == "B" || a == "W")
            m_panel.selectedAxis = "Z";
    }
    changed();
}

void LatheControlPanelController::modeKey(cnc::PanelMode mode) { cnc::pressModeKey(*this, mode); }

void LatheControlPanelController::jog(int channel, char axis, double distance)
{
    pages::jogStep(m_state, channel, axis, distance);
}

void LatheControlPanelController::memKey()
{
    if (!machineReady())
        return;
    flipMode(m_panel.memMode, m_panel.mdiMode);
    if (m_inputs.onMemChanged)
        callThroughCopy(m_inputs.onMemChanged, m_panel.memMode);
    loadPanelProgram();
}

void LatheControlPanelController::syncKey()
{
    if (!machineReady())
        return;
    flip(m_panel.syncMode);
    loadPanelProgram();
    if (m_inputs.onSyncChanged)
        callThroughCopy(m_inputs.onSyncChanged, m_panel.syncMode);
}

void LatheControlPanelController::traceRapidKey()
{
    flip(m_panel.traceRapid);
    if (m_inputs.onToolTraceChanged)
        callThroughCopy(m_inputs.onToolTraceChanged, m_panel.traceRapid, m_panel.traceFeed);
}

void LatheControlPanelController::traceFeedKey()
{
    flip(m_panel.traceFeed);
    if (m_inputs.onToolTraceChanged)
        callThroughCopy(m_inputs.onToolTraceChanged, m_panel.traceRapid, m_panel.traceFeed);
}

void LatheControlPanelController::cutKey()
{
    play(m_sounds.click);
    bool section = true;
    if (m_settings) {
        m_settings->sectionView = !m_settings->sectionView;
        m_settings->save();
        m_settings->notifyListeners();
        section = m_settings->sectionView;
    }
    m_state.config.setCutMode(!section);
    m_state.notifyOrDefer();
    changed();
}

bool LatheControlPanelController::cutLit() const { return m_settings && m_settings->sectionView; }

void LatheControlPanelController::zeroReturn()
{
    play(m_sounds.click);
    if (m_runner.state() == ExecutionState::running) {
        showToast("lathe.mc_zeroRetRunning", core::MessageKind::error);
        return;
    }
    // No axis moves on a stopped or unpowered machine.
    if (const char* why = notReadyReason()) {
        showToast(why, core::MessageKind::error);
        return;
    }
    if (!m_state.zeroReturn.requestZeroReturn()) {
        play(m_sounds.alarm);
        showToast("lathe.mc_zeroRetEngaged", core::MessageKind::error);
    }
}

void LatheControlPanelController::loadPanelProgram()
{
    if (!m_panel.memMode || m_runner.state() == ExecutionState::running)
        return;
    const int active = m_panel.activeChannel;
    const std::string t1 = m_panel.syncMode || active == 1 ? programText(1) : std::string();
    const std::string t2 = m_panel.syncMode || active == 2 ? programText(2) : std::string();
    m_runner.load(t1, t2);
}

// --- listeners ----------------------------------------------------------------------------

void LatheControlPanelController::onChannelNotifier()
{
    if (!shown() || !m_channelNotifier)
        return;
    const int channel = m_channelNotifier->value() == 2 ? 2 : 1;
    if (channel == m_panel.activeChannel)
        return;
    m_panel.activeChannel = channel;
    changed();
    loadPanelProgram();
}

void LatheControlPanelController::onMachineChanged()
{
    if (!shown())
        return;
    const bool rotating = m_state.spindle.isRotating;
    if (m_panel.lastSpindleRotating && !rotating)
        play(m_sounds.stopSpindle);
    m_panel.lastSpindleRotating = rotating;
    followMdi();
}

}  // namespace dorvilex::lathe::panel
