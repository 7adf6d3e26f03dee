#include "app/account/screens/AuthPage.h"

#include "app/account/screens/AccountDialogs.h"
#include "app/account/screens/RoleDocumentPicker.h"
#include "app/account/session/AuthService.h"
#include "app/account/session/DesktopBrowserLogin.h"
#include "app/core/base/Log.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/StillShown.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace dorvilex::account {

namespace {

// Every word on the page reads at 4.5:1 or better against its ground in
// both themes: the light blue of the dark page carries dark words, the
// light page's blue and grey are a shade deeper than the usual ones.
QColor primaryOf(bool dark) { return dark ? QColor(0xFF64B5F6) : QColor(0xFF1565C0); }
QColor onPrimaryOf(bool dark) { return dark ? QColor(0xFF0B1A2B) : QColor(Qt::white); }
QColor mutedOf(bool dark) { return dark ? QColor(0xFF9AA5B1) : QColor(0xFF5F6B7A); }
QColor fieldErrorOf(bool dark) { return dark ? QColor(0xFFF87171) : QColor(0xFFB91C1C); }

}  // namespace

AuthPage::AuthPage(QWidget* parent)
    : QWidget(parent), m_auth(AuthService::instance()), m_identity(identityProviderFactory()())
{
    installSystemBrowser();
    setObjectName(QStringLiteral("authPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 8, 8, 0);
    m_close = new QPushButton(this);
    m_close->setFlat(true);
    m_close->setAccessibleName(core::tr(QStringLiteral("ui.lp_close")));
    connect(m_close, &QPushButton::clicked, this, [this] { leave(); });
    bar->addWidget(m_close);
    bar->addStretch(1);
    outer->addLayout(bar);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    outer->addWidget(scroll, 1);
    auto* holder = new QWidget;
    scroll->setWidget(holder);
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(24, 0, 24, 16);
    auto* body = new QWidget(holder);
    body->setMaximumWidth(440);
    centre->addStretch(1);
    centre->addWidget(body, 10);
    centre->addStretch(1);
    auto* column = new QVBoxLayout(body);
    column->setSpacing(12);

    m_cloudIcon = new ui::AssetIcon(iconPath("cloud_sync"), primaryOf(true), 48, body);
    column->addWidget(m_cloudIcon, 0, Qt::AlignHCenter);
    auto* title = new QLabel(core::tr(QStringLiteral("ui.auth_syncData")), body);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700;"));
    column->addWidget(title);
    auto* subtitle = new QLabel(core::tr(QStringLiteral("ui.auth_savePersonalizations")), body);
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setWordWrap(true);
    subtitle->setObjectName(QStringLiteral("authMuted"));
    subtitle->setStyleSheet(QStringLiteral("font-size: 14px;"));
    column->addWidget(subtitle);

    m_googleButton = new AccountButton(core::tr(QStringLiteral("ui.auth_continueGoogle")),
                                       iconPath("google_g"), Qt::white, body);
    m_googleButton->setObjectName(QStringLiteral("googleButton"));
    m_googleButton->setMinimumHeight(50);
    connect(m_googleButton, &QPushButton::clicked, this, [this] { handleGoogleSignIn(); });
    column->addWidget(m_googleButton);
    m_appleButton = new AccountButton(core::tr(QStringLiteral("ui.auth_continueApple")), iconPath("apple"),
                                      Qt::black, body);
    m_appleButton->setObjectName(QStringLiteral("appleButton"));
    m_appleButton->setMinimumHeight(50);
    connect(m_appleButton, &QPushButton::clicked, this, [this] { handleAppleSignIn(); });
    column->addWidget(m_appleButton);

    auto* divider = new QLabel(core::tr(QStringLiteral("ui.auth_orWithEmail")), body);
    divider->setAlignment(Qt::AlignCenter);
    divider->setObjectName(QStringLiteral("authMuted"));
    divider->setStyleSheet(QStringLiteral("font-size: 11px;"));
    column->addWidget(divider);

    auto* tabs = new QWidget(body);
    tabs->setAttribute(Qt::WA_StyledBackground);
    tabs->setStyleSheet(QStringLiteral("background: rgba(128,128,128,0.12); border-radius: 10px;"));
    auto* tabRow = new QHBoxLayout(tabs);
    tabRow->setContentsMargins(4, 4, 4, 4);
    m_signInTab = new QPushButton(core::tr(QStringLiteral("ui.auth_signIn")), tabs);
    m_registerTab = new QPushButton(core::tr(QStringLiteral("ui.auth_register")), tabs);
    for (QPushButton* tab : {m_signInTab, m_registerTab}) {
        tab->setMinimumHeight(34);
        tabRow->addWidget(tab, 1);
    }
    connect(m_signInTab, &QPushButton::clicked, this, [this] { setRegister(false); });
    connect(m_registerTab, &QPushButton::clicked, this, [this] { setRegister(true); });
    column->addWidget(tabs);

    buildCredentialFields(body, column, core::tr(QStringLiteral("ui.auth_firstName")),
                          core::tr(QStringLiteral("ui.auth_lastName")),
                          core::tr(QStringLiteral("ui.auth_confirmPassword")));
    m_forgot = new QPushButton(core::tr(QStringLiteral("ui.auth_forgotPassword")), body);
    m_forgot->setObjectName(QStringLiteral("link"));
    connect(m_forgot, &QPushButton::clicked, this, [this] { sendPasswordReset(); });
    column->addWidget(m_forgot, 0, Qt::AlignRight);
    column->addWidget(m_confirmation);

    m_roleRow = new QWidget(body);
    auto* roles = new QHBoxLayout(m_roleRow);
    roles->setContentsMargins(0, 0, 0, 0);
    const char* roleKeys[3] = {"ui.doc_role_student", "ui.doc_role_teacher", "ui.doc_role_none"};
    for (int i = 0; i < 3; ++i) {
        m_roleButtons[i] = new QPushButton(core::tr(QString::fromLatin1(roleKeys[i])), m_roleRow);
        m_roleButtons[i]->setMinimumHeight(34);
        roles->addWidget(m_roleButtons[i], 1);
        connect(m_roleButtons[i], &QPushButton::clicked, this, [this, i] {
            setRole(i == 0   ? std::optional<QString>(QStringLiteral("student"))
                    : i == 1 ? std::optional<QString>(QStringLiteral("teacher"))
                             : std::nullopt);
        });
    }
    column->addWidget(m_roleRow);
    m_pickerSlot = new QWidget(body);
    new QVBoxLayout(m_pickerSlot);
    m_pickerSlot->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_pickerSlot);

    m_main = new AccountButton(QString(), QString(), Qt::white, body);
    m_main->setObjectName(QStringLiteral("mainButton"));
    m_main->setMinimumHeight(44);
    connect(m_main, &QPushButton::clicked, this, [this] {
        if (m_isRegister)
            submitRegistration();
        else
            submitSignIn();
    });
    column->addWidget(m_main);
    m_error = noticeBox(true, body);
    column->addWidget(m_error);
    column->addStretch(1);
    auto* footer = new QLabel(core::tr(QStringLiteral("ui.auth_freeRegSafe")), body);
    footer->setAlignment(Qt::AlignCenter);
    footer->setObjectName(QStringLiteral("authMuted"));
    footer->setStyleSheet(QStringLiteral("font-size: 12px; margin-bottom: 16px;"));
    column->addWidget(footer);
    applyLook();
    new ui::ThemeFollower(this, [this] { applyLook(); });
}

void AuthPage::applyLook()
{
    const bool dark = ui::isDarkView(this);
    const QColor primary = primaryOf(dark);
    const QString text = dark ? QStringLiteral("#ECEFF1") : QStringLiteral("#1F2933");
    setStyleSheet(
        QStringLiteral(
            "QLabel { color: %1; background: transparent; }"
            "QLabel#accountFieldLabel { color: %4; font-size: 12px; }"
            "QLabel#authMuted { color: %4; }"
            "QLineEdit { border: 1px solid #9AA5B1; border-radius: 10px; padding: 0 10px;"
            " background: transparent; font-size: 14px; }"
            "QLineEdit:focus { border: 2px solid %2; }"
            "QLineEdit[invalid=\"true\"] { border: 1px solid #E53935; }"
            "QPushButton#mainButton { background: %2; border: none; border-radius: 10px; }"
            "QPushButton#mainButton:disabled { background: #90A4AE; }"
            "QPushButton#googleButton { background: transparent; border: 1px solid #9AA5B1; border-radius: "
            "12px; }"
            "QPushButton#appleButton { background: %3; border: none; border-radius: 12px; }"
            "QPushButton#link { background: transparent; border: none; color: %2; font-size: 12px; }"
            "QScrollBar:vertical { width: 8px; background: transparent; margin: 0; }"
            "QScrollBar::handle:vertical { background: rgba(128,128,128,0.45); border-radius: 4px; "
            "min-height: 24px; }"
            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
            "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
            .arg(text, primary.name(), dark ? QStringLiteral("#FFFFFF") : QStringLiteral("#000000"),
                 mutedOf(dark).name()));
    for (AccountField* f : credentialFields())
        f->setInk(QColor(text), mutedOf(dark), fieldErrorOf(dark));
    m_main->setForeground(onPrimaryOf(dark));
    m_close->setIcon(QIcon(ui::assetIconPixmap(iconPath("close"), QColor(text), 22)));
    m_cloudIcon->setColor(primary);
    m_googleButton->setForeground(QColor(text));
    m_appleButton->setForeground(dark ? Qt::black : Qt::white);
    styleNotice(m_error, dark);
    refresh();
    update();
}

AuthPage::~AuthPage()
{
    if (m_identity)
        m_identity->cancel();
}

void AuthPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ui::isDarkView(this) ? QColor(0xFF121418) : QColor(0xFFF5F6F8));
}

