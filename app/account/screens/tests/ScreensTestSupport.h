#pragma once

#include "app/account/screens/CredentialForm.h"
#include "app/account/screens/LoginGate.h"
#include "app/account/session/tests/AccountTestSupport.h"
#include "app/ui/framework/Navigator.h"

#include <QLabel>
#include <QLineEdit>

#include <memory>

namespace dorvilex::testing {

// A window with the root navigator and a home page, and an account service
// against the local backend in place of the application's.
class ScreensFixture : public AccountFixture {
public:
    ScreensFixture()
        : auth(newService()),
          scope(*auth),
          prefsScope(prefs),
          nav(new ui::Navigator(QStringLiteral("app-root-navigator")))
    {
        home = new QLabel(QStringLiteral("home"));
        nav->push(home, QStringLiteral("/"));
        nav->resize(1200, 800);
        nav->show();
        savedHooks = account::gateHooks();
    }
    ~ScreensFixture()
    {
        account::gateHooks() = savedHooks;
        delete nav;
    }

    account::AuthResult registerUser(const QString& email,
                                     const QString& password = QStringLiteral("segreta123"))
    {
        return wait([&](auto done) {
            auth->registerAccount(email, QStringLiteral("Anna"), QStringLiteral("Verdi"), password, password,
                                  std::nullopt, done);
        });
    }
    void signOutLocally()
    {
        bool done = false;
        auth->clearSession([&] { done = true; });
        waitUntil([&] { return done; });
    }

    std::unique_ptr<account::AuthService> auth;
    account::ScopedAuthService scope;
    core::ScopedPreferences prefsScope;
    ui::Navigator* nav;
    QWidget* home;
    account::GateHooks savedHooks;
};

// What a test types into a sign-in page's five fields, in their order.
struct TypedCredentials {
    QString firstName, lastName, email, password, confirmation;
};

inline void typeInto(const account::CredentialForm& page, const TypedCredentials& typed)
{
    page.firstNameField()->edit()->setText(typed.firstName);
    page.lastNameField()->edit()->setText(typed.lastName);
    page.emailField()->edit()->setText(typed.email);
    page.passwordField()->edit()->setText(typed.password);
    page.confirmationField()->edit()->setText(typed.confirmation);
}

}  // namespace dorvilex::testing
