#include "app/account/screens/AccountServices.h"

#include "app/account/screens/AccountPage.h"
#include "app/account/screens/LoginGate.h"
#include "app/account/session/AuthService.h"
#include "app/core/backend/HttpClient.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/services/Services.h"
#include "app/core/startup/StartupServices.h"
#include "app/ui/widgets/HeaderHooks.h"
#include "app/viewer/bridge/ViewerFocusStack.h"

namespace dorvilex::account {
namespace {

// The application's client and credential store; the user kept in `prefs`.
AuthService::Dependencies applicationDependencies(core::HttpClient& http, core::PreferencesStore& prefs)
{
    AuthService::Dependencies deps;
    deps.http = &http;
    deps.prefs = &prefs;
    return deps;
}

}  // namespace

void installAccountServices(const core::Services& services, core::HttpClient& http,
                            core::StartupServices& startup)
{
    // The application's sign-in service, the one every account screen reaches.
    static AuthService auth(services.scheduler, services.crashReporter,
                            applicationDependencies(http, services.preferences));
    static ScopedAuthService installed(auth);
    http.setSessionTokenProvider([] { return auth.cachedToken(); });
    gateHooks().clock = &services.scheduler;
    startup.setTask(core::StartupServices::Slot::session, [](core::StartupServices::Completion done) {
        auth.init([done] { done(std::nullopt); });
    });
    ui::headerHooks().pages[QStringLiteral("premium")] = [] { return new AccountPage; };
    gateHooks().openSimulatorViews = [] { return viewer::ViewerFocusStack::instance().size(); };
    // Crash reports carry the signed-in user's address, and none after a sign-out.
    core::CrashReporting& reporter = services.crashReporter;
    static core::Subscription userEmail(auth.userNotifier, [&reporter] {
        const auto& user = auth.userNotifier.value();
        reporter.setUserEmail(user && !user->email.isEmpty() ? std::optional<QString>(user->email)
                                                             : std::nullopt);
    });
}

}  // namespace dorvilex::account
