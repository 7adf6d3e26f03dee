#include "app/account/session/IdentityProvider.h"

#include "app/account/session/AuthService.h"
#include "app/account/session/DesktopBrowserLogin.h"

namespace dorvilex::account {

BrowserIdentityProvider::BrowserIdentityProvider(AuthService& auth, core::Scheduler& clock)
    : m_auth(auth), m_clock(clock)
{
}

BrowserIdentityProvider::~BrowserIdentityProvider() { cancel(); }

void BrowserIdentityProvider::signIn(const QString& provider, Done done)
{
    cancel();
    m_run = std::make_unique<DesktopBrowserLogin>(m_auth, provider, m_clock);
    m_run->start(
        [done = std::move(done)](const AuthResult& result) {
            IdentityOutcome outcome;
            outcome.kind = IdentityOutcome::Kind::session;
            outcome.session = result;
            done(outcome);
        },
        m_codeShown);
}

void BrowserIdentityProvider::cancel()
{
    if (m_run) {
        m_run->cancel();
        m_run.release()->deleteLater();
    }
}

std::function<std::unique_ptr<IdentityProvider>()>& identityProviderFactory()
{
    static std::function<std::unique_ptr<IdentityProvider>()> factory = [] {
        AuthService& auth = AuthService::instance();
        return std::make_unique<BrowserIdentityProvider>(auth, auth.clock());
    };
    return factory;
}

}  // namespace dorvilex::account
