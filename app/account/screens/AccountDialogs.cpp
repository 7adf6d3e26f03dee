#include "app/account/screens/AccountDialogs.h"

#include "app/account/session/AuthService.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/StillShown.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace dorvilex::account {

AccountAlertDialog::AccountAlertDialog(const QString& iconAsset, const QString& titleKey,
                                       const QString& bodyKey, const QString& fieldKey,
                                       const QString& laterKey, const QString& saveKey, QWidget* parent)
    : AccountModal(parent), m_auth(AuthService::instance())
{
    setObjectName(QStringLiteral("accountDialog"));
    setAttribute(Qt::WA_StyledBackground);
    // In the theme in force, and again at each switch while it is open; every
    // word at 4.5:1 or better on its ground (the usual blue under white words
    // and as a link on the light card fell to 3.7:1).
    const auto look = [this] {
        const bool dark = ui::isDarkView(this);
        const ui::ThemeColors& c = ui::themeColors(dark);
        const QString error = dark ? QStringLiteral("#F87171") : QStringLiteral("#B91C1C");
        if (m_field)
            m_field->setInk(c.onSurface, dark ? QColor(0xFF9AA5B1) : QColor(0xFF5F6B7A), QColor(error));
        if (m_error)
            m_error->setStyleSheet(QStringLiteral("color: %1; margin-top: 10px;").arg(error));
        setStyleSheet(
            QStringLiteral("QWidget#accountDialog { background: %1; border-radius: 14px; }"
                           "QLabel { color: %2; background: transparent; }"
                           "QLineEdit { border: 1px solid %3; border-radius: 4px; padding: 0 8px;"
                           " background: transparent; font-size: 14px; }"
                           "QLineEdit:focus { border: 2px solid #1E88E5; }"
                           "QPushButton#saveButton { background: #1565C0; border: none; border-radius: 8px; }"
                           "QPushButton#saveButton:disabled { background: #90CAF9; }"
                           "QPushButton#laterButton { background: transparent; border: none; color: %4; }")
                .arg(c.cardBackground.name(), c.onSurface.name(), c.cardBorder.name(),
                     dark ? QStringLiteral("#64B5F6") : QStringLiteral("#1565C0")));
    };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 18);
    column->setSpacing(8);
    auto* icon = new ui::AssetIcon(iconAsset, QColor(0xFF1E88E5), 32, this);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = new QLabel(core::tr(titleKey), this);
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600;"));
    column->addWidget(title);
    auto* body = new QLabel(core::tr(bodyKey), this);
    body->setWordWrap(true);
    column->addWidget(body);
    column->addSpacing(16);
    m_field = new AccountField(core::tr(fieldKey), QString(), this);
    column->addWidget(m_field);
    m_error = new QLabel(this);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->hide();
    column->addWidget(m_error);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    m_later = new QPushButton(core::tr(laterKey), this);
    m_later->setObjectName(QStringLiteral("laterButton"));
    connect(m_later, &QPushButton::clicked, this, [this] { closeWith(false); });
    actions->addWidget(m_later);
    m_save = new AccountButton(core::tr(saveKey), QString(), Qt::white, this);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setMinimumSize(96, 38);
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (!m_saving)
            save();
    });
    actions->addWidget(m_save);
    column->addLayout(actions);
    connect(m_field->edit(), &QLineEdit::returnPressed, this, [this] {
        if (!m_saving)
            save();
    });
    look();
    new ui::ThemeFollower(this, look);
}

void AccountAlertDialog::showEvent(QShowEvent* event)
{
    AccountModal::showEvent(event);
    QTimer::singleShot(0, this, [guard = ui::StillShown<AccountAlertDialog>(this)] {
        if (guard)
            guard->m_field->edit()->setFocus();
    });
}

void AccountAlertDialog::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setBusy(saving);
    m_save->setEnabled(!saving);
    m_later->setEnabled(!saving);
    m_field->edit()->setEnabled(!saving);
}

