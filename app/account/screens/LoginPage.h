#pragma once

#include "app/core/base/UiOnly.h"

#include "app/account/screens/AccountWidgets.h"
#include "app/account/screens/CredentialForm.h"
#include "app/core/base/ChangeNotifier.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace dorvilex::ui {
class AssetIcon;
}

namespace dorvilex::account {

class AuthService;
class DesktopBrowserLogin;
struct AuthResult;

// The page inside the modal sign-in dialog: sign in, register, recover a
// password, or sign in with Google or Apple through the browser. It always
// looks dark. One sign-in at a time: while any request or browser sign-in
// runs, every button that starts another is disabled; closing the page
// cancels a running browser sign-in, so it never stores a session later.
class LoginPage : public AccountModal, public CredentialForm {
    Q_OBJECT
public:
    enum class Mode { signIn, registration, recovery };

    explicit LoginPage(QWidget* parent = nullptr);
    ~LoginPage() override;

    Mode mode() const;
    bool isBusy() const { return m_busy; }
    std::optional<QString> providerInProgress() const { return m_provider; }
    std::optional<QString> errorText() const { return m_errorText; }
    std::optional<QString> infoText() const { return m_infoText; }

    void submitSignIn();
    void submitRegistration();
    void submitPasswordReset();
    void signInWithProvider(const QString& provider);
    void toggleMode();
    void toggleRecovery();
    void openWebRegistration();
    void submit();  // the main button

    AccountButton* mainButton() const { return m_main; }
    AccountButton* googleButton() const { return m_google; }
    AccountButton* appleButton() const { return m_apple; }
    QPushButton* closeButton() const { return m_close; }
    QLabel* titleLabel() const { return m_title; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void aboutToClose() override;

private:
    bool validate();
    void refresh();
    // The page's colours for the theme in force (again at each switch).
    void applyLook();
    void retranslate();
    void setError(std::optional<QString> text);
    void setInfo(std::optional<QString> text);
    // Closes the page signed in on a successful answer (true); otherwise ends
    // the wait, for the caller to say why.
    bool closeOnSuccess(const AuthResult& result);

    AuthService& m_auth;
    bool m_isRegister = false;
    bool m_recovery = false;
    bool m_busy = false;
    std::optional<QString> m_provider;
    std::optional<QString> m_errorText;
    std::optional<QString> m_infoText;
    std::unique_ptr<DesktopBrowserLogin> m_browserLogin;

    QWidget* m_card = nullptr;
    QLabel* m_pill = nullptr;
    ui::AssetIcon* m_pillIcon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QPushButton* m_recoveryLink = nullptr;
    QLabel* m_error = nullptr;
    QLabel* m_info = nullptr;
    QLabel* m_keyringNotice = nullptr;
    AccountButton* m_main = nullptr;
    QWidget* m_providers = nullptr;
    AccountButton* m_google = nullptr;
    AccountButton* m_apple = nullptr;
    QLabel* m_divider = nullptr;
    QLabel* m_footer = nullptr;
    QPushButton* m_close = nullptr;
    core::Subscription m_languageSub;
};

// Shows the LoginPage as a modal dialog over the whole window; `done` gets
// true when the user signed in there.
void showLoginDialog(QWidget* context, std::function<void(bool)> done);

}  // namespace dorvilex::account