void AuthPage::leave()
{
    if (ui::Navigator* nav = ui::Navigator::of(this))
        nav->popUntil([this](const ui::RouteInfo& r) { return r.page != this; });
}

void AuthPage::refresh()
{
    const bool dark = ui::isDarkView(this);
    const QString primary = primaryOf(dark).name();
    const QString text = dark ? QStringLiteral("#ECEFF1") : QStringLiteral("#1F2933");
    auto tabStyle = [&](bool selected) {
        return selected
                   ? QStringLiteral(
                         "background: %1; color: %2; border: none; border-radius: 8px; font-weight: 600;")
                         .arg(primary, onPrimaryOf(dark).name())
                   : QStringLiteral("background: transparent; border: none; border-radius: 8px; color: %1;")
                         .arg(text);
    };
    m_signInTab->setStyleSheet(tabStyle(!m_isRegister));
    m_registerTab->setStyleSheet(tabStyle(m_isRegister));
    m_nameRow->setVisible(m_isRegister);
    m_forgot->setVisible(!m_isRegister);
    m_confirmation->setVisible(m_isRegister);
    m_roleRow->setVisible(m_isRegister);
    m_pickerSlot->setVisible(m_isRegister && m_role.has_value());
    for (int i = 0; i < 3; ++i) {
        const bool selected = (i == 0 && m_role == QStringLiteral("student"))
                              || (i == 1 && m_role == QStringLiteral("teacher")) || (i == 2 && !m_role);
        m_roleButtons[i]->setStyleSheet(
            selected ? QStringLiteral("border: 1px solid %1; background: rgba(25,118,210,0.12); color: %1; "
                                      "border-radius: 8px; font-weight: 600; font-size: 12px;")
                           .arg(primary)
                     : QStringLiteral("border: 1px solid #9AA5B1; background: transparent; border-radius: "
                                      "8px; font-size: 12px; color: %1;")
                           .arg(text));
    }
    m_main->setLabel(core::tr(m_isRegister ? QStringLiteral("ui.auth_createFreeAccount")
                                           : QStringLiteral("ui.auth_signIn")));
    m_main->setBusy(m_busy);
    m_main->setEnabled(!m_busy);
    m_forgot->setEnabled(!m_busy);
    m_googleButton->setEnabled(!m_busy);
    m_appleButton->setEnabled(!m_busy);
    m_googleButton->setBusy(m_busy);
    m_appleButton->setBusy(m_busy);
    setNotice(m_error, m_errorText);
}

