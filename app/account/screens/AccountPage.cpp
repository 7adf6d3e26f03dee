#include "app/account/screens/AccountPage.h"

#include "app/account/screens/AccountWidgets.h"
#include "app/account/screens/AuthPage.h"
#include "app/account/screens/LoginPage.h"
#include "app/account/screens/RoleDocumentCard.h"
#include "app/account/session/AuthService.h"
#include "app/account/session/DesktopBrowserLogin.h"
#include "app/core/i18n/LanguageTexts.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/language_picker/LanguagePicker.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/StillShown.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"
#include "app/ui/widgets/SettingsSectionCard.h"
#include "app/ui/widgets/SmallViews.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace dorvilex::account {

QString accountInitials(const UserProfile& user)
{
    if (user.hasName()) {
        const QStringList parts = user.fullName().split(QLatin1Char(' '));
        QString out;
        for (int i = 0; i < parts.size() && i < 2; ++i)
            if (!parts[i].isEmpty())
                out += parts[i].left(1).toUpper();
        return out;
    }
    if (!user.email.isEmpty())
        return user.email.left(1).toUpper();
    return QStringLiteral("?");
}

bool deletionConfirmed(const QString& typed, const QString& accountEmail)
{
    return !accountEmail.isEmpty() && typed.trimmed().toLower() == accountEmail.trimmed().toLower();
}

namespace {

void defaultConfirmLogout(QWidget* page, const std::optional<QString>& email, std::function<void(bool)> done)
{
    QMessageBox box(page);
    box.setWindowTitle(core::tr(QStringLiteral("account.prem_logoutTitolo")));
    box.setText(core::tr(QStringLiteral("account.prem_logoutTitolo")));
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(email ? core::tr(QStringLiteral("account.prem_logoutMessaggioEmail"),
                                            {{QStringLiteral("email"), *email}})
                                 : core::tr(QStringLiteral("account.prem_logoutMessaggio")));
    box.addButton(core::tr(QStringLiteral("account.annulla")), QMessageBox::RejectRole);
    QPushButton* ok
        = box.addButton(core::tr(QStringLiteral("account.prem_logoutBottone")), QMessageBox::AcceptRole);
    ok->setStyleSheet(QStringLiteral("color: #E53935; font-weight: 600;"));
    // Windows of their own: the account page's theme, not the desktop's grey.
    ui::followTheme(&box);
    box.exec();
    done(box.clickedButton() == ok);
}

void defaultConfirmDelete(QWidget* page, const QString& email, const QUrl& url,
                          std::function<void(bool)> done)
{
    QDialog dialog(page);
    dialog.setWindowTitle(core::tr(QStringLiteral("account.prem_eliminaAccount")));
    auto* column = new QVBoxLayout(&dialog);
    auto* title = new QLabel(core::tr(QStringLiteral("account.prem_eliminaAccount")), &dialog);
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 600;"));
    column->addWidget(title);
    auto* text = new QLabel(
        core::tr(QStringLiteral("account.prem_eliminaAccountMessaggio"), {{QStringLiteral("email"), email}}),
        &dialog);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    column->addWidget(text);
    column->addWidget(new QLabel(core::tr(QStringLiteral("account.prem_eliminaAccountScrivi")), &dialog));
    auto* field = new QLineEdit(&dialog);
    field->setPlaceholderText(email);
    column->addWidget(field);
    auto* info = new QPushButton(core::tr(QStringLiteral("account.prem_eliminaAccountInfo")), &dialog);
    info->setFlat(true);
    info->setStyleSheet(QStringLiteral("font-size: 12px; text-align: left; color: #1E88E5;"));
    QObject::connect(info, &QPushButton::clicked, &dialog, [url] {
        if (url.isValid())
            openExternalUrl(url);
    });
    column->addWidget(info, 0, Qt::AlignLeft);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(core::tr(QStringLiteral("account.annulla")), QDialogButtonBox::RejectRole);
    QPushButton* confirm = buttons->addButton(core::tr(QStringLiteral("account.prem_eliminaAccountBottone")),
                                              QDialogButtonBox::AcceptRole);
    confirm->setStyleSheet(QStringLiteral("color: #E53935; font-weight: 600;"));
    confirm->setEnabled(false);
    QObject::connect(field, &QLineEdit::textChanged, confirm, [confirm, email](const QString& typed) {
        confirm->setEnabled(deletionConfirmed(typed, email));
    });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    column->addWidget(buttons);
    ui::followTheme(&dialog);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    done(accepted && deletionConfirmed(field->text(), email));
}

}  // namespace

