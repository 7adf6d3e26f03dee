#include "app/account/screens/AccountPage.h"

#include "app/account/screens/AccountDialogs.h"
#include "app/account/screens/AccountWidgets.h"
#include "app/account/screens/AuthPage.h"
#include "app/account/screens/LoginPage.h"
#include "app/account/screens/RoleDocumentCard.h"
#include "app/account/screens/RoleDocumentPicker.h"
#include "app/account/screens/tests/ScreensTestSupport.h"
#include "app/account/session/DesktopBrowserLogin.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/theme/ThemeProvider.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/PictureViews.h"
#include "tests/support/InkColumns.h"
#include "tests/support/InkContrast.h"
#include "tests/support/SourcePaths.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace dorvilex::account {
namespace {

using testing::waitUntil;

TEST(AccountInitials, FromNamesOrEmail)
{
    struct Case {
        QString first, last, email, initials;
    };
    const std::vector<Case> cases = {{"mario", "rossi", "m@x.it", "MR"},
                                     {"", "bianchi", "b@x.it", "B"},
                                     {"", "", "zeta@x.it", "Z"},
                                     {"", "", "", "?"},
                                     {"anna maria", "verdi", "", "AM"}};
    for (const Case& c : cases) {
        UserProfile u;
        u.firstName = c.first;
        u.lastName = c.last;
        u.email = c.email;
        EXPECT_EQ(accountInitials(u), c.initials) << c.first.toStdString() << "/" << c.last.toStdString();
    }
}

TEST(AccountDeletion, TheTypedAddressMustMatchExactlyButCaseAndSpacesDoNotMatter)
{
    EXPECT_TRUE(deletionConfirmed("  Anna@Example.org ", "anna@example.org"));
    EXPECT_FALSE(deletionConfirmed("anna@example.or", "anna@example.org"));
    EXPECT_FALSE(deletionConfirmed("", ""));
}

// The application's root as the theme tests need it: the real translations, a
// theme provider over the navigator, and the root's palette following it.
struct ThemedRoot {
    ThemedRoot(core::PreferencesStore& prefs, QWidget* root)
        : l10n(dorvilex::testing::sourceAssets()),
          theme(prefs),
          root(root),
          follow(theme, [this] { apply(); })
    {
        ui::ProviderScope::provide(root, &theme);
    }
    void apply() { ui::applyTheme(root, theme.isDark(false)); }

    core::LocalizationProvider l10n;
    ui::ThemeProvider theme;
    QWidget* root;
    core::Subscription follow;
};

class AccountPagesTest : public ::testing::Test, public testing::ScreensFixture {
protected:
    void SetUp() override
    {
        saved = accountPageDialogs();
        accountPageDialogs().confirmLogout
            = [this](QWidget*, const std::optional<QString>& email, auto done) {
                  askedEmail = email;
                  done(answer);
              };
        accountPageDialogs().confirmDelete = [this](QWidget*, const QString& email, const QUrl&, auto done) {
            askedEmail = email;
            done(answer);
        };
        overlay = new ui::RootOverlay(nav, core::defaultScheduler());
    }
    void TearDown() override { accountPageDialogs() = saved; }

    AccountPage* openAccountPage()
    {
        auto* page = new AccountPage;
        nav->push(page, "premium");
        return page;
    }

