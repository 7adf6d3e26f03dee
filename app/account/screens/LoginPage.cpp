#include "app/account/screens/LoginPage.h"

#include "app/account/session/AuthService.h"
#include "app/account/session/DesktopBrowserLogin.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/StillShown.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace dorvilex::account {
namespace {

// The page's colours in each theme: the dark set is the sign-in's own look,
// the light one its counterpart on a light page; every word on them reads at
// 4.5:1 or better against its ground (hints and field messages included).
struct LoginColors {
    QColor background, card, border, field, text, muted, accent, link, pillText, providerBorder, mainDisabled,
        fieldError;
};

const LoginColors& loginColors(bool dark)
{
    static const LoginColors darkColors{QColor(0xFF0A0F1C), QColor(0xFF111A2E), QColor(0xFF1E2D45),
                                        QColor(0xFF0B1324), QColor(0xFFF1F5F9), QColor(0xFF94A3B8),
                                        QColor(0xFF2563EB), QColor(0xFF60A5FA), QColor(0xFF93C5FD),
                                        QColor(0xFF334155), QColor(0xFF1E3A8A), QColor(0xFFF87171)};
    static const LoginColors lightColors{QColor(0xFFF1F5F9), QColor(0xFFFFFFFF), QColor(0xFFD8DEE6),
                                         QColor(0xFFF8FAFC), QColor(0xFF0F172A), QColor(0xFF526173),
                                         QColor(0xFF2563EB), QColor(0xFF1D4ED8), QColor(0xFF1D4ED8),
                                         QColor(0xFFCBD5E1), QColor(0xFF93C5FD), QColor(0xFFB91C1C)};
    return dark ? darkColors : lightColors;
}

QString pageStyle(const LoginColors& c)
{
    return QStringLiteral(
               "QLabel { color: %1; background: transparent; }"
               "QLabel#accountFieldLabel { color: %2; font-size: 12px; }"
               "QLineEdit { background: %3; border: 1px solid %4; border-radius: 8px;"
               " padding: 0 10px; font-size: 14px; selection-background-color: #3B82F6; }"
               "QLineEdit:focus { border: 1px solid #3B82F6; }"
               "QLineEdit[invalid=\"true\"] { border: 1px solid #EF4444; }"
               "QLineEdit:disabled { color: #64748B; }"
               "QPushButton#mainButton { background: %5; border: none; border-radius: 10px; }"
               "QPushButton#mainButton:hover { background: #1D4ED8; }"
               "QPushButton#mainButton:disabled { background: %6; }"
               "QPushButton#providerButton { background: transparent; border: 1px solid %7; border-radius: "
               "10px; }"
               "QPushButton#providerButton:hover { border-color: #64748B; }"
               "QPushButton#providerButton:disabled { border-color: %4; }"
               "QPushButton#link { background: transparent; border: none; color: %8; font-size: 12px; }"
               "QPushButton#closeButton { background: rgba(128,128,128,0.10); border: 1px solid %4;"
               " border-radius: 8px; }"
               "QPushButton#closeButton:hover { background: rgba(128,128,128,0.22); }"
               "QScrollBar:vertical { width: 8px; background: transparent; margin: 0; }"
               "QScrollBar::handle:vertical { background: rgba(128,128,128,0.45); border-radius: 4px; "
               "min-height: 24px; }"
               "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
               "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
        .arg(c.text.name(), c.muted.name(), c.field.name(), c.border.name(), c.accent.name(),
             c.mainDisabled.name(), c.providerBorder.name(), c.link.name());
}

}  // namespace

LoginPage::LoginPage(QWidget* parent) : AccountModal(parent), m_auth(AuthService::instance())
{
    installSystemBrowser();
    setObjectName(QStringLiteral("loginPage"));
    setAutoFillBackground(false);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; } QScrollArea > QWidget > "
                                         "QWidget { background: transparent; }"));
    outer->addWidget(scroll);
    auto* holder = new QWidget;
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(24, 40, 24, 40);
    scroll->setWidget(holder);

    m_card = new QWidget(holder);
    m_card->setObjectName(QStringLiteral("loginCard"));
    m_card->setMaximumWidth(400);
    m_card->setMinimumWidth(320);
    m_card->setAttribute(Qt::WA_StyledBackground);
    centre->addStretch(1);
    auto* cardColumn = new QVBoxLayout;
    cardColumn->addStretch(1);
    cardColumn->addWidget(m_card);
    cardColumn->addStretch(1);
    centre->addLayout(cardColumn, 4);
    centre->addStretch(1);

    auto* form = new QVBoxLayout(m_card);
    form->setContentsMargins(28, 28, 28, 24);
    form->setSpacing(12);

    auto* pillRow = new QHBoxLayout;
    pillRow->addStretch(1);
    auto* pill = new QWidget(m_card);
    pill->setAttribute(Qt::WA_StyledBackground);
    pill->setStyleSheet(QStringLiteral("background: rgba(59,130,246,0.15); border-radius: 12px;"));
    auto* pillLayout = new QHBoxLayout(pill);
    pillLayout->setContentsMargins(10, 4, 12, 4);
    pillLayout->setSpacing(6);
    m_pillIcon = new ui::AssetIcon(iconPath("machine"), loginColors(true).accent, 16, pill);
    pillLayout->addWidget(m_pillIcon);
    m_pill = new QLabel(QStringLiteral("Dorvilex"), pill);
    pillLayout->addWidget(m_pill);
    pillRow->addWidget(pill);
    pillRow->addStretch(1);
    form->addLayout(pillRow);

    m_title = new QLabel(m_card);
    m_title->setObjectName(QStringLiteral("loginTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("font-size: 26px; font-weight: 700;"));
    form->addWidget(m_title);
    m_subtitle = new QLabel(m_card);
    m_subtitle->setAlignment(Qt::AlignCenter);
    m_subtitle->setWordWrap(true);
    form->addWidget(m_subtitle);
    form->addSpacing(6);

    // The labels of the names and the confirmation follow the language (retranslate).
    buildCredentialFields(m_card, form, QString(), QString(), QString(), 10);
    m_password->edit()->setPlaceholderText(QStringLiteral("••••••••"));
    m_confirmation->edit()->setPlaceholderText(QStringLiteral("••••••••"));
    form->addWidget(m_confirmation);

    auto* linkRow = new QHBoxLayout;
    linkRow->addStretch(1);
    m_recoveryLink = new QPushButton(m_card);
    m_recoveryLink->setObjectName(QStringLiteral("link"));
    m_recoveryLink->setCursor(Qt::PointingHandCursor);
    connect(m_recoveryLink, &QPushButton::clicked, this, [this] { toggleRecovery(); });
    linkRow->addWidget(m_recoveryLink);
    form->addLayout(linkRow);

    m_error = noticeBox(true, m_card);
    form->addWidget(m_error);
    m_info = noticeBox(false, m_card);
    form->addWidget(m_info);
    // Said once a run: without a credential store the sign-in is lost at the
    // end of it, and nothing else would tell the user why.
    m_keyringNotice = noticeBox(false, m_card);
    m_keyringNotice->setObjectName(QStringLiteral("keyringNotice"));
    static bool told = false;
    if (!told && m_auth.sessionForThisRunOnly()) {
        told = true;
        setNotice(m_keyringNotice, core::tr(QStringLiteral("auth.keyring_missing")));
    } else {
        setNotice(m_keyringNotice, std::nullopt);
    }
    form->addWidget(m_keyringNotice);

    m_main = new AccountButton(QString(), QString(), Qt::white, m_card);
    m_main->setObjectName(QStringLiteral("mainButton"));
    m_main->setMinimumHeight(46);
    connect(m_main, &QPushButton::clicked, this, [this] { submit(); });
    form->addWidget(m_main);

    m_providers = new QWidget(m_card);
    auto* providers = new QHBoxLayout(m_providers);
    providers->setContentsMargins(0, 0, 0, 0);
    providers->setSpacing(10);
    m_google = new AccountButton(QStringLiteral("Google"), iconPath("google_g"), Qt::white, m_providers);
    m_apple = new AccountButton(QStringLiteral("Apple"), iconPath("apple"), Qt::white, m_providers);
    for (AccountButton* b : {m_google, m_apple}) {
        b->setObjectName(QStringLiteral("providerButton"));
        b->setMinimumHeight(42);
        providers->addWidget(b, 1);
    }
    connect(m_google, &QPushButton::clicked, this, [this] { signInWithProvider(QStringLiteral("google")); });
    connect(m_apple, &QPushButton::clicked, this, [this] { signInWithProvider(QStringLiteral("apple")); });
    form->addWidget(m_providers);

    m_divider = new QLabel(m_card);
    m_divider->setAlignment(Qt::AlignCenter);
    form->addWidget(m_divider);
    m_footer = new QLabel(m_card);
    m_footer->setAlignment(Qt::AlignCenter);
    m_footer->setWordWrap(true);
    m_footer->setTextFormat(Qt::RichText);
    connect(m_footer, &QLabel::linkActivated, this, [this](const QString& link) {
        if (link == QLatin1String("#mode"))
            toggleMode();
        else if (link == QLatin1String("#web"))
            openWebRegistration();
    });
    form->addWidget(m_footer);

    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setFixedSize(32, 32);
    m_close->setCursor(Qt::PointingHandCursor);
    connect(m_close, &QPushButton::clicked, this, [this] { closeWith(false); });

    for (AccountField* f : credentialFields())
        f->edit()->setAttribute(Qt::WA_MacShowFocusRect, false);
    connect(m_email->edit(), &QLineEdit::returnPressed, this, [this] {
        if (m_recovery)
            submitPasswordReset();
        else
            m_password->edit()->setFocus();
    });
    connect(m_password->edit(), &QLineEdit::returnPressed, this, [this] {
        if (m_isRegister)
            submitRegistration();
        else if (!m_recovery)
            submitSignIn();
    });
    connect(m_confirmation->edit(), &QLineEdit::returnPressed, this, [this] { submitRegistration(); });

    if (auto* provider = core::LocalizationProvider::instance())
        m_languageSub = core::Subscription(*provider, [this] { retranslate(); });
    retranslate();
    applyLook();
    new ui::ThemeFollower(this, [this] { applyLook(); });
}

void LoginPage::applyLook()
{
    const LoginColors& c = loginColors(ui::isDarkView(this));
    setStyleSheet(pageStyle(c));
    m_card->setStyleSheet(
        QStringLiteral("QWidget#loginCard { background: %1; border: 1px solid %2; border-radius: 16px; }")
            .arg(c.card.name(), c.border.name()));
    m_pillIcon->setColor(c.accent);
    m_pill->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 600; font-size: 12px;").arg(c.pillText.name()));
    m_subtitle->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(c.muted.name()));
    m_divider->setStyleSheet(
        QStringLiteral("color: %1; font-size: 12px; border-top: 1px solid %2; padding-top: 10px;")
            .arg(c.muted.name(), c.border.name()));
    m_footer->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(c.muted.name()));
    for (AccountField* f : credentialFields())
        f->setInk(c.text, c.muted, c.fieldError);
    m_google->setForeground(c.text);
    m_apple->setForeground(c.text);
    m_close->setIcon(QIcon(ui::assetIconPixmap(iconPath("close"), c.text, 18)));
    for (QLabel* notice : {m_error, m_info, m_keyringNotice})
        styleNotice(notice, ui::isDarkView(this));
    refresh();  // the footer's link carries the theme's link colour
    update();
}

