// The operator panel's widgets under the offscreen platform.

#include "app/lathe/panel/screens/LatheControlPanel.h"

#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/controller/tests/ControlledLathe.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/ui/widgets/AppTheme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cmath>
#include <tuple>

using namespace dorvilex;
using namespace dorvilex::lathe;
using namespace dorvilex::lathe::panel_screens;

namespace {

// Each test gets a started controller and a shown panel of 400 by 900. Tests change the machine
// through `state` or press controller keys, then call rebuild() or let the event loop run before
// they read the widgets.
class PanelWidgetTest : public panel::test_support::ControlledLathe {
protected:
    PanelWidgetTest()
    {
        controller.start({});
        panel = std::make_unique<LatheControlPanel>(controller);
        panel->resize(400, 900);
        // isVisible() on a child answers true only when its ancestors are shown too, so the dark
        // monitor test depends on this.
        panel->show();
        QApplication::processEvents();
    }
    cnc::PanelKey* cycleStop() { return panel->key(LatheControlPanel::cycleRow, 5); }

    // Declared in the derived fixture, so it is destroyed before the base's controller, to which
    // the panel holds a reference.
    std::unique_ptr<LatheControlPanel> panel;
};

// At 268 wide the insets leave 256, and (256 - 18) / 7 = 34 per key. Six rows of 34 take 204 of
// the block's 234.
TEST_F(PanelWidgetTest, KeyBlockFollowsTheWidthAndTheMonitorTheHeight)
{
    // Key side (w - 18) / 7 with w the width inside the 6 px insets.
    panel->resize(268, 400);
    QApplication::processEvents();
    EXPECT_EQ(panel->monitorSlot()->height(), 130);
    // A key's parent is its lamp widget, so this measures the cell of the grid rather than the
    // key's face.
    EXPECT_EQ(panel->key(0, 0)->parentWidget()->width(), 34);
    EXPECT_EQ(panel->findChild<QWidget*>(QStringLiteral("panelKeyBlock"))->height(), 234);
}

// A stand-in for the override row: a fixed full size.
class FixedHint : public QWidget {
public:
    QSize sizeHint() const override { return {214, 87}; }
};

TEST_F(PanelWidgetTest, OverridesAndEmergencyStopShrinkTogetherWhenShortOfHeight)
{
    // The slot makes the widget a child of the panel, which then deletes it; the test must not.
    auto* overrides = new FixedHint;
    panel->setSlotWidget(PanelSlot::overrides, overrides);
    struct Row {
        int height;
        bool shrunk;
    };
    // One panel goes through all three heights, so each row also checks a new layout over the
    // previous one.
    for (const Row& r : {Row{900, false}, Row{640, true}, Row{600, true}}) {
        panel->resize(320, r.height);
        QApplication::processEvents();
        SCOPED_TRACE(r.height);
        EXPECT_EQ(panel->lowerScale() < 1.0, r.shrunk);
        EXPECT_GE(panel->lowerScale(), 0.5);
        const QRect o = overrides->geometry();
        const QRect e = panel->emergencyStop()->geometry();
        const QWidget* block = panel->findChild<QWidget*>(QStringLiteral("panelKeyBlock"));
        // Whole, below the keys, above the stop, inside the panel.
        EXPECT_EQ(o.height(), static_cast<int>(std::lround(87 * panel->lowerScale())));
        // QRect::bottom() is top + height - 1, the last row inside the rectangle. A difference of
        // 8 therefore means at least 7 free pixel rows.
        EXPECT_GE(o.top(), block->geometry().bottom() + 8);
        EXPECT_LE(o.bottom() + 8, e.top());
        EXPECT_LE(e.bottom(), r.height - 10);
        // The button follows the same scale as the overrides: 62 + 4 = 66 at full size, 31 + 4 =
        // 35 at the lower bound of 0.5.
        EXPECT_EQ(e.width(), static_cast<int>(std::ceil(62 * panel->lowerScale())) + 4);
    }
}

TEST_F(PanelWidgetTest, TheKeyTheDemoCoachAsksForGlows)
{
    // A key whose parent is no lamp counts as not glowing, since the cast then gives null.
    auto glows = [&](int row, int column) {
        auto* lamp = qobject_cast<cnc::PanelKeyLamp*>(panel->key(row, column)->parentWidget());
        return lamp && lamp->active();
    };
    panel::PanelInputs in;
    // The glow has to move from MEM to CYC START and then go out, so a glow left over from the
    // previous stage fails the next row.
    for (auto [stage, mem, start] :
         {std::tuple{panel::DemoCoach::mem, true, false}, std::tuple{panel::DemoCoach::start, false, true},
          std::tuple{panel::DemoCoach::none, false, false}}) {
        in.demoStage = stage;
        controller.setInputs(in);
        // Nothing calls rebuild() here: the new inputs alone must bring the panel up to date once
        // events are processed.
        QApplication::processEvents();
        EXPECT_EQ(glows(LatheControlPanel::modeRow, 6), mem);
        EXPECT_EQ(glows(LatheControlPanel::cycleRow, 6), start);
    }
}

TEST_F(PanelWidgetTest, BlinkRunsExactlyWhileALampIsLit)
{
    EXPECT_EQ(panel->litLampCount(), 0);
    EXPECT_FALSE(panel->blinking());
    // The key toggles: the first press lights its lamp, the second puts it out and must stop the
    // animation as well.
    controller.singleBlockKey();
    panel->rebuild();
    EXPECT_EQ(panel->litLampCount(), 1);
    EXPECT_TRUE(panel->blinking());
    controller.singleBlockKey();
    panel->rebuild();
    EXPECT_FALSE(panel->blinking());
}

TEST_F(PanelWidgetTest, CycleStopInFeedHoldIsGreyWhenNoLampBlinks)
{
    controller.cycleStop();
    panel->rebuild();
    // With no lamp lit the blink is at rest, so the key has no pulse to follow and must show a
    // fixed colour.
    EXPECT_FALSE(panel->blinking());
    EXPECT_EQ(cycleStop()->background().name(), QStringLiteral("#909090"));
    EXPECT_EQ(cycleStop()->textColour(), QColor(Qt::white));
}

TEST_F(PanelWidgetTest, DisabledLampKeysShowNoLampAndTheDimColours)
{
    // Jog is chosen before the emergency stop, which leaves the key lit and disabled at once.
    // lit() keeps the mode, while lampLit() says what is drawn.
    controller.jogKey();
    state.guarding.setEmergencyStop(true);
    panel->rebuild();
    cnc::PanelKey* jog = panel->key(LatheControlPanel::modeRow, 5);
    EXPECT_TRUE(jog->lit());
    EXPECT_FALSE(jog->isEnabled());
    EXPECT_FALSE(jog->lampLit());
    // The bound is a little over one half because QColor stores alpha as an integer, so 0.5 can
    // read back slightly larger.
    EXPECT_LT(jog->background().alphaF(), 0.51);
}

TEST_F(PanelWidgetTest, LitColourIsTheThemesAccentUnderAColourTheme)
{
    using ui::AppPalette;
    using ui::DesktopColorTheme;
    // Without a colour theme the lit colour is a fixed one; with a theme it must equal the
    // palette's accent.
    EXPECT_EQ(cnc::KeyColours::of(AppPalette(true, DesktopColorTheme::none)).lit.name(),
              QStringLiteral("#f39c12"));
    const AppPalette forge(true, DesktopColorTheme::forge);
    EXPECT_EQ(cnc::KeyColours::of(forge).lit, ui::qcolor(forge.accent()));
    EXPECT_EQ(cnc::KeyColours::of(forge).key.name(), QStringLiteral("#222222"));
    EXPECT_EQ(cnc::KeyColours::of(AppPalette(false, DesktopColorTheme::none)).key.name(),
              QStringLiteral("#e0e0e0"));
}

TEST_F(PanelWidgetTest, ChannelTwoKeyIsDimmedWithoutASubSpindle)
{
    // The pointer is used again after rebuild(), which updates the existing keys and does not
    // replace them.
    cnc::PanelKey* ch2 = panel->key(LatheControlPanel::pageRow, 6);
    EXPECT_FALSE(ch2->isEnabled());
    state.mounting.setTailstockType(TailstockType::subSpindle);
    panel->rebuild();
    EXPECT_TRUE(ch2->isEnabled());
    QTest::mouseClick(ch2, Qt::LeftButton);
    EXPECT_EQ(controller.state().activeChannel, 2);
}

TEST_F(PanelWidgetTest, EmergencyStopTapLatchesTheMachine)
{
    cnc::EmergencyStopButton* stop = panel->emergencyStop();
    const QPoint centre = stop->rect().center();
    // Pressing only marks the button as held; the machine latches on a release inside it.
    QTest::mousePress(stop, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(controller.state().estopPressed);
    QTest::mouseRelease(stop, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(state.guards().emergencyStop());
    // Released outside the button: cancelled, nothing changes.
    QTest::mousePress(stop, Qt::LeftButton, {}, centre);
    QTest::mouseRelease(stop, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_FALSE(controller.state().estopPressed);
    // The machine is still latched from the first tap, and a completed tap would release it.
    // Staying latched shows that the cancelled one did not count.
    EXPECT_TRUE(state.guards().emergencyStop());
}

TEST_F(PanelWidgetTest, MonitorGoesDarkWithoutMainPower)
{
    auto* monitor = new QWidget;
    panel->setSlotWidget(PanelSlot::monitor, monitor);
    state.guarding.setMainPower(false);
    panel->rebuild();
    QWidget* off = panel->findChild<QWidget*>(QStringLiteral("panelScreenOff"));
    ASSERT_TRUE(off);
    EXPECT_TRUE(off->isVisible());
    // The cover and the monitor must share a parent for their geometries to be comparable.
    EXPECT_EQ(off->geometry(), monitor->geometry());
    EXPECT_TRUE(panel->key(LatheControlPanel::touchRow, 6)->isEnabled()) << "RESET is not covered";
}

}  // namespace
