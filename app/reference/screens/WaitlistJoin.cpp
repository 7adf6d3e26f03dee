/*
 * Turns the sheet's notify-me press into a waiting-list request and reports the outcome. Each call
 * fills the request from the provider's selected control and the hooks, binds the sign-in hook to
 * the sheet, and hands both to the list. The sheet can be gone by the time a callback runs, so
 * both callbacks watch it through a QPointer.
 */
#include "app/reference/screens/WaitlistJoin.h"

#include "app/controllers/selection/CNCProviderV2.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/TopToast.h"

#include <QPointer>
#include <QWidget>

namespace dorvilex::reference::screens {

JoinWaitlist waitlistJoiner(reference::DialectWaitlist& list, controllers::CNCProviderV2& provider,
                            WaitlistJoinHooks hooks)
{
    // The list and the provider are captured by reference, so both must outlive the returned
    // callback; the hooks are moved in and owned by it.
    return [&list, &provider, hooks = std::move(hooks)](QWidget* sheet, const std::string& controlName,
                                                        std::function<void(bool)> done) {
        using Outcome = reference::DialectWaitlist::Outcome;
        const auto& control = provider.selectedControl();
        reference::DialectWaitlist::Request request;
        request.controlName = QString::fromStdString(controlName);
        // With no control selected this is false, and the request still goes out.
        request.milling = control && control->machineType == cnc::MachineKind::mill;
        request.locale = hooks.language ? hooks.language() : QStringLiteral("it");
        request.appVersion = hooks.appVersion ? hooks.appVersion() : QString();
        reference::DialectWaitlist::SignIn signIn;
        if (hooks.signIn)
            signIn = [signIn = hooks.signIn, sheet = QPointer<QWidget>(sheet)](std::function<void()> closed) {
                // `closed` runs even when the sheet has gone, so the join is not left waiting for
                // a dialog that cannot open.
                if (sheet)
                    signIn(sheet, std::move(closed));
                else
                    closed();
            };
        list.join(request, std::move(signIn),
                  [sheet = QPointer<QWidget>(sheet), done = std::move(done)](Outcome outcome) {
                      // Other outcomes show no toast, yet still reach `done` as false.
                      if (sheet && (outcome == Outcome::joined || outcome == Outcome::failed))
                          ui::showTopToast(sheet,
                                           core::tr(outcome == Outcome::joined
                                                        ? QStringLiteral("codes.cs_notifyMeThanks")
                                                        : QStringLiteral("codes.cs_notifyMeError")),
                                           std::nullopt,
                                           outcome == Outcome::joined ? core::MessageKind::success
                                                                      : core::MessageKind::error,
                                           core::Milliseconds(4000));
                      if (done)
                          done(outcome == Outcome::joined);
                  });
    };
}

}  // namespace dorvilex::reference::screens
