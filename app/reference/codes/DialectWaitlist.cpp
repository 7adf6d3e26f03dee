/*
 * Sends a control's sign-up for an announced dialect to the backend and records the acceptance as
 * a preference. join takes the in-flight flag and goes to send, directly when a user is stored or
 * after the sign-in callback; send then fetches the token, checks the address and posts. Each
 * outcome reached after the flag was taken goes through finish, which frees it and reports. The
 * services are held by reference, so they must outlive this object.
 */
#include "app/reference/codes/DialectWaitlist.h"

#include "app/account/session/AuthService.h"
#include "app/core/backend/BackendConfig.h"
#include "app/core/backend/HttpClient.h"
#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"

namespace dorvilex::reference {

DialectWaitlist::DialectWaitlist(account::AuthService& auth, core::HttpClient& http,
                                 core::PreferencesStore& prefs)
    : m_auth(auth), m_http(http), m_prefs(prefs)
{
}

DialectWaitlist::~DialectWaitlist() { *m_alive = false; }

QString DialectWaitlist::preferenceKey(const QString& controlName)
{
    return QStringLiteral("waitlist_") + controlName;
}

nlohmann::ordered_json DialectWaitlist::body(const Request& request)
{
    // An ordered_json keeps the fields in the order written here. With milling true machine_type
    // is "milling", otherwise "lathe".
    return {
        {"control_name", request.controlName.toStdString()},
        {"machine_type", request.milling ? "milling" : "lathe"},
        {"locale", request.locale.toStdString()},
        {"app_version", request.appVersion.toStdString()},
    };
}

bool DialectWaitlist::joined(const QString& controlName) const
{
    return m_prefs.getBool(preferenceKey(controlName)).value_or(false);
}

void DialectWaitlist::finish(const Done& done, Outcome outcome)
{
    // The flag drops before done runs, so done can start a new join without being answered busy.
    m_inFlight = false;
    if (done)
        done(outcome);
}

void DialectWaitlist::join(const Request& request, SignIn signIn, Done done)
{
    // One flag serves the whole list, so a join for a second control is also answered busy while
    // the first is open. done is called directly here because finish would clear the flag that
    // belongs to the running request.
    if (m_inFlight) {
        if (done)
            done(Outcome::busy);
        return;
    }
    m_inFlight = true;
    if (m_auth.getCurrentUser()) {
        send(request, std::move(done));
        return;
    }
    if (!signIn) {
        finish(done, Outcome::notSignedIn);
        return;
    }
    // The answer of the sign-in dialog is not used: the stored user is read again.
    signIn([this, alive = std::weak_ptr<bool>(m_alive), request, done = std::move(done)] {
        // The weak pointer expires once destruction has released m_alive, its only strong
        // reference. The test must come before any use of a member, since `this` would dangle by
        // then.
        if (alive.expired())
            return;
        if (!m_auth.getCurrentUser()) {
            finish(done, Outcome::notSignedIn);
            return;
        }
        send(request, done);
    });
}

void DialectWaitlist::send(const Request& request, Done done)
{
    m_auth.getToken([this, alive = std::weak_ptr<bool>(m_alive), request,
                     done = std::move(done)](std::optional<QString> token) {
        if (alive.expired())
            return;
        // An empty token is treated like a missing one; otherwise the Authorization header would
        // carry "Bearer " with nothing after it.
        if (!token || token->isEmpty()) {
            finish(done, Outcome::noToken);
            return;
        }
        const QUrl url = core::BackendConfig::endpoint(QStringLiteral("/api/custom-control/notify-me"));
        // The session token travels to https addresses only (plain http to this machine).
        if (!url.isValid() || !core::mayCarrySecrets(url)) {
            core::debugLog(
                "Lista d'attesa: indirizzo del backend non sicuro o assente, richiesta non inviata");
            finish(done, Outcome::failed);
            return;
        }
        core::HttpRequest call;
        call.method = "POST";
        call.url = url.toString();
        call.jsonBody = body(request);
        call.headers = {{"Authorization", "Bearer " + token->toUtf8()},
                        {"Accept", "application/json"},
                        {"Content-Type", "application/json"}};
        call.timeout = kTimeout;
        // The name and done are copied into this callback because the enclosing lambda, which
        // holds request, may be gone when the response arrives.
        m_http.send(std::move(call), [this, alive, controlName = request.controlName,
                                      done](const core::HttpResponse& response) {
            if (alive.expired())
                return;
            if (!response.isSuccess()) {
                // An answered request logs its HTTP status, and one without an answer logs the
                // transport error text instead.
                core::debugLog("Lista d'attesa non raggiunta: "
                               + (response.hasAnswer() ? std::to_string(response.status)
                                                       : response.error.toStdString()));
                finish(done, Outcome::failed);
                return;
            }
            // The mark is set only after a successful response, so after a refusal or time-out
            // joined() stays false and the user can ask again.
            m_prefs.setBool(preferenceKey(controlName), true);
            m_prefs.flush();
            finish(done, Outcome::joined);
        });
    });
}

}  // namespace dorvilex::reference
