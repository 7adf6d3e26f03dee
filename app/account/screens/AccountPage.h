#pragma once

#include "app/core/base/UiOnly.h"

#include "app/account/session/UserProfile.h"
#include "app/core/base/ChangeNotifier.h"

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace dorvilex::core {
class LanguagePicker;
class LanguageTexts;
}  // namespace dorvilex::core

namespace dorvilex::ui {
class BackHeader;
class SettingsSectionCard;
}  // namespace dorvilex::ui

namespace dorvilex::account {

class AccountButton;
class AuthService;

// Two letters of the name, else the first of the e-mail, else "?".
QString accountInitials(const UserProfile& user);

// The user's account: language and theme cards, then who is signed in with
// switch-account (a logout) and delete; both end on AuthPage with only the
// first route beneath it.
class AccountPage : public QWidget {
    Q_OBJECT
public:
    explicit AccountPage(QWidget* parent = nullptr);
    ~AccountPage() override;

    const std::optional<UserProfile>& user() const { return m_user; }
    bool isLoading() const { return m_loading; }
    bool isLoggingOut() const { return m_loggingOut; }
    bool isDeleting() const { return m_deleting; }

    void load();
    void signIn();
    void logout();
    void deleteAccount();

    QPushButton* signInButton() const { return m_signIn; }
    AccountButton* switchButton() const { return m_switch; }
    AccountButton* deleteButton() const { return m_delete; }
    QLabel* initialsLabel() const { return m_initials; }
    QLabel* nameLabel() const { return m_name; }

private:
    void rebuild();
    void handOverToAuthPage();

    AuthService& m_auth;
    std::optional<UserProfile> m_user;
    bool m_loading = true;
    bool m_loggingOut = false;
    bool m_deleting = false;
    QVBoxLayout* m_cardBody = nullptr;
    QWidget* m_content = nullptr;
    QPushButton* m_signIn = nullptr;
    AccountButton* m_switch = nullptr;
    AccountButton* m_delete = nullptr;
    QLabel* m_initials = nullptr;
    QLabel* m_name = nullptr;
    QWidget* m_spinner = nullptr;
    ui::BackHeader* m_header = nullptr;
    ui::SettingsSectionCard* m_accountCard = nullptr;
    core::LanguagePicker* m_picker = nullptr;
    // The page's texts follow a switch of language made on the page itself.
    std::unique_ptr<core::LanguageTexts> m_texts;
    // A sign-in or sign-out made elsewhere while the page stays in the stack.
    core::Subscription m_userWatch;
};

// The two confirmations of the account page; tests answer them.
struct AccountPageDialogs {
    // Logout confirmation; `done` gets true to go on.
    std::function<void(QWidget* page, const std::optional<QString>& email, std::function<void(bool)> done)>
        confirmLogout;
    // Deletion confirmation: the user types the e-mail; `infoUrl` tells about
    // the deletion; `done` gets true to go on.
    std::function<void(QWidget* page, const QString& email, const QUrl& infoUrl,
                       std::function<void(bool)> done)>
        confirmDelete;
};
AccountPageDialogs& accountPageDialogs();

// Cards of other areas shown below the account's (the backup card), each
// made for its page; the application adds them at start-up.
using AccountPageCard = std::function<QWidget*(QWidget* parent)>;
std::vector<AccountPageCard>& accountPageCards();

// Whether the typed confirmation matches the account's e-mail: trimmed, case ignored.
bool deletionConfirmed(const QString& typed, const QString& accountEmail);

}  // namespace dorvilex::account
