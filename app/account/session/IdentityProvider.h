#pragma once

#include "app/account/session/UserProfile.h"
#include "app/core/base/Scheduler.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace dorvilex::account {

class AuthService;
class DesktopBrowserLogin;

// What a provider's sign-in gave: a credential to hand to the backend, a
// session the provider's flow already stored, or why there is neither.
struct IdentityOutcome {
    enum class Kind { credential, session, cancelled, providerError };
    Kind kind = Kind::cancelled;
    QString idToken;  // credential: the ID or identity token (may be empty)
    std::optional<QString> givenName;
    std::optional<QString> familyName;
    AuthResult session;  // session: the result of the flow
    QString error;  // providerError: the provider's code
};

// Google and Apple sign-in behind one interface, so the pages run with a fake
// in tests. This platform has no native SDK for either.
class IdentityProvider {
public:
    using Done = std::function<void(const IdentityOutcome&)>;
    virtual ~IdentityProvider() = default;
    // provider: "google" or "apple".
    virtual void signIn(const QString& provider, Done done) = 0;
    // Drops a running sign-in: its outcome never arrives.
    virtual void cancel() = 0;
    // Where a code the user must type on the provider's page is shown (the
    // browser sign-in's pairing code); providers without one never call it.
    void setCodeShown(std::function<void(const QString& code)> shown) { m_codeShown = std::move(shown); }

protected:
    std::function<void(const QString&)> m_codeShown;
};

// Both providers through the browser sign-in of the web site.
class BrowserIdentityProvider : public IdentityProvider {
public:
    BrowserIdentityProvider(AuthService& auth, core::Scheduler& clock);
    ~BrowserIdentityProvider() override;
    void signIn(const QString& provider, Done done) override;
    void cancel() override;

private:
    AuthService& m_auth;
    core::Scheduler& m_clock;
    std::unique_ptr<DesktopBrowserLogin> m_run;
};

// The provider the pages use; tests put a fake in place.
std::function<std::unique_ptr<IdentityProvider>()>& identityProviderFactory();

}  // namespace dorvilex::account
