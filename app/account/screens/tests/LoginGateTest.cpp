#include "app/account/screens/LoginGate.h"

#include "app/account/screens/LoginPage.h"
#include "app/account/screens/tests/ScreensTestSupport.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace dorvilex::account {
namespace {

using testing::ScopedEnv;
using testing::waitUntil;

class LoginGateTest : public ::testing::Test, public testing::ScreensFixture {
protected:
    // The launch a simulator entry makes: a stand-in simulator page on the root navigator.
    void launch(QWidget* from)
    {
        runWithLoginGate(from, cnc::MachineKind::lathe, [this] {
            ++opened;
            nav->push(new QLabel(QStringLiteral("simulatore")), QStringLiteral("cnc.simulator"));
        });
    }
    LoginPage* loginPage() const { return qobject_cast<LoginPage*>(nav->topPage()); }
    int opened = 0;
};

TEST_F(LoginGateTest, TheSimulatorOpensOnlyAfterASignInInTheDialog)
{
    ASSERT_TRUE(registerUser("gate@example.org").success);
    signOutLocally();

    launch(home);
    ASSERT_TRUE(waitUntil([&] { return loginPage() != nullptr; }));
    EXPECT_EQ(opened, 0);
    // Closed without signing in: nothing opens, nothing is shown.
    loginPage()->closeButton()->click();
    ASSERT_TRUE(waitUntil([&] { return nav->topName() == "/"; }));
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(opened, 0);

    launch(home);
    ASSERT_TRUE(waitUntil([&] { return loginPage() != nullptr; }));
    LoginPage* page = loginPage();
    page->emailField()->edit()->setText("gate@example.org");
    page->passwordField()->edit()->setText("sbagliata");
    page->mainButton()->click();
    ASSERT_TRUE(waitUntil([&] { return page->errorText().has_value(); }));
    EXPECT_EQ(opened, 0) << "a refused sign-in opens nothing";
    page->passwordField()->edit()->setText("segreta123");
    page->mainButton()->click();
    ASSERT_TRUE(waitUntil([&] { return opened == 1; }));
    EXPECT_EQ(nav->topName(), "cnc.simulator");
    EXPECT_EQ(nav->routeNames(), (QStringList{"/", "cnc.simulator"})) << "the dialog is gone";

    // Signed in now: the next launch opens at once, without a dialog.
    nav->popToFirst();
    launch(home);
    ASSERT_TRUE(waitUntil([&] { return opened == 2; }));
}

TEST_F(LoginGateTest, NoLaunchAfterTheOpeningScreenWentAway)
{
    auto* screen = new QLabel("codici");
    nav->push(screen, "codes");
    launch(screen);
    ASSERT_TRUE(waitUntil([&] { return loginPage() != nullptr; }));
    LoginPage* page = loginPage();
    ASSERT_TRUE(registerUser("late@example.org").success);  // signed in behind the dialog's back
    delete screen;
    page->closeWith(true);
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(opened, 0);
}

TEST_F(LoginGateTest, TheDailyEmailRequest)
{
    core::ManualScheduler clock(QDateTime::fromMSecsSinceEpoch(1'800'000'000'000LL));
    gateHooks().clock = &clock;
    int asked = 0;
    gateHooks().showEmailRequestDialog = [&](QWidget*, GateHooks::Answer done) {
        ++asked;
        done(false);
    };
    ASSERT_TRUE(registerUser("daily@example.org").success);
    // The backend is out of reach: the cached user decides.
    ScopedEnv offline("DORVILEX_BACKEND_URL", "http://127.0.0.1:1");
    UserProfile user = *auth->getCurrentUser();
    const qint64 now = 1'800'000'000'000LL;
    struct Case {
        const char* what;
        bool needsEmail;
        std::optional<qint64> lastAsked;
        int expectAsked;
    };
    const std::vector<Case> cases = {
        {"never asked", true, std::nullopt, 1},
        {"23 h 59 min ago", true, now - (24 * 3600 * 1000 - 60'000), 0},
        {"24 h ago", true, now - 24 * 3600 * 1000, 1},
        {"has an address", false, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        user.needsEmail = c.needsEmail;
        auth->storeUser(user);
        if (c.lastAsked)
            prefs.setInt(kContactAskedKey, *c.lastAsked);
        else
            prefs.remove(kContactAskedKey);
        asked = 0;
        opened = 0;
        launch(home);
        ASSERT_TRUE(waitUntil([&] { return opened == 1; })) << c.what;
        EXPECT_EQ(asked, c.expectAsked) << c.what;
        if (c.expectAsked) {
            EXPECT_EQ(prefs.getInt(kContactAskedKey), now) << c.what;
        }
        if (!c.needsEmail) {
            EXPECT_FALSE(prefs.contains(kContactAskedKey)) << c.what << ": never written";
        }
        nav->popToFirst();
    }
}

TEST_F(LoginGateTest, SwitchMachineAsksOnlyWhileASimulatorViewIsOpen)
{
    int views = 0;
    int asked = 0;
    gateHooks().openSimulatorViews = [&] { return views; };
    gateHooks().showSwitchMachineDialog = [&](QWidget*, cnc::MachineKind m, auto done) {
        ++asked;
        EXPECT_EQ(m, cnc::MachineKind::mill);
        done(std::optional<bool>(false));
    };
    std::optional<bool> answer;
    confirmSwitchMachine(home, cnc::MachineKind::mill, [&](bool b) { answer = b; });
    EXPECT_EQ(answer, true);
    EXPECT_EQ(asked, 0);
    views = 1;
    confirmSwitchMachine(home, cnc::MachineKind::mill, [&](bool b) { answer = b; });
    EXPECT_EQ(answer, false);
    EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace dorvilex::account
