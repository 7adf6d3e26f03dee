/*
 * Derives the text, line ranges, rows and colours of the screen pages from the machine state, the
 * runner and the editor's text. The functions keep nothing between calls, so a result is as
 * current as the objects passed in. programLines() and currentLine() switch together from the
 * editor to the runner when it leaves idle, and their results suit graphicWindow(). Axis letters
 * are resolved through axisRole(), on which axisColor() depends.
 */
#include "app/milling/panel/controller/MillingPanelPages.h"

#include "app/core/base/NumberText.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/panel/controller/MillingPanelController.h"
#include "app/milling/runner/MillingProgramRunner.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

namespace dorvilex::milling::panel {
namespace {

std::string twoDigits(std::int64_t v)
{
    // Pads but never cuts, so 5 gives "05" and 125 stays "125".
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

std::string upper(std::string s)
{
    // toupper is undefined for negative values other than EOF, hence the step through unsigned
    // char.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::string machineLabel(const MillingMachineConfig& config)
{
    const std::string& name = config.controlName;
    if (!name.empty() && name != "KWM" && name != "Vexmor")
        return name;
    // Reached for an empty name or one of the two names above; a machine with an A axis but no B
    // axis gives "KWM 4AX".
    const int axes = 3 + (config.hasAAxis ? 1 : 0) + (config.hasBAxis ? 1 : 0);
    return "KWM " + std::to_string(axes) + "AX";
}

int shownPage(int page) { return page >= graphicPage && page <= mdiPage ? page : graphicPage; }

std::string pageTitleSuffix(int page)
{
    // Unknown numbers have become graphicPage by now, so they share the default branch with it.
    switch (shownPage(page)) {
    case programPage:
        return " — PROGRAM";
    case editPage:
        return " — EDIT";
    case positionPage:
        return " — POSITION";
    case savedPage:
        return {};
    case mdiPage:
        return " — MDI";
    default:
        return " — GRAPHIC";
    }
}

std::vector<std::string> programLines(const MillingProgramRunner& runner, std::string_view editorText)
{
    std::vector<std::string> lines;
    // Outside idle the runner's own lines are shown, so typing in the editor does not shift them
    // against the active line.
    if (runner.state() != cnc::ExecutionState::idle && !runner.lines().empty()) {
        lines.reserve(runner.lines().size());
        for (std::string_view l : runner.lines())
            lines.emplace_back(l);
        return lines;
    }
    // A final line feed yields a last empty line: "a", line feed, "b", line feed gives three
    // entries.
    std::size_t from = 0;
    while (true) {
        const std::size_t at = editorText.find('\n', from);
        lines.emplace_back(
            editorText.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos)
            break;
        from = at + 1;
    }
    return lines;
}

std::optional<int> currentLine(const MillingProgramRunner& runner)
{
    if (runner.state() == cnc::ExecutionState::idle)
        return std::nullopt;
    return runner.activeLine();
}

LineWindow graphicWindow(int n, std::optional<int> current)
{
    if (n <= 0)
        return {};
    const int c = current.value_or(0);
    // The window starts one line above the current one and shrinks near the end instead of sliding
    // back: of 30 lines, current 12 gives 11 to 21, and current 29 gives 28 to 30.
    const int s = std::clamp(std::clamp(c, 0, n - 1) - 1, 0, n - 1);
    return {s, std::clamp(s + 10, 0, n)};
}

double programScrollOffset(std::optional<int> current)
{
    if (!current || *current < 4)
        return 0.0;
    return (*current - 2) * 18.0;
}

AxisRole axisRole(const MillingMachineConfig& config, const std::string& letter)
{
    // Case is ignored on both sides. The first match wins if two axes share a letter, and the
    // letter of an axis the machine lacks gives none.
    const std::string l = upper(letter);
    if (l == upper(config.axisXLetter))
        return AxisRole::x;
    if (l == upper(config.axisYLetter))
        return AxisRole::y;
    if (l == upper(config.axisZLetter))
        return AxisRole::z;
    if (config.hasAAxis && l == upper(config.axis4Letter))
        return AxisRole::fourth;
    if (config.hasBAxis && l == upper(config.axis5Letter))
        return AxisRole::fifth;
    return AxisRole::none;
}

std::uint32_t axisColor(const MillingMachineConfig& config, const std::string& letter)
{
    // By AxisRole: none, x, y, z, fourth, fifth.
    static constexpr std::uint32_t colors[] = {0xFFFFFF, 0xFF4444, 0x44CC44, 0x4488FF, 0xFF66CC, 0xFF9800};
    // This checks only the number of colours; their order must follow AxisRole by hand.
    static_assert(std::size(colors) == static_cast<std::size_t>(AxisRole::fifth) + 1, "one colour per role");
    return colors[static_cast<std::size_t>(axisRole(config, letter))];
}

std::vector<PositionRow> positionRows(const MillingState& state)
{
    const MillingMachineConfig& c = state.machineConfig();
    const MillingAxes& a = state.axes();
    const Point3& o = state.workOffsets().active().vector;
    // With X at 50 and an offset of 20, the row holds 30 as work and 50 as machine. The rotary
    // rows below carry the same value twice.
    std::vector<PositionRow> rows{{c.axisXLetter, a.x() - o.x, a.x()},
                                  {c.axisYLetter, a.y() - o.y, a.y()},
                                  {c.axisZLetter, a.z() - o.z, a.z()}};
    if (c.hasAAxis)
        rows.push_back({c.axis4Letter, a.a(), a.a()});
    if (c.hasBAxis)
        rows.push_back({c.axis5Letter, a.b(), a.b()});
    return rows;
}

LoadBand loadBand(int percent)
{
    // Both limits are exclusive: 70 is still normal and 90 still high.
    if (percent > 90)
        return LoadBand::critical;
    if (percent > 70)
        return LoadBand::high;
    return LoadBand::normal;
}

std::string formatCycleTime(std::int64_t ms)
{
    // Negative times count as zero and part seconds are dropped: 4503999 ms is 4503 s, shown as
    // 75:03.
    const std::int64_t s = std::max<std::int64_t>(0, ms) / 1000;
    return twoDigits(s / 60) + ":" + twoDigits(s % 60);
}

std::string formatWorkingTime(std::int64_t ms)
{
    const std::int64_t s = std::max<std::int64_t>(0, ms) / 1000;
    // Evaluated from left to right: 11045 s is 184 whole minutes, of which 4 remain after the
    // hours, giving 03:04:05.
    return twoDigits(s / 3600) + ":" + twoDigits(s / 60 % 60) + ":" + twoDigits(s % 60);
}

std::string feedText(const MillingState& state)
{
    return core::formatFixed(state.spindle().effectiveFeed(), 0) + " mm/min";
}

std::string speedText(const MillingState& state)
{
    const MillingSpindleState& sp = state.spindle();
    // The fraction is cut, not rounded, so 1999.8 shows 1999. Unlike the feed, the speed shows 0
    // while the spindle stands still.
    const double rpm = sp.running() ? std::trunc(sp.effectiveSpeed()) : 0.0;
    return std::to_string(static_cast<long long>(rpm)) + " rpm";
}

std::string axisValueText(double value) { return core::formatFixed(value, 3); }

}  // namespace dorvilex::milling::panel
