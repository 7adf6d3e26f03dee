#include "app/account/screens/LoginPage.h"

#include "app/account/screens/AccountDialogs.h"
#include "app/account/screens/tests/ScreensTestSupport.h"
#include "app/account/session/DesktopBrowserLogin.h"
#include "app/core/backend/tests/PointedStandIn.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "tests/support/SourcePaths.h"
#include "tools/backend_standin/BackendStandIn.h"

#include <QTcpSocket>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace dorvilex::account {
namespace {

using testing::waitUntil;

class LoginPageTest : public ::testing::Test, public testing::ScreensFixture {
protected:
    void SetUp() override
    {
        previousOpener = externalUrlOpener();
        externalUrlOpener() = [this](const QUrl& url) {
            opened.push_back(url);
            return true;
        };
        showLoginDialog(home, [this](bool r) { result = r; });
        page = qobject_cast<LoginPage*>(nav->topPage());
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override { externalUrlOpener() = previousOpener; }

    UrlOpener previousOpener;
    std::vector<QUrl> opened;
    std::optional<bool> result;
    LoginPage* page = nullptr;
};

// A desktop without a credential store: the first sign-in page of the run
// says why the session will not survive a restart (the key stands for its
// text without translations); later ones stay quiet.
struct RunOnlyTokens : MemoryTokenStore {
    bool sessionForThisRunOnly() const override { return true; }
};

TEST(LoginPageKeyring, WithoutACredentialStoreTheFirstSignInPageSaysTheSessionLastsThisRun)
{
    testing::ScreensFixture screens;
    RunOnlyTokens tokens;
    AuthService::Dependencies deps;
    deps.http = &screens.http;
    deps.tokens = &tokens;
    deps.prefs = &screens.prefs;
    AuthService runOnly(core::defaultScheduler(), screens.reporter, deps);
    ScopedAuthService scope(runOnly);
    const auto noticeShown = [&] {
        showLoginDialog(screens.home, [](bool) {});
        auto* page = qobject_cast<LoginPage*>(screens.nav->topPage());
        auto* notice = page ? page->findChild<QLabel*>(QStringLiteral("keyringNotice")) : nullptr;
        const bool shown
            = notice && notice->isVisible() && notice->text() == QStringLiteral("auth.keyring_missing");
        screens.nav->pop();
        QCoreApplication::processEvents();
        return shown;
    };
    EXPECT_TRUE(noticeShown());
    EXPECT_FALSE(noticeShown()) << "said once a run";
}

TEST_F(LoginPageTest, ValidationByMode)
{
    struct Case {
        const char* what;
        bool registration;
        QString email;
        QString password;
        QString confirmation;
        QString emailError;
        QString passwordError;
    };
    const std::vector<Case> cases = {
        {"6 characters sign in", false, "a@b", "123456", "", "", ""},
        {"5 characters sign in", false, "a@b", "12345", "", "", "ui.lp_min6"},
        {"7 characters register", true, "a@b", "1234567", "1234567", "", "ui.lp_min8"},
        {"no at sign", false, "ab.it", "123456", "", "ui.auth_invalidEmail", ""},
        {"spaces only", false, "   ", "", "", "ui.req_requiredField", "ui.req_requiredField"},
    };
    for (const Case& c : cases) {
        if ((page->mode() == LoginPage::Mode::registration) != c.registration)
            page->toggleMode();
        testing::typeInto(*page, {"Anna", "Verdi", c.email, c.password, c.confirmation});
        page->submit();
        EXPECT_EQ(page->emailField()->error(), c.emailError) << c.what;
        EXPECT_EQ(page->passwordField()->error(), c.passwordError) << c.what;
        waitUntil([&] { return !page->isBusy(); });
    }
}

TEST_F(LoginPageTest, ModesKeepWhatWasTypedAndClearTheNotices)
{
    page->toggleRecovery();
    EXPECT_EQ(page->mode(), LoginPage::Mode::recovery);
    EXPECT_EQ(page->mainButton()->label(), "ui.lp_buttonRecovery");
    page->emailField()->edit()->clear();
    page->submit();
    EXPECT_EQ(page->errorText(), "ui.dag_enterEmail");
    page->emailField()->edit()->setText("x@y.it");
    page->submit();
    ASSERT_TRUE(waitUntil([&] { return page->infoText().has_value(); }));
    EXPECT_EQ(page->infoText(), "ui.dag_emailSent");
    EXPECT_EQ(page->mode(), LoginPage::Mode::signIn);
    page->toggleMode();
    EXPECT_EQ(page->mode(), LoginPage::Mode::registration);
    EXPECT_FALSE(page->infoText().has_value());
    EXPECT_EQ(page->emailField()->text(), "x@y.it");
    EXPECT_EQ(page->titleLabel()->text(), "ui.lp_titleRegister");
}

TEST_F(LoginPageTest, RegistrationShowsEveryFieldMessageAndSignsIn)
{
    ASSERT_TRUE(registerUser("taken@example.org").success);
    signOutLocally();
    page->toggleMode();
    testing::typeInto(*page, {"Luca", "Bianchi", "taken@example.org", "abcdefgh", "abcdefgh"});
    page->submit();
    ASSERT_TRUE(waitUntil([&] { return page->errorText().has_value(); }));
    EXPECT_FALSE(page->errorText()->isEmpty());
    page->emailField()->edit()->setText("nuovo@example.org");
    page->submit();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(*result);
    EXPECT_EQ(auth->getCurrentUser()->email, "nuovo@example.org");
}

TEST_F(LoginPageTest, ASignInWithoutPasswordTurnsToRecovery)
{
    testing::PointedStandIn standIn;
    ASSERT_TRUE(standIn.start());
    standIn.route("POST", "/api/v1/auth/login", [](const tools::StandInRequest&) {
        return tools::StandInReply::json(
            401, {{"status", "error"}, {"error", "password_not_set"}, {"message", "Nessuna password"}});
    });
    page->emailField()->edit()->setText("g@example.org");
    page->passwordField()->edit()->setText("qualcosa");
    page->submit();
    ASSERT_TRUE(waitUntil([&] { return page->errorText().has_value(); }));
    EXPECT_EQ(page->errorText(), "Nessuna password");
    EXPECT_EQ(page->mode(), LoginPage::Mode::recovery);
    EXPECT_TRUE(page->passwordField()->text().isEmpty());
    EXPECT_EQ(page->emailField()->text(), "g@example.org");
}

TEST_F(LoginPageTest, OneSignInAtATimeAndClosingCancelsTheBrowserSignIn)
{
    page->signInWithProvider("google");
    // The browser opens once the backend was asked for the page's code.
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1u; }));
    EXPECT_EQ(page->providerInProgress(), "google");
    EXPECT_EQ(page->infoText(), "ui.dsl_waitingCode") << "the page's code is shown while it waits";
    EXPECT_FALSE(page->googleButton()->isEnabled());
    EXPECT_FALSE(page->appleButton()->isEnabled());
    EXPECT_FALSE(page->mainButton()->isEnabled()) << "no e-mail sign-in beside the browser one";
    page->signInWithProvider("apple");
    EXPECT_EQ(opened.size(), 1u);

    const QUrlQuery query(opened.front());
    const int port = query.queryItemValue("port").toInt();
    page->closeButton()->click();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    // The abandoned sign-in cannot complete any more: nobody listens on its port.
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", static_cast<quint16>(port));
    EXPECT_FALSE(socket.waitForConnected(1000));
}

