#include "app/account/screens/AccountServices.h"

#include "app/account/screens/AccountPage.h"
#include "app/account/screens/LoginGate.h"
#include "app/account/session/AuthService.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/services/Services.h"
#include "app/core/startup/StartupServices.h"
#include "app/shell/widgets/HeaderHooks.h"
#include "app/viewer/bridge/ViewerFocusStack.h"

namespace dorvilex::account {

void installAccountServices(const core::Services& services)
{
    gateHooks().clock = &services.scheduler;
    core::startupServices().setTask(core::StartupServices::Slot::session,
                                    [](core::StartupServices::Completion done) {
                                        AuthService::instance().init([done] { done(std::nullopt); });
                                    });
    shell::headerHooks().pages[QStringLiteral("premium")] = [] { return new AccountPage; };
    gateHooks().openSimulatorViews = [] { return viewer::ViewerFocusStack::instance().size(); };
    // Crash reports carry the signed-in user's address, and none after a sign-out.
    core::CrashReporting& reporter = services.crashReporter;
    static core::Subscription userEmail(AuthService::instance().userNotifier, [&reporter] {
        const auto& user = AuthService::instance().userNotifier.value();
        reporter.setUserEmail(user && !user->email.isEmpty() ? std::optional<QString>(user->email)
                                                             : std::nullopt);
    });
}

}  // namespace dorvilex::account
