// The mill's operator panel under the offscreen platform, on a real machine and runner.

#include "app/milling/panel/screens/MillingControlPanel.h"

#include "app/cnc/panel_screens/JogHandwheel.h"
#include "app/cnc/panel_screens/OverrideDial.h"
#include "app/core/base/Scheduler.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/runner/MillingProgramRunner.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <tuple>

using namespace dorvilex;
using namespace dorvilex::milling;
using namespace dorvilex::milling::panel_screens;

namespace {

class MillPanelWidget : public ::testing::Test {
protected:
    MillPanelWidget()
    {
        runner.attach(state);
        panel = std::make_unique<MillingControlPanel>(state, runner, clock);
        panel::MillingPanelInputs in;
        in.page = panel::graphicPage;
        in.onSelectPage = [this](int p) { pages.push_back(p); };
        panel->setInputs(in);
        panel->resize(420, 460);
        panel->show();
        QApplication::processEvents();
    }

    core::ManualScheduler clock;
    MillingState state{clock};
    MillingProgramRunner runner{clock};
    std::unique_ptr<MillingControlPanel> panel;
    std::vector<int> pages;
};

TEST_F(MillPanelWidget, TheGridShowsTheMillsKeysAndBlanksForMissingRotaryAxes)
{
    EXPECT_EQ(panel->key(0, 0)->label(), "GRAPH");
    EXPECT_EQ(panel->key(2, 6)->label(), "CYC START");
    EXPECT_EQ(panel->key(5, 6)->label(), "G28");
    EXPECT_EQ(panel->key(1, 3)->kind(), cnc::PanelKey::Kind::blank);
    EXPECT_EQ(panel->key(1, 3)->label(), "---");

    MillingMachineConfig five = state.machineConfig();
    five.hasAAxis = five.hasBAxis = true;
    state.placement().applyMachineConfig(five);
    EXPECT_EQ(panel->key(1, 3)->kind(), cnc::PanelKey::Kind::plain);
    EXPECT_EQ(panel->key(1, 3)->label(), QString::fromStdString(five.axis4Letter));

    // Keys are squares of (width - 18) / 7 with 3 px between them.
    EXPECT_EQ(panel->key(0, 0)->width(), (panel->width() - 18) / 7);
    EXPECT_EQ(panel->key(0, 0)->width(), panel->key(0, 0)->height());
}

TEST_F(MillPanelWidget, KeysDriveTheControllerAndLightFromItsState)
{
    QTest::mouseClick(panel->key(3, 5), Qt::LeftButton);  // JOG
    EXPECT_TRUE(panel->controller().state().jogMode);
    EXPECT_EQ(panel->key(3, 5)->background(), QColor("#1E3A8A"));
    EXPECT_EQ(panel->key(3, 2)->background(), QColor("#1E3A8A")) << "X1 lit in JOG mode";
    QTest::mouseClick(panel->key(1, 0), Qt::LeftButton);  // X
    EXPECT_EQ(panel->controller().state().jogAxis, 'X');
    EXPECT_EQ(panel->key(1, 0)->background(), QColor("#FF4444"));
    EXPECT_TRUE(panel->handwheel()->wheelEnabled());
    EXPECT_EQ(panel->handwheel()->axis(), "X");
    QTest::mouseClick(panel->key(0, 1), Qt::LeftButton);  // PROG
    EXPECT_EQ(pages, std::vector<int>{panel::programPage});
}

TEST_F(MillPanelWidget, TheHandwheelMovesTheToolThatTheReadoutAndTheViewShow)
{
    QTest::mouseClick(panel->key(3, 5), Qt::LeftButton);  // JOG
    QTest::mouseClick(panel->key(1, 1), Qt::LeftButton);  // Y
    QTest::mouseClick(panel->key(3, 4), Qt::LeftButton);  // X100
    const double y = state.axes().y();
    cnc::JogHandwheel* wheel = panel->handwheel();
    const QPointF c = QRectF(wheel->rect()).center();
    wheel->dragStart(c);
    wheel->dragUpdate(c - QPointF(0, 10));
    wheel->dragEnd();
    EXPECT_GT(state.axes().y(), y);
    EXPECT_EQ(state.toolPosition().y, state.axes().y());
}

TEST_F(MillPanelWidget, AHeldJogKeyRepeatsOnTheSchedulerUntilReleased)
{
    QTest::mouseClick(panel->key(3, 5), Qt::LeftButton);  // JOG, Z, X1
    const double z = state.axes().z();
    cnc::PanelKey* minus = panel->jogKey(panel::MillingJogKey::minus);
    QTest::mousePress(minus, Qt::LeftButton);
    EXPECT_NEAR(state.axes().z(), z - 0.01, 1e-9);
    EXPECT_EQ(minus->background(), QColor("#F39C12"));
    clock.advance(core::Milliseconds(MillingControlPanel::kLongPressMs + 300));
    EXPECT_NEAR(state.axes().z(), z - 0.04, 1e-9);
    QTest::mouseRelease(minus, Qt::LeftButton);
    clock.advance(core::Milliseconds(500));
    EXPECT_NEAR(state.axes().z(), z - 0.04, 1e-9);
}

TEST_F(MillPanelWidget, SpindleAndFeedSelectorsStopAt150)
{
    panel->dial(0)->onChanged(200.0);
    EXPECT_EQ(state.spindle().spindleOverride(), 150.0);
    EXPECT_EQ(panel->dial(0)->value(), 150.0);
    panel->dial(2)->onChanged(100.0);
    EXPECT_EQ(state.spindle().rapidOverride(), 100.0);
}

}  // namespace