void AuthPage::setBusy(bool busy)
{
    m_busy = busy;
    refresh();
}

void AuthPage::setError(std::optional<QString> text)
{
    m_errorText = std::move(text);
    refresh();
}

void AuthPage::setRegister(bool registerTab)
{
    m_isRegister = registerTab;
    m_errorText.reset();
    refresh();
}

void AuthPage::setRole(std::optional<QString> role)
{
    const bool changed = role != m_role;
    m_role = std::move(role);
    if (!m_role)
        m_documentPath.reset();
    if (changed) {
        // A new role gets a fresh card: a file picked for one role is not kept for the other.
        delete m_picker;
        m_picker = nullptr;
        m_documentPath.reset();
        if (m_role) {
            m_picker = new RoleDocumentPicker(
                *m_role, [this](std::optional<QString> path) { m_documentPath = std::move(path); }, true,
                m_pickerSlot);
            m_pickerSlot->layout()->addWidget(m_picker);
        }
    }
    refresh();
}

bool AuthPage::validate()
{
    return validateCredentials({.requiredKey = "ui.auth_required",
                                .registering = m_isRegister,
                                .emailNeedsAt = m_isRegister,
                                .passwordMinimum = m_isRegister ? 8 : 0,
                                .passwordTooShortKey = "ui.auth_min8"});
}

