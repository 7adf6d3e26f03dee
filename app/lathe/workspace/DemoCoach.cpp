#include "app/lathe/workspace/DemoCoach.h"

#include "app/core/base/Log.h"
#include "app/lathe/machine/DemoSetups.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/workspace/LatheWorkspace.h"

#include <algorithm>
#include <array>

namespace dorvilex::lathe::workspace {
namespace {

int lineCount(const std::string& program)
{
    return program.empty() ? 0 : static_cast<int>(std::count(program.begin(), program.end(), '\n')) + 1;
}

}  // namespace

// --- names -----------------------------------------------------------------------

const char* demoProjectName(bool fiveAxes) { return fiveAxes ? "Demo KWL 5AX" : "Demo KWL 2AX"; }

bool isDemoProjectName(const std::string& name, const std::string& translatedDemoName)
{
    static constexpr std::array<const char*, 5> kNames{"Demo KWL 5AX", "Demo KWL 2AX", "Demo SINUMERIK",
                                                       "Demo OKUMA OSP", "Demo HEIDENHAIN DIN PLUS"};
    if (std::find(kNames.begin(), kNames.end(), name) != kNames.end())
        return true;
    return !translatedDemoName.empty() && name == translatedDemoName;
}

// --- the coach -------------------------------------------------------------------

DemoCoach::DemoCoach(LatheState& state, ProgramRunner& runner, cnc::DemoRunTracker& tracker,
                     core::Scheduler& clock, Hooks hooks)
    : m_state(state),
      m_runner(runner),
      m_tracker(tracker),
      m_clock(clock),
      m_hooks(std::move(hooks)),
      m_lastSetupRevision(state.setupRevision())
{
}

DemoCoach::~DemoCoach() { close(); }

void DemoCoach::close()
{
    m_clock.cancel(m_hintTimer);
    m_hintTimer = 0;
    m_closed = true;
}

void DemoCoach::toast(const char* key, core::Milliseconds duration)
{
    if (m_hooks.toast)
        m_hooks.toast(m_hooks.translate ? m_hooks.translate(key) : std::string(key), duration);
}

void DemoCoach::loadDemo()
{
    if (m_closed)
        return;
    if (m_runner.state() == ExecutionState::running)
        m_runner.reset();
    const bool fiveAxes = m_state.hasFiveAxesOrSubSpindle();
    lathe::loadDemo(m_state, fiveAxes);
    if (!m_hooks.saveFullProject) {
        core::debugLog("[DemoCoach] progetto demo non salvato: archivio progetti assente");
        return;
    }
    const std::string description
        = m_hooks.demoDescription ? m_hooks.demoDescription(fiveAxes) : std::string();
    // A failed save is logged by the project store; the demo stays loaded.
    m_hooks.saveFullProject(description, m_state, demoProjectName(fiveAxes));
}

void DemoCoach::onLatheStateChanged()
{
    if (!open() || m_state.setupRevision() == m_lastSetupRevision)
        return;
    m_lastSetupRevision = m_state.setupRevision();
    const std::string translated = m_hooks.translate ? m_hooks.translate("ui.demo_nameLathe") : std::string();
    if (isDemoProjectName(m_state.setupName().value_or(std::string()), translated)) {
        onDemoLoaded();
        return;
    }
    if (m_hooks.showStatePrograms)
        m_hooks.showStatePrograms();
    if (m_hooks.saveState)
        m_hooks.saveState();
}

void DemoCoach::onDemoLoaded()
{
    if (!open())
        return;
    if (m_runner.state() == ExecutionState::running)
        m_runner.reset();
    if (m_hooks.showStatePrograms)
        m_hooks.showStatePrograms();
    ++m_demoLoads;
    m_stage = DemoCoachStage::mem;
    m_runArmed = false;
    m_runner.resetOrPause();
    if (m_hooks.showOverview)
        m_hooks.showOverview();
    if (m_hooks.pageScript)
        m_hooks.pageScript("window.setCameraFrame && window.setCameraFrame('both')");
    m_tracker.start();
    toast("ui.demo_loaded", core::Milliseconds(3000));
    hintLater(kMemHintDelay, DemoCoachStage::mem, "ui.demo_hintMem");
    changed();
}

void DemoCoach::hintLater(core::Milliseconds delay, DemoCoachStage stage, const char* key)
{
    m_clock.cancel(m_hintTimer);
    m_hintTimer = m_clock.singleShot(delay, [this, stage, key] {
        m_hintTimer = 0;
        if (open() && m_stage == stage)
            toast(key, core::Milliseconds(4000));
    });
}

void DemoCoach::onMemChosen()
{
    if (m_closed || m_stage != DemoCoachStage::mem)
        return;
    m_tracker.advance(cnc::DemoStep::memoria);
    m_stage = DemoCoachStage::start;
    hintLater(kStartHintDelay, DemoCoachStage::start, "ui.demo_hintStart");
    changed();
}

void DemoCoach::onCycleStart()
{
    if (m_closed || m_stage != DemoCoachStage::start)
        return;
    m_tracker.markRunning();
    m_stage = DemoCoachStage::none;
    m_runArmed = true;
    m_clock.cancel(m_hintTimer);
    m_hintTimer = 0;
    changed();
}

void DemoCoach::onRunnerChanged()
{
    if (!m_runArmed || m_runner.state() != ExecutionState::completed)
        return;
    m_runArmed = false;
    m_tracker.finish(lineCount(m_state.programText(1)));
    if (open() && m_hooks.offerNotifications)
        m_hooks.offerNotifications();
    changed();
}

}  // namespace dorvilex::lathe::workspace