    AccountPageDialogs saved;
    std::optional<QString> askedEmail;
    bool answer = true;
    ui::RootOverlay* overlay = nullptr;
};

TEST_F(AccountPagesTest, LogoutAndDeletionLandOnTheAuthPageAboveTheFirstRoute)
{
    ASSERT_TRUE(registerUser("page@example.org").success);
    nav->push(new QLabel("other"), "other");
    AccountPage* page = openAccountPage();
    ASSERT_TRUE(page->user().has_value());
    EXPECT_EQ(page->initialsLabel()->text(), "AV");

    answer = false;
    page->logout();
    EXPECT_EQ(askedEmail, "page@example.org");
    EXPECT_TRUE(tokens.value().has_value()) << "cancelled: nothing changes";

    answer = true;
    page->logout();
    ASSERT_TRUE(waitUntil([&] { return nav->topName() == "auth"; }));
    EXPECT_EQ(nav->routeNames(), (QStringList{"/", "auth"}));
    EXPECT_FALSE(tokens.value().has_value());

    // Signed in again, the deletion ends the same way.
    ASSERT_TRUE(wait([&](auto done) { auth->login("page@example.org", "segreta123", done); }).success);
    page = openAccountPage();
    page->deleteAccount();
    ASSERT_TRUE(waitUntil([&] { return nav->topName() == "auth"; }));
    EXPECT_EQ(nav->routeNames(), (QStringList{"/", "auth"}));
    ASSERT_NE(ui::TopToastEntry::current(), nullptr);
    EXPECT_EQ(ui::TopToastEntry::current()->message(), "account.prem_eliminaAccountFatto");
    EXPECT_TRUE(backend->database().query("SELECT id FROM users").empty());
}

TEST_F(AccountPagesTest, SignedOutTheCardOffersOnlyTheSignIn)
{
    AccountPage* page = openAccountPage();
    EXPECT_NE(page->signInButton(), nullptr);
    EXPECT_EQ(page->switchButton(), nullptr);
    EXPECT_EQ(page->deleteButton(), nullptr);
}

// A sign-in made while the page waits in the stack (the one a menu item asks
// for) shows on it at once, and so does the sign-out that follows.
TEST_F(AccountPagesTest, ASignInMadeElsewhereShowsOnThePageAtOnce)
{
    AccountPage* page = openAccountPage();
    ASSERT_NE(page->signInButton(), nullptr);
    ASSERT_TRUE(registerUser("altrove@example.org").success);
    QApplication::processEvents();
    EXPECT_EQ(page->signInButton(), nullptr);
    ASSERT_NE(page->switchButton(), nullptr);
    EXPECT_NE(page->deleteButton(), nullptr);
    ASSERT_TRUE(page->user().has_value());
    EXPECT_EQ(page->user()->email, "altrove@example.org");
    bool cleared = false;
    auth->clearSession([&] { cleared = true; });
    ASSERT_TRUE(waitUntil([&] { return cleared; }));
    QApplication::processEvents();
    EXPECT_NE(page->signInButton(), nullptr);
    EXPECT_EQ(page->switchButton(), nullptr);
}

// A language picked on the page reaches the page itself at once: its title,
// the account card's title and its buttons (they kept the first language
// until the page was opened again).
TEST_F(AccountPagesTest, ALanguagePickedOnThePageRetranslatesItAtOnce)
{
    core::LocalizationProvider l10n(dorvilex::testing::sourceAssets());
    ASSERT_TRUE(l10n.waitUntilReady(10000));
    l10n.load(QStringLiteral("it"), false);
    ASSERT_TRUE(l10n.waitUntilSettled(10000));
    ASSERT_TRUE(registerUser("lingua@example.org").success);
    // Gone before the languages it follows.
    auto owned = std::make_unique<AccountPage>();
    AccountPage* page = owned.get();
    page->resize(900, 700);
    page->show();
    ASSERT_NE(page->switchButton(), nullptr);
    const auto titles = [&] {
        QStringList out;
        for (QLabel* l : page->findChildren<QLabel*>())
            if (l->text() == QStringLiteral("Account")
                || l->text() == QStringLiteral("\u0627\u0644\u062d\u0633\u0627\u0628"))
                out << l->text();
        return out;
    };
    EXPECT_EQ(page->switchButton()->label(), QStringLiteral("Cambia account"));
    EXPECT_EQ(titles().size(), 2) << "the page's and the card's";
    struct Case {
        const char* language;
        const char* switchLabel;
        const char* title;
    };
    for (const Case c : {Case{"en", "Switch account", "Account"},
                         Case{"ar", "\u062a\u0628\u062f\u064a\u0644 \u0627\u0644\u062d\u0633\u0627\u0628",
                              "\u0627\u0644\u062d\u0633\u0627\u0628"}}) {
        SCOPED_TRACE(c.language);
        l10n.load(QString::fromLatin1(c.language), false);
        ASSERT_TRUE(l10n.waitUntilSettled(10000));
        QApplication::processEvents();
        ASSERT_NE(page->switchButton(), nullptr);
        EXPECT_EQ(page->switchButton()->label(), QString::fromUtf8(c.switchLabel));
        EXPECT_EQ(titles(), (QStringList{QString::fromUtf8(c.title), QString::fromUtf8(c.title)}));
    }
    l10n.load(QStringLiteral("it"), false);
    ASSERT_TRUE(l10n.waitUntilSettled(10000));
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

// The page's ground is the theme's page colour and turns with the theme (it
// kept the default grey in both).
TEST_F(AccountPagesTest, ThePagesGroundFollowsTheThemeBothWays)
{
    ui::ThemeProvider theme(prefs);
    ui::ProviderScope::provide(nav, &theme);
    theme.setThemeMode(ui::ThemeMode::dark);
    ui::applyTheme(nav, true);
    AccountPage* page = openAccountPage();
    QApplication::processEvents();
    auto* scroll = page->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    const auto ground = [&] {
        QApplication::processEvents();
        return page->grab().toImage().pixelColor(scroll->mapTo(page, QPoint(4, scroll->height() - 4)));
    };
    EXPECT_EQ(ground().name(), ui::themeColors(true).pageBackground.name()) << "dark";
    theme.setThemeMode(ui::ThemeMode::light);
    ui::applyTheme(nav, false);
    EXPECT_EQ(ground().name(), ui::themeColors(false).pageBackground.name()) << "light";
    theme.setThemeMode(ui::ThemeMode::dark);
    ui::applyTheme(nav, true);
    EXPECT_EQ(ground().name(), ui::themeColors(true).pageBackground.name()) << "dark again";
    delete page;  // before the theme it follows goes
}

// Every card of the account page and every sign-in page takes the theme in
// force and turns with it both ways: they kept their navy ground and pale
// words on a light page.
TEST_F(AccountPagesTest, TheCardsAndTheSignInPagesFollowTheThemeBothWays)
{
    // As the application's root: the theme's palette follows the provider.
    ThemedRoot root(prefs, nav);
    ASSERT_TRUE(root.l10n.waitUntilReady(10000));
    ui::ThemeProvider& theme = root.theme;
    theme.setThemeMode(ui::ThemeMode::light);
    root.apply();
    const auto pump = [] {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    };
    // As on screen: from the window, with whatever lies under the widget.
    const auto shot = [](QWidget* w, QRect area) {
        QWidget* top = w->window();
        return top->grab(QRect(w->mapTo(top, area.topLeft()), area.size())).toImage();
    };
    const auto whole = [&](QWidget* w) { return shot(w, w->rect()); };
    // The card's ground (a strip under its header, clear of the rows' text)
    // and its title's ink against the header strip.
    const auto checkCard = [&](QWidget* card, bool dark) {
        const std::string name = card->objectName().toStdString();
        ASSERT_GT(card->height(), 60) << name;
        const QColor ground = whole(card).pixelColor(card->width() / 2, card->height() - 4);
        EXPECT_EQ(ground.lightness() < 128, dark) << name << " ground " << ground.name().toStdString();
        // The title, after the 14 px padding, the 15 px icon and the gap.
        const auto ink = dorvilex::testing::inkContrast(shot(card, QRect(40, 4, card->width() - 60, 30)));
        EXPECT_EQ(qGray(ink.background) < 128, dark) << name << " header";
        EXPECT_GE(ink.contrast, 4.5) << name << " title";
    };
    // A page's ground and its title's ink.
    const auto checkPage = [&](QWidget* page, QWidget* title, bool dark) {
        const QColor ground = whole(page).pixelColor(3, page->height() / 2);
        EXPECT_EQ(ground.lightness() < 128, dark) << page->objectName().toStdString() << " ground";
        ASSERT_TRUE(title && title->isVisible()) << page->objectName().toStdString();
        const auto ink = dorvilex::testing::inkContrast(whole(title));
        EXPECT_EQ(qGray(ink.background) < 128, dark) << title->objectName().toStdString();
        EXPECT_GE(ink.contrast, 4.5) << page->objectName().toStdString() << " title";
    };

    ASSERT_TRUE(registerUser("tema@example.org").success);
    AccountPage* account = openAccountPage();
    pump();
    auto* picker = account->findChild<QWidget*>(QStringLiteral("languagePicker"));
    auto* themeCard = account->findChild<QWidget*>(QStringLiteral("themeSection"));
    ASSERT_TRUE(picker && themeCard && account->switchButton());
    std::vector<QWidget*> cards{picker};
    for (auto* card : account->findChildren<QWidget*>(QStringLiteral("settingsSectionCard")))
        cards.push_back(card);
    ASSERT_EQ(cards.size(), 3u) << "language, theme and account";
    for (const bool dark : {false, true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        theme.setThemeMode(dark ? ui::ThemeMode::dark : ui::ThemeMode::light);
        pump();
        // The theme card is built again at a switch: found afresh.
        cards.resize(1);
        for (auto* card : account->findChildren<QWidget*>(QStringLiteral("settingsSectionCard")))
            cards.push_back(card);
        for (QWidget* card : cards)
            checkCard(card, dark);
        // A row's label on its card (the theme's rows, the account's email line).
        auto* row = themeCard->findChild<QWidget*>(QStringLiteral("settingsOptionRow"));
        ASSERT_TRUE(row);
        EXPECT_GE(dorvilex::testing::inkContrast(whole(row)).contrast, 4.5) << "theme row";
        // The account card is built again at a switch: its button may draw a moment later.
        EXPECT_TRUE(waitUntil(
            [&] { return dorvilex::testing::inkContrast(whole(account->switchButton())).contrast >= 4.5; },
            3000))
            << "switch account";
    }
    delete account;

    // The sign-in page opened over the root, and the full authentication page.
    showLoginDialog(home, [](bool) {});
    auto* login = qobject_cast<LoginPage*>(nav->topPage());
    ASSERT_TRUE(login);
    pump();
    for (const bool dark : {false, true, false}) {
        SCOPED_TRACE(dark ? "sign-in dark" : "sign-in light");
        theme.setThemeMode(dark ? ui::ThemeMode::dark : ui::ThemeMode::light);
        pump();
        checkPage(login, login->findChild<QLabel*>(QStringLiteral("loginTitle")), dark);
        auto* card = login->findChild<QWidget*>(QStringLiteral("loginCard"));
        ASSERT_TRUE(card);
        EXPECT_EQ(whole(card).pixelColor(card->width() / 2, 6).lightness() < 128, dark) << "card";
    }
    delete login;
    pump();
    auto* auth = new AuthPage(nav);
    nav->push(auth, QStringLiteral("auth"));
    pump();
    QLabel* authTitle = nullptr;
    for (QLabel* l : auth->findChildren<QLabel*>())
        if (l->text() == core::tr(QStringLiteral("ui.auth_syncData")))
            authTitle = l;
    for (const bool dark : {true, false, true}) {
        SCOPED_TRACE(dark ? "auth dark" : "auth light");
        theme.setThemeMode(dark ? ui::ThemeMode::dark : ui::ThemeMode::light);
        pump();
        checkPage(auth, authTitle, dark);
    }
    delete auth;  // before the theme it follows goes
    pump();
}

// Every text a user reads on a page, each against what lies under it on
// screen: the labels, the buttons' own words and the hints of empty fields.
// Disabled controls are left out (they are not read as live text). Each
// entry names the text and its contrast when below 4.5:1.
std::vector<std::string> faintTexts(QWidget* page)
{
    QWidget* top = page->window();
    const auto contrastOf = [top](QWidget* w, QRect area) {
        if (area.width() < 4 || area.height() < 4)
            return 21.0;
        // Brought into the scrolled view first: below it, nothing of it is drawn.
        for (QWidget* up = w->parentWidget(); up; up = up->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
                scroll->ensureWidgetVisible(w, 0, 0);
                QApplication::processEvents();
                break;
            }
        const QImage picture = top->grab(QRect(w->mapTo(top, area.topLeft()), area.size())).toImage();
        return dorvilex::testing::inkContrast(picture).contrast;
    };
    std::vector<std::string> out;
    const auto check = [&](QWidget* w, QRect area, const QString& text) {
        if (text.trimmed().isEmpty() || !w->isVisibleTo(top) || !w->isEnabled())
            return;
        const double contrast = contrastOf(w, area);
        if (contrast < 4.5)
            out.push_back(QStringLiteral("%1 \"%2\" %3:1")
                              .arg(w->objectName().isEmpty()
                                       ? QString::fromLatin1(w->metaObject()->className())
                                       : w->objectName(),
                                   text.left(30), QString::number(contrast, 'f', 2))
                              .toStdString());
    };
    // Held by guards: a page that rebuilds a card while it is scrolled to drops its old widgets.
    const auto guarded = [](const auto& widgets) {
        std::vector<QPointer<std::remove_pointer_t<typename std::decay_t<decltype(widgets)>::value_type>>>
            out;
        for (auto* w : widgets)
            out.emplace_back(w);
        return out;
    };
    for (const auto& l : guarded(page->findChildren<QLabel*>()))
        if (l)
            check(l, l->rect(), l->text());
    for (const auto& b : guarded(page->findChildren<QPushButton*>()))
        if (b)
            check(b, b->rect(), b->text());
    // A field's hint, clear of its icons at either end.
    for (const auto& e : guarded(page->findChildren<QLineEdit*>()))
        if (e && e->text().isEmpty())
            check(e, e->rect().adjusted(40, 4, -40, -4), e->placeholderText());
    return out;
}

// The sign-in, registration and password-reset pages, with their field
// messages and notices, read at 4.5:1 or better in both themes: some grey
// words, the field messages, the links and the buttons' words on the light
// blues fell to about 2.2–4.3:1.
TEST_F(AccountPagesTest, EveryTextOfTheAuthenticationPagesReadsInBothThemes)
{
    ThemedRoot root(prefs, nav);
    ASSERT_TRUE(root.l10n.waitUntilReady(10000));
    ui::ThemeProvider& theme = root.theme;
    const auto pump = [] {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    };
    ASSERT_TRUE(registerUser("letto@example.org").success);
    signOutLocally();
    const auto inBothThemes = [&](QWidget* page, const char* state) {
        for (const bool dark : {false, true}) {
            theme.setThemeMode(dark ? ui::ThemeMode::dark : ui::ThemeMode::light);
            pump();
            EXPECT_EQ(faintTexts(page), std::vector<std::string>{}) << state << (dark ? " dark" : " light");
        }
    };

    // Gone before the theme they follow, however the test ends.
    QPointer<QWidget> shown;
    const auto cleanUp = qScopeGuard([&] {
        delete shown.data();
        pump();
    });
    showLoginDialog(home, [](bool) {});
    auto* login = qobject_cast<LoginPage*>(nav->topPage());
    ASSERT_TRUE(login);
    shown = login;
    pump();
    inBothThemes(login, "sign-in");
    // A refused sign-in: the field messages, then the server's notice.
    login->submit();
    inBothThemes(login, "sign-in with field messages");
    for (QLineEdit* e : login->findChildren<QLineEdit*>()) {
        if (e->placeholderText().contains(QLatin1Char('@')))
            e->setText(QStringLiteral("letto@example.org"));
        else if (e->echoMode() == QLineEdit::Password)
            e->setText(QStringLiteral("sbagliata1"));
    }
    login->submit();
    ASSERT_TRUE(
        waitUntil([&] { return login->findChild<QLabel*>(QStringLiteral("errorNotice"))->isVisible(); }));
    inBothThemes(login, "sign-in refused");
    login->toggleRecovery();
    inBothThemes(login, "password reset");
    login->toggleRecovery();
    login->toggleMode();
    login->submit();
    inBothThemes(login, "registration with field messages");
    delete login;
    pump();

    auto* authPage = new AuthPage(nav);
    nav->push(authPage, QStringLiteral("auth"));
    shown = authPage;
    pump();
    inBothThemes(authPage, "auth sign-in");
    authPage->submitSignIn();
    inBothThemes(authPage, "auth sign-in with field messages");
    authPage->setRegister(true);
    authPage->setRole(QStringLiteral("teacher"));
    authPage->submitRegistration();
    inBothThemes(authPage, "auth registration with a role");
    // A document over the limit: the picker's own message.
    QTemporaryDir dir;
    QFile big(dir.path() + QStringLiteral("/grande.pdf"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.resize(RoleDocumentPicker::kMaxBytes + 1);
    big.close();
    auto* picker = authPage->findChild<RoleDocumentPicker*>();
    ASSERT_TRUE(picker);
    picker->accept(big.fileName(), QStringLiteral("grande.pdf"));
    inBothThemes(authPage, "auth registration with a refused document");
    delete authPage;
    pump();

    // The questions after a provider's sign-in: an address, then a password.
    showEmailRequestDialog(home, [](bool) {});
    shown = nav->topPage();
    ASSERT_TRUE(qobject_cast<EmailRequestDialog*>(shown.data()));
    pump();
    inBothThemes(shown, "email request");
    delete shown.data();
    pump();
    showSetPasswordDialog(home, [](bool) {});
    shown = nav->topPage();
    ASSERT_TRUE(qobject_cast<SetPasswordDialog*>(shown.data()));
    pump();
    inBothThemes(shown, "set password");
}

// The account page's cards read at 4.5:1 or better in both themes, the
// desktop themes' descriptions too (grey at 2.7:1 on the light card, and the
// dark card's headings at 3.7:1).
TEST_F(AccountPagesTest, EveryTextOfTheAccountPagesCardsReadsInBothThemes)
{
    ThemedRoot root(prefs, nav);
    ASSERT_TRUE(root.l10n.waitUntilReady(10000));
    ui::ThemeProvider& theme = root.theme;
    // Signed out, the card offers the sign-in.
    {
        AccountPage* out = openAccountPage();
        const auto gone = qScopeGuard([&] { delete out; });
        for (const bool dark : {false, true}) {
            theme.setThemeMode(dark ? ui::ThemeMode::dark : ui::ThemeMode::light);
            for (int i = 0; i < 5; ++i)
                QApplication::processEvents();
            ASSERT_TRUE(out->signInButton());
            EXPECT_EQ(faintTexts(out), std::vector<std::string>{})
                << (dark ? "signed out, dark" : "signed out, light");
        }
    }
    ASSERT_TRUE(registerUser("carte@example.org").success);
    AccountPage* account = openAccountPage();
    const auto cleanUp = qScopeGuard([&] { delete account; });  // before the theme it follows goes
    // The card is built again once the profile arrives: read after that.
    QLabel* const first = account->initialsLabel();
    EXPECT_TRUE(waitUntil([&] { return account->initialsLabel() != first; }, 5000));
    for (const bool dark : {false, true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        theme.setThemeMode(dark ? ui::ThemeMode::dark : ui::ThemeMode::light);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        EXPECT_EQ(faintTexts(account), std::vector<std::string>{});
        // The desktop themes' tiles paint their words: the description under the name.
        const auto tiles = account->findChildren<ui::ThemeOptionTile*>();
        ASSERT_EQ(tiles.size(), 3);
        for (ui::ThemeOptionTile* tile : tiles) {
            const QRect words(56, tile->height() / 2 + 2, tile->width() - 90, tile->height() / 2 - 4);
            QWidget* top = tile->window();
            const QImage picture
                = top->grab(QRect(tile->mapTo(top, words.topLeft()), words.size())).toImage();
            EXPECT_GE(dorvilex::testing::inkContrast(picture).contrast, 4.5)
                << "a desktop theme's description";
        }
    }
}

// On a right-to-left page the account's name and address stand beside the
// initials, on the leading side: Latin words took the far, left side.
TEST_F(AccountPagesTest, TheNameAndAddressStandBesideTheInitialsOnARightToLeftPage)
{
    ASSERT_TRUE(registerUser("lato@example.org").success);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    const auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
    AccountPage* account = openAccountPage();
    const auto cleanUp = qScopeGuard([&] { delete account; });
    QLabel* const first = account->initialsLabel();
    EXPECT_TRUE(waitUntil([&] { return account->initialsLabel() != first; }, 5000));
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    for (QLabel* label :
         {account->nameLabel(), account->findChild<QLabel*>(QStringLiteral("accountEmail"))}) {
        ASSERT_TRUE(label && label->isVisible());
        const std::string what = label->text().toStdString();
        ASSERT_GT(label->width(), 200) << what << ": room to stand on either side";
        // Its ink: the columns that differ from the ground.
        QWidget* top = label->window();
        const QImage picture = top->grab(QRect(label->mapTo(top, QPoint(0, 0)), label->size())).toImage();
        const QColor ground = picture.pixelColor(0, 0);
        const auto [left, right] = dorvilex::testing::inkColumns(picture, [&](int x, int y) {
            return std::abs(picture.pixelColor(x, y).lightness() - ground.lightness()) > 60;
        });
        ASSERT_LT(left, right) << what << ": no ink";
        EXPECT_GT(right, picture.width() - 8) << what << ": ends at the right edge";
        EXPECT_GT(left, picture.width() / 3) << what << ": not from the left";
    }
}

TEST_F(AccountPagesTest, RoleDocumentSizeLimit)
{
    QTemporaryDir dir;
    auto file = [&](qint64 size) {
        const QString path = dir.path() + QString("/doc%1.pdf").arg(size);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.resize(size);
        return path;
    };
    std::optional<QString> got = QString("unset");
    RoleDocumentPicker picker(
        "teacher", [&](std::optional<QString> p) { got = p; }, false);
    picker.accept(file(RoleDocumentPicker::kMaxBytes), "a.pdf");
    EXPECT_TRUE(got.has_value());
    EXPECT_FALSE(picker.errorText().has_value());
    picker.accept(file(RoleDocumentPicker::kMaxBytes + 1), "b.pdf");
    EXPECT_FALSE(got.has_value());
    EXPECT_EQ(picker.errorText(), "ui.doc_too_big");
    picker.accept(dir.path() + "/missing.pdf", "missing.pdf");
    EXPECT_EQ(got, dir.path() + "/missing.pdf") << "a size that cannot be read is accepted";
    EXPECT_EQ(picker.noteText(), "ui.doc_hint ui.doc_later");
}

TEST_F(AccountPagesTest, RoleDocumentCardTakesTheUsersRoleAndShowsTheCheckOnlyWhileOpen)
{
    ASSERT_TRUE(registerUser("docente@example.org").success);
    UserProfile user = *auth->getCurrentUser();
    user.customerType = QString("teacher");
    auth->storeUser(user);
    backend->database().exec(
        "INSERT INTO role_documents (user_id, role, stored_name, size, status, uploaded_at)"
        " SELECT id, 'teacher', 'x.pdf', 10, 'rejected', '2026-01-01' FROM users");
    RoleDocumentCard card(*auth);
    EXPECT_EQ(card.role(), "teacher");
    EXPECT_EQ(card.statusText(), "ui.doc_status_loading");
    ASSERT_TRUE(waitUntil([&] { return card.statusLoaded(); }, 30'000));
    EXPECT_EQ(card.documentStatus(), "rejected");
    EXPECT_EQ(card.statusText(), "ui.doc_status_rejected");

    // Another role keeps the card's own, and the status is still asked for.
    user.customerType = QString("company");
    auth->storeUser(user);
    RoleDocumentCard other(*auth, "student");
    EXPECT_EQ(other.role(), "student");
    ASSERT_TRUE(waitUntil([&] { return other.statusLoaded(); }, 30'000));
    EXPECT_EQ(other.documentStatus(), "rejected");

    // A card closed before the answer keeps nothing; the open one still gets its own.
    auto* closed = new RoleDocumentCard(*auth);
    RoleDocumentCard witness(*auth);
    delete closed;
    ASSERT_TRUE(waitUntil([&] { return witness.statusLoaded(); }, 30'000));
}

TEST_F(AccountPagesTest, AFailedRoleDocumentUploadIsToldAndTheRegistrationGoesOn)
{
    auto* page = new AuthPage;
    nav->push(page, "auth");
    QTemporaryDir dir;
    QFile f(dir.path() + "/not-a-document.pdf");
    f.open(QIODevice::WriteOnly);
    f.write("plain text");
    f.close();
    page->setRegister(true);
    page->setRole(QString("student"));
    page->documentPicker()->accept(f.fileName(), "not-a-document.pdf");
    EXPECT_EQ(page->roleDocumentPath(), f.fileName());
    testing::typeInto(*page, {"Sara", "Neri", "studente@example.org", "12345678", "12345678"});
    page->submitRegistration();
    ASSERT_TRUE(waitUntil([&] { return nav->topName() != "auth"; }));
    EXPECT_TRUE(auth->getCurrentUser().has_value()) << "the account was created and signed in";
    EXPECT_EQ(auth->getCurrentUser()->customerType, "student");
    ASSERT_NE(ui::TopToastEntry::current(), nullptr);
    const QString notice = ui::TopToastEntry::current()->message();
    EXPECT_TRUE(notice.startsWith("ui.doc_uploadFailed")) << notice.toStdString();
    EXPECT_EQ(backend->database().query("SELECT id FROM role_documents").size(), 0u);
}

// Signing in asks only for something in each field; a registration also for
// both names, an address with '@', 8 characters and the same password twice.
TEST_F(AccountPagesTest, TheAuthPageChecksTheFieldsItsTabAsksFor)
{
    struct Case {
        const char* what;
        bool registration;
        QString firstName, email, password, confirmation;
        QString firstNameError, emailError, passwordError, confirmationError;
    };
    const Case cases[] = {
        {"sign in, short and without at", false, "", "ab.it", "1", "", "", "", "", ""},
        {"sign in, blanks", false, "", "   ", "", "", "", "ui.auth_required", "ui.auth_required", ""},
        {"register, all wrong", true, " ", "ab.it", "1234567", "7654321", "ui.auth_required",
         "ui.auth_invalidEmail", "ui.auth_min8", "ui.auth_passwordsDiffer"},
        {"register, confirmation differs", true, "Sara", "a@b.it", "12345678", "1234567", "", "", "",
         "ui.auth_passwordsDiffer"},
    };
    auto* page = new AuthPage;
    nav->push(page, "auth");
    for (const Case& c : cases) {
        page->setRegister(c.registration);
        testing::typeInto(*page, {c.firstName, "Neri", c.email, c.password, c.confirmation});
        emit page->mainButton()->clicked();
        EXPECT_EQ(page->firstNameField()->error(), c.firstNameError) << c.what;
        EXPECT_EQ(page->emailField()->error(), c.emailError) << c.what;
        EXPECT_EQ(page->passwordField()->error(), c.passwordError) << c.what;
        EXPECT_EQ(page->confirmationField()->error(), c.confirmationError) << c.what;
        waitUntil([&] { return !page->isBusy(); });
    }
}

TEST_F(AccountPagesTest, ChoosingNoRoleDropsThePickedDocument)
{
    auto* page = new AuthPage;
    nav->push(page, "auth");
    page->setRegister(true);
    page->setRole(QString("teacher"));
    page->documentPicker()->accept("/tmp/whatever.pdf", "whatever.pdf");
    ASSERT_TRUE(page->roleDocumentPath().has_value());
    page->setRole(std::nullopt);
    EXPECT_FALSE(page->roleDocumentPath().has_value());
    EXPECT_EQ(page->documentPicker(), nullptr);
}

TEST_F(AccountPagesTest, AfterAProviderSignInTheEmailRequestComesBeforeThePasswordOffer)
{
    auto* page = new AuthPage;
    nav->push(page, "auth");
    AuthResult r = AuthResult::ok(UserProfile{});
    r.user->hasPassword = false;
    r.user->needsEmail = true;
    page->completeSignIn(r);
    ASSERT_NE(qobject_cast<EmailRequestDialog*>(nav->topPage()), nullptr);
    qobject_cast<EmailRequestDialog*>(nav->topPage())->closeWith(false);
    ASSERT_NE(qobject_cast<SetPasswordDialog*>(nav->topPage()), nullptr);
    qobject_cast<SetPasswordDialog*>(nav->topPage())->closeWith(false);
    ASSERT_TRUE(waitUntil([&] { return nav->topName() == "/"; }));
}

TEST_F(AccountPagesTest, TheAuthPagesBrowserSignInShowsTheCodeThePageAsksFor)
{
    const UrlOpener previous = externalUrlOpener();
    std::optional<QUrl> opened;
    externalUrlOpener() = [&](const QUrl& url) {
        opened = url;
        return true;
    };
    auto* page = new AuthPage;
    nav->push(page, "auth");
    page->handleGoogleSignIn();
    ASSERT_TRUE(waitUntil([&] { return opened.has_value(); }));
    ASSERT_NE(ui::TopToastEntry::current(), nullptr);
    EXPECT_EQ(ui::TopToastEntry::current()->message(), "ui.dsl_waitingCode");
    externalUrlOpener() = previous;
}

}  // namespace
}  // namespace dorvilex::account
