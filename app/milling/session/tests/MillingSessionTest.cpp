// The mill's session on a manual clock with no page: the guided demo from
// its offer through MEM and CYCLE START to the finished part, and the
// panel's refusals.

#include "app/milling/session/MillingSession.h"
#include "app/milling/dialect_engines/CreateMillingInterpreter.h"
#include "app/milling/machine/tests/TestEndMills.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempPreferences.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace dorvilex::milling {
namespace {

// The screen as the session sees it: its hooks and its two editors.
struct Screen final : cnc::EditorPort {
    std::string editor;
    std::string mdi;
    std::vector<std::string> toasts;
    int offers = 0;
    bool shown = true;
    std::vector<std::string> events;

    MillingSessionHooks hooks()
    {
        MillingSessionHooks h;
        h.showProgram = [this](const std::string& t) { editor = t; };
        h.toast
            = [this](const std::string& t, core::Milliseconds, core::MessageKind) { toasts.push_back(t); };
        h.translate = [](std::string_view key) { return std::string(key); };
        h.shown = [this] { return shown; };
        h.showOffer = [this](auto done) {
            ++offers;
            done(cnc::DemoOfferAnswer::yes);
        };
        h.track = [this](const nlohmann::ordered_json& p) { events.push_back(p.value("action", "")); };
        h.log = [](std::string_view) {};
        return h;
    }

    cnc::EditorText read(cnc::EditorSlot slot) const override
    {
        return {QString::fromStdString(slot == cnc::EditorSlot::mdi1 ? mdi : editor), -1, -1};
    }
    void write(cnc::EditorSlot slot, const cnc::EditorText& e) override
    {
        (slot == cnc::EditorSlot::mdi1 ? mdi : editor) = e.text.toStdString();
    }
    void focus(std::optional<cnc::EditorSlot>) override {}
};

class Session : public ::testing::Test {
protected:
    core::ManualScheduler clock;
    dorvilex::testing::TempPreferences prefs{clock};
    Screen screen;
    MillingSession session{prefs.store(),
                           clock,
                           {std::nullopt, dorvilex::testing::sourceRoot() + "/assets", {}},
                           screen.hooks()};

    Session() { session.setEditors(&screen); }