std::vector<AccountPageCard>& accountPageCards()
{
    static std::vector<AccountPageCard> cards;
    return cards;
}

AccountPageDialogs& accountPageDialogs()
{
    static AccountPageDialogs dialogs{defaultConfirmLogout, defaultConfirmDelete};
    return dialogs;
}

AccountPage::AccountPage(QWidget* parent) : QWidget(parent), m_auth(AuthService::instance())
{
    installSystemBrowser();
    setObjectName(QStringLiteral("accountPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_header = new ui::BackHeader(core::tr(QStringLiteral("appheader.account")), this);
    outer->addWidget(m_header);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll, 1);
    // The ground in the theme's page colour, turning with it: the scrolling
    // area kept the default grey in both themes.
    // The language card and the account card's words and buttons too.
    new ui::ThemeFollower(this, [this] {
        setStyleSheet(QStringLiteral("QWidget#accountGround { background: %1; }")
                          .arg(ui::themeColors(ui::isDarkView(this)).pageBackground.name()));
        if (m_picker)
            m_picker->setDark(ui::isDarkView(this));
        if (m_cardBody && !m_loading)
            rebuild();
    });
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("accountGround"));
    scroll->setWidget(holder);
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(20, 20, 20, 24);
    m_content = new QWidget(holder);
    m_content->setMaximumWidth(560);
    centre->addStretch(1);
    centre->addWidget(m_content, 20);
    centre->addStretch(1);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* cards = new QWidget(m_content);
    auto* cardGrid = new QHBoxLayout(cards);
    cardGrid->setContentsMargins(0, 0, 0, 0);
    cardGrid->setSpacing(16);
    if (auto* provider = core::LocalizationProvider::instance()) {
        // Its library knows no theme: told by the page, at each switch.
        m_picker = new core::LanguagePicker(*provider, cards);
        m_picker->setDark(ui::isDarkView(this));
        cardGrid->addWidget(m_picker, 1, Qt::AlignTop);
    }
    cardGrid->addWidget(new ui::ThemeSection(cards), 1, Qt::AlignTop);
    column->addWidget(cards);

    auto* body = new QWidget(m_content);
    m_cardBody = new QVBoxLayout(body);
    m_cardBody->setContentsMargins(0, 0, 0, 0);
    m_accountCard = new ui::SettingsSectionCard(iconPath("account"),
                                                core::tr(QStringLiteral("account.prem_account")), body);
    column->addWidget(m_accountCard);
    for (const AccountPageCard& card : accountPageCards())
        if (QWidget* w = card ? card(m_content) : nullptr)
            column->addWidget(w);
    column->addStretch(1);
    load();
    // Signed in through the sign-in a menu item asked for, the user came back
    // here to a card still saying no account was signed in.
    m_userWatch = core::Subscription(m_auth.userNotifier, [this] {
        if (m_loading || m_loggingOut || m_deleting)
            return;
        m_user = m_auth.userNotifier.value();
        rebuild();
    });
    m_texts = std::make_unique<core::LanguageTexts>([this] {
        m_header->setTitle(core::tr(QStringLiteral("appheader.account")));
        m_accountCard->setTitle(core::tr(QStringLiteral("account.prem_account")));
        if (!m_loading)
            rebuild();
    });
}

AccountPage::~AccountPage() = default;

