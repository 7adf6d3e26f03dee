#include "app/account/screens/LoginGate.h"

#include "app/account/screens/AccountDialogs.h"
#include "app/account/screens/LoginPage.h"
#include "app/account/session/AuthService.h"
#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"

#include <QPointer>

#include <memory>

namespace dorvilex::account {
namespace {

core::Scheduler& clock() { return gateHooks().clock ? *gateHooks().clock : AuthService::instance().clock(); }

}  // namespace

GateHooks& gateHooks()
{
    static GateHooks hooks = [] {
        GateHooks h;
        h.showLoginDialog = [](QWidget* c, GateHooks::Answer done) { showLoginDialog(c, std::move(done)); };
        h.showEmailRequestDialog
            = [](QWidget* c, GateHooks::Answer done) { showEmailRequestDialog(c, std::move(done)); };
        return h;
    }();
    return hooks;
}

void runWithLoginGate(QWidget* context, cnc::MachineKind machine, std::function<void()> action)
{
    (void)machine;  // the three simulators are gated alike
    if (!context)
        return;
    QPointer<QWidget> guard(context);
    requireLogin(context, [guard, action = std::move(action)] {
        if (guard && action)
            action();
    });
}

void requireLogin(QWidget* context, std::function<void()> onSignedIn)
{
    QPointer<QWidget> guard(context);
    AuthService::instance().isSignedIn([guard, onSignedIn = std::move(onSignedIn)](bool signedIn) {
        if (signedIn) {
            if (!guard) {
                onSignedIn();
                return;
            }
            promptMissingEmail(guard, onSignedIn);
            return;
        }
        if (!guard)
            return;
        gateHooks().showLoginDialog(guard, [guard, onSignedIn](bool ok) {
            if (ok && guard)
                onSignedIn();
        });
    });
}

void refreshedUser(std::function<void(std::optional<UserProfile>)> done)
{
    auto answered = std::make_shared<bool>(false);
    auto shared = std::make_shared<std::function<void(std::optional<UserProfile>)>>(std::move(done));
    // The 4 s limit ends only the wait; the profile call may still store its user later.
    auto timer = std::make_shared<core::ScopedTimer>(
        clock(), clock().singleShot(core::Milliseconds(4000), [answered, shared] {
            if (*answered)
                return;
            *answered = true;
            (*shared)(AuthService::instance().getCurrentUser());
        }));
    AuthService::instance().fetchProfile([answered, shared, timer](const AuthResult& r) {
        timer->cancel();
        if (*answered)
            return;
        *answered = true;
        (*shared)(r.success && r.user ? r.user : AuthService::instance().getCurrentUser());
    });
}

void promptMissingEmail(QWidget* context, std::function<void()> done)
{
    QPointer<QWidget> guard(context);
    const QString key = QString::fromLatin1(kContactAskedKey);
    const std::optional<qint64> last = AuthService::instance().prefs().getInt(key);
    const qint64 now = clock().now().toMSecsSinceEpoch();
    if (last && now - *last <= 86'399'999) {
        done();
        return;
    }
    refreshedUser([guard, done, key](std::optional<UserProfile> user) {
        if (!user || !user->needsEmail || !guard) {
            done();
            return;
        }
        AuthService::instance().prefs().setInt(key, clock().now().toMSecsSinceEpoch());
        gateHooks().showEmailRequestDialog(guard, [done](bool) { done(); });
    });
}

void confirmSwitchMachine(QWidget* context, cnc::MachineKind machine, std::function<void(bool)> done)
{
    const int open = gateHooks().openSimulatorViews ? gateHooks().openSimulatorViews() : 0;
    if (open <= 0 || !gateHooks().showSwitchMachineDialog) {
        done(true);
        return;
    }
    QPointer<QWidget> guard(context);
    gateHooks().showSwitchMachineDialog(
        context, machine, [guard, done](std::optional<bool> answer) { done(answer == true && guard); });
}

}  // namespace dorvilex::account
