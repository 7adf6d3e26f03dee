// Renders the sign-in pages in a language and theme to PNG files, for a look by eye:
//   account_screenshots <out-dir> <lang> <light|dark>
// Against DORVILEX_BACKEND_URL when set (e.g. the service scripts/run started),
// else against a local backend of its own: a new user registers from the login
// page, is signed in, and the account page shows the account.
#include "app/account/screens/AccountDialogs.h"
#include "app/account/screens/AccountPage.h"
#include "app/account/screens/AuthPage.h"
#include "app/account/screens/LoginPage.h"
#include "app/account/session/AuthService.h"
#include "app/core/backend/HttpClient.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/language_picker/LanguagePicker.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/theme/ThemeProvider.h"
#include "tools/local_backend/LocalBackend.h"
#include "tools/shots/ShotBackend.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QDateTime>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

using namespace dorvilex;

namespace {

bool waitFor(const std::function<bool()>& done, int ms = 30000) { return tools::waitFor(done, ms); }

}  // namespace

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv);
    const QString& lang = app.args.lang;
    const bool dark = app.args.dark();
    tools::ShotHome home(app.args, {.storeChoices = true});
    core::PreferencesStore& prefs = home.prefs();
    prefs.setString("app_theme_mode", dark ? "dark" : "light");
    core::LocalizationProvider& l10n = home.l10n();
    auto direction = core::followLayoutDirection(l10n);

    std::unique_ptr<tools::LocalBackend> backend;
    if (qEnvironmentVariableIsEmpty("DORVILEX_BACKEND_URL")) {
        backend = tools::startShotBackend(home.path() + "/backend", false);
        if (!backend)
            return 3;
    }
    std::printf("backend: %s\n", qgetenv("DORVILEX_BACKEND_URL").constData());
    account::MemoryTokenStore tokens;
    account::AuthService::Dependencies deps;
    deps.http = &core::backendHttp();
    deps.tokens = &tokens;
    deps.prefs = &prefs;
    account::AuthService auth(core::defaultScheduler(), core::CrashReporting::instance(), deps);
    account::ScopedAuthService authScope(auth);

    tools::ShotRoot shotRoot(prefs, l10n, dark);
    QWidget& root = shotRoot.widget();
    ui::Navigator* nav = &shotRoot.nav();
    auto* homePage = new QWidget;
    nav->push(homePage, "/");
    root.resize(1280, 860);
    root.show();
    const QString prefix = app.args.prefix();
    const tools::Shooter shot(root, prefix);

    std::optional<bool> signedIn;
    account::showLoginDialog(homePage, [&](bool ok) { signedIn = ok; });
    auto* login = qobject_cast<account::LoginPage*>(nav->topPage());
    shot("login_signin");
    login->toggleRecovery();
    shot("login_recovery");
    login->toggleRecovery();
    login->toggleMode();
    const QString email = QStringLiteral("utente.%1@example.org").arg(QDateTime::currentMSecsSinceEpoch());
    login->firstNameField()->edit()->setText(lang == "ar" ? QStringLiteral("ليلى")
                                                          : QStringLiteral("Giulia"));
    login->lastNameField()->edit()->setText(lang == "ar" ? QStringLiteral("حداد") : QStringLiteral("Conti"));
    login->emailField()->edit()->setText(email);
    login->passwordField()->edit()->setText("corta");
    login->confirmationField()->edit()->setText("diversa");
    login->submit();  // the validation messages under the fields
    shot("login_register");
    login->passwordField()->edit()->setText("tornio-cnc-2026");
    login->confirmationField()->edit()->setText("tornio-cnc-2026");
    login->submit();
    if (!waitFor([&] { return signedIn.has_value(); })) {
        std::fprintf(stderr, "registration did not finish\n");
        return 4;
    }
    std::printf("registered and signed in: %s (%s)\n", *signedIn ? "yes" : "no", qPrintable(email));
    // Out and in again with the new account, from the login page.
    bool out1 = false;
    auth.logout([&](bool) { out1 = true; });
    waitFor([&] { return out1; });
    signedIn.reset();
    account::showLoginDialog(homePage, [&](bool ok) { signedIn = ok; });
    login = qobject_cast<account::LoginPage*>(nav->topPage());
    login->emailField()->edit()->setText(email);
    login->passwordField()->edit()->setText("tornio-cnc-2026");
    login->submit();
    waitFor([&] { return signedIn.has_value(); });
    std::printf("signed in again from the login page: %s\n", signedIn.value_or(false) ? "yes" : "no");

    nav->push(new account::AccountPage, "premium");
    shot("account");
    account::showSetPasswordDialog(homePage, [](bool) {});
    shot("set_password");
    qobject_cast<account::AccountModal*>(nav->topPage())->closeWith(false);
    account::showEmailRequestDialog(homePage, [](bool) {});
    shot("email_request");
    qobject_cast<account::AccountModal*>(nav->topPage())->closeWith(false);
    nav->popToFirst();
    auto* authPage = new account::AuthPage(nav);
    nav->push(authPage, "auth");
    shot("auth_signin");
    authPage->setRegister(true);
    authPage->setRole(QStringLiteral("teacher"));
    shot("auth_register");
    return signedIn.value_or(false) ? 0 : 5;
}
