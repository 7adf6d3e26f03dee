#pragma once

#include "app/core/base/UiOnly.h"

#include "app/account/screens/AccountWidgets.h"

#include <QString>

#include <functional>
#include <optional>

class QLabel;

namespace dorvilex::account {

class AuthService;

// The shape of the account's alert dialogs: icon, title, text, one field,
// an error line and two actions.
class AccountAlertDialog : public AccountModal {
    Q_OBJECT
public:
    AccountAlertDialog(const QString& iconAsset, const QString& titleKey, const QString& bodyKey,
                       const QString& fieldKey, const QString& laterKey, const QString& saveKey,
                       QWidget* parent = nullptr);

    AccountField* field() const { return m_field; }
    QPushButton* laterButton() const { return m_later; }
    AccountButton* saveButton() const { return m_save; }
    bool isSaving() const { return m_saving; }
    std::optional<QString> errorText() const { return m_errorText; }
    virtual void save() = 0;
    QSize sizeHint() const override { return QSize(440, QWidget::sizeHint().height()); }

protected:
    void setSaving(bool saving);
    void setErrorText(std::optional<QString> text);
    void showEvent(QShowEvent* event) override;
    AuthService& m_auth;

private:
    AccountField* m_field = nullptr;
    QPushButton* m_later;
    AccountButton* m_save;
    QLabel* m_error = nullptr;
    bool m_saving = false;
    std::optional<QString> m_errorText;
};

// Asks a signed-in user without a usable address for one.
class EmailRequestDialog : public AccountAlertDialog {
    Q_OBJECT
public:
    explicit EmailRequestDialog(QWidget* parent = nullptr);
    void save() override;
    // The rule of the address: trimmed, exactly one "@", something before it, a "." after it.
    static QString validationKey(const QString& text);
};

// Sets a password on an account that has none.
class SetPasswordDialog : public AccountAlertDialog {
    Q_OBJECT
public:
    explicit SetPasswordDialog(QWidget* parent = nullptr);
    void save() override;
    bool isObscured() const { return m_obscured; }

private:
    bool m_obscured = true;
};

void showEmailRequestDialog(QWidget* context, std::function<void(bool)> done);
void showSetPasswordDialog(QWidget* context, std::function<void(bool)> done);

}  // namespace dorvilex::account
