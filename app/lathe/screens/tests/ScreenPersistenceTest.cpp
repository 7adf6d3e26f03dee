// The lathe workspace screen as it is opened and closed twice: the programs
// typed in the editors come back on the next opening, without a control from
// the saved state and with a control from that control's stored programs,
// which also win over the demo the launcher loaded on the way in.

#include "app/core/backend/HttpClient.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/push/FcmService.h"
#include "app/core/push/tests/FakePushService.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/lathe/screens/tests/LatheScreenFixture.h"
#include "app/lathe/session/SessionKeeper.h"
#include "app/lathe/view_settings/ViewSettings.h"
#include "app/lathe/workspace/WorkspacePersistence.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/widgets/tests/DemoOfferChecks.h"
#include "app/ui/widgets/tests/ThemeLooks.h"
#include "app/viewer/lifecycle/tests/ViewerFixture.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestServices.h"

#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::lathe;

namespace {

struct ScreenPersistenceTest : viewer::testing::ScreenFixture {
    lathe::ViewSettings viewSettings{store};

    // The clock never moves here, so the viewer never starts its page and
    // no web view is made; the closing save does not wait for a timer.

    // One opening: the route's models, the screen, its editors; `use` runs while it is open.
    void open(std::optional<workspace::LatheControlTarget> control, workspace::StartupProgram origin,
              const std::string& startText, const std::function<void(QPlainTextEdit&, QPlainTextEdit&)>& use,
              const std::function<void(screens::DesktopLatheScreen&)>& act = {},
              screens::OpenLatheWorkspace openSlots = {})
    {
        QWidget route;
        LatheState state(clock);
        state.setProgramText(1, startText);
        ui::ProviderScope::provide(&route, &state);
        ui::ProviderScope::provide(&route, &viewSettings);
        auto* screen
            = new screens::DesktopLatheScreen(services, context, control, std::move(openSlots), &route);
        screen->setStartupProgram(origin);
        screen->startUp();
        ASSERT_TRUE(screen->started());
        auto* e1 = screen->findChild<QPlainTextEdit*>(QStringLiteral("programEditor1"));
        auto* e2 = screen->findChild<QPlainTextEdit*>(QStringLiteral("programEditor2"));
        ASSERT_TRUE(e1 && e2);
        if (act)
            act(*screen);
        use(*e1, *e2);
        delete screen;  // the closing save
    }
};

TEST_F(ScreenPersistenceTest, ProgramsTypedInTheEditorsComeBackWithoutAControl)
{
    open(std::nullopt, workspace::StartupProgram::none, "", [&](QPlainTextEdit& e1, QPlainTextEdit& e2) {
        e1.setPlainText(QStringLiteral("O1\nG0 X10\nM30"));
        e2.setPlainText(QStringLiteral("O2\nM30"));
        e1.setPlainText(QStringLiteral("O1\nG0 X20\nM30"));  // closed before its autosave
    });
    open(std::nullopt, workspace::StartupProgram::none, "", [&](QPlainTextEdit& e1, QPlainTextEdit& e2) {
        EXPECT_EQ(e1.toPlainText(), QStringLiteral("O1\nG0 X20\nM30"));
        EXPECT_EQ(e2.toPlainText(), QStringLiteral("O2\nM30"));
    });
}

TEST_F(ScreenPersistenceTest, AControlsProgramsComeBackAndWinOverTheStartUpDemo)
{
    workspace::LatheControlTarget siemens;
    siemens.controlId = 42;
    siemens.brandName = "SIEMENS";
    siemens.controlName = "828D";
    open(siemens, workspace::StartupProgram::demo, "; demo", [&](QPlainTextEdit& e1, QPlainTextEdit&) {
        EXPECT_EQ(e1.toPlainText(), QStringLiteral("; demo")) << "nothing stored yet";
        e1.setPlainText(QStringLiteral("; my 828D part\nM30"));
    });
    open(siemens, workspace::StartupProgram::demo, "; demo", [&](QPlainTextEdit& e1, QPlainTextEdit&) {
        EXPECT_EQ(e1.toPlainText(), QStringLiteral("; my 828D part\nM30"));
    });
    EXPECT_TRUE(store.contains(QString::fromStdString(workspace::latheProgramKey(42))));
}

TEST_F(ScreenPersistenceTest, ALoadedDemoFillsTheEditorsAndIsStoredAsAFullProject)
{
    open(
        std::nullopt, workspace::StartupProgram::none, "",
        [&](QPlainTextEdit& e1, QPlainTextEdit& e2) {
            EXPECT_TRUE(e1.toPlainText().contains(QStringLiteral("M30")));
            EXPECT_TRUE(e2.toPlainText().isEmpty());
        },
        [&](screens::DesktopLatheScreen& screen) {
            screen.loadDemo();
            EXPECT_EQ(screen.keeper()->coach().stage(), workspace::DemoCoachStage::mem);
            screen.memLoad();
            EXPECT_EQ(screen.keeper()->coach().stage(), workspace::DemoCoachStage::start);
        });
    const QString project
        = home.folders().documents + "/cnc_full_projects/VEXMOR/KWL 2AX/Demo KWL 2AX.cncproj";
    EXPECT_TRUE(QFileInfo::exists(project)) << project.toStdString();
}

// The two-channel demo turns SYNC on, so that MEM loads both channels' programs;
// a one-channel demo leaves it off and MEM loads the active channel.
TEST_F(ScreenPersistenceTest, TheTwoChannelDemoLoadsBothChannelsAtMem)
{
    for (const bool subSpindle : {false, true}) {
        SCOPED_TRACE(subSpindle ? "two channels" : "one channel");
        open(
            std::nullopt, workspace::StartupProgram::none, "", [&](QPlainTextEdit&, QPlainTextEdit&) {},
            [&](screens::DesktopLatheScreen& screen) {
                LatheState& state = *screen.latheState();
                state.guarding.setMainPower(true);
                state.mounting.setTailstockType(subSpindle ? TailstockType::subSpindle : TailstockType::none);
                screen.loadDemo();
                ASSERT_EQ(state.programText(2).empty(), !subSpindle);
                screen.memLoad();
                EXPECT_FALSE(screen.runner()->program(1).empty());
                EXPECT_EQ(screen.runner()->program(2).empty(), !subSpindle);
            });
    }
}

// The guided demo is offered 900 ms after the shown screen started.
TEST_F(ScreenPersistenceTest, TheDemoIsOfferedOnTheShownScreenAndLoadsWhenAccepted)
{
    probeAnswer.reset();  // the probe never answers while the clock runs
    const auto offer = [](screens::DesktopLatheScreen& screen) {
        return screen.findChild<QDialog*>(QStringLiteral("demoOfferDialog"));
    };
    // "Later" is kept and asked again at the next opening; "Start the demo" loads it and ends the offer.
    for (const char* button : {"demoLater", "demoYes", ""}) {
        SCOPED_TRACE(button);
        open(
            std::nullopt, workspace::StartupProgram::none, "", [&](QPlainTextEdit&, QPlainTextEdit&) {},
            [&](screens::DesktopLatheScreen& screen) {
                screen.window()->show();
                clock.advance(core::Milliseconds(899));
                EXPECT_FALSE(offer(screen));
                clock.advance(core::Milliseconds(1));
                QDialog* dialog = offer(screen);
                if (!*button) {
                    EXPECT_FALSE(dialog) << "an accepted demo is not offered again";
                    return;
                }
                ASSERT_TRUE(dialog);
                dialog->findChild<QPushButton*>(QString::fromLatin1(button))->click();
                if (QLatin1String(button) == QLatin1String("demoYes")) {
                    EXPECT_EQ(screen.latheState()->setupName(), std::optional<std::string>("Demo KWL 2AX"));
                    EXPECT_FALSE(screen.findChild<QPlainTextEdit*>(QStringLiteral("programEditor1"))
                                     ->toPlainText()
                                     .isEmpty());
                }
            });
    }
    EXPECT_EQ(store.getString("demo_offer_lathe_v1"), "done");
}

// The offer is a window of its own over the lathe: it takes the application's
// theme at the lead's window size, follows a switch while it is open, and its
// answers are framed in the theme with room for their texts.
TEST_F(ScreenPersistenceTest, TheDemoOfferTakesTheApplicationsThemeAndFollowsASwitch)
{
    using namespace ui::testing;
    probeAnswer.reset();  // the probe never answers while the clock runs
    for (const auto& [first, then] : {std::pair{kDarkLook, kLightLook}, std::pair{kLightLook, kDarkLook}}) {
        SCOPED_TRACE(std::string(first.name) + " then " + then.name);
        ThemeHost theme(store, first.mode);
        open(
            std::nullopt, workspace::StartupProgram::none, "", [](QPlainTextEdit&, QPlainTextEdit&) {},
            [&](screens::DesktopLatheScreen& screen) {
                theme.attach(screen.window());
                screen.window()->resize(1174, 660);
                screen.window()->show();
                clock.advance(core::Milliseconds(900));
                auto* offer = screen.findChild<QDialog*>(QStringLiteral("demoOfferDialog"));
                ASSERT_TRUE(offer);
                expectDemoOfferFollowsTheme(offer, theme, first, then);
                offer->findChild<QPushButton*>(QStringLiteral("demoLater"))->click();
            });
    }
}

// A demo left at MEM is offered again at the next opening; "No, thanks" leads
// on to the plain offer, and every step of the way reaches the analytics sink.
TEST_F(ScreenPersistenceTest, AnUnfinishedDemoIsOfferedForResumeTwiceAtMost)
{
    probeAnswer.reset();  // the probe never answers while the clock runs
    std::vector<std::string> events;
    screens::OpenLatheWorkspace openSlots;
    openSlots.track = [&](const nlohmann::ordered_json& p) {
        events.push_back(p.value("action", "") + (p.contains("step") ? " " + p.value("step", "") : ""));
    };
    const auto dialog = [](screens::DesktopLatheScreen& screen, const char* name) {
        return screen.findChild<QDialog*>(QString::fromLatin1(name));
    };
    const auto click = [](QDialog* d, const char* button) {
        ASSERT_TRUE(d);
        d->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    };
    const auto opening = [&](const std::function<void(screens::DesktopLatheScreen&)>& act) {
        open(
            std::nullopt, workspace::StartupProgram::none, "", [](QPlainTextEdit&, QPlainTextEdit&) {},
            [&](screens::DesktopLatheScreen& screen) {
                screen.window()->show();
                clock.advance(core::Milliseconds(900));
                act(screen);
            },
            openSlots);
    };
    store.setString("demo_offer_lathe_v1", "done");
    opening([&](screens::DesktopLatheScreen& screen) {
        EXPECT_FALSE(dialog(screen, "demoResumeDialog"));
        EXPECT_FALSE(dialog(screen, "demoOfferDialog"));
        screen.latheState()->guarding.setMainPower(true);
        screen.loadDemo();
        screen.memLoad();
    });
    EXPECT_EQ(events, (std::vector<std::string>{"demo_started", "demo_memory", "demo_quit memory"}));
    ASSERT_TRUE(store.getString("demo_ripresa_lathe_v1"));
    EXPECT_TRUE(store.getString("demo_ripresa_lathe_v1")->startsWith("memory|"));

    store.remove("demo_offer_lathe_v1");
    events.clear();
    opening([&](screens::DesktopLatheScreen& screen) {
        QDialog* resume = dialog(screen, "demoResumeDialog");
        ASSERT_TRUE(resume);
        EXPECT_EQ(resume->findChild<QLabel*>(QStringLiteral("demoBody"))->text(), "ui.demo_resumeMemory");
        click(resume, "demoResumeNo");
        click(dialog(screen, "demoOfferDialog"), "demoLater");
    });
    EXPECT_EQ(events, (std::vector<std::string>{"demo_resume_offered memory", "demo_resume_no memory",
                                                "demo_offered", "demo_later"}));

    events.clear();
    opening([&](screens::DesktopLatheScreen& screen) {
        click(dialog(screen, "demoResumeDialog"), "demoResumeYes");
        EXPECT_EQ(screen.latheState()->setupName(), std::optional<std::string>("Demo KWL 2AX"));
        EXPECT_FALSE(dialog(screen, "demoOfferDialog")) << "a resumed demo is not offered as well";
    });
    EXPECT_EQ(events, (std::vector<std::string>{"demo_resume_offered memory", "demo_resume_yes memory",
                                                "demo_started", "demo_quit started"}));

    // Left again at once: a new marker, offered anew; two offers of one marker and no more.
    store.setString("demo_ripresa_lathe_v1", "memory|2026-01-01T12:00:00.000|2");
    store.setString("demo_offer_lathe_v1", "done");
    opening([&](screens::DesktopLatheScreen& screen) {
        EXPECT_FALSE(dialog(screen, "demoResumeDialog"));
        EXPECT_FALSE(dialog(screen, "demoOfferDialog"));
    });
}

// A guided demo run that completes offers the notifications prompt through
// the application's prompter: 2.5 s later on the clock, and only while the
// workspace is still shown.
TEST_F(ScreenPersistenceTest, AGuidedDemoRunEndsWithTheNotificationsPrompt)
{
    probeAnswer.reset();  // the probe never answers while the clock runs the demo
    core::HttpClient http{clock};
    dorvilex::testing::FakePushService push;
    core::FcmService fcm{push, store, http};
    core::NotificationPrompter prompter{store, clock, fcm};
    int dialogs = 0;
    prompter.setDialog([&](std::function<void(bool)>) { ++dialogs; });
    int offers = 0;
    std::function<bool()> stillShown;
    screens::OpenLatheWorkspace openSlots;
    openSlots.offerNotifications = [&](std::function<bool()> shown) {
        ++offers;
        stillShown = shown;
        prompter.maybeOfferNotifications(std::move(shown));
    };
    for (const bool closeEarly : {false, true}) {
        SCOPED_TRACE(closeEarly ? "closed before the wait is over" : "left open");
        dialogs = offers = 0;
        open(
            std::nullopt, workspace::StartupProgram::none, "", [&](QPlainTextEdit&, QPlainTextEdit&) {},
            [&](screens::DesktopLatheScreen& screen) {
                screen.latheState()->guarding.setMainPower(true);
                screen.loadDemo();
                // A short program in place of the demo's, so that the run ends soon.
                screen.findChild<QPlainTextEdit*>(QStringLiteral("programEditor1"))
                    ->setPlainText(QStringLiteral("G0 X60 Z5\nG0 X70 Z10\nM30"));
                screen.memLoad();
                screen.cycleStart();
                for (int i = 0; i < 20'000 && screen.runner()->state() != ExecutionState::completed; ++i)
                    clock.advance(core::Milliseconds(20));
                ASSERT_EQ(screen.runner()->state(), ExecutionState::completed);
                EXPECT_EQ(offers, 1);
                ASSERT_TRUE(stillShown);
                EXPECT_TRUE(stillShown());
                if (closeEarly)
                    return;
                clock.advance(core::NotificationPrompter::kAfterRun - core::Milliseconds(1));
                EXPECT_EQ(dialogs, 0);
                clock.advance(core::Milliseconds(1));
                EXPECT_EQ(dialogs, 1);
            },
            openSlots);
        EXPECT_FALSE(stillShown());
        clock.advance(core::NotificationPrompter::kAfterRun);
        EXPECT_EQ(dialogs, closeEarly ? 0 : 1);
    }
}

}  // namespace
