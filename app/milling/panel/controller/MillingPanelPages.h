#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::milling {
class MillingState;
class MillingProgramRunner;
struct MillingMachineConfig;
}  // namespace dorvilex::milling

namespace dorvilex::milling::panel {

// What the control's screen pages show, without their widgets.

// The control's name, or "KWM 3AX" … "KWM 5AX" for the house controls.
std::string machineLabel(const MillingMachineConfig& config);
// The badge over a page: the label and the page's suffix; the saved-programs
// page's whole title comes from its translation (empty here).
std::string pageTitleSuffix(int page);
// A page number the screen knows; any other shows the graphic page.
int shownPage(int page);

// The runner's lines while a program is loaded and not idle, else the
// editor's text split at line feeds (an empty editor is one empty line).
std::vector<std::string> programLines(const MillingProgramRunner& runner, std::string_view editorText);
// None while the runner is idle.
std::optional<int> currentLine(const MillingProgramRunner& runner);

// The graphic page's window of at most ten lines: [first, end).
struct LineWindow {
    int first = 0;
    int end = 0;
};
LineWindow graphicWindow(int lineCount, std::optional<int> current);
// The program page's scroll offset in pixels (18 a line).
double programScrollOffset(std::optional<int> current);

enum class AxisRole { none, x, y, z, fourth, fifth };
AxisRole axisRole(const MillingMachineConfig& config, const std::string& letter);
// 0xRRGGBB: X red, Y green, Z blue, 4th pink, 5th orange, none white.
std::uint32_t axisColor(const MillingMachineConfig& config, const std::string& letter);

// One row of the position page.
struct PositionRow {
    std::string letter;
    double work = 0.0;  // machine minus the active offset (rotary axes: plain)
    double machine = 0.0;
};
std::vector<PositionRow> positionRows(const MillingState& state);

enum class LoadBand { normal, high, critical };
LoadBand loadBand(int percent);
// "75:03": minutes not wrapped at 60.
std::string formatCycleTime(std::int64_t ms);
// "03:04:05": hours as many digits as they need, at least two.
std::string formatWorkingTime(std::int64_t ms);
// Feed × override / 100 with no decimals.
std::string feedText(const MillingState& state);
// Speed × override / 100 (whole part) while the spindle runs, else 0.
std::string speedText(const MillingState& state);
// Three decimals, halves away from zero.
std::string axisValueText(double value);

}  // namespace dorvilex::milling::panel
