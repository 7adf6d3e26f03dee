#pragma once

#include "app/cnc/types/CncTypes.h"
#include "app/core/base/UiOnly.h"

#include "app/account/session/UserProfile.h"
#include "app/core/base/Scheduler.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace dorvilex::account {

// What the gate needs from outside the account: the dialogs it shows, the
// open simulator views and the clock. The shell sets the viewer count and the
// switch-machine dialog; the defaults show the account's own dialogs and count
// no open view.
struct GateHooks {
    using Answer = std::function<void(bool)>;
    std::function<void(QWidget* context, Answer done)> showLoginDialog;
    std::function<void(QWidget* context, Answer done)> showEmailRequestDialog;
    // Tokens in the viewer focus stack: simulator views open now.
    std::function<int()> openSimulatorViews;
    // The switch-machine question; none when it was dismissed.
    std::function<void(QWidget* context, cnc::MachineKind machine,
                       std::function<void(std::optional<bool>)> done)>
        showSwitchMachineDialog;
    core::Scheduler* clock = nullptr;  // the default scheduler when null
};
GateHooks& gateHooks();

inline constexpr char kContactAskedKey[] = "recapito_chiesto_il";

// Runs `onSignedIn` once the user is signed in: at once (after the daily
// missing-e-mail request) when signed in, after a successful sign-in in the
// login dialog otherwise, or never. Nothing runs once `context` is gone.
void requireLogin(QWidget* context, std::function<void()> onSignedIn);

// Every opening of a simulator goes through here.
void runWithLoginGate(QWidget* context, cnc::MachineKind machine, std::function<void()> action);

// The daily request for an address when the account has none; `done` runs in every case.
void promptMissingEmail(QWidget* context, std::function<void()> done);

// The profile refreshed within 4 s, else the cached user.
void refreshedUser(std::function<void(std::optional<UserProfile>)> done);

// True when no simulator view is open, else the user's answer to the switch question.
void confirmSwitchMachine(QWidget* context, cnc::MachineKind machine, std::function<void(bool)> done);

}  // namespace dorvilex::account