LoginPage::~LoginPage() { aboutToClose(); }

void LoginPage::aboutToClose()
{
    // A browser sign-in abandoned with the dialog must never store a session later.
    if (m_browserLogin)
        m_browserLogin->cancel();
}

LoginPage::Mode LoginPage::mode() const
{
    return m_isRegister ? Mode::registration : m_recovery ? Mode::recovery : Mode::signIn;
}

void LoginPage::showEvent(QShowEvent* event)
{
    AccountModal::showEvent(event);
    m_close->move(width() - 20 - m_close->width(), 20);
    m_close->raise();
    QTimer::singleShot(0, this, [guard = ui::StillShown<LoginPage>(this)] {
        if (guard)
            guard->m_email->edit()->setFocus();
    });
}

void LoginPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const LoginColors& c = loginColors(ui::isDarkView(this));
    p.fillRect(rect(), c.background);
    QColor grid = c.border;
    grid.setAlphaF(0.3);
    p.setPen(QPen(grid, 0.5));
    for (int x = 0; x <= width(); x += 40)
        p.drawLine(x, 0, x, height());
    for (int y = 0; y <= height(); y += 40)
        p.drawLine(0, y, width(), y);
    m_close->move(layoutDirection() == Qt::RightToLeft ? 20 : width() - 20 - m_close->width(), 20);
}