void AccountAlertDialog::setErrorText(std::optional<QString> text)
{
    m_errorText = std::move(text);
    m_error->setText(m_errorText.value_or(QString()));
    m_error->setVisible(m_errorText.has_value());
}

EmailRequestDialog::EmailRequestDialog(QWidget* parent)
    : AccountAlertDialog(iconPath("at"), QStringLiteral("ui.se_title"), QStringLiteral("ui.se_body"),
                         QStringLiteral("ui.se_field"), QStringLiteral("ui.se_later"),
                         QStringLiteral("ui.se_save"), parent)
{
    field()->edit()->addAction(QIcon(ui::assetIconPixmap(iconPath("mail"), QColor(0xFF94A3B8), 20)),
                               QLineEdit::LeadingPosition);
    field()->edit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
}

QString EmailRequestDialog::validationKey(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QStringLiteral("ui.se_required");
    const qsizetype at = t.indexOf(QLatin1Char('@'));
    if (t.count(QLatin1Char('@')) != 1 || at == 0 || t.indexOf(QLatin1Char('.'), at + 1) < 0)
        return QStringLiteral("ui.se_invalid");
    return {};
}

void EmailRequestDialog::save()
{
    const QString key = validationKey(field()->text());
    field()->setError(key.isEmpty() ? QString() : core::tr(key));
    if (!key.isEmpty())
        return;
    setSaving(true);
    setErrorText(std::nullopt);
    m_auth.changeEmail(
        field()->text().trimmed(), [guard = ui::StillShown<EmailRequestDialog>(this)](const AuthResult& r) {
            if (!guard)
                return;
            if (r.success) {
                guard->closeWith(true);
                return;
            }
            guard->setSaving(false);
            guard->setErrorText(r.message.value_or(core::tr(QStringLiteral("ui.svc_errorRetry"))));
        });
}

SetPasswordDialog::SetPasswordDialog(QWidget* parent)
    : AccountAlertDialog(iconPath("key"), QStringLiteral("ui.sp_title"), QStringLiteral("ui.sp_body"),
                         QStringLiteral("ui.sp_field"), QStringLiteral("ui.sp_later"),
                         QStringLiteral("ui.sp_save"), parent)
{
    field()->addRevealButton([this] {
        m_obscured = !m_obscured;
        field()->setRevealed(!m_obscured);
    });
}

void SetPasswordDialog::save()
{
    // Taken exactly as typed, like every other password field.
    const QString password = field()->text();
    const bool tooShort = password.size() < 8;
    field()->setError(tooShort ? core::tr(QStringLiteral("ui.sp_tooShort")) : QString());
    if (tooShort)
        return;
    setSaving(true);
    setErrorText(std::nullopt);
    m_auth.setPassword(password, [guard = ui::StillShown<SetPasswordDialog>(this)](const AuthResult& r) {
        if (!guard)
            return;
        if (r.success) {
            // The backend says what the change did (other sessions ended, if any).
            if (r.message && guard->parentWidget())
                showSnack(guard->parentWidget(), *r.message, SnackKind::success);
            guard->closeWith(true);
            return;
        }
        guard->setSaving(false);
        guard->setErrorText(r.message.value_or(core::tr(QStringLiteral("ui.svc_errorRetry"))));
    });
}

namespace {

void showAlert(QWidget* context, AccountModal* dialog, const QString& name, std::function<void(bool)> done)
{
    ui::ModalOptions options;
    options.barrierDismissible = false;
    AccountModal::show(context, dialog, name, options, std::move(done));
}

}  // namespace

void showEmailRequestDialog(QWidget* context, std::function<void(bool)> done)
{
    showAlert(context, new EmailRequestDialog(context), QStringLiteral("email-request"), std::move(done));
}

void showSetPasswordDialog(QWidget* context, std::function<void(bool)> done)
{
    showAlert(context, new SetPasswordDialog(context), QStringLiteral("set-password"), std::move(done));
}

}  // namespace dorvilex::account
