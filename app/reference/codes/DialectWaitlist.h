#pragma once

#include "app/core/base/Scheduler.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <functional>
#include <memory>

namespace dorvilex::account {
class AuthService;
}
namespace dorvilex::core {
class HttpClient;
class PreferencesStore;
}  // namespace dorvilex::core

namespace dorvilex::reference {

// The waiting list of a dialect the simulators announce: the signed-in user
// asks the backend to be told when it runs, and the acceptance is kept per
// control under "waitlist_" + the control's name.
class DialectWaitlist {
public:
    enum class Outcome {
        joined,  // the backend accepted, the preference is written: the green notice
        notSignedIn,  // no user, also after the sign-in dialog: nothing shown
        noToken,  // signed in without a session token: nothing shown
        failed,  // refused, transport error, time-out or an address that may not carry the token: red
        busy,  // a request for this list is already under way: nothing happens
    };
    using Done = std::function<void(Outcome)>;
    // Shows the sign-in dialog and runs its argument when it closes.
    using SignIn = std::function<void(std::function<void()> closed)>;

    struct Request {
        QString controlName;
        bool milling = false;  // the selected control is a milling machine
        QString locale;  // language code of the interface
        QString appVersion;  // version "+" build number
    };

    static constexpr core::Milliseconds kTimeout{15'000};

    DialectWaitlist(account::AuthService& auth, core::HttpClient& http, core::PreferencesStore& prefs);
    ~DialectWaitlist();

    static QString preferenceKey(const QString& controlName);
    static nlohmann::ordered_json body(const Request& request);
    bool joined(const QString& controlName) const;
    bool inFlight() const { return m_inFlight; }

    // Signs in first when nobody is (through `signIn`), then POSTs once;
    // `done` runs exactly once, later, unless the list is destroyed first.
    void join(const Request& request, SignIn signIn, Done done);

private:
    void send(const Request& request, Done done);
    void finish(const Done& done, Outcome outcome);

    account::AuthService& m_auth;
    core::HttpClient& m_http;
    core::PreferencesStore& m_prefs;
    bool m_inFlight = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace dorvilex::reference