void LoginPage::retranslate()
{
    m_firstName->findChild<QLabel*>(QStringLiteral("accountFieldLabel"))
        ->setText(core::tr(QStringLiteral("ui.lp_firstName")));
    m_lastName->findChild<QLabel*>(QStringLiteral("accountFieldLabel"))
        ->setText(core::tr(QStringLiteral("ui.lp_lastName")));
    m_confirmation->findChild<QLabel*>(QStringLiteral("accountFieldLabel"))
        ->setText(core::tr(QStringLiteral("ui.auth_confirmPassword")));
    m_firstName->edit()->setPlaceholderText(core::tr(QStringLiteral("ui.lp_firstNameHint")));
    m_lastName->edit()->setPlaceholderText(core::tr(QStringLiteral("ui.lp_lastNameHint")));
    m_email->edit()->setPlaceholderText(core::tr(QStringLiteral("ui.lp_emailHint")));
    m_close->setAccessibleName(core::tr(QStringLiteral("ui.lp_close")));
    m_close->setToolTip(core::tr(QStringLiteral("ui.lp_close")));
    m_password->revealButton()->setToolTip(core::tr(QStringLiteral("ui.lp_showPassword")));
    refresh();
}

void LoginPage::refresh()
{
    const Mode m = mode();
    m_title->setText(core::tr(m == Mode::signIn         ? QStringLiteral("ui.lp_titleSignIn")
                              : m == Mode::registration ? QStringLiteral("ui.lp_titleRegister")
                                                        : QStringLiteral("ui.lp_titleRecovery")));
    m_subtitle->setText(core::tr(m == Mode::signIn         ? QStringLiteral("ui.das_signInWith")
                                 : m == Mode::registration ? QStringLiteral("ui.lp_subRegister")
                                                           : QStringLiteral("ui.das_resetLink")));
    m_nameRow->setVisible(m == Mode::registration);
    m_password->setVisible(m != Mode::recovery);
    m_confirmation->setVisible(m == Mode::registration);
    m_recoveryLink->setVisible(m != Mode::registration);
    m_recoveryLink->setText(
        core::tr(m == Mode::recovery ? QStringLiteral("ui.lp_backToLogin") : QStringLiteral("ui.lp_forgot")));
    m_main->setLabel(core::tr(m == Mode::signIn         ? QStringLiteral("ui.lp_buttonSignIn")
                              : m == Mode::registration ? QStringLiteral("ui.lp_buttonRegister")
                                                        : QStringLiteral("ui.lp_buttonRecovery")));
    m_providers->setVisible(m != Mode::recovery);
    m_divider->setText(core::tr(m == Mode::registration ? QStringLiteral("ui.das_haveAccountQ")
                                                        : QStringLiteral("ui.das_noAccountQ")));
    const QString link = QStringLiteral("<a href=\"%1\" style=\"color:")
                         + loginColors(ui::isDarkView(this)).link.name() + QStringLiteral(";\">%2</a>");
    if (m == Mode::registration) {
        m_footer->setText(core::tr(QStringLiteral("ui.lp_backTo")).toHtmlEscaped()
                          + link.arg(QStringLiteral("#mode"),
                                     core::tr(QStringLiteral("ui.lp_buttonSignIn")).toHtmlEscaped()));
    } else {
        const QString site = WebSiteConfig::baseUrl(m_auth.prefs());
        const QString shown
            = QUrl(site).host().isEmpty()
                  ? site
                  : QUrl(site).host()
                        + (QUrl(site).port() > 0 ? QStringLiteral(":%1").arg(QUrl(site).port()) : QString());
        m_footer->setText(
            core::tr(QStringLiteral("ui.lp_registerPrefix")).toHtmlEscaped()
            + link.arg(QStringLiteral("#mode"), core::tr(QStringLiteral("ui.das_hereFree")).toHtmlEscaped())
            + core::tr(QStringLiteral("ui.lp_orOn"))
                  .toHtmlEscaped()
                  .replace(QLatin1Char(' '), QStringLiteral("&nbsp;"))
            + link.arg(QStringLiteral("#web"), shown.toHtmlEscaped()));
    }
    // One sign-in at a time: a running request or browser sign-in blocks every other start.
    const bool running = m_busy || m_provider.has_value();
    m_main->setEnabled(!running);
    m_main->setBusy(m_busy);
    m_google->setEnabled(!running);
    m_apple->setEnabled(!running);
    m_google->setBusy(m_provider == QStringLiteral("google"));
    m_apple->setBusy(m_provider == QStringLiteral("apple"));
    setNotice(m_error, m_errorText);
    setNotice(m_info, m_infoText);
}