TEST(AccountDialogRules, EmailAddressValidation)
{
    const std::vector<std::pair<QString, QString>> cases
        = {{"  a@b.it  ", ""},         {"", "ui.se_required"},     {"   ", "ui.se_required"},
           {"a@bit", "ui.se_invalid"}, {"@b.it", "ui.se_invalid"}, {"a@b@c.it", "ui.se_invalid"}};
    for (const auto& [text, key] : cases)
        EXPECT_EQ(EmailRequestDialog::validationKey(text), key) << text.toStdString();
}

TEST_F(LoginPageTest, PasswordDialogTakesThePasswordAsTyped)
{
    page->closeWith(false);
    testing::PointedStandIn standIn;
    ASSERT_TRUE(standIn.start());
    tokens.set(QString("tok"));
    standIn.route("POST", "/api/v1/auth/set-password", [](const tools::StandInRequest&) {
        return tools::StandInReply::json(200, {{"status", "success"}, {"message", "ok"}});
    });
    std::optional<bool> saved;
    showSetPasswordDialog(home, [&](bool b) { saved = b; });
    auto* dialog = qobject_cast<SetPasswordDialog*>(nav->topPage());
    ASSERT_NE(dialog, nullptr);
    dialog->field()->edit()->setText("1234567");
    dialog->save();
    EXPECT_EQ(dialog->field()->error(), "ui.sp_tooShort");
    dialog->field()->edit()->setText(" 1234567 ");
    dialog->save();
    ASSERT_TRUE(waitUntil([&] { return saved.has_value(); }));
    EXPECT_TRUE(*saved);
    const auto body = standIn.requestsTo("/api/v1/auth/set-password").front().json();
    EXPECT_EQ((*body)["password"], " 1234567 ") << "the same rule as every other password field";
    EXPECT_EQ((*body)["password_confirmation"], " 1234567 ");
}

// The e-mail and password fields are labelled in the user's language (they
// read "Email" and "Password" in Arabic and Russian too).
TEST(LoginPageLabels, TheEmailAndPasswordLabelsAreInTheUsersLanguage)
{
    struct Case {
        const char* language;
        const char* email;
        const char* password;
    };
    const Case cases[] = {
        {"ar", "البريد الإلكتروني", "كلمة المرور"},
        {"ru", "Электронная почта", "Пароль"},
        {"it", "Email", "Password"},
    };
    testing::ScreensFixture screens;
    core::LocalizationProvider l10n(dorvilex::testing::sourceAssets());
    ASSERT_TRUE(l10n.waitUntilReady(20000));
    for (const Case& c : cases) {
        l10n.load(QString::fromLatin1(c.language), false);
        ASSERT_TRUE(l10n.waitUntilSettled(20000));
        showLoginDialog(screens.home, [](bool) {});
        auto* page = qobject_cast<LoginPage*>(screens.nav->topPage());
        ASSERT_NE(page, nullptr);
        QStringList labels;
        for (AccountField* field : page->findChildren<AccountField*>())
            for (QLabel* label : field->findChildren<QLabel*>())
                labels << label->text();
        EXPECT_TRUE(labels.contains(QString::fromUtf8(c.email)))
            << c.language << ": " << labels.join(" | ").toStdString();
        EXPECT_TRUE(labels.contains(QString::fromUtf8(c.password))) << c.language;
        screens.nav->pop();
        QCoreApplication::processEvents();
    }
}

}  // namespace
}  // namespace dorvilex::account
