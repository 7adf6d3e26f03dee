#pragma once

#include "app/core/base/UiOnly.h"

#include "app/account/screens/AccountWidgets.h"

#include <QString>

#include <array>
#include <optional>

class QColor;
class QVBoxLayout;
class QWidget;

namespace dorvilex::account {

// What a page checks in its credential fields before it sends them.
struct CredentialChecks {
    const char* requiredKey;  // the message of an empty field
    bool registering = false;  // the names and a matching confirmation too
    bool emailNeedsAt = true;  // an address without '@' is refused
    bool password = true;  // false: the password is left as it is
    int passwordMinimum = 0;  // a shorter password gets passwordTooShortKey
    const char* passwordTooShortKey = "";
};

// The fields both sign-in pages ask for: first and last name side by side
// (shown for a registration), the e-mail, a password the user may reveal,
// and its confirmation (for a registration).
class CredentialForm {
public:
    AccountField* firstNameField() const { return m_firstName; }
    AccountField* lastNameField() const { return m_lastName; }
    AccountField* emailField() const { return m_email; }
    AccountField* passwordField() const { return m_password; }
    AccountField* confirmationField() const { return m_confirmation; }

protected:
    // Makes the fields in `parent` (the names in their row) and lays the name
    // row, the e-mail and the password into `column`; the page places the
    // confirmation, as something of its own may stand before it.
    void buildCredentialFields(QWidget* parent, QVBoxLayout* column, const QString& firstNameLabel,
                               const QString& lastNameLabel, const QString& confirmationLabel,
                               std::optional<int> nameSpacing = std::nullopt);
    std::array<AccountField*, 5> credentialFields() const
    {
        return {m_firstName, m_lastName, m_email, m_password, m_confirmation};
    }
    // Each field shows its own message (or none); true when none has one.
    bool validateCredentials(const CredentialChecks& checks);

    QWidget* m_nameRow = nullptr;
    AccountField* m_firstName = nullptr;
    AccountField* m_lastName = nullptr;
    AccountField* m_email = nullptr;
    AccountField* m_password = nullptr;
    AccountField* m_confirmation = nullptr;

private:
    bool m_obscured = true;
};

}  // namespace dorvilex::account
