// The mill's session on a manual clock with no page: the guided demo from
// its offer through MEM and CYCLE START to the finished part, and the
// panel's refusals.

#include "app/milling/session/MillingSession.h"
#include "tests/support/TempPreferences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dorvilex::milling {
namespace {

struct Screen {
    std::string editor;
    std::vector<std::string> toasts;
    int offers = 0;
    bool shown = true;
    std::vector<std::string> events;

    MillingSessionHooks hooks()
    {
        MillingSessionHooks h;
        h.editorText = [this] { return editor; };
        h.showProgram = [this](const std::string& t) { editor = t; };
        h.toast = [this](const std::string& t, core::Milliseconds, MillingToastKind) { toasts.push_back(t); };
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
};

class Session : public ::testing::Test {
protected:
    core::ManualScheduler clock;
    testing::TempPreferences prefs{clock};
    Screen screen;
    MillingSession session{
        prefs.store(), clock, {std::nullopt, DORVILEX_SOURCE_ROOT "/assets"}, screen.hooks()};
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

    ASSERT_TRUE(session.memLoad());
    EXPECT_EQ(session.demo().coach(), MillingDemoCoach::start);
    session.cycleStart();
    ASSERT_EQ(session.runner().state(), MillingExecutionState::running);
    EXPECT_EQ(session.demo().coach(), MillingDemoCoach::none);

    for (int t = 0; t < 400000 && session.runner().state() != MillingExecutionState::completed
                    && session.runner().state() != MillingExecutionState::idle;
         ++t) {
        clock.advance(core::Milliseconds(16));
        if (session.runner().awaitingToolChange() && session.runner().toolChangeStarted())
            session.runner().onToolChangeDone();
        ASSERT_NE(session.runner().state(), MillingExecutionState::paused)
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

}  // namespace
}  // namespace dorvilex::milling
