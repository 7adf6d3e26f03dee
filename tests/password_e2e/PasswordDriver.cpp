// A provider account's first password, played inside the real application
// (this library is the application library with this driver added, loaded by
// the real runner in place of data/libapp.so). With DORVILEX_E2E_REPORT set
// it accepts the legal texts, registers from the header's account entry,
// signs out there to the authentication page, signs in with Google through
// the browser (a stand-in that fills the backend's own page with the code the
// application shows), sets a password in the dialog that follows, signs out
// again and signs in with the e-mail and that password; it writes what it saw
// to that file and quits.
#include "app/account/screens/AccountDialogs.h"
#include "app/account/screens/AccountPage.h"
#include "app/account/screens/AuthPage.h"
#include "app/account/screens/LoginPage.h"
#include "app/account/session/AuthService.h"
#include "app/account/session/DesktopBrowserLogin.h"
#include "app/shell/home/HomeScreen.h"
#include "app/shell/root/RootApp.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/CncAppBar.h"

#include "tests/support/EndToEndDriver.h"
#include "tests/support/StepDriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

using namespace dorvilex;

namespace {

constexpr int kPollMs = 50;
constexpr int kStepTimeoutMs = 120'000;
const QString kProviderEmail = QStringLiteral("giulia.provider@example.org");
const QString kNewPassword = QStringLiteral("tornio-nuova-2026");

using testing::findVisible;
using testing::topRoute;

class PasswordDriver : public testing::StepDriver {
public:
    explicit PasswordDriver(QString reportPath)
        : StepDriver(std::move(reportPath), {.pollMs = kPollMs, .stepTimeoutMs = kStepTimeoutMs})
    {
        // The system's browser: what it was sent to, for the step that plays it.
        account::externalUrlOpener() = [this](const QUrl& url) {
            m_browserUrl = url;
            return true;
        };
        run({
            {"home", [this] { return home(); }},
            {"registered", [this] { return registered(); }},
            {"auth_page", [this] { return signedOutToAuth(); }},
            {"browser_sign_in", [this] { return browserSignIn(); }},
            {"set_password", [this] { return setPassword(); }},
            {"auth_page_again", [this] { return signedOutToAuth(); }},
            {"password_sign_in", [this] { return passwordSignIn(); }},
        });
    }

private:
    void reached(const Step&) override { m_phase = 0; }
    std::string timeoutDetail() const override { return " (top route \"" + topRoute().toStdString() + "\")"; }

    bool home() { return homeAfterFirstStart() != nullptr; }

