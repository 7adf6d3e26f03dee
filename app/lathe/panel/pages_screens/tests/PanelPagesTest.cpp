// The pages plugged into the operator panel: the monitor follows the panel's
// page and channel, the dials reach the machine, the axis keys follow the
// machine's axes, and the cursor keys move the editor's caret or the
// listing's line cursor.

#include "app/lathe/panel/pages_screens/PanelPages.h"

#include "app/cnc/panel_screens/OverrideDial.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/controller/LatheControlPanelController.h"
#include "app/lathe/panel/controller/tests/ControlledLathe.h"
#include "app/lathe/panel/keyboard_screens/LatheJogHandwheel.h"
#include "app/lathe/panel/pages_screens/ProgramMonitor.h"
#include "app/lathe/panel/screens/LatheControlPanel.h"
#include "app/lathe/runner/ProgramRunner.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>

#include <functional>

using namespace dorvilex;
using namespace dorvilex::lathe;
using namespace dorvilex::lathe::pages;
using panel_screens::LatheControlPanel;

namespace {

// Joins the controlled lathe of the base class to a real panel widget and its pages. The fixture
// plays the workspace: it holds the page number and both editors, and a page change asked for by
// the controller comes back to it through setPage().
class PanelPagesTest : public panel::test_support::ControlledLathe {
protected:
    PanelPagesTest()
    {
        panel::PanelInputs in;
        in.monitorPage = page;
        in.onMonitorPageChanged = [this](int p) { setPage(p); };
        in.readProgram1 = [this] { return editor1.toPlainText().toStdString(); };
        in.readProgram2 = [this] { return editor2.toPlainText().toStdString(); };
        // The controller starts with its inputs before the panel is built, because the panel's
        // constructor already reads the controller in its first rebuild.
        controller.start(in);
        panelWidget = std::make_unique<LatheControlPanel>(controller);
        pages
            = new PanelPages(*panelWidget, LatheText{}, PanelPages::Host{{{&editor1, &editor2}, {}, {}}, {}});
        panelWidget->resize(400, 900);
        panelWidget->show();
        // Showing the panel queues a rebuild; it is run here so that it does not fall into the
        // middle of a test.
        QApplication::processEvents();
    }
    // The current inputs are read back and only the page is changed, so the program readers and
    // the page call-back set at the start stay in place.
    void setPage(int p)
    {
        page = p;
        panel::PanelInputs in = controller.inputs();
        in.monitorPage = p;
        controller.setInputs(in);
    }
    cnc::PanelKey* key(int row, int column) { return panelWidget->key(row, column); }

