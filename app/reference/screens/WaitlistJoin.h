#pragma once

#include "app/core/base/UiOnly.h"

#include "app/reference/codes/DialectWaitlist.h"

#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace dorvilex::controllers {
class CNCProviderV2;
}

namespace dorvilex::reference::screens {

// What the upcoming-dialect sheet calls for its notify-me button.
using JoinWaitlist
    = std::function<void(QWidget* sheet, const std::string& controlName, std::function<void(bool)> done)>;

struct WaitlistJoinHooks {
    // The sign-in dialog over the sheet; `closed` runs when it closes, signed in or not.
    std::function<void(QWidget* context, std::function<void()> closed)> signIn;
    // The interface's language code and the version "+" build number, read at each press.
    std::function<QString()> language;
    std::function<QString()> appVersion;
};

// The notify-me of the sheet through the waiting list: the request names the
// control, whether the provider's selected control mills, the language and the
// version; the answer is told over the sheet for 4 s (green accepted, red
// refused or unreachable, nothing when the user did not sign in).
JoinWaitlist waitlistJoiner(reference::DialectWaitlist& list, controllers::CNCProviderV2& provider,
                            WaitlistJoinHooks hooks);

}  // namespace dorvilex::reference::screens
