/*
 * Checks the pure helper functions behind the mill's control pages: labels and titles, the window
 * of program lines, the source of those lines, and the values and colours of the position page.
 * The first two tests use tables of cases, while the other two build a state on a manual clock.
 * The expected numbers fix rounding, clamping and band limits, so a changed limit shows up here
 * first.
 */
#include "app/milling/panel/controller/MillingPanelPages.h"

#include "app/core/base/Scheduler.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/panel/controller/MillingPanelController.h"
#include "app/milling/runner/MillingProgramRunner.h"

#include <gtest/gtest.h>

namespace dorvilex::milling::panel {
namespace {

TEST(MillingPanelPages, TheMachineLabelNamesTheControlOrCountsTheHouseMachinesAxes)
{
    struct Case {
        const char* control;
        bool a, b;
        const char* label;
    };
    // The axis count is 3 plus one for each rotary axis, so A alone and B alone both give 4AX. The
    // empty name counts as a house control; the last row keeps its own name and ignores the axes.
    const Case cases[] = {{"KWM", true, true, "KWM 5AX"},
                          {"Vexmor", true, false, "KWM 4AX"},
                          {"", false, true, "KWM 4AX"},
                          {"", false, false, "KWM 3AX"},
                          {"Fanuc 0i-MF", true, true, "Fanuc 0i-MF"}};
    for (const Case& c : cases) {
        MillingMachineConfig config;
        config.controlName = c.control;
        config.hasAAxis = c.a;
        config.hasBAxis = c.b;
        EXPECT_EQ(machineLabel(config), c.label) << c.control;
    }
    EXPECT_EQ(pageTitleSuffix(positionPage), " — POSITION");
    EXPECT_EQ(pageTitleSuffix(6), " — GRAPHIC");
    // A page number below the range falls back to the graphic page.
    EXPECT_EQ(shownPage(-1), graphicPage);
}

TEST(MillingPanelPages, TheGraphicWindowStartsOneLineAboveTheCurrentOne)
{
    struct Case {
        int lines;
        std::optional<int> current;
        int first, end;
    };
    const Case cases[] = {{30, std::nullopt, 0, 10}, {30, 0, 0, 10},          {30, 7, 6, 16},
                          {30, 27, 26, 30},          {1, std::nullopt, 0, 1}, {5, 9, 3, 5}};
    for (const Case& c : cases) {
        const LineWindow w = graphicWindow(c.lines, c.current);
        EXPECT_EQ(w.first, c.first) << c.lines << " " << c.current.value_or(-1);
        EXPECT_EQ(w.end, c.end);
    }
    EXPECT_EQ(programScrollOffset(std::nullopt), 0.0);
    EXPECT_EQ(programScrollOffset(3), 0.0);
    EXPECT_EQ(programScrollOffset(10), 144.0);
}

TEST(MillingPanelPages, LinesComeFromTheEditorUntilAProgramIsLoaded)
{
    // Declared first, so it is destroyed after the state and the runner built on it.
    core::ManualScheduler clock;
    MillingState state{clock};
    MillingProgramRunner runner{clock};
    runner.attach(state);
    EXPECT_EQ(programLines(runner, ""), std::vector<std::string>{""});
    EXPECT_EQ(programLines(runner, "G0\n\nM30"), (std::vector<std::string>{"G0", "", "M30"}));
    EXPECT_FALSE(currentLine(runner));
    ASSERT_TRUE(runner.load("G0 X1\n\nM30\n"));
    // A loaded program wins over the editor text and has lost its blank line, so indexes into it
    // differ from editor line numbers.
    EXPECT_EQ(programLines(runner, "other"), (std::vector<std::string>{"G0 X1", "M30"}));
    EXPECT_EQ(currentLine(runner), 0);
}

TEST(MillingPanelPages, ValuesOfThePositionPage)
{
    // Minutes do not roll over into hours here: 4503 seconds stay 75:03.
    EXPECT_EQ(formatCycleTime((75 * 60 + 3) * 1000), "75:03");
    EXPECT_EQ(formatWorkingTime(((3 * 60 + 4) * 60 + 5) * 1000LL), "03:04:05");
    EXPECT_EQ(formatWorkingTime(100LL * 3600 * 1000), "100:00:00");
    EXPECT_EQ(loadBand(70), LoadBand::normal);
    EXPECT_EQ(loadBand(71), LoadBand::high);
    EXPECT_EQ(loadBand(90), LoadBand::high);
    EXPECT_EQ(loadBand(91), LoadBand::critical);

    core::ManualScheduler clock;
    MillingState state{clock};
    EXPECT_EQ(speedText(state), "0 rpm");

    MillingMachineConfig five = state.machineConfig();
    five.hasAAxis = five.hasBAxis = true;
    state.placement().applyMachineConfig(five);
    state.axes().setAxes(100, 50, 20, 30, -15);
    const Point3 o = state.workOffsets().active().vector;
    const std::vector<PositionRow> rows = positionRows(state);
    // Stops the test on a wrong count, since rows[4] is read below.
    ASSERT_EQ(rows.size(), 5u);
    // Linear axes show machine minus the active work offset; the rotary rows below show the same
    // value in both columns.
    EXPECT_DOUBLE_EQ(rows[0].work, 100 - o.x);
    EXPECT_DOUBLE_EQ(rows[2].work, 20 - o.z);
    EXPECT_EQ(rows[3].work, 30);
    EXPECT_EQ(rows[3].machine, 30);
    EXPECT_EQ(rows[4].letter, five.axis5Letter);
    EXPECT_EQ(axisValueText(-0.0005), "-0.001");

    // Colours follow the role of the letter; rotary letters count only when the axis exists.
    EXPECT_EQ(axisColor(five, "x"), 0xFF4444u);
    EXPECT_EQ(axisColor(five, five.axis4Letter), 0xFF66CCu);
    // A default config still has a letter for axis 4, but without the axis the colour is plain
    // white.
    MillingMachineConfig three;
    EXPECT_EQ(axisColor(three, three.axis4Letter), 0xFFFFFFu);
}

}  // namespace
}  // namespace dorvilex::milling::panel