void LoginPage::setError(std::optional<QString> text)
{
    m_errorText = std::move(text);
    refresh();
}

void LoginPage::setInfo(std::optional<QString> text)
{
    m_infoText = std::move(text);
    refresh();
}

bool LoginPage::validate()
{
    return validateCredentials({.requiredKey = "ui.req_requiredField",
                                .registering = m_isRegister,
                                .password = !m_recovery,
                                .passwordMinimum = m_isRegister ? 8 : 6,
                                .passwordTooShortKey = m_isRegister ? "ui.lp_min8" : "ui.lp_min6"});
}

void LoginPage::submit()
{
    switch (mode()) {
    case Mode::signIn:
        submitSignIn();
        break;
    case Mode::registration:
        submitRegistration();
        break;
    case Mode::recovery:
        submitPasswordReset();
        break;
    }
}

void LoginPage::submitSignIn()
{
    if (m_busy || m_provider || !validate())
        return;
    m_busy = true;
    setError(std::nullopt);
    // Passwords go exactly as typed, on every page.
    m_auth.login(m_email->text().trimmed(), m_password->text(),
                 [guard = ui::StillShown<LoginPage>(this)](const AuthResult& r) {
                     if (!guard || guard->closeOnSuccess(r))
                         return;
                     LoginPage* self = guard.get();
                     if (r.error == QStringLiteral("password_not_set")) {
                         self->m_recovery = true;
                         self->m_password->edit()->clear();
                     }
                     self->setError(r.message.value_or(core::tr(QStringLiteral("ui.dag_badCredentials"))));
                 });
}

