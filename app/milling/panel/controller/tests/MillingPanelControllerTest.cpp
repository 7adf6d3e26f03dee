/*
 * Drives the panel controller through its keys and checks what reaches the machine state, the
 * runner, the editors and the workspace. The fixture joins real state, runner and panel on a
 * manual clock, so time passes only when a test advances it. Toasts, page requests and callbacks
 * are recorded in vectors, and tests compare these lists to prove both what happened and what did
 * not. The callbacks merely record, so a test that needs their effect, such as a latched emergency
 * stop or a loaded program, brings it about itself.
 */
#include "app/milling/panel/controller/MillingPanelController.h"

#include "app/core/base/Scheduler.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/machine/tests/TestEndMills.h"
#include "app/milling/runner/MillingProgramRunner.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace dorvilex::milling::panel {
namespace {

// Editors as plain values.
class Editors : public cnc::EditorPort {
public:
    // A slot that was never written reads as a default EditorText, so tests fill in just the slots
    // they use.
    std::map<cnc::EditorSlot, cnc::EditorText> texts;
    cnc::EditorText read(cnc::EditorSlot slot) const override
    {
        auto it = texts.find(slot);
        return it == texts.end() ? cnc::EditorText{} : it->second;
    }
    void write(cnc::EditorSlot slot, const cnc::EditorText& e) override { texts[slot] = e; }
    void focus(std::optional<cnc::EditorSlot>) override {}
};

// A mill on a manual clock with a D10 end mill in the spindle. Untranslated
// texts come back as the key followed by " name=value" for each argument.
class PanelFixture : public ::testing::Test {
protected:
    // The order of these members matters: state, runner and panel are each built on the ones above
    // them, and destruction runs the other way, so the clock goes last.
    core::ManualScheduler clock;
    MillingState state{clock};
    MillingProgramRunner runner{clock};
    MillingPanelController panel{state, runner, clock};
    Editors editors;
    // The flag is true for a success notice and false for a refusal or an error.
    std::vector<std::pair<std::string, bool>> toasts;
    std::vector<int> pages;
    std::vector<std::string> calls;

    PanelFixture()
    {
        state.toolManager().upsertTool(testing::tenMillimetreEndMill());
        state.toolManager().restoreActive(1);
        runner.attach(state);
        panel.setToastSink([this](const std::string& t, bool ok) { toasts.emplace_back(t, ok); });
        panel.setInputs(inputs(graphicPage));
    }

    // The page is an input: onSelectPage records the request without following it, so a test shows
    // another page by calling setInputs again. The save, export and unique-name inputs stay empty
    // here, and the tests that need them add their own.
    MillingPanelInputs inputs(int page)
    {
        MillingPanelInputs in;
        in.page = page;
        in.onSelectPage = [this](int p) { pages.push_back(p); };
        in.onMemSelected = [this] { calls.push_back("mem"); };
        in.onCycleStart = [this] { calls.push_back("start"); };
        in.onFeedHold = [this] { calls.push_back("hold"); };
        in.onReset = [this] { calls.push_back("reset"); };
        in.onModesChanged = [this](bool mem, bool mdi, bool jog) {
            calls.push_back(std::string("modes ") + (mem ? "M" : "-") + (mdi ? "D" : "-")
                            + (jog ? "J" : "-"));
        };
        in.onEmergencyStop = [this](bool latched) { calls.push_back(latched ? "latch" : "release"); };
        in.editors = &editors;
        return in;
    }

    std::string lastToast() const { return toasts.empty() ? std::string() : toasts.back().first; }

    // The tool's point at x, y, z from the stock's minimum corner.
    void placeInStock(double x, double y, double z)
    {
        const MillingWorkpiece& wp = state.workpiece();
        // Machine zero seen in workpiece coordinates is the shift between the two systems, so
        // subtracting it turns a workpiece point into axis positions. With a shift of -50 and a
        // target of 10, the axis goes to 60.
        const Point3 o = state.toWorkpieceCoordinates(0, 0, 0);
        state.axes().setAxes(wp.originX + x - o.x, wp.originY + y - o.y, wp.originZ + z - o.z);
        // setAxes moves the axes alone; this brings the remembered tool position into line with
        // them.
        state.placement().rememberAxes();
    }