void AuthPage::submitSignIn()
{
    if (m_busy || !validate())
        return;
    m_errorText.reset();
    setBusy(true);
    m_auth.login(m_email->text().trimmed(), m_password->text(),
                 [guard = ui::StillShown<AuthPage>(this)](const AuthResult& r) {
                     if (guard)
                         guard->answerSignIn(r);
                 });
}

void AuthPage::submitRegistration()
{
    if (m_busy || !validate())
        return;
    m_errorText.reset();
    setBusy(true);
    const std::optional<QString> role = m_role;
    const std::optional<QString> document = m_documentPath;
    m_auth.registerAccount(
        m_email->text().trimmed(), m_firstName->text().trimmed(), m_lastName->text().trimmed(),
        m_password->text(), m_confirmation->text(), role,
        [guard = ui::StillShown<AuthPage>(this), role, document](const AuthResult& r) {
            if (!guard)
                return;
            if (!r.success) {
                guard->setBusy(false);
                const QString joined = r.joinedFieldErrors();
                guard->setError(!joined.isEmpty()
                                    ? joined
                                    : r.message.value_or(core::tr(QStringLiteral("ui.auth_retry"))));
                return;
            }
            if (!role || !document) {
                guard->setBusy(false);
                guard->completeSignIn(r);
                return;
            }
            guard->m_auth.uploadRoleDocument(*document, role, [guard, r](std::optional<QString> error) {
                if (!guard)
                    return;
                guard->setBusy(false);
                // The account exists either way; the user hears that the proof did not arrive.
                guard->completeSignIn(
                    r, error ? std::optional<QString>(core::tr(QStringLiteral("ui.doc_uploadFailed"),
                                                               {{QStringLiteral("error"), *error}}))
                             : std::nullopt);
            });
        });
}

void AuthPage::sendPasswordReset()
{
    const QString email = m_email->text().trimmed();
    if (email.isEmpty()) {
        showSnack(this, core::tr(QStringLiteral("ui.auth_enterEmail")), SnackKind::missing);
        return;
    }
    setBusy(true);
    m_auth.forgotPassword(email, [guard = ui::StillShown<AuthPage>(this)](const AuthResult& r) {
        if (!guard)
            return;
        guard->setBusy(false);
        if (r.success)
            showSnack(guard.get(), core::tr(QStringLiteral("ui.auth_emailSent")), SnackKind::success);
        else
            showSnack(guard.get(), r.message.value_or(QStringLiteral("Error")), SnackKind::failure);
    });
}