bool LoginPage::closeOnSuccess(const AuthResult& result)
{
    if (result.success) {
        closeWith(true);
        return true;
    }
    m_busy = false;
    return false;
}

void LoginPage::submitRegistration()
{
    if (m_busy || m_provider || !validate())
        return;
    m_busy = true;
    setError(std::nullopt);
    m_auth.registerAccount(m_email->text().trimmed(), m_firstName->text().trimmed(),
                           m_lastName->text().trimmed(), m_password->text(), m_confirmation->text(),
                           std::nullopt, [guard = ui::StillShown<LoginPage>(this)](const AuthResult& r) {
                               if (!guard || guard->closeOnSuccess(r))
                                   return;
                               LoginPage* self = guard.get();
                               const QString joined = r.joinedFieldErrors();
                               self->setError(!joined.isEmpty() ? joined
                                                                : r.message.value_or(core::tr(
                                                                    QStringLiteral("ui.das_regFailed"))));
                           });
}

void LoginPage::submitPasswordReset()
{
    if (m_busy || m_provider)
        return;
    const QString email = m_email->text().trimmed();
    if (email.isEmpty()) {
        setError(core::tr(QStringLiteral("ui.dag_enterEmail")));
        return;
    }
    m_busy = true;
    m_errorText.reset();
    m_infoText.reset();
    refresh();
    m_auth.forgotPassword(email, [guard = ui::StillShown<LoginPage>(this)](const AuthResult& r) {
        if (!guard)
            return;
        LoginPage* self = guard.get();
        self->m_busy = false;
        if (r.success) {
            self->m_recovery = false;
            self->setInfo(core::tr(QStringLiteral("ui.dag_emailSent")));
        } else {
            self->setError(r.message.value_or(core::tr(QStringLiteral("ui.auth_retry"))));
        }
    });
}

void LoginPage::signInWithProvider(const QString& provider)
{
    if (m_busy || m_provider)
        return;
    m_provider = provider;
    m_errorText.reset();
    setInfo(core::tr(QStringLiteral("ui.dsl_waiting")));
    m_browserLogin = std::make_unique<DesktopBrowserLogin>(m_auth, provider, m_auth.clock());
    m_browserLogin->start(
        [guard = ui::StillShown<LoginPage>(this)](const AuthResult& r) {
            if (!guard)
                return;
            LoginPage* self = guard.get();
            if (r.success) {
                self->m_infoText.reset();
                self->closeWith(true);
                return;
            }
            self->m_provider.reset();
            self->m_infoText.reset();
            self->setError(r.message.value_or(core::tr(QStringLiteral("ui.svc_errorRetry"))));
        },
        [guard = ui::StillShown<LoginPage>(this)](const QString& code) {
            // The page asks for it: whoever types it sits at this application.
            if (guard)
                guard->setInfo(
                    core::tr(QStringLiteral("ui.dsl_waitingCode"), {{QStringLiteral("code"), code}}));
        });
}

void LoginPage::toggleMode()
{
    m_isRegister = !m_isRegister;
    m_recovery = false;
    m_errorText.reset();
    m_infoText.reset();
    for (AccountField* f : credentialFields())
        f->setError(QString());
    refresh();
}

void LoginPage::toggleRecovery()
{
    m_recovery = !m_recovery;
    m_errorText.reset();
    m_infoText.reset();
    refresh();
}

void LoginPage::openWebRegistration()
{
    const QUrl url = WebSiteConfig::page(m_auth.prefs(), QStringLiteral("/register"));
    if (url.isValid())
        openExternalUrl(url);
}

void showLoginDialog(QWidget* context, std::function<void(bool)> done)
{
    ui::ModalOptions options;
    options.widthFraction = 1.0;
    options.fullHeight = true;
    options.barrierDismissible = false;
    AccountModal::show(context, new LoginPage, QStringLiteral("login"), options, std::move(done));
}

}  // namespace dorvilex::account
