/*
 * Turns key presses into changes of m_panel, calls on the runner and the machine, and workspace
 * callbacks that may be unset. The mode and option keys flip their flag and notify listeners
 * before they tell the runner or the workspace, so whoever is called reads the new state. Jog keys
 * run through m_jog, which is handed this object as its port and so reaches the axes through
 * jog(). Cycle start, reset and jogging check power and emergency stop; the mode and option keys
 * do not.
 */
#include "app/milling/panel/controller/MillingPanelController.h"

#include "app/cnc/panel/ModeKeys.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/runner/MillingProgramRunner.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace dorvilex::milling::panel {

std::string defaultProgramName(std::int64_t epochMs)
{
    // A C++ remainder keeps the sign of the dividend, so the second reduction brings negative
    // times into 0 to 9999: -3 stays -3, then becomes 9997. A time of 12340007 gives PROG_7.
    const std::int64_t tail = ((epochMs % 10000) + 10000) % 10000;
    return "PROG_" + std::to_string(tail);
}

std::string savedProgramName(const std::string& fieldText)
{
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    auto first = std::find_if_not(fieldText.begin(), fieldText.end(), blank);
    // base() points just past the last character that is not blank. For all-blank text first is
    // the end and last the beginning, and for empty text they are equal, so the one test below
    // covers both.
    auto last = std::find_if_not(fieldText.rbegin(), fieldText.rend(), blank).base();
    if (first >= last)
        return "PROG";
    return std::string(first, last);
}

std::string activeOffsetName(const MillingState& state)
{
    const MillingWorkOffsets& w = state.workOffsets();
    // An extended offset takes precedence over the standard one, but a number outside 1 to
    // kExtendedCount falls through to the standard name, where index 2 gives G56 and -1 is clamped
    // to G54.
    if (w.activeExt && *w.activeExt >= 1 && *w.activeExt <= MillingWorkOffsets::kExtendedCount)
        return "G54.1 P" + std::to_string(*w.activeExt);
    return "G" + std::to_string(54 + std::clamp(w.activeIndex, 0, MillingWorkOffsets::kStandardCount - 1));
}

MillingPanelController::MillingPanelController(MillingState& state, MillingProgramRunner& runner,
                                               core::Scheduler& clock)
    : m_state(state), m_runner(runner), m_clock(clock)
{
    // The callbacks capture this and read m_panel when they are called, so an axis or step chosen
    // later applies without rebuilding m_jog.
    cnc::JogKeysController::Panel jogPanel;
    jogPanel.jogMode = [this] { return m_panel.jogMode; };
    jogPanel.increment = [this] { return m_panel.jogStep; };
    jogPanel.activeChannel = [] { return 1; };
    jogPanel.selectedAxis = [this] { return m_panel.jogAxis; };
    jogPanel.shown = [this] { return shown(); };
    jogPanel.changed = [this] { changed(); };
    jogPanel.flashMs = kJogHeldMs;
    // Outside JOG mode a press only shows the key held.
    jogPanel.pressGate = [this] { return !m_panel.jogMode || !refuseIfNotReady("JOG"); };
    m_jog = std::make_unique<cnc::JogKeysController>(*this, clock, std::move(jogPanel));
}

MillingPanelController::~MillingPanelController() = default;

void MillingPanelController::setInputs(MillingPanelInputs inputs)
{
    m_inputs = std::move(inputs);
    changed();
}

// The jog is stopped while shown() still answers true. Once m_closed is set, toast() drops its
// messages, and nothing here sets it back.
void MillingPanelController::teardown()
{
    m_jog->stopJog();
    m_closed = true;
}

std::string MillingPanelController::text(const std::string& key,
                                         const std::map<std::string, std::string>& args) const
{
    return m_state.services().text(key, args);
}

void MillingPanelController::toast(const std::string& message, bool success)
{
    if (shown() && m_toast)
        m_toast(message, success);
}

bool MillingPanelController::machineReady() const
{
    return m_state.mainPowerOn() && !m_state.machineStatus().emergencyStop();
}

// Power is tested first, so with both conditions present only the power message appears. The label
// is worked into the emergency stop message alone; without one the refusal is silent, as jog()
// uses it.
bool MillingPanelController::refuseIfNotReady(const std::optional<std::string>& action)
{
    if (!m_state.mainPowerOn()) {
        if (action)
            toast(text("fresa.al_mainPowerOff"));
        return true;
    }
    if (m_state.machineStatus().emergencyStop()) {
        if (action)
            toast(text("fresa.mcr_estopBefore", {{"toast", *action}}));
        return true;
    }
    return false;
}

// --- pages ------------------------------------------------------------------------