void AccountPage::load()
{
    m_loading = true;
    rebuild();
    m_user = m_auth.getCurrentUser();
    m_loading = false;
    rebuild();
    if (m_user) {
        m_auth.fetchProfile([guard = ui::StillShown<AccountPage>(this)](const AuthResult& r) {
            if (guard && r.success && r.user) {
                guard->m_user = r.user;
                guard->rebuild();
            }
        });
    }
}

void AccountPage::rebuild()
{
    while (QLayoutItem* item = m_cardBody->takeAt(0)) {
        // Out of sight at once: until it goes, the old panel would still draw under the new one.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_signIn = nullptr;
    m_switch = nullptr;
    m_delete = nullptr;
    m_initials = nullptr;
    m_name = nullptr;
    const bool dark = ui::isDarkView(this);
    const ui::SettingsCardStyle& style = ui::settingsCardStyle(dark);
    auto* panel = new QWidget;
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    m_cardBody->addWidget(panel);
    if (m_loading) {
        col->addWidget(new BusySpinner(style.accent, 24, panel), 0, Qt::AlignCenter);
        return;
    }
    const QString muted = QStringLiteral("color: %1; background: transparent;").arg(style.muted.name());
    if (!m_user) {
        auto* row = new QHBoxLayout;
        auto* icon = new ui::AssetIcon(iconPath("person"), style.muted, 22, panel);
        row->addWidget(icon);
        auto* none = new QLabel(core::tr(QStringLiteral("account.prem_nessunAccountLoggato")), panel);
        none->setStyleSheet(muted + QStringLiteral("font-size: 13px;"));
        row->addWidget(none, 1);
        col->addLayout(row);
        auto* button = new AccountButton(core::tr(QStringLiteral("account.prem_accedi")), iconPath("login"),
                                         Qt::white, panel);
        button->setObjectName(QStringLiteral("signInButton"));
        button->setMinimumHeight(40);
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; border: none; border-radius: 8px; }")
                .arg(style.filled.name()));
        connect(button, &QPushButton::clicked, this, [this] { signIn(); });
        col->addWidget(button);
        m_signIn = button;
        return;
    }
    // Amber and red a shade deeper on a light card, so their words still read.
    const QColor amber = dark ? QColor(0xFFF59E0B) : QColor(0xFFB45309);
    const QColor red = dark ? QColor(0xFFEF4444) : QColor(0xFFDC2626);
    // The name and the address on the page's leading side, beside the
    // initials: Latin words would otherwise take the far side of a
    // right-to-left page.
    const Qt::Alignment leading = Qt::AlignAbsolute | Qt::AlignVCenter
                                  | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    auto* row = new QHBoxLayout;
    m_initials = new QLabel(accountInitials(*m_user), panel);
    m_initials->setObjectName(QStringLiteral("avatarInitials"));
    m_initials->setFixedSize(42, 42);
    m_initials->setAlignment(Qt::AlignCenter);
    m_initials->setStyleSheet(
        QStringLiteral("background: rgba(245,158,11,0.15); border: 1px solid %1; border-radius: 21px;"
                       " color: %1; font-size: 15px; font-weight: 700;")
            .arg((dark ? amber : QColor(0xFF92400E)).name()));  // on its light amber ground
    row->addWidget(m_initials);
    auto* names = new QVBoxLayout;
    m_name = new QLabel(m_user->hasName() ? m_user->fullName() : m_user->email, panel);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setStyleSheet(
        QStringLiteral("color: %1; font-size: 14px; font-weight: 600; background: transparent;")
            .arg(style.text.name()));
    m_name->setAlignment(leading);
    names->addWidget(m_name);
    auto* email = new QLabel(m_user->email, panel);
    email->setTextFormat(Qt::PlainText);
    email->setObjectName(QStringLiteral("accountEmail"));
    email->setAlignment(leading);
    email->setStyleSheet(muted + QStringLiteral("font-size: 12px;"));
    names->addWidget(email);
    row->addLayout(names, 1);
    col->addLayout(row);
    if (m_user->customerType == QLatin1String("student") || m_user->customerType == QLatin1String("teacher"))
        col->addWidget(new RoleDocumentCard(m_auth, *m_user->customerType, panel));
    auto* line = new QFrame(panel);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(style.border.name()));
    col->addWidget(line);
    m_switch = new AccountButton(core::tr(m_loggingOut ? QStringLiteral("account.prem_logoutInCorso")
                                                       : QStringLiteral("account.prem_cambiAccount")),
                                 iconPath("swap"), amber, panel);
    m_switch->setObjectName(QStringLiteral("switchAccountButton"));
    m_switch->setMinimumHeight(38);
    m_switch->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; border: 1px solid %1; border-radius: 8px; }")
            .arg(amber.name()));
    m_switch->setBusy(m_loggingOut);
    m_switch->setEnabled(!m_loggingOut);
    connect(m_switch, &QPushButton::clicked, this, [this] { logout(); });
    col->addWidget(m_switch);
    auto* caption = new QLabel(core::tr(QStringLiteral("account.prem_usaQuestaOpzioneStore")), panel);
    caption->setAlignment(Qt::AlignCenter);
    caption->setWordWrap(true);
    caption->setStyleSheet(muted + QStringLiteral("font-size: 11px;"));
    col->addWidget(caption);
    m_delete = new AccountButton(core::tr(m_deleting ? QStringLiteral("account.prem_eliminaAccountInCorso")
                                                     : QStringLiteral("account.prem_eliminaAccount")),
                                 iconPath("delete"), red, panel);
    m_delete->setObjectName(QStringLiteral("deleteAccountButton"));
    m_delete->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; border: none; font-size: 12px; }"));
    m_delete->setBusy(m_deleting);
    m_delete->setEnabled(!m_loggingOut && !m_deleting);
    connect(m_delete, &QPushButton::clicked, this, [this] { deleteAccount(); });
    col->addWidget(m_delete, 0, Qt::AlignHCenter);
}

