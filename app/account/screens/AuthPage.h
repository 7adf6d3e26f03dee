#pragma once

#include "app/core/base/UiOnly.h"

#include "app/account/screens/AccountWidgets.h"
#include "app/account/screens/CredentialForm.h"
#include "app/account/session/IdentityProvider.h"
#include "app/core/base/ChangeNotifier.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;

namespace dorvilex::ui {
class AssetIcon;
}

namespace dorvilex::account {

class AuthService;
class RoleDocumentPicker;

// The full-window page on which a user signs in or creates a free account:
// Google, Apple, or e-mail and password on two tabs. It closes itself after a
// successful sign-in; the close button leaves it without one.
class AuthPage : public QWidget, public CredentialForm {
    Q_OBJECT
public:
    explicit AuthPage(QWidget* parent = nullptr);
    ~AuthPage() override;

    bool isRegister() const { return m_isRegister; }
    bool isBusy() const { return m_busy; }
    std::optional<QString> errorText() const { return m_errorText; }
    const std::optional<QString>& role() const { return m_role; }
    const std::optional<QString>& roleDocumentPath() const { return m_documentPath; }

    void setRegister(bool registerTab);
    void setRole(std::optional<QString> role);
    void submitSignIn();
    void submitRegistration();
    void sendPasswordReset();
    void handleGoogleSignIn();
    void handleAppleSignIn();
    // Greets the user (or shows `failureNotice` instead), asks for what the account lacks, then leaves.
    void completeSignIn(const AuthResult& result, std::optional<QString> failureNotice = std::nullopt);

    AccountButton* mainButton() const { return m_main; }
    RoleDocumentPicker* documentPicker() const { return m_picker; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool validate();
    void refresh();
    // The page's colours for the theme in force (again at each switch).
    void applyLook();
    void setBusy(bool busy);
    void setError(std::optional<QString> text);
    void providerSignIn(const QString& provider);
    // A sign-in's answer, of any kind: the greeting on success, else the
    // service's message, or the retry text without one.
    void answerSignIn(const AuthResult& result);
    void leave();

    AuthService& m_auth;
    std::unique_ptr<IdentityProvider> m_identity;
    bool m_isRegister = false;
    bool m_busy = false;
    std::optional<QString> m_errorText;
    std::optional<QString> m_role;
    std::optional<QString> m_documentPath;

    QPushButton* m_close = nullptr;
    ui::AssetIcon* m_cloudIcon = nullptr;
    AccountButton* m_googleButton = nullptr;
    AccountButton* m_appleButton = nullptr;
    QPushButton* m_signInTab = nullptr;
    QPushButton* m_registerTab = nullptr;
    QPushButton* m_forgot = nullptr;
    QWidget* m_roleRow = nullptr;
    QPushButton* m_roleButtons[3] = {};
    QWidget* m_pickerSlot = nullptr;
    RoleDocumentPicker* m_picker = nullptr;
    AccountButton* m_main = nullptr;
    QLabel* m_error = nullptr;
};

}  // namespace dorvilex::account