void MillingPanelController::selectPage(int page)
{
    if (m_inputs.onSelectPage)
        m_inputs.onSelectPage(page);
}

// From any page but the program page this opens the program page; pressed there, it opens the
// saved programs. That is why pageKeyLit() lights the key for both.
void MillingPanelController::progKey() { selectPage(m_inputs.page == programPage ? savedPage : programPage); }

bool MillingPanelController::pageKeyLit(int page) const
{
    if (page == programPage)
        return m_inputs.page == programPage || m_inputs.page == savedPage;
    return m_inputs.page == page;
}

// --- modes and options -------------------------------------------------------------

void MillingPanelController::reportModes()
{
    if (m_inputs.onModesChanged)
        m_inputs.onModesChanged(m_panel.memMode, m_panel.mdiMode, m_panel.jogMode);
}

// Switching a mode on clears the other two, but switching it off selects no replacement, so all
// three can be off. Leaving JOG also returns the step to 0.001, so a coarser one is not carried
// into the next use.
void MillingPanelController::jogKey()
{
    m_panel.jogMode = !m_panel.jogMode;
    if (m_panel.jogMode) {
        m_panel.memMode = false;
        m_panel.mdiMode = false;
    } else {
        m_panel.jogStep = 0.001;
    }
    changed();
    reportModes();
}

bool MillingPanelController::programEdited() const
{
    return m_runner.memoryDiffersFrom(m_state.programCode());
}

void MillingPanelController::memKey()
{
    // Here MEM stays lit and no mode changes, so only the load is requested and reportModes() is
    // not called.
    if (m_panel.memMode && programEdited()) {
        call(m_inputs.onMemSelected);
        changed();
        return;
    }
    m_panel.memMode = !m_panel.memMode;
    if (m_panel.memMode) {
        m_panel.mdiMode = false;
        m_panel.jogMode = false;
    }
    changed();
    reportModes();
    // The load comes after reportModes(), so the workspace has been told that MEM is on before it
    // is asked for the program.
    if (m_panel.memMode)
        call(m_inputs.onMemSelected);
}

void MillingPanelController::mdiKey()
{
    m_panel.mdiMode = !m_panel.mdiMode;
    if (m_panel.mdiMode) {
        m_panel.memMode = false;
        m_panel.jogMode = false;
    }
    changed();
    // Only switching MDI on changes the page; switching it off leaves the current page in place.
    if (m_panel.mdiMode)
        selectPage(mdiPage);
    reportModes();
}

void MillingPanelController::modeKey(cnc::PanelMode mode) { cnc::pressModeKey(*this, mode); }

void MillingPanelController::traceRapidKey()
{
    m_panel.traceRapid = !m_panel.traceRapid;
    changed();
    if (m_inputs.onTraceChanged)
        m_inputs.onTraceChanged(m_panel.traceRapid, m_panel.traceFeed);
}

void MillingPanelController::traceFeedKey()
{
    m_panel.traceFeed = !m_panel.traceFeed;
    changed();
    if (m_inputs.onTraceChanged)
        m_inputs.onTraceChanged(m_panel.traceRapid, m_panel.traceFeed);
}

void MillingPanelController::dryRunKey()
{
    m_panel.dryRun = !m_panel.dryRun;
    changed();
    // The runner gets the new value before switchesChanged(), so it does not react to the old one.
    // The two keys below keep the same order.
    m_runner.setDryRun(m_panel.dryRun);
    m_runner.switchesChanged();
    toast(text(m_panel.dryRun ? "fresa.mcr_dryRunOn" : "fresa.mcr_dryRunOff"));
}

void MillingPanelController::optionalStopKey()
{
    m_panel.optionalStop = !m_panel.optionalStop;
    changed();
    m_runner.setOptionalStop(m_panel.optionalStop);
    m_runner.switchesChanged();
}

void MillingPanelController::singleBlockKey()
{
    m_panel.singleBlock = !m_panel.singleBlock;
    changed();
    m_runner.setSingleBlock(m_panel.singleBlock);
    m_runner.switchesChanged();
}

// --- cycle --------------------------------------------------------------------------

bool MillingPanelController::cycleRunning() const { return m_runner.state() == cnc::ExecutionState::running; }

void MillingPanelController::cycleStart()
{
    // The emergency stop is tested before the power here, the reverse of refuseIfNotReady(), so
    // with both present the emergency stop message wins. The start itself is left to onCycleStart.
    if (m_state.machineStatus().emergencyStop()) {
        toast(text("fresa.mcr_estopActive"));
        return;
    }
    if (!m_state.mainPowerOn()) {
        toast(text("fresa.al_mainPowerOff"));
        return;
    }
    call(m_inputs.onCycleStart);
}

