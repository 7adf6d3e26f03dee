#include "app/account/screens/CredentialForm.h"

#include "app/core/i18n/LocalizationProvider.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace dorvilex::account {

void CredentialForm::buildCredentialFields(QWidget* parent, QVBoxLayout* column,
                                           const QString& firstNameLabel, const QString& lastNameLabel,
                                           const QString& confirmationLabel, std::optional<int> nameSpacing)
{
    m_nameRow = new QWidget(parent);
    auto* names = new QHBoxLayout(m_nameRow);
    names->setContentsMargins(0, 0, 0, 0);
    if (nameSpacing)
        names->setSpacing(*nameSpacing);
    m_firstName = new AccountField(firstNameLabel, iconPath("person"), m_nameRow);
    m_lastName = new AccountField(lastNameLabel, iconPath("badge"), m_nameRow);
    names->addWidget(m_firstName, 1);
    names->addWidget(m_lastName, 1);
    column->addWidget(m_nameRow);
    m_email = new AccountField(core::tr(QStringLiteral("auth.site_email")), iconPath("mail"), parent);
    column->addWidget(m_email);
    m_password = new AccountField(core::tr(QStringLiteral("auth.site_password")), iconPath("lock"), parent);
    m_password->addRevealButton([this] {
        m_obscured = !m_obscured;
        m_password->setRevealed(!m_obscured);
    });
    column->addWidget(m_password);
    m_confirmation = new AccountField(confirmationLabel, iconPath("lock"), parent);
    m_confirmation->edit()->setEchoMode(QLineEdit::Password);
}

bool CredentialForm::validateCredentials(const CredentialChecks& checks)
{
    const QString required = core::tr(QString::fromLatin1(checks.requiredKey));
    bool ok = true;
    auto check = [&](AccountField* field, const QString& message) {
        field->setError(message);
        ok = ok && message.isEmpty();
    };
    if (checks.registering) {
        check(m_firstName, m_firstName->text().trimmed().isEmpty() ? required : QString());
        check(m_lastName, m_lastName->text().trimmed().isEmpty() ? required : QString());
    }
    const QString email = m_email->text().trimmed();
    check(m_email, email.isEmpty() ? required
                   : checks.emailNeedsAt && !email.contains(QLatin1Char('@'))
                       ? core::tr(QStringLiteral("ui.auth_invalidEmail"))
                       : QString());
    if (checks.password) {
        const QString password = m_password->text();
        check(m_password, password.isEmpty() ? required
                          : password.size() < checks.passwordMinimum
                              ? core::tr(QString::fromLatin1(checks.passwordTooShortKey))
                              : QString());
    }
    if (checks.registering)
        check(m_confirmation, m_confirmation->text() != m_password->text()
                                  ? core::tr(QStringLiteral("ui.auth_passwordsDiffer"))
                                  : QString());
    return ok;
}

}  // namespace dorvilex::account
