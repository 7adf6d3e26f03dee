#include "app/reference/codes/DialectWaitlist.h"

#include "app/account/session/AuthService.h"
#include "app/core/backend/HttpClient.h"
#include "app/core/backend/tests/BackendTestSupport.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/crash/CrashReporting.h"
#include "tests/support/LocalBackendUsers.h"
#include "tests/support/SourcePaths.h"
#include "tools/local_backend/LocalBackend.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dorvilex;
using reference::DialectWaitlist;
using Outcome = DialectWaitlist::Outcome;

namespace {

// The local backend, an account service over it and the waiting list.
class Waitlist : public ::testing::Test {
protected:
    Waitlist()
    {
        backend = std::make_unique<tools::LocalBackend>(
            dorvilex::testing::localBackendOptions(backendDir.path()));
        backend->start(0);
        env = std::make_unique<dorvilex::testing::ScopedEnv>("DORVILEX_BACKEND_URL",
                                                             backend->baseUrl().toUtf8());
        account::AuthService::Dependencies deps;
        deps.http = &http;
        deps.tokens = &tokens;
        deps.prefs = &prefs;
        deps.deviceFields = [] { return account::Json{{"platform", "linux"}, {"app_language", "it"}}; };
        auth = std::make_unique<account::AuthService>(core::defaultScheduler(), reporter, deps);
    }
    void signIn()
    {
        bool done = false;
        auth->registerAccount("luca@example.org", "Luca", "Bianchi", "segreta123", "segreta123", std::nullopt,
                              [&](const account::AuthResult&) { done = true; });
        ASSERT_TRUE(dorvilex::testing::waitUntil([&] { return done; }));
        ASSERT_TRUE(auth->getCurrentUser());
    }
    Outcome join(DialectWaitlist& list, DialectWaitlist::SignIn signIn = {})
    {
        std::optional<Outcome> out;
        list.join(request, std::move(signIn), [&](Outcome o) { out = o; });
        dorvilex::testing::waitUntil([&] { return out.has_value(); }, 30'000);
        return out.value_or(Outcome::busy);
    }
    qint64 rows()
    {
        return backend->database().queryOne("SELECT COUNT(*) FROM dialect_waitlist")->at(0).toLongLong();
    }

    QTemporaryDir backendDir;
    QTemporaryDir prefsDir;
    std::unique_ptr<tools::LocalBackend> backend;
    std::unique_ptr<dorvilex::testing::ScopedEnv> env;
    core::HttpClient http{core::defaultScheduler()};
    account::MemoryTokenStore tokens;
    core::CrashReporting reporter{core::defaultScheduler()};
    core::PreferencesStore prefs{prefsDir.path() + "/prefs.json", core::defaultScheduler()};
    std::unique_ptr<account::AuthService> auth;
    DialectWaitlist::Request request{QStringLiteral("HEIDENHAIN TNC 640"), false, QStringLiteral("de"),
                                     QStringLiteral("26.12.0+7")};
};

TEST_F(Waitlist, SignedInUserJoinsOnceWithTheToken)
{
    signIn();
    DialectWaitlist list(*auth, http, prefs);
    EXPECT_FALSE(list.joined(request.controlName));
    EXPECT_EQ(
        DialectWaitlist::body(request).dump(),
        R"({"control_name":"HEIDENHAIN TNC 640","machine_type":"lathe","locale":"de","app_version":"26.12.0+7"})");

    std::vector<Outcome> outcomes;
    list.join(request, {}, [&](Outcome o) { outcomes.push_back(o); });
    // A second press while the first is under way sends nothing.
    list.join(request, {}, [&](Outcome o) { outcomes.push_back(o); });
    ASSERT_TRUE(dorvilex::testing::waitUntil([&] { return outcomes.size() == 2; }, 30'000));
    EXPECT_EQ(outcomes, (std::vector<Outcome>{Outcome::busy, Outcome::joined}));
    EXPECT_EQ(rows(), 1);
    const auto row = backend->database().queryOne(
        "SELECT control_name, machine_type, locale, app_version FROM dialect_waitlist");
    EXPECT_EQ(row->at(0).toString(), "HEIDENHAIN TNC 640");
    EXPECT_EQ(row->at(1).toString(), "lathe");
    EXPECT_EQ(row->at(2).toString(), "de");
    EXPECT_EQ(row->at(3).toString(), "26.12.0+7");
    EXPECT_TRUE(list.joined(request.controlName));
    EXPECT_TRUE(DialectWaitlist(*auth, http, prefs).joined(request.controlName))
        << "kept for the next opening";
}

TEST_F(Waitlist, NotSignedInAndRefusalsStoreNothing)
{
    DialectWaitlist list(*auth, http, prefs);
    int dialogs = 0;
    // The sign-in dialog closes without a sign-in: nothing sent, nothing said.
    EXPECT_EQ(join(list,
                   [&](std::function<void()> closed) {
                       ++dialogs;
                       closed();
                   }),
              Outcome::notSignedIn);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(rows(), 0);

    // The sign-in succeeds in the dialog: the request goes out after it.
    EXPECT_EQ(join(list,
                   [&](std::function<void()> closed) {
                       signIn();
                       closed();
                   }),
              Outcome::joined);
    EXPECT_EQ(rows(), 1);

    // A session the backend no longer knows: refused, the preference stays unset.
    request.controlName = QStringLiteral("OKUMA OSP-P300M");
    backend->database().exec("DELETE FROM sessions");
    EXPECT_EQ(join(list), Outcome::failed);
    EXPECT_FALSE(list.joined(request.controlName));

    // The token never travels to a plain http address that is not this machine.
    dorvilex::testing::ScopedEnv remote("DORVILEX_BACKEND_URL", "http://backend.example.org");
    EXPECT_EQ(join(list), Outcome::failed);
    EXPECT_FALSE(list.joined(request.controlName));
}

TEST_F(Waitlist, NoConnectionIsAFailure)
{
    signIn();
    const QString base = backend->baseUrl();
    backend.reset();
    DialectWaitlist list(*auth, http, prefs);
    EXPECT_EQ(join(list), Outcome::failed);
    EXPECT_FALSE(list.joined(request.controlName));
    EXPECT_FALSE(list.inFlight());
}

}  // namespace
