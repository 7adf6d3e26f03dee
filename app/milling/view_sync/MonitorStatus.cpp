/*
 * Collects the page monitor's status block into one JSON object by reading the runner, the machine
 * model and the workspace hooks. The runner is optional: without one the state counts as idle, the
 * program is empty and the cursor is 0. The program window, position, offsets and message are
 * prepared first and then written key by key. The axis list serves both as a field and as the
 * count behind the control's name, so the two agree.
 */
#include "app/milling/view_sync/MillingViewSync.h"

#include "app/milling/machine/MillingState.h"
#include "app/milling/runner/MillingProgramRunner.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace dorvilex::milling {

using Json = nlohmann::ordered_json;

namespace {

double round3(double v) { return std::round(v * 1000.0) / 1000.0; }

// Returns a view into the caller's text, so that text must outlive the result. The casts matter
// because std::isspace is undefined for negative char values.
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

nlohmann::ordered_json MillingViewSync::monitorStatus() const
{
    const cnc::ExecutionState run = m_runner ? m_runner->state() : cnc::ExecutionState::idle;
    const bool idle = run == cnc::ExecutionState::idle;
    const MillingPanelPage page = m_hooks.panelPage ? m_hooks.panelPage() : MillingPanelPage::graphic;
    const MillingMachineConfig& c = m_state.machineConfig();
    const MillingSpindleState& sp = m_state.spindle();
    const MillingToolManager& tm = m_state.toolManager();

    // The first match wins: a running or paused program is shown as such even on the MDI page, and
    // the MDI page hides the idle state. "MEM" is left for a state that is neither running, paused
    // nor idle.
    const char* mode = run == cnc::ExecutionState::running  ? "MEM RUN"
                       : run == cnc::ExecutionState::paused ? "FEED HOLD"
                       : page == MillingPanelPage::mdi      ? "MDI"
                       : idle                               ? "EDIT"
                                                            : "MEM";

    const std::span<const std::string_view> lines
        = m_runner ? m_runner->lines() : std::span<const std::string_view>();
    // Kept signed because count - kMonitorLines below goes negative for a short program.
    const int count = static_cast<int>(lines.size());
    const int cursor = m_runner ? m_runner->activeLine() : 0;
    std::string prog;
    if (count > 0) {
        const std::string_view first = trimmed(lines[0]);
        if (!first.empty() && first.front() == 'O') {
            const auto blank = std::find_if(first.begin(), first.end(), [](char ch) {
                return std::isspace(static_cast<unsigned char>(ch));
            });
            prog.assign(first.begin(), blank);
        }
    }
    // Keeps four lines above the cursor where possible. With 100 lines, cursor 50 gives from 46
    // and cursor 98 gives 85, the last full window; std::max stops the upper bound of std::clamp
    // from dropping below 0 in a short program.
    const int from = idle ? 0 : std::clamp(cursor - 4, 0, std::max(0, count - kMonitorLines));
    Json shown = Json::array();
    for (int k = from; k < count && k < from + kMonitorLines; ++k)
        shown.push_back(std::string(lines[static_cast<std::size_t>(k)]));

    const ToolPose& p = m_state.toolPosition();
    const Point3& o = m_state.workOffsets().active().vector;
    // Linear axes are relative to the active work offset (x 120 with offset 100 shows 20); the
    // rotary angles below are not shifted.
    Json pos{{"x", round3(p.x - o.x)}, {"y", round3(p.y - o.y)}, {"z", round3(p.z - o.z)}};
    Json axes = Json::array({"X", "Y", "Z"});
    if (c.hasAAxis) {
        pos[lower(c.axis4Letter)] = round3(p.a);
        axes.push_back(c.axis4Letter);
    }
    if (c.hasBAxis) {
        pos[lower(c.axis5Letter)] = round3(p.b);
        axes.push_back(c.axis5Letter);
    }

    const double rpm = sp.running() ? sp.speed() * sp.spindleOverride() / 100.0 : 0.0;
    const MillingTool* tool = tm.activeTool();
    Json alarms = Json::array();
    const std::vector<std::string> texts = m_state.machineStatus().alarmTexts();
    for (std::size_t k = 0; k < texts.size() && k < 3; ++k)
        alarms.push_back(texts[k]);
    Json offsets = Json::array();
    for (const MillingWorkOffset& w : m_state.workOffsets().offsets)
        offsets.push_back(Json{
            {"g", w.name}, {"x", round3(w.vector.x)}, {"y", round3(w.vector.y)}, {"z", round3(w.vector.z)}});

    // "MILL 3AX" is cut to "MILL", while "MILL AX" stays whole because the length test demands a
    // digit between the space and "AX".
    std::string control = c.controlName.empty() ? std::string("KWM") : c.controlName;
    // A restored machine's name was migrated to "KWM 3AX": the count below is
    // the live one, so an older count must not stay in front of it.
    if (const std::size_t space = control.rfind(' ');
        space != std::string::npos && space + 3 < control.size()
        && control.compare(control.size() - 2, 2, "AX") == 0
        && std::all_of(control.begin() + space + 1, control.end() - 2,
                       [](unsigned char ch) { return std::isdigit(ch); }))
        control.erase(space);
    const bool dryRun = m_runner && m_runner->modal().dryRun;
    std::string msg;
    const char* note = dryRun ? "fresa.vb_dryRun"
                       // CYCLE START would run the program in memory, not the one on screen.
                       : m_runner && m_runner->memoryDiffersFrom(m_state.programCode())
                           ? "fresa.mm_programEdited"
                           : nullptr;
    if (note)
        msg = m_hooks.translate ? m_hooks.translate(note) : std::string(note);

    Json j;
    j["mode"] = mode;
    j["prog"] = prog;
    j["lines"] = std::move(shown);
    j["from"] = from;
    // Counts from the program's first line, as "from" does, and not from the top of the window.
    j["cur"] = idle ? -1 : cursor;
    j["pos"] = std::move(pos);
    // Copied, not moved, because its size is read again for "ctrl".
    j["axes"] = axes;
    j["wo"] = m_state.workOffsets().active().name;
    j["rpm"] = rpm;
    j["cmdRpm"] = sp.speed();
    j["dir"] = sp.direction() == SpindleDirection::cw ? "CW" : "CCW";
    j["feed"] = sp.feedRate();
    // Zero in feed hold too; while running, a feed of 500 at 80 percent gives 400.
    j["actFeed"] = run == cnc::ExecutionState::running ? sp.feedRate() * sp.feedOverride() / 100.0 : 0.0;
    j["ovS"] = sp.spindleOverride();
    j["ovF"] = sp.feedOverride();
    j["ovR"] = sp.rapidOverride();
    j["load"] = m_state.machineStatus().machineLoad();
    j["tool"] = tm.activeToolNumber();
    j["toolDia"] = tool ? Json(tool->diameter) : Json(nullptr);
    j["toolName"] = tool ? tool->description : std::string();
    j["alarms"] = std::move(alarms);
    j["offsets"] = std::move(offsets);
    j["ctrl"] = control + " " + std::to_string(axes.size()) + "AX";
    j["msg"] = msg;
    return j;
}

}  // namespace dorvilex::milling