void MillingPanelController::cycleStop()
{
    // When the program is idle or already paused, neither the runner nor onFeedHold is called.
    if (!cycleRunning())
        return;
    m_runner.pause();
    call(m_inputs.onFeedHold);
}

void MillingPanelController::reset()
{
    if (refuseIfNotReady("RESET"))
        return;
    m_runner.stop();
    m_state.machineStatus().clearAlarms();
    call(m_inputs.onReset);
}

// --- arrows ---------------------------------------------------------------------------

void MillingPanelController::moveCaret(CaretMove move)
{
    const bool vertical = move == CaretMove::up || move == CaretMove::down;
    // On the program page up and down step the runner's line, while left and right still move the
    // editor's caret.
    if (vertical && m_inputs.page == programPage) {
        m_runner.moveCursor(move == CaretMove::up ? -1 : 1);
        return;
    }
    if (!m_inputs.editors)
        return;
    const cnc::EditorSlot slot
        = m_panel.mdiMode || m_inputs.page == mdiPage ? cnc::EditorSlot::mdi1 : cnc::EditorSlot::program1;
    cnc::EditorText e = m_inputs.editors->read(slot);
    const QString& t = e.text;
    const int n = static_cast<int>(t.size());
    // A caret position outside the text counts as its end, which keeps the searches below within
    // bounds.
    int c = e.base < 0 || e.base > n ? n : e.base;
    // Gives the last line feed before a position, or -1, so adding 1 yields the line's start. The
    // test for 0 is needed because lastIndexOf takes a start of -1 as the last character.
    const auto lastBreakBefore
        = [&t](int at) { return at > 0 ? static_cast<int>(t.lastIndexOf(QLatin1Char('\n'), at - 1)) : -1; };
    switch (move) {
    case CaretMove::left:
        c = std::max(0, c - 1);
        break;
    case CaretMove::right:
        c = std::min(n, c + 1);
        break;
    case CaretMove::up: {
        const int s = lastBreakBefore(c) + 1;
        if (s == 0)
            return;
        // Here s is the start of the caret's line and p that of the line above, whose length is s
        // - p - 1. The column is kept unless that line is shorter: in "abcd", "ef", "ghij" a caret
        // at 11 has s 8 and p 5, and lands at 7, after "ef".
        const int p = s <= 1 ? 0 : lastBreakBefore(s - 1) + 1;
        c = p + std::min(s - p - 1, c - s);
        break;
    }
    case CaretMove::down: {
        const int s = lastBreakBefore(c) + 1;
        const int e1 = static_cast<int>(t.indexOf(QLatin1Char('\n'), c));
        if (e1 < 0)
            return;
        int end = static_cast<int>(t.indexOf(QLatin1Char('\n'), e1 + 1));
        if (end < 0)
            end = n;
        // Same rule downwards: from 3 in "abcd", with line feeds at 4 and 7, the column 3 is cut
        // to 2 and the caret lands at 7.
        c = e1 + 1 + std::min(end - e1 - 1, c - s);
        break;
    }
    }
    e.caret(c);
    m_inputs.editors->write(slot, e);
    changed();
}

bool MillingPanelController::jogAxis(MillingAxes& axes, char axis, double distance)
{
    // Letters are matched exactly, in capitals. A further axis needs an entry here, or jogAxis()
    // returns false and jog() does nothing more.
    static constexpr std::pair<char, void (MillingAxes::*)(double)> jogs[] = {
        {'X', &MillingAxes::jogX}, {'Y', &MillingAxes::jogY}, {'Z', &MillingAxes::jogZ},
        {'A', &MillingAxes::jogA}, {'B', &MillingAxes::jogB},
    };
    for (const auto& [letter, jog] : jogs) {
        if (letter == axis) {
            (axes.*jog)(distance);
            return true;
        }
    }
    return false;
}

// --- jog ------------------------------------------------------------------------------

void MillingPanelController::jog(int, char axis, double distance)
{
    if (refuseIfNotReady()) {
        // Ends the repeat of a held key, so that it does not keep asking for a refused move.
        m_jog->cancelRepeat();
        return;
    }
    MillingAxes& axes = m_state.axes();
    // Must be read before jogAxis() changes the axes, as it is the start point of the move given
    // to the runner.
    const Point3 from{axes.x(), axes.y(), axes.z()};
    if (!jogAxis(axes, axis, distance))
        return;
    m_state.placement().rememberAxes();
    // Moves of A and B are remembered too but not passed on, since the runner is given only X, Y
    // and Z points.
    if (axis == 'X' || axis == 'Y' || axis == 'Z')
        m_runner.jogCutMove(from, {axes.x(), axes.y(), axes.z()});
}

}  // namespace dorvilex::milling::panel