namespace {

TEST_F(MillPanelWidget, SaveAsksForTheNameAndStoresWhatTheDialogGives)
{
    std::vector<std::pair<std::string, std::string>> saved;
    panel::MillingPanelInputs in;
    in.saveProgram
        = [&](const std::string& name, const std::string& code, panel::MillingPanelInputs::SaveDone done) {
              saved.emplace_back(name, code);
              done(true);
          };
    panel->setInputs(in);
    state.setProgramCode("G0 X1\nM30");
    QTest::mouseClick(panel->key(5, 0), Qt::LeftButton);  // SAVE
    auto* dialog = panel->findChild<QDialog*>(QStringLiteral("millSaveProgramDialog"));
    ASSERT_TRUE(dialog);
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("millProgramName"));
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->text().startsWith(QStringLiteral("PROG_")));
    field->setText(QStringLiteral("   "));
    dialog->accept();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], std::make_pair(std::string("PROG"), std::string("G0 X1\nM30")));

    QTest::mouseClick(panel->key(5, 0), Qt::LeftButton);
    dialog = panel->findChildren<QDialog*>(QStringLiteral("millSaveProgramDialog")).last();
    dialog->reject();
    EXPECT_EQ(saved.size(), 1u) << "a cancelled dialog saves nothing";
}

}  // namespace

namespace {

TEST_F(MillPanelWidget, MemPulsesWhileAnEditedProgramWaitsToBeLoaded)
{
    state.setProgramCode("G0 X1\nM30");
    ASSERT_TRUE(runner.load("G0 X1\nM30"));
    EXPECT_FALSE(panel->pulsing(3, 6));
    state.setProgramCode("G0 X2\nM30");
    EXPECT_TRUE(panel->pulsing(3, 6)) << "CYCLE START would run the program in memory, not this one";
    ASSERT_TRUE(runner.load("G0 X2\nM30"));
    EXPECT_FALSE(panel->pulsing(3, 6));
}

TEST_F(MillPanelWidget, TheDemoPulsesMemThenCycleStartAndTheEmergencyStopReportsTheTap)
{
    std::vector<bool> latched;
    for (const auto& [coach, mem, start] :
         {std::tuple{MillingDemoCoach::none, false, false}, std::tuple{MillingDemoCoach::mem, true, false},
          std::tuple{MillingDemoCoach::start, false, true}}) {
        panel::MillingPanelInputs in;
        in.demoCoach = coach;
        in.onEmergencyStop = [&](bool on) { latched.push_back(on); };
        panel->setInputs(in);
        EXPECT_EQ(panel->pulsing(3, 6), mem);
        EXPECT_EQ(panel->pulsing(2, 6), start);
    }
    cnc::EmergencyStopButton* estop = panel->emergencyStop();
    QTest::mouseClick(estop, Qt::LeftButton, {}, estop->rect().center());
    state.machineStatus().setEmergencyStop(true);
    QTest::mouseClick(estop, Qt::LeftButton, {}, estop->rect().center());
    EXPECT_EQ(latched, (std::vector<bool>{true, false}));
}

}  // namespace