void AccountPage::signIn()
{
    showLoginDialog(this, [guard = ui::StillShown<AccountPage>(this)](bool) {
        if (guard)
            guard->load();
    });
}

void AccountPage::handOverToAuthPage()
{
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!nav)
        return;
    nav->pushAndRemoveUntil(new AuthPage(nav), QStringLiteral("auth"),
                            [nav](const ui::RouteInfo& r) { return nav->isFirstRoute(r.page); });
}

void AccountPage::logout()
{
    const std::optional<QString> email = m_user ? std::optional<QString>(m_user->email) : std::nullopt;
    accountPageDialogs().confirmLogout(this, email, [guard = ui::StillShown<AccountPage>(this)](bool ok) {
        if (!ok || !guard)
            return;
        guard->m_loggingOut = true;
        guard->rebuild();
        guard->m_auth.logout([guard](bool) {
            if (!guard)
                return;
            guard->m_loggingOut = false;
            guard->handOverToAuthPage();
        });
    });
}

void AccountPage::deleteAccount()
{
    const QString email = m_user ? m_user->email.trimmed().toLower() : QString();
    if (email.isEmpty())
        return;
    // The web site's address comes from the settings of the page's sign-in service.
    const QUrl info = WebSiteConfig::page(m_auth.prefs(), QStringLiteral("/elimina-account"));
    accountPageDialogs().confirmDelete(
        this, email, info, [guard = ui::StillShown<AccountPage>(this)](bool ok) {
            if (!ok || !guard)
                return;
            guard->m_deleting = true;
            guard->rebuild();
            guard->m_auth.deleteAccount([guard](const AuthResult& r) {
                if (!guard)
                    return;
                guard->m_deleting = false;
                if (r.success) {
                    showSnack(guard.get(), core::tr(QStringLiteral("account.prem_eliminaAccountFatto")),
                              SnackKind::success);
                    guard->handOverToAuthPage();
                    return;
                }
                showSnack(guard.get(),
                          r.message.value_or(core::tr(QStringLiteral("account.prem_eliminaAccount"))),
                          SnackKind::failure);
                guard->rebuild();
            });
        });
}

}  // namespace dorvilex::account