    // D8 end mills, 70 mm long with 20 mm of flutes, into the table.
    void addEightMillimetreEndMills(std::initializer_list<int> numbers)
    {
        for (const int number : numbers)
            session.state().toolManager().upsertTool(testing::endMill(number, 8, 70, 20));
    }
};

TEST_F(Session, TheGuidedDemoRunsFromItsOfferToTheCutPart)
{
    session.start();
    clock.advance(core::Milliseconds(899));
    EXPECT_EQ(screen.offers, 0);
    clock.advance(core::Milliseconds(1));
    ASSERT_EQ(screen.offers, 1);
    ASSERT_EQ(session.demo().coach(), MillingDemoCoach::mem);
    EXPECT_TRUE(screen.editor.starts_with("%") || screen.editor.starts_with("O1015"))
        << screen.editor.substr(0, 40);
    // The set-up agrees with the program's heading and says so: the stock it
    // names, the three-axis machine the user had, no drilling in the title.
    EXPECT_NE(screen.editor.find("(GREZZO 100 X 80 X 30"), std::string::npos);
    EXPECT_EQ(screen.editor.find("FORATURA"), std::string::npos);
    EXPECT_FALSE(session.state().machineConfig().hasAAxis);
    EXPECT_FALSE(session.state().machineConfig().hasBAxis);
    EXPECT_DOUBLE_EQ(session.state().workpiece().width, 100.0);
    EXPECT_DOUBLE_EQ(session.state().workpiece().depth, 80.0);
    EXPECT_DOUBLE_EQ(session.state().workpiece().height, 30.0);
    EXPECT_NE(std::find(screen.toasts.begin(), screen.toasts.end(), "fresa.demo_setupTold"),
              screen.toasts.end());

    ASSERT_TRUE(session.memLoad());
    EXPECT_EQ(session.demo().coach(), MillingDemoCoach::start);
    session.cycleStart();
    ASSERT_EQ(session.runner().state(), cnc::ExecutionState::running);
    EXPECT_EQ(session.demo().coach(), MillingDemoCoach::none);

    // To the program's end (M30 rewinds it).
    for (int t = 0; t < 400000 && session.runner().programEnds() == 0; ++t) {
        clock.advance(core::Milliseconds(16));
        if (session.runner().awaitingToolChange() && session.runner().toolChangeStarted())
            session.runner().onToolChangeDone();
        ASSERT_NE(session.runner().state(), cnc::ExecutionState::paused)
            << session.state().machineStatus().alarms().at(0).displayText();
    }
    EXPECT_GE(session.runner().programEnds(), 1);
    EXPECT_TRUE(session.state().machineStatus().alarms().empty());
    EXPECT_GT(session.state().workpiece().heightMap().removedVolume(), 1000.0);
    ASSERT_TRUE(session.demo().tracker().step());
    EXPECT_EQ(*session.demo().tracker().step(), cnc::DemoStep::finita);
    EXPECT_NE(std::find(screen.events.begin(), screen.events.end(), "demo_completed"), screen.events.end());
}

TEST_F(Session, ASessionClosedBeforeTheOfferDelayOffersNothing)
{
    session.start();
    clock.advance(core::Milliseconds(500));
    session.close();
    clock.advance(core::Milliseconds(1000));
    EXPECT_EQ(screen.offers, 0);
}

TEST_F(Session, ResetIsRefusedWithThePowerOffOrTheEmergencyStopLatched)
{
    session.start();
    session.state().setMainPower(false);
    session.reset();
    EXPECT_EQ(session.workspace().resetPressCount(), 0);
    ASSERT_FALSE(screen.toasts.empty());
    EXPECT_EQ(screen.toasts.back(), "fresa.mm_refusedPowerOff");
    session.state().setMainPower(true);
    session.emergencyStop(true);
    session.reset();
    EXPECT_EQ(session.workspace().resetPressCount(), 0);
    EXPECT_EQ(screen.toasts.back(), "fresa.mm_refusedEstop");
    session.emergencyStop(false);
    session.reset();
    EXPECT_EQ(session.workspace().resetPressCount(), 1);
}

TEST_F(Session, CycleStartInMdiModeRunsTheMdiBlockNotTheProgram)
{
    session.start();
    clock.advance(core::Milliseconds(1000));  // past the demo offer
    ASSERT_TRUE(session.workspace().loadProgram("G90 G0 X0 Y0 Z50\nM30\n"));
    const double x = session.state().axes().x();
    session.setModes(false, true, false);
    screen.mdi = "  G91 G0 X25.  \n";
    session.cycleStart();
    EXPECT_NE(session.runner().state(), cnc::ExecutionState::running) << "the program in memory stays put";
    EXPECT_DOUBLE_EQ(session.state().axes().x(), x + 25.0);
    EXPECT_EQ(screen.toasts.back(), "fresa.mm_mdiDone");
    screen.mdi = " \n";
    session.cycleStart();
    EXPECT_EQ(screen.toasts.back(), "fresa.mm_noMdi");
    EXPECT_DOUBLE_EQ(session.state().axes().x(), x + 25.0);
    // MEM on: the program runs.
    session.setModes(true, false, false);
    session.cycleStart();
    EXPECT_EQ(session.runner().state(), cnc::ExecutionState::running);
}

// The panel's keys reach the runner through the session alone: MEM loads
// the editor's text, CYCLE START cuts it, and on the MDI page with no mode
// lit CYCLE START runs the MDI block.
TEST_F(Session, ThePanelsMemAndCycleStartCutTheEditorsProgramThroughTheSession)
{
    session.start();
    clock.advance(core::Milliseconds(1000));  // past the demo offer
    session.state().toolManager().upsertTool(testing::tenMillimetreEndMill());
    screen.editor = "T1 M6\nS3000 M3\nG90 G0 X0 Y0 Z5\nG1 Z-2 F600\nG1 X20\nG0 Z50\nM30\n";
    panel::MillingPanelController& keys = session.panel();
    keys.memKey();
    EXPECT_TRUE(keys.state().memMode);
    EXPECT_EQ(session.runner().lines().size(), 7u) << "MEM loaded the editor's program";
    keys.cycleStart();
    for (int t = 0; t < 100000 && session.runner().programEnds() == 0; ++t) {
        clock.advance(core::Milliseconds(16));
        if (session.runner().awaitingToolChange() && session.runner().toolChangeStarted())
            session.runner().onToolChangeDone();
    }
    ASSERT_EQ(session.runner().programEnds(), 1);
    // A 20 mm slot 2 deep with a D10 end mill: 20 x 10 x 2 and two half discs.
    const double slot = (20 * 10 + 3.14159265358979 * 25) * 2;
    EXPECT_NEAR(session.state().workpiece().heightMap().removedVolume(), slot, slot * 0.03);

    // An edit waits for MEM: the panel's MEM loads it, CYCLE START runs it.
    screen.editor = "G90 G0 X0 Y0 Z60\nM30\n";
    session.onProgramEdited();
    ASSERT_TRUE(keys.programEdited());
    keys.memKey();
    EXPECT_EQ(session.runner().lines().size(), 2u);

    // The MDI page, MEM off: CYCLE START runs the MDI block.
    keys.memKey();
    ASSERT_FALSE(keys.state().memMode);
    session.selectPanelPage(panel::mdiPage);
    EXPECT_EQ(keys.inputs().page, panel::mdiPage) << "the panel knows the page shown";
    EXPECT_EQ(session.page().sync().monitorStatus()["mode"], "MDI") << "and so does the 3D page's monitor";
    screen.mdi = "G91 G0 X7.";
    const double x = session.state().axes().x();
    keys.cycleStart();
    EXPECT_DOUBLE_EQ(session.state().axes().x(), x + 7.0);
    EXPECT_EQ(screen.toasts.back(), "fresa.mm_mdiDone");
}

// T3 M6 typed on the MDI page and CYCLE START: the machine changes the tool
// itself, as in a program, and asks the operator for no pick.
TEST_F(Session, AnMdiToolChangeFromThePanelIsMadeByTheMachine)
{
    session.start();
    clock.advance(core::Milliseconds(1000));  // past the demo offer
    addEightMillimetreEndMills({1, 3});
    session.state().toolManager().restoreActive(1);
    panel::MillingPanelController& keys = session.panel();
    if (keys.state().memMode)
        keys.memKey();
    session.selectPanelPage(panel::mdiPage);
    screen.mdi = "T3 M6";
    keys.cycleStart();
    EXPECT_TRUE(session.runner().awaitingToolChange());
    EXPECT_TRUE(session.runner().toolChangeStarted()) << "the change begins without a click";
    EXPECT_FALSE(session.runner().toolChangeFromPage()) << "it is no pick of the operator's";
    for (int t = 0; t < 1000 && session.runner().awaitingToolChange(); ++t)
        clock.advance(core::Milliseconds(16));
    EXPECT_FALSE(session.runner().awaitingToolChange());
    EXPECT_EQ(session.state().toolManager().activeToolNumber(), 3);
    EXPECT_TRUE(session.state().machineStatus().alarms().empty());
}

TEST_F(Session, ThePagesResetAndEmergencyStopAreThePanelsKeys)
{
    session.start();
    clock.advance(core::Milliseconds(1000));
    ASSERT_TRUE(session.workspace().loadProgram("G90 G0 X0 Y0 Z50\nM30\n"));
    MillingMachineEvents& page = session.page().events();
    session.state().spindle().startCW();
    session.state().machineStatus().raiseAlarm(MillingAlarm::error("ALM", "earlier"));
    page.onMachineEvent("panel-key", {{"name", "RESET"}});
    EXPECT_FALSE(session.state().spindle().running());
    EXPECT_TRUE(session.state().machineStatus().alarms().empty());
    EXPECT_EQ(session.runner().lines().size(), 2u) << "RESET keeps the program in memory";
    EXPECT_EQ(session.runner().state(), cnc::ExecutionState::loaded);

    page.onMachineEvent("panel-key", {{"name", "ESTOP"}});
    EXPECT_TRUE(session.state().machineStatus().emergencyStop());
    EXPECT_TRUE(session.state().machineStatus().hasErrorAlarm())
        << "a latched emergency stop raises its alarm";
    page.onMachineEvent("panel-key", {{"name", "ESTOP"}});
    EXPECT_FALSE(session.state().machineStatus().emergencyStop());
    EXPECT_TRUE(session.state().machineStatus().alarms().empty()) << "releasing it clears the alarm";
}

TEST_F(Session, APageToolPickChangesTheToolWithEveryEngine)
{
    // Klartext and PAL read no "T n M6": the pick is the machine's own change.
    session.start();
    clock.advance(core::Milliseconds(1000));
    addEightMillimetreEndMills({2, 3});
    for (const cnc::EngineDialect dialect :
         {cnc::EngineDialect::heidenhain, cnc::EngineDialect::pal, cnc::EngineDialect::fanuc}) {
        SCOPED_TRACE(static_cast<int>(dialect));
        session.runner().setInterpreter(createMillingInterpreter(dialect));
        session.state().machineStatus().clearAlarms();
        const int before = session.state().toolManager().activeToolNumber();
        const int wanted = before == 2 ? 3 : 2;
        session.page().events().onMachineEvent("tool", {{"n", std::to_string(wanted)}});
        for (int t = 0; t < 2000 && session.runner().awaitingToolChange(); ++t)
            clock.advance(core::Milliseconds(16));
        EXPECT_EQ(session.state().toolManager().activeToolNumber(), wanted);
        EXPECT_TRUE(session.state().machineStatus().alarms().empty());
        EXPECT_NEAR(session.state().axes().z(), session.state().machineConfig().travelZ, 1e-9)
            << "the spindle went up to the tool-change height first";
    }
}

// The panel's jog keys and handwheel move the axes; the readout and the 3D
// page show the tool, which must go with them outside a run.
TEST_F(Session, JogAndHandwheelMovesReachTheToolShown)
{
    session.start();
    MillingAxes& axes = session.state().axes();
    const double x = axes.x();
    axes.jogX(12.5);
    axes.jogZ(-3.0);
    EXPECT_DOUBLE_EQ(session.state().toolPosition().x, x + 12.5);
    EXPECT_DOUBLE_EQ(session.state().toolPosition().z, axes.z());
    axes.jogA(30.0);
    EXPECT_DOUBLE_EQ(session.state().toolPosition().a, axes.a());

    // While a program runs, the tool follows its motion, not the axes' targets.
    clock.advance(core::Milliseconds(1000));  // past the demo offer
    ASSERT_TRUE(session.workspace().loadProgram("T1 M6\nS1000 M3\nG0 X0 Y0 Z50\nG1 X200 F100\nM30\n"));
    session.cycleStart();
    for (int t = 0; t < 2000 && session.runner().pendingSegmentCount() == 0; ++t) {
        clock.advance(core::Milliseconds(16));
        if (session.runner().awaitingToolChange() && session.runner().toolChangeStarted())
            session.runner().onToolChangeDone();
    }
    clock.advance(core::Milliseconds(500));
    ASSERT_EQ(session.runner().state(), cnc::ExecutionState::running)
        << session.state().machineStatus().alarms().at(0).displayText();
    EXPECT_NE(session.state().toolPosition().x, axes.x());
}

}  // namespace
}  // namespace dorvilex::milling