    int page = 0;
    QPlainTextEdit editor1, editor2;
    std::unique_ptr<LatheControlPanel> panelWidget;
    PanelPages* pages = nullptr;
};

TEST_F(PanelPagesTest, MonitorFollowsThePanelsPageAndChannel)
{
    EXPECT_EQ(panelWidget->slotWidget(panel_screens::PanelSlot::monitor), pages->monitor());
    setPage(3);
    EXPECT_EQ(pages->monitor()->shownPage(), 3);
    setPage(9);
    // Page 9 is outside 0 to 5, and the monitor then shows the overview.
    EXPECT_EQ(pages->monitor()->shownPage(), 0);
}

TEST_F(PanelPagesTest, FeedDialReachesTheMachineAndTheSpindleDialStaysOnThePanel)
{
    // The call-back is invoked directly, as a turn of the dial would do. Dial 1 is the feed and
    // dial 0 the spindle.
    pages->dials()[1]->onChanged(60.0);
    EXPECT_EQ(controller.state().feedOverride, 60.0);
    EXPECT_EQ(state.spindle.feedOverride, 60.0);
    EXPECT_EQ(pages->dials()[1]->value(), 60.0);  // shown again from the panel
    pages->dials()[0]->onChanged(110.0);
    EXPECT_EQ(controller.state().spindleOverride, 110.0);
    EXPECT_EQ(pages->dials()[0]->value(), 110.0);
}

TEST_F(PanelPagesTest, CursorKeysMoveTheCaretOrTheListingsLineCursor)
{
    editor1.setPlainText(QStringLiteral("G01 X10.5 Z3\nM30\nG00 X100"));
    QTextCursor c = editor1.textCursor();
    // Position 10 is column 10 of the first line, which has 12 characters. The second line starts
    // at 13 and has only three, so a step down is held at its end, 13 + 3 = 16.
    c.setPosition(10);
    editor1.setTextCursor(c);
    pages->cursorKey(CursorMove::lineDown);
    EXPECT_EQ(editor1.textCursor().position(), 16);  // end of the shorter line
    pages->cursorKey(CursorMove::charLeft);
    EXPECT_EQ(editor1.textCursor().position(), 15);

    runner.load(editor1.toPlainText().toStdString(), "");
    setPage(1);
    pages->cursorKey(CursorMove::lineDown);
    pages->cursorKey(CursorMove::lineDown);
    pages->cursorKey(CursorMove::lineDown);
    EXPECT_EQ(runner.cursor(1), 2);  // never past the last line
    // The caret is still where the edit page left it.
    EXPECT_EQ(editor1.textCursor().position(), 15);
}

TEST_F(PanelPagesTest, AxisKeysFollowTheConfiguredAxesInJogMode)
{
    state.config.setAxisConfigs({AxisConfig{"X", "radiale", true}, AxisConfig{"Z", "longitudinale", true}});
    controller.jogKey();
    // Notifications only queue a rebuild, so it is called directly to have the keys current for
    // the checks.
    panelWidget->rebuild();
    // Columns run X, Y, Z, C, B, A, W. X is enabled in JOG mode even without a configuration; Y
    // and B depend on it.
    EXPECT_TRUE(key(LatheControlPanel::axisRow, 0)->isEnabled());  // X
    EXPECT_FALSE(key(LatheControlPanel::axisRow, 1)->isEnabled());  // Y not configured
    EXPECT_FALSE(key(LatheControlPanel::axisRow, 4)->isEnabled());  // B
}

// The panel's handwheel takes the panel's axis, step and channel: a 10-pixel
// drag up with X10 (0.01 mm a pixel) moves the machine as the panel says.
TEST_F(PanelPagesTest, HandwheelInTheJogAreaDrivesTheMachineFromThePanel)
{
    // One row sets up machine, tailstock, X direction and channel, and names the value to read
    // before and after the same drag. A change of 0.0 states that the value must stay put.
    struct Case {
        const char* what;
        MachineType type;
        TailstockType tail;
        bool xPositive;
        int channel;
        const char* axis;
        std::function<double(LatheState&)> read;
        double change;
    };
    auto x1 = [](LatheState& s) { return s.toolPosition(1).x; };
    auto z1 = [](LatheState& s) { return s.toolPosition(1).z; };
    auto x2 = [](LatheState& s) { return s.toolPosition(2).x; };
    auto a = [](LatheState& s) { return s.slidingHeadstock.aAxisPosition; };
    auto c2 = [](LatheState& s) { return s.subSpindle.c2AxisAngle; };
    // For X the drag gives 10 px × 0.01 = 0.1, with the sign turned when X is reversed. C takes a
    // further factor of 100, so 10 degrees. The two rows for Z on the sliding headstock belong
    // together: A moves by 1.0 and the tool does not.
    const Case cases[] = {
        {"X, channel 1", MachineType::mandrinoTornio, TailstockType::none, true, 1, "X", x1, 0.1},
        {"X reversed", MachineType::mandrinoTornio, TailstockType::none, false, 1, "X", x1, -0.1},
        {"Z on a simple sliding headstock drives A", MachineType::fantinaMobileSemplice, TailstockType::none,
         true, 1, "Z", a, 1.0},
        {"Z there leaves the tool", MachineType::fantinaMobileSemplice, TailstockType::none, true, 1, "Z", z1,
         0.0},
        {"X on channel 2 with a sub-spindle", MachineType::mandrinoTornio, TailstockType::subSpindle, true, 2,
         "X", x2, 0.1},
        {"C on channel 2: C2 in degrees", MachineType::mandrinoTornio, TailstockType::subSpindle, true, 2,
         "C", c2, 10.0 * 0.01 * 100},
        {"channel 2 with a tailstock: the main side", MachineType::mandrinoTornio, TailstockType::tailstock,
         true, 2, "X", x1, 0.1},
    };
    // All rows share one machine, so type, tailstock, axes, positions and panel state are set anew
    // each time; a leftover from the row before would shift the result.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        state.config.setMachineType(k.type);
        state.mounting.setTailstockType(k.tail);
        state.config.setAxisConfigs(
            {AxisConfig{"X", "radiale", k.xPositive}, AxisConfig{"Z", "longitudinale", true}});
        state.guarding.setMainPower(true);
        state.motion.setToolPosition(Point3{100.0, 0.0, -300.0});
        state.motion.moveChannelTool(2, Point3{100.0, 0.0, 300.0}, ToolPathType::rapid);  // off the X limit
        state.slidingHeadstock.aAxisPosition = 20.0;
        controller.update([&k](panel::PanelState& p) {
            p.jogMode = true;
            // This is the increment the X10 key stores.
            p.jogIncrement = 0.01;
            p.activeChannel = k.channel;
        });
        controller.selectJogAxis(k.axis);
        keyboard_screens::LatheJogHandwheel* wheel = pages->wheel();
        // An assertion, because the pointer is used below; a failure ends the whole test, not just
        // this row.
        ASSERT_NE(wheel, nullptr);
        ASSERT_EQ(pages->jogArea()->wheel(), wheel);
        EXPECT_EQ(wheel->axis(), k.axis);
        EXPECT_TRUE(wheel->wheelEnabled());
        const double before = k.read(state);
        // Widget y grows downwards, so going from 60 to 50 is the 10 px upwards.
        wheel->dragStart(QPointF(50, 60));
        // Time stands still on this clock unless advanced, so the 16 ms between press and move are
        // passed by hand.
        clock.advance(core::Milliseconds(16));
        wheel->dragUpdate(QPointF(50, 50));
        wheel->dragEnd();
        // The tolerance covers floating-point rounding of the difference only.
        EXPECT_NEAR(k.read(state) - before, k.change, 1e-9);
    }
}

// Power, tool position and selected axis are as in a case that moves; JOG mode alone is left off.
TEST_F(PanelPagesTest, HandwheelOutsideJogModeTurnsButMovesNothing)
{
    state.guarding.setMainPower(true);
    state.motion.setToolPosition(Point3{100.0, 0.0, -300.0});
    controller.selectJogAxis("X");
    ASSERT_FALSE(controller.state().jogMode);
    keyboard_screens::LatheJogHandwheel* wheel = pages->wheel();
    EXPECT_FALSE(wheel->wheelEnabled());
    const Point3 before = state.toolPosition(1);
    wheel->dragStart(QPointF(50, 60));
    clock.advance(core::Milliseconds(16));
    wheel->dragUpdate(QPointF(50, 50));
    wheel->dragEnd();
    // Compared exactly, since no movement at all may be added to the position.
    EXPECT_EQ(state.toolPosition(1).x, before.x);
    // The wheel still turns under the finger, which shows that the drag itself was received.
    EXPECT_NE(wheel->drag().wheelAngle(), 0.0);
}

}  // namespace