void AuthPage::handleGoogleSignIn() { providerSignIn(QStringLiteral("google")); }

void AuthPage::handleAppleSignIn() { providerSignIn(QStringLiteral("apple")); }

void AuthPage::providerSignIn(const QString& provider)
{
    if (m_busy)
        return;
    m_errorText.reset();
    setBusy(true);
    const bool apple = provider == QLatin1String("apple");
    m_identity->setCodeShown([guard = ui::StillShown<AuthPage>(this)](const QString& code) {
        // The browser page asks for it; it stays while the page waits.
        if (guard)
            showSnack(guard.get(),
                      core::tr(QStringLiteral("ui.dsl_waitingCode"), {{QStringLiteral("code"), code}}),
                      SnackKind::missing, DesktopBrowserLogin::kWait);
    });
    m_identity->signIn(provider, [guard = ui::StillShown<AuthPage>(this),
                                  apple](const IdentityOutcome& outcome) {
        if (!guard)
            return;
        AuthPage* self = guard.get();
        using Kind = IdentityOutcome::Kind;
        switch (outcome.kind) {
        case Kind::cancelled:
            self->setBusy(false);
            return;
        case Kind::providerError:
            core::debugLog(((apple ? "Errore Apple: " : "Errore Google: ") + outcome.error).toStdString());
            self->setBusy(false);
            self->setError(core::tr(apple && outcome.error != QLatin1String("exception")
                                        ? QStringLiteral("ui.auth_appleError")
                                        : QStringLiteral("ui.auth_retry")));
            return;
        case Kind::session:
            self->answerSignIn(outcome.session);
            return;
        case Kind::credential:
            break;
        }
        if (outcome.idToken.isEmpty()) {
            self->setBusy(false);
            self->setError(core::tr(QStringLiteral("ui.auth_tokenMissing")));
            return;
        }
        auto done = [guard](const AuthResult& r) {
            if (guard)
                guard->answerSignIn(r);
        };
        if (apple)
            self->m_auth.signInWithApple(outcome.givenName, outcome.idToken, outcome.familyName, done);
        else
            self->m_auth.signInWithGoogle(outcome.idToken, done);
    });
}

void AuthPage::answerSignIn(const AuthResult& result)
{
    setBusy(false);
    if (result.success)
        completeSignIn(result);
    else
        setError(result.message.value_or(core::tr(QStringLiteral("ui.auth_retry"))));
}

void AuthPage::completeSignIn(const AuthResult& result, std::optional<QString> failureNotice)
{
    const QString name = result.user ? result.user->firstName.trimmed() : QString();
    const QString welcome = name.isEmpty() ? core::tr(QStringLiteral("ui.auth_welcome"))
                                           : core::tr(QStringLiteral("ui.auth_welcomeUser"),
                                                      {{QStringLiteral("userName"), name}});
    // One notice at a time: a failure the user must read takes the welcome's place.
    if (failureNotice)
        showSnack(this, *failureNotice, SnackKind::failure);
    else
        showSnack(this, welcome + QLatin1Char('!'), SnackKind::success, core::Milliseconds(2000));
    const bool needsEmail = result.user && result.user->needsEmail;
    const bool needsPassword = result.user && !result.user->hasPassword;
    ui::StillShown<AuthPage> guard(this);
    auto afterEmail = [guard, needsPassword] {
        if (!guard)
            return;
        if (!needsPassword) {
            guard->leave();
            return;
        }
        showSetPasswordDialog(guard.get(), [guard](bool) {
            if (guard)
                guard->leave();
        });
    };
    if (needsEmail)
        showEmailRequestDialog(this, [afterEmail](bool) { afterEmail(); });
    else
        afterEmail();
}

}  // namespace dorvilex::account