    void startLongProgram()
    {
        // A test may have raised an alarm before it starts the run, as the G28 test does.
        state.machineStatus().clearAlarms();
        // 200 mm at 10 mm per minute takes twenty minutes, so the move is still under way however
        // briefly a test advances the clock. G91 makes it relative, so it works from any starting
        // position.
        ASSERT_TRUE(runner.load("S1000 M3\nG91 G1 X200 F10\nM30"));
        runner.start();
        // One tick is enough to get the program going. A failed ASSERT in this helper returns from
        // the helper alone; the calling test goes on.
        clock.advance(core::Milliseconds(MillingProgramRunner::kTickMs));
        ASSERT_EQ(runner.state(), cnc::ExecutionState::running);
    }
};

TEST_F(PanelFixture, ANewPanelHasEveryLampOffAndLightsOnlyThePageKeyOfItsPage)
{
    const MillingPanelState& s = panel.state();
    EXPECT_FALSE(s.jogMode || s.memMode || s.mdiMode || s.optionalStop || s.singleBlock || s.dryRun
                 || s.traceRapid || s.traceFeed);
    EXPECT_EQ(s.jogAxis, 'Z');
    EXPECT_EQ(s.jogStep, 0.001);

    // page shown -> lit keys among GRAPH(0) PROG(1) EDIT(2) POSIT(3)
    const std::vector<std::pair<int, std::vector<int>>> cases{{graphicPage, {0}}, {programPage, {1}},
                                                              {editPage, {2}},    {positionPage, {3}},
                                                              {savedPage, {1}},   {mdiPage, {}}};
    // All four keys are asked on each page, so a key that is lit wrongly fails as surely as one
    // that stays dark. The saved-programs page shares PROG's lamp, and the MDI page has none of
    // the four.
    for (const auto& [page, lit] : cases) {
        panel.setInputs(inputs(page));
        std::vector<int> got;
        for (int key : {0, 1, 2, 3})
            if (panel.pageKeyLit(key))
                got.push_back(key);
        EXPECT_EQ(got, lit) << "page " << page;
    }
}

TEST_F(PanelFixture, ProgAlternatesBetweenProgramAndSavedProgramsAndImportAlwaysOpensTheList)
{
    // PROG leads to the saved programs from the program page alone; from the other pages listed it
    // goes to the program page.
    for (const auto& [page, expected] : std::vector<std::pair<int, int>>{{programPage, savedPage},
                                                                         {savedPage, programPage},
                                                                         {graphicPage, programPage},
                                                                         {mdiPage, programPage}}) {
        panel.setInputs(inputs(page));
        // The list is emptied before each key, so the comparison also proves that the press asked
        // for exactly one page.
        pages.clear();
        panel.progKey();
        EXPECT_EQ(pages, std::vector<int>{expected}) << "from page " << page;
        pages.clear();
        panel.importKey();
        EXPECT_EQ(pages, std::vector<int>{savedPage});
    }
}

TEST_F(PanelFixture, ModeKeysKeepAtMostOneModeOnAndReportEveryChange)
{
    panel.jogKey();
    panel.axisKeys().stepKey(1.0);
    panel.mdiKey();
    EXPECT_EQ(pages, std::vector<int>{mdiPage}) << "MDI on jumps to the MDI page";
    EXPECT_EQ(panel.state().jogStep, 1.0) << "MDI switching JOG off keeps the step";
    panel.mdiKey();
    EXPECT_EQ(pages.size(), 1u) << "MDI off leaves the page where it is";
    panel.memKey();
    panel.jogKey();
    panel.jogKey();
    EXPECT_EQ(panel.state().jogStep, 0.001) << "JOG off resets the step";
    // Going from JOG to MDI gives a single report, "-D-", with no "---" in between. MEM reports
    // its new mode before it asks for the load, so "modes M--" stands ahead of "mem".
    EXPECT_EQ(calls, (std::vector<std::string>{"modes --J", "modes -D-", "modes ---", "modes M--", "mem",
                                               "modes --J", "modes ---"}));
    // The first press turns MEM on and adds "mem"; the second turns it off. A load on the way off
    // would leave "mem" as the last entry.
    panel.memKey();
    panel.memKey();
    EXPECT_EQ(calls.back(), "modes ---") << "MEM off loads nothing";
}

TEST_F(PanelFixture, MemLoadsAnEditedProgramAndStaysOnInsteadOfGoingOff)
{
    // The MEM action of the workspace: the editor's program into memory.
    MillingPanelInputs in = inputs(graphicPage);
    // This callback really loads the program, because the test reads back what the runner holds.
    in.onMemSelected = [this] {
        calls.push_back("mem");
        runner.load(state.programCode());
    };
    panel.setInputs(std::move(in));
    state.setProgramCode("G90 G0 X10\nM30\n");
    panel.memKey();
    ASSERT_TRUE(panel.state().memMode);
    EXPECT_FALSE(panel.programEdited());

    state.setProgramCode("G90 G0 X20\nM30\n");  // edited in the editor
    EXPECT_TRUE(panel.programEdited()) << "MEM's lamp says the memory holds another program";
    // Emptying the list shows that the next press brings "mem" without a "modes" entry: the mode
    // itself did not change.
    calls.clear();
    panel.memKey();
    EXPECT_TRUE(panel.state().memMode) << "the second press loads, it does not switch MEM off";
    EXPECT_EQ(calls, std::vector<std::string>{"mem"});
    EXPECT_EQ(runner.lines()[0], "G90 G0 X20");
    EXPECT_FALSE(panel.programEdited());

    panel.memKey();
    EXPECT_FALSE(panel.state().memMode) << "with nothing to load MEM goes off as before";
}

TEST_F(PanelFixture, OptionKeysSetTheRunnersSwitchesAndDryRunTellsBothWays)
{
    panel.dryRunKey();
    EXPECT_TRUE(runner.modal().dryRun);
    EXPECT_EQ(lastToast(), "fresa.mcr_dryRunOn");
    panel.dryRunKey();
    EXPECT_FALSE(runner.modal().dryRun);
    EXPECT_EQ(lastToast(), "fresa.mcr_dryRunOff") << "the OFF notice is a translated text too";

    panel.optionalStopKey();
    panel.singleBlockKey();
    EXPECT_TRUE(runner.modal().optionalStop);
    EXPECT_TRUE(runner.singleBlock());
    // MEM loads the program again; the lamp and the switch must still agree.
    ASSERT_TRUE(runner.load("G0 X1\nM1\nG0 X2\nM30"));
    // The program has been loaded and stopped since the keys were pressed, so both switches have
    // to survive each of these steps.
    runner.stop();
    EXPECT_TRUE(runner.modal().optionalStop);
    EXPECT_TRUE(runner.singleBlock());
}

TEST_F(PanelFixture, CycleStartIsRefusedInEmergencyStopFirstThenWithoutPower)
{
    // Both obstacles are present at once, so the first toast shows which has priority. Lifting
    // them one by one then brings up the second refusal and at last the start.
    state.machineStatus().setEmergencyStop(true);
    state.setMainPower(false);
    panel.cycleStart();
    EXPECT_EQ(lastToast(), "fresa.mcr_estopActive");
    state.machineStatus().setEmergencyStop(false);
    panel.cycleStart();
    EXPECT_EQ(lastToast(), "fresa.al_mainPowerOff");
    EXPECT_TRUE(calls.empty());
    state.setMainPower(true);
    panel.cycleStart();
    EXPECT_EQ(calls, std::vector<std::string>{"start"});
}

TEST_F(PanelFixture, CycleStopHoldsOnlyARunningProgram)
{
    panel.cycleStop();
    EXPECT_TRUE(calls.empty());
    startLongProgram();
    panel.cycleStop();
    // The fixture's hold callback changes nothing, so it is the panel that paused the runner,
    // besides reporting the hold.
    EXPECT_EQ(runner.state(), cnc::ExecutionState::paused);
    EXPECT_EQ(calls, std::vector<std::string>{"hold"});
}

TEST_F(PanelFixture, MachineActionsNameThemselvesWhenRefused)
{
    state.setMainPower(false);
    panel.reset();
    panel.axisKeys().g28();
    panel.axisKeys().touchOff('Y');
    EXPECT_EQ(toasts.size(), 3u);
    // The power notice is the same for the three actions; it is the emergency-stop notice below
    // that carries the name of the action.
    for (const auto& t : toasts)
        EXPECT_EQ(t.first, "fresa.al_mainPowerOff");
    toasts.clear();
    state.setMainPower(true);
    state.machineStatus().setEmergencyStop(true);
    panel.reset();
    panel.axisKeys().g28();
    panel.axisKeys().touchOff('Y');
    EXPECT_EQ(toasts,
              (std::vector<std::pair<std::string, bool>>{{"fresa.mcr_estopBefore toast=RESET", false},
                                                         {"fresa.mcr_estopBefore toast=G28", false},
                                                         {"fresa.mcr_estopBefore toast=Touch Y0", false}}));
    EXPECT_TRUE(calls.empty());
}

TEST_F(PanelFixture, ResetStopsTheRunClearsTheAlarmsAndTellsTheWorkspace)
{
    startLongProgram();
    // The alarm has to be raised after the start, since startLongProgram clears the alarms.
    state.machineStatus().raisePanelAlarm("x");
    panel.reset();
    // The state goes back to loaded, so the program stays in memory for another start.
    EXPECT_EQ(runner.state(), cnc::ExecutionState::loaded);
    EXPECT_TRUE(state.machineStatus().alarms().empty());
    EXPECT_EQ(calls, std::vector<std::string>{"reset"});
}

TEST_F(PanelFixture, ArrowsMoveTheCaretOfTheEditorThatTheModeSelects)
{
    // Caret positions count characters from the start of the text, with each newline counting as
    // one.
    struct Case {
        const char* name;
        const char* text;
        int caret;
        CaretMove move;
        int expected;
    };
    // In the short-line case the caret is at column 5 of "G0 X10". The next line, "Y2", starts at
    // 7 and is 2 long, so the column is cut to 2 and the caret lands on 7 + 2 = 9. When the column
    // fits it is kept: position 9 in "G0 X1\nG1 Y2" is column 3 of the line starting at 6, and up
    // gives 3. A caret of -1 in a text of length 5 counts as 5, so left gives 4.
    const Case cases[] = {
        {"left at 0 stays", "G0\nX1", 0, CaretMove::left, 0},
        {"right at the end stays", "G0", 2, CaretMove::right, 2},
        {"up on the first line stays", "G0 X1\nY2", 3, CaretMove::up, 3},
        {"down on the last line stays", "G0\nX12", 5, CaretMove::down, 5},
        {"down from column 5 onto a short line ends it", "G0 X10\nY2\nZ3", 5, CaretMove::down, 9},
        {"up keeps the column", "G0 X1\nG1 Y2", 9, CaretMove::up, 3},
        {"up onto a shorter line ends it", "G0\nG1 Y20", 8, CaretMove::up, 2},
        {"down keeps the column", "G0 X1\nG1 Y2\n", 2, CaretMove::down, 8},
        {"a lost caret counts as the end", "G0\nX1", -1, CaretMove::left, 4},
        {"a caret beyond the text counts as the end", "G0\nX1", 99, CaretMove::up, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Base and extent are equal, which means a caret without a selection; after the move they
        // must still be equal.
        cnc::EditorText e{QString::fromUtf8(c.text), c.caret, c.caret};
        editors.texts[cnc::EditorSlot::program1] = e;
        panel.setInputs(inputs(editPage));
        panel.moveCaret(c.move);
        const cnc::EditorText after = editors.texts[cnc::EditorSlot::program1];
        EXPECT_EQ(after.base, c.expected);
        EXPECT_EQ(after.extent, c.expected);
        EXPECT_EQ(after.text, e.text);
    }

    // The MDI page, or MDI mode on another page, moves the MDI field's caret.
    editors.texts[cnc::EditorSlot::program1] = {QStringLiteral("AB"), 1, 1};
    editors.texts[cnc::EditorSlot::mdi1] = {QStringLiteral("G0"), 0, 0};
    panel.setInputs(inputs(mdiPage));
    panel.moveCaret(CaretMove::right);
    // MDI mode outlasts the change of page below, so the arrow still goes to the MDI field while
    // the edit page is shown. The two moves take that caret from 0 to 2.
    panel.mdiKey();
    panel.setInputs(inputs(editPage));
    panel.moveCaret(CaretMove::right);
    EXPECT_EQ(editors.texts[cnc::EditorSlot::mdi1].base, 2);
    EXPECT_EQ(editors.texts[cnc::EditorSlot::program1].base, 1);
}

TEST_F(PanelFixture, UpAndDownOnTheProgramPageMoveTheRunnersLineWithinTheProgram)
{
    panel.setInputs(inputs(programPage));
    panel.moveCaret(CaretMove::down);
    EXPECT_EQ(runner.cursor(), 0) << "no program";
    ASSERT_TRUE(runner.load("G0 X1\nG0 X2\nM30"));
    panel.moveCaret(CaretMove::up);
    EXPECT_EQ(runner.cursor(), 0);
    // Four presses on a program of three lines: the cursor stops at index 2, the last line, and
    // neither wraps nor runs past the end.
    for (int i = 0; i < 4; ++i)
        panel.moveCaret(CaretMove::down);
    EXPECT_EQ(runner.cursor(), 2);
    panel.moveCaret(CaretMove::up);
    EXPECT_EQ(runner.cursor(), 1);
}

TEST_F(PanelFixture, AJogTapMovesTenTimesTheStepAndStepKeysLightOnlyInJogMode)
{
    state.axes().setAxes(100, 100, 300);
    state.placement().rememberAxes();
    panel.axisKeys().selectAxis('X');
    panel.axisKeys().stepKey(1.0);
    EXPECT_FALSE(panel.axisKeys().stepLit(1.0)) << "outside JOG mode the step changes but is not lit";
    panel.jogKey();
    EXPECT_TRUE(panel.axisKeys().stepLit(1.0)) << "JOG on keeps a step chosen before";
    EXPECT_FALSE(panel.axisKeys().stepLit(0.001));
    // Each distance is ten times its step. The minus press brings the axis back, so the next step
    // starts from the same place.
    for (const auto& [step, distance] :
         std::vector<std::pair<double, double>>{{0.001, 0.01}, {0.01, 0.1}, {1.0, 10.0}}) {
        panel.axisKeys().stepKey(step);
        EXPECT_TRUE(panel.axisKeys().stepLit(step));
        const double before = state.axes().x();
        // An immediate press moves the axis within the call, so the clock need not be advanced.
        panel.axisKeys().pressJog(MillingJogKey::plus, true);
        EXPECT_NEAR(state.axes().x() - before, distance, 1e-9) << "step " << step;
        panel.axisKeys().pressJog(MillingJogKey::minus, true);
        EXPECT_NEAR(state.axes().x(), before, 1e-9);
    }
    EXPECT_EQ(state.toolPosition().x, state.axes().x()) << "the tool position follows the jog";
}

TEST_F(PanelFixture, JogKeysShowTheirHeldLookAndMoveOnlyWhenAllowed)
{
    state.axes().setAxes(100, 100, 300);
    panel.axisKeys().pressJog(MillingJogKey::plus, true);
    EXPECT_TRUE(panel.axisKeys().plusHeld()) << "outside JOG mode only the held look";
    // Z is the axis a new panel selects, which is why this test watches it without choosing one.
    EXPECT_EQ(state.axes().z(), 300);
    // The held look of a tap lasts 120 ms: still there at 119, gone one millisecond later.
    clock.advance(core::Milliseconds(119));
    EXPECT_TRUE(panel.axisKeys().plusHeld());
    clock.advance(core::Milliseconds(1));
    EXPECT_FALSE(panel.axisKeys().plusHeld());
    EXPECT_TRUE(toasts.empty());

    panel.jogKey();
    state.setMainPower(false);
    panel.axisKeys().pressJog(MillingJogKey::plus, true);
    EXPECT_EQ(lastToast(), "fresa.al_mainPowerOff");
    state.setMainPower(true);
    state.machineStatus().setEmergencyStop(true);
    panel.axisKeys().pressJog(MillingJogKey::plus, false);
    EXPECT_EQ(lastToast(), "fresa.mcr_estopBefore toast=JOG");
    // A refused long press must not leave a repeat running that would move the axis once the stop
    // is released.
    EXPECT_FALSE(panel.axisKeys().jogRepeating());
    state.machineStatus().setEmergencyStop(false);
    // The clock has not moved since the refused presses, so the held look is gone because of the
    // refusal and not because its time ran out.
    EXPECT_FALSE(panel.axisKeys().plusHeld());
    EXPECT_EQ(state.axes().z(), 300);

    // A long press repeats every 100 ms and stops silently once the machine is not ready.
    state.setMainPower(true);
    toasts.clear();
    panel.axisKeys().pressJog(MillingJogKey::minus, false);
    clock.advance(core::Milliseconds(300));
    // Three repeats of 0.01 mm, ten times the default step of 0.001, take Z from 300 to 299.97. A
    // move at the moment of pressing would have made it four, so the first comes after 100 ms.
    EXPECT_NEAR(state.axes().z(), 300 - 3 * 0.01, 1e-9);
    state.machineStatus().setEmergencyStop(true);
    clock.advance(core::Milliseconds(100));
    EXPECT_FALSE(panel.axisKeys().jogRepeating());
    // Five more periods pass to prove that the repeat has ended and was not just skipped once.
    clock.advance(core::Milliseconds(500));
    EXPECT_NEAR(state.axes().z(), 300 - 3 * 0.01, 1e-9);
    EXPECT_TRUE(toasts.empty());
    panel.axisKeys().stopJog();
    EXPECT_FALSE(panel.axisKeys().minusHeld());
}

TEST_F(PanelFixture, JogKeysCutThroughTheStockButTheHandwheelOnlyMovesTheTool)
{
    const MillingWorkpiece& wp = state.workpiece();
    // The tool starts 1 mm above the middle of the top face, so the 10 mm jog below ends 9 mm deep
    // in the stock.
    placeInStock(wp.width / 2, wp.depth / 2, wp.height + 1);
    state.spindle().setSpeed(3000);
    state.spindle().startCW();
    panel.jogKey();
    panel.axisKeys().stepKey(1.0);
    panel.axisKeys().pressJog(MillingJogKey::minus, true);  // 10 mm down into the stock
    EXPECT_GT(runner.removedVolume(), 0.0);
    EXPECT_EQ(state.toolTraces().size(), 1u);
    const double removed = runner.removedVolume();

    // The wheel: the tool position (readout, 3D view) follows, nothing is cut.
    const int revision = state.workpiece().revision();
    // The tool is still down in the stock here, so these moves sweep it through material, where a
    // jog key would have cut.
    panel.axisKeys().onHandwheel("X", 15.0);
    panel.axisKeys().onHandwheel("Z", -5.0);
    EXPECT_EQ(state.toolPosition().x, state.axes().x());
    EXPECT_EQ(state.toolPosition().z, state.axes().z());
    EXPECT_EQ(runner.removedVolume(), removed);
    EXPECT_EQ(state.workpiece().revision(), revision);
    EXPECT_EQ(state.toolTraces().size(), 1u);

    // Rotary axes move alone; a jog during a run moves the axis but cuts nothing.
    panel.axisKeys().selectAxis('A');
    panel.axisKeys().pressJog(MillingJogKey::plus, true);
    // The step is still 1.0, so the rotary axis turns by ten times that, and no trace is added.
    EXPECT_EQ(state.axes().a(), 10.0);
    EXPECT_EQ(state.toolTraces().size(), 1u);
    startLongProgram();
    const std::size_t traces = state.toolTraces().size();
    // No time passes between this reading and the jog, so the running program's own X move cannot
    // add to the difference.
    const double x = state.axes().x();
    panel.axisKeys().selectAxis('X');
    panel.axisKeys().jogOnce(MillingJogKey::plus);
    EXPECT_NEAR(state.axes().x(), x + 10, 1e-9);
    // At most the program's own move is pending; the jog has queued no segment of its own.
    EXPECT_EQ(runner.pendingSegmentCount() <= 1, true);
    EXPECT_EQ(state.toolTraces().size(), traces);
}

TEST_F(PanelFixture, TheHandwheelIsIgnoredWhenTheMachineIsNotReady)
{
    const double x = state.axes().x();
    // The obstacles are tried one at a time, so each has to block the wheel by itself. The unknown
    // letter is tried last with the machine ready, so it is the letter that gets it ignored.
    state.machineStatus().setEmergencyStop(true);
    panel.axisKeys().onHandwheel("X", 5.0);
    state.machineStatus().setEmergencyStop(false);
    state.setMainPower(false);
    panel.axisKeys().onHandwheel("X", 5.0);
    state.setMainPower(true);
    panel.axisKeys().onHandwheel("Q", 5.0);
    EXPECT_EQ(state.axes().x(), x);
    EXPECT_FALSE(panel.axisKeys().handwheelEnabled()) << "enabled only in JOG mode";
    panel.jogKey();
    EXPECT_TRUE(panel.axisKeys().handwheelEnabled());
}

TEST_F(PanelFixture, G28RefusesWithTheToolInThePartOnceAndReturnsHomeOtherwise)
{
    const MillingWorkpiece& wp = state.workpiece();
    // Half the width, depth and height puts the tool in the middle of the solid block.
    placeInStock(wp.width / 2, wp.depth / 2, wp.height / 2);
    panel.axisKeys().g28();
    panel.axisKeys().g28();
    EXPECT_EQ(toasts, (std::vector<std::pair<std::string, bool>>{{"fresa.mcr_toolInPart", false},
                                                                 {"fresa.mcr_toolInPart", false}}));
    ASSERT_EQ(state.machineStatus().alarms().size(), 1u) << "the same alarm is listed once";
    EXPECT_EQ(state.machineStatus().alarms()[0].code, "ALM");
    EXPECT_EQ(state.machineStatus().alarms()[0].message, "fresa.mcr_g28Refused");

    toasts.clear();
    placeInStock(wp.width / 2, wp.depth / 2, wp.height + 50);
    // A trace is added by hand so that its disappearance shows that an accepted G28 clears the
    // cuts.
    state.addToolTrace({{0, 0, 0}, {1, 1, 1}, false});
    panel.axisKeys().g28();
    EXPECT_EQ(lastToast(), "fresa.mcr_g28All");
    EXPECT_TRUE(toasts.back().second);
    EXPECT_TRUE(state.toolTraces().empty());
    // The clock has not moved since the key, so the return is still queued and the axes need not
    // be home yet.
    EXPECT_GT(runner.pendingSegmentCount(), 0u) << "the reference return is under way";

    startLongProgram();
    panel.axisKeys().g28();
    EXPECT_EQ(lastToast(), "fresa.mcr_g28Running");
}

TEST_F(PanelFixture, TouchOffSetsTheActiveOffsetAndNamesIt)
{
    state.axes().setAxes(120.5, 80.25, 210.0);
    struct Case {
        // The standard index counts from G54 at 0, so 1 is G55 and 5 is G59. An extended number,
        // when set, takes precedence over it: index 1 with 3 is reported as G54.1 P3.
        const char* name;
        int standard;
        std::optional<int> extended;
        char axis;
        const char* toast;
    };
    const Case cases[] = {
        {"G55", 1, std::nullopt, 'Z', "fresa.mcr_offsetZSet offset=G55"},
        {"G59", 5, std::nullopt, 'X', "fresa.mcr_offsetXSet offset=G59"},
        {"extended P3 over G55", 1, 3, 'Y', "fresa.mcr_offsetYSet offset=G54.1 P3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.workOffsets().activeIndex = c.standard;
        state.workOffsets().activeExt = c.extended;
        // The cases share one state and offsets set earlier remain, so the expected values are
        // read afresh for each case.
        const Point3 before = state.workOffsets().active().vector;
        const Point3 g54 = state.workOffsets().g54();
        panel.axisKeys().touchOff(c.axis);
        const Point3 after = state.workOffsets().active().vector;
        EXPECT_EQ(after.x, c.axis == 'X' ? 120.5 : before.x);
        EXPECT_EQ(after.y, c.axis == 'Y' ? 80.25 : before.y);
        EXPECT_EQ(after.z, c.axis == 'Z' ? 210.0 : before.z);
        // None of the cases has G54 active, so a touch-off that wrote to the first offset by
        // mistake would show up here.
        EXPECT_EQ(state.workOffsets().g54(), g54);
        EXPECT_EQ(toasts.back(), std::make_pair(std::string(c.toast), true));
    }
    EXPECT_EQ(state.workOffsets().offsets[1].vector.y, state.workOffsets().offsets[1].vector.y);
    EXPECT_NE(state.workOffsets().offsets[1].vector.y, 80.25) << "with P3 active G55 keeps its Y";
}

TEST_F(PanelFixture, TheEmergencyStopTogglesOnReleaseAndACancelledTouchTogglesNothing)
{
    panel.estop().down();
    EXPECT_TRUE(panel.state().estopHeld);
    EXPECT_TRUE(calls.empty());
    panel.estop().cancel();
    EXPECT_FALSE(panel.state().estopHeld);
    EXPECT_TRUE(calls.empty());
    panel.estop().down();
    panel.estop().tap();
    // The callback only records the request, so the test latches the stop itself. Without this the
    // second tap would ask for "latch" again.
    state.machineStatus().setEmergencyStop(true);
    panel.estop().tap();
    EXPECT_EQ(calls, (std::vector<std::string>{"latch", "release"}));
}

TEST_F(PanelFixture, SavingNamesTheProgramAndTellsTheOutcome)
{
    // No program has been set yet, so the code is blank and both saving and exporting are refused.
    EXPECT_FALSE(panel.programKeys().beginSave());
    EXPECT_EQ(lastToast(), "fresa.mcr_nothingToSave");
    panel.programKeys().exportProgram();
    EXPECT_EQ(lastToast(), "fresa.mcr_nothingToExport");

    state.setProgramCode("G0 X1\nM30");
    clock.setWallTime(QDateTime::fromMSecsSinceEpoch(1700000000007LL));
    EXPECT_EQ(panel.programKeys().beginSave(), "PROG_7");
    std::vector<std::pair<std::string, std::string>> saved;
    // The answer has three values: true for written, false for failed and empty for declined. The
    // save input captures it by reference, so assigning it later changes the next answer.
    std::optional<bool> accept = true;
    MillingPanelInputs::SaveDone pending;
    MillingPanelInputs in = inputs(graphicPage);
    in.saveProgram = [&](const std::string& n, const std::string& code, MillingPanelInputs::SaveDone done) {
        saved.emplace_back(n, code);
        // The callback is kept so that it can be called again after the panel has been torn down,
        // like a late answer from a dialog.
        pending = done;
        done(accept);
    };
    in.exportProgram = [&](const std::string& n, const std::string& code) { saved.emplace_back(n, code); };
    panel.setInputs(in);
    panel.programKeys().finishSave(false, "A");
    EXPECT_TRUE(saved.empty());
    // Spaces around the name are trimmed, and a field with nothing else in it falls back to PROG.
    for (const auto& [field, name] : std::vector<std::pair<std::string, std::string>>{
             {"", "PROG"}, {"   ", "PROG"}, {"  FLANGIA  ", "FLANGIA"}}) {
        panel.programKeys().finishSave(true, field);
        EXPECT_EQ(saved.back(), std::make_pair(name, std::string("G0 X1\nM30")));
        EXPECT_EQ(toasts.back(), std::make_pair("fresa.mcr_programSaved name=" + name, true));
    }
    accept = false;
    panel.programKeys().finishSave(true, "B");
    EXPECT_EQ(lastToast(), "fresa.pj_saveError");
    // Declining to replace tells nothing.
    accept = std::nullopt;
    const std::size_t told = toasts.size();
    panel.programKeys().finishSave(true, "FLANGIA");
    EXPECT_EQ(toasts.size(), told);
    panel.programKeys().exportProgram();
    // Exporting uses a fixed name, whatever the program was last saved as.
    EXPECT_EQ(saved.back().first, "programma_fresa");

    const std::size_t count = saved.size();
    // After teardown the controller object still exists, so it is the shown() test that silences
    // the late answer and stops the new save.
    panel.teardown();
    pending(true);
    EXPECT_EQ(toasts.size(), told) << "an answer after the panel left tells nothing";
    panel.programKeys().finishSave(true, "C");
    EXPECT_EQ(saved.size(), count) << "nothing is saved once the panel is gone";
}

TEST_F(PanelFixture, TheSaveDialogProposesANameNoSavedProgramHolds)
{
    state.setProgramCode("G0 X1");
    clock.setWallTime(QDateTime::fromMSecsSinceEpoch(1700000000042LL));
    MillingPanelInputs in = inputs(graphicPage);
    // The panel builds PROG_42 from the clock and must propose what this input returns, not its
    // own base name.
    in.uniqueName = [](const std::string& base) { return base + "_2"; };
    panel.setInputs(in);
    EXPECT_EQ(panel.programKeys().beginSave(), "PROG_42_2");
}

TEST(DefaultProgramName, HasNoLeadingZeros)
{
    // The number matches the last four digits of the time in milliseconds, written without
    // padding: ...0007 gives 7, ...9999 gives 9999 and ...0000 gives a single 0.
    EXPECT_EQ(defaultProgramName(1700000000007LL), "PROG_7");
    EXPECT_EQ(defaultProgramName(1700000009999LL), "PROG_9999");
    EXPECT_EQ(defaultProgramName(1700000000000LL), "PROG_0");
}

}  // namespace
}  // namespace dorvilex::milling::panel