    ui::CncAppBar* homeBar() const
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* h = top->findChild<shell::HomeScreen*>())
                return h->findChild<ui::CncAppBar*>();
        return nullptr;
    }

    bool clickAccountEntry()
    {
        ui::CncAppBar* bar = homeBar();
        auto* entry
            = bar ? bar->findChild<ui::CncHeaderButton*>(QStringLiteral("headerEntry_premium")) : nullptr;
        if (!entry || !entry->isVisible())
            return false;
        entry->click();
        return true;
    }

    // The header's account entry clicked (phase 0 to 1), then its page once loaded.
    account::AccountPage* openedAccountPage()
    {
        if (m_phase == 0) {
            if (clickAccountEntry())
                m_phase = 1;
            return nullptr;
        }
        auto* page = findVisible<account::AccountPage>();
        return page && !page->isLoading() ? page : nullptr;
    }

    static std::optional<account::UserProfile> user()
    {
        return account::AuthService::instance().getCurrentUser();
    }

    // The header's account entry, its sign-in button, and a registration on the login page.
    bool registered()
    {
        switch (m_phase) {
        case 0:
        case 1: {
            account::AccountPage* page = openedAccountPage();
            if (!page || !page->signInButton())
                return false;
            page->signInButton()->click();
            m_phase = 2;
            return false;
        }
        case 2: {
            auto* login = findVisible<account::LoginPage>();
            if (!login)
                return false;
            testing::registerOn(*login, {QStringLiteral("Luca"), QStringLiteral("Tornitore"),
                                         QStringLiteral("luca.password@example.org"),
                                         QStringLiteral("fresa-2026-prima")});
            m_login = login;
            m_phase = 3;
            return false;
        }
        default:
            break;
        }
        if (registrationFailed(m_login))
            return false;
        if (findVisible<account::LoginPage>() || !user())
            return false;
        // Back to home: the account page reloads under it.
        shell::rootNavigator()->popUntil(
            [](const ui::RouteInfo& r) { return shell::rootNavigator()->isFirstRoute(r.page); });
        return true;
    }

    // From the header's account entry, "switch account" and its question: the authentication page.
    bool signedOutToAuth()
    {
        if (m_phase < 3) {
            testing::signOutFrom(m_phase < 2 ? openedAccountPage() : nullptr, m_phase);
            return false;
        }
        if (topRoute() != QLatin1String("auth") || !findVisible<account::AuthPage>() || user())
            return false;
        m_report["authRoute"] = topRoute().toStdString();
        return true;
    }

    // The page's Google button; the browser fills the backend's page with the
    // code the application shows and follows its redirect to the callback.
    bool browserSignIn()
    {
        auto* page = findVisible<account::AuthPage>();
        switch (m_phase) {
        case 0: {
            auto* google = page ? page->findChild<QPushButton*>(QStringLiteral("googleButton")) : nullptr;
            if (!google || !google->isEnabled())
                return false;
            m_browserUrl.reset();
            google->click();
            m_phase = 1;
            return false;
        }
        case 1: {
            if (!m_browserUrl)
                return false;
            // The user reads the code off the notice the application shows.
            static const QRegularExpression digits(QStringLiteral("\\b([0-9]{6})\\b"));
            QString code;
            for (auto* toast : QApplication::activeWindow()
                                   ? QApplication::activeWindow()->findChildren<ui::TopToastEntry*>()
                                   : QList<ui::TopToastEntry*>())
                if (const auto m = digits.match(toast->message()); m.hasMatch())
                    code = m.captured(1);
            if (code.isEmpty())
                for (QWidget* top : QApplication::topLevelWidgets())
                    for (auto* toast : top->findChildren<ui::TopToastEntry*>())
                        if (const auto m = digits.match(toast->message()); m.hasMatch())
                            code = m.captured(1);
            if (code.isEmpty())
                return false;
            m_report["browserPath"] = m_browserUrl->path().toStdString();
            m_report["codeDigits"] = code.size();
            postBrowserForm(*m_browserUrl, code);
            m_phase = 2;
            return false;
        }
        default:
            break;
        }
        if (m_browserError) {
            finish(false, "the browser: " + *m_browserError);
            return false;
        }
        auto* dialog = findVisible<account::SetPasswordDialog>();
        if (findVisible<account::EmailRequestDialog>())
            m_report["emailRequestShown"] = true;
        if (!dialog && !findVisible<account::AuthPage>() && !findVisible<account::EmailRequestDialog>()
            && user()) {
            finish(false, "signed in without being asked for a password");
            return false;
        }
        if (!dialog)
            return false;
        m_report["emailRequestShown"] = m_report.value("emailRequestShown", false);
        m_report["setPasswordShown"] = true;
        const auto u = user();
        m_report["providerUser"] = u ? u->email.toStdString() : std::string();
        m_report["providerHasPassword"] = u && u->hasPassword;
        return true;
    }

    void postBrowserForm(const QUrl& opened, const QString& code)
    {
        const QUrlQuery query(opened);
        QUrlQuery form;
        form.addQueryItem(QStringLiteral("port"), query.queryItemValue(QStringLiteral("port")));
        form.addQueryItem(QStringLiteral("state"), query.queryItemValue(QStringLiteral("state")));
        form.addQueryItem(QStringLiteral("email"), kProviderEmail);
        form.addQueryItem(QStringLiteral("first_name"), QStringLiteral("Giulia"));
        form.addQueryItem(QStringLiteral("last_name"), QStringLiteral("Fresatrice"));
        form.addQueryItem(QStringLiteral("code"), code);
        QUrl target = opened;
        target.setQuery(QString());
        QNetworkRequest request(target);
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QStringLiteral("application/x-www-form-urlencoded"));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply* reply = m_net.post(request, form.toString(QUrl::FullyEncoded).toUtf8());
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            reply->deleteLater();
            const QUrl back = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
            if (back.isEmpty()) {
                m_browserError = "no redirect from the page: "
                                 + QString::fromUtf8(reply->readAll()).left(400).toStdString();
                return;
            }
            QNetworkReply* done = m_net.get(QNetworkRequest(back));
            connect(done, &QNetworkReply::finished, this, [this, done] {
                done->deleteLater();
                m_report["callbackStatus"]
                    = done->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            });
        });
    }

    // A too short password stays in the dialog; the right one is saved and
    // the authentication page leaves.
    bool setPassword()
    {
        auto* dialog = findVisible<account::SetPasswordDialog>();
        switch (m_phase) {
        case 0:
            if (!dialog)
                return false;
            dialog->field()->edit()->setText(QStringLiteral("corta"));
            dialog->saveButton()->click();
            m_report["shortPasswordKept"] = findVisible<account::SetPasswordDialog>() == dialog
                                            && !dialog->isSaving() && !dialog->field()->error().isEmpty();
            dialog->field()->edit()->setText(kNewPassword);
            dialog->saveButton()->click();
            m_dialog = dialog;
            m_phase = 1;
            return false;
        default:
            break;
        }
        if (m_dialog && !m_dialog->isSaving() && m_dialog->errorText()) {
            m_report["setPasswordError"] = m_dialog->errorText()->toStdString();
            finish(false, "the password was refused: " + m_dialog->errorText()->toStdString());
            return false;
        }
        if (findVisible<account::SetPasswordDialog>() || findVisible<account::AuthPage>())
            return false;
        m_report["setPasswordError"] = "";
        m_report["authLeftAfterPassword"] = true;
        return true;
    }

    // On the authentication page, the e-mail and the password just set.
    bool passwordSignIn()
    {
        auto* page = findVisible<account::AuthPage>();
        switch (m_phase) {
        case 0:
            if (!page)
                return false;
            page->setRegister(false);
            page->emailField()->edit()->setText(kProviderEmail);
            page->passwordField()->edit()->setText(kNewPassword);
            page->mainButton()->click();
            m_auth = page;
            m_phase = 1;
            return false;
        default:
            break;
        }
        if (findVisible<account::SetPasswordDialog>())
            m_report["setPasswordShownAgain"] = true;
        if (m_auth && !m_auth->isBusy() && m_auth->errorText()) {
            m_report["signInError"] = m_auth->errorText()->toStdString();
            finish(false, "the sign-in failed: " + m_auth->errorText()->toStdString());
            return false;
        }
        const auto u = user();
        if (page || !u)
            return false;
        m_report["setPasswordShownAgain"] = m_report.value("setPasswordShownAgain", false);
        m_report["signInError"] = "";
        m_report["passwordSignInUser"] = u->email.toStdString();
        m_report["passwordSignInHasPassword"] = u->hasPassword;
        return true;
    }

    int m_phase = 0;
    QNetworkAccessManager m_net;
    std::optional<QUrl> m_browserUrl;
    std::optional<std::string> m_browserError;
    QPointer<account::LoginPage> m_login;
    QPointer<account::SetPasswordDialog> m_dialog;
    QPointer<account::AuthPage> m_auth;
};

[[maybe_unused]] const bool kArmed
    = testing::armDriver([](const QString& report) { new PasswordDriver(report); });

}  // namespace
