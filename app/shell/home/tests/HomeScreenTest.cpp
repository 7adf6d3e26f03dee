#include "app/shell/home/HomeScreen.h"

#include "app/codes/database/BrandSeeders.h"
#include "app/codes/database/DefaultDataInitializer.h"
#include "app/codes/database/tests/Fixtures.h"
#include "app/controllers/screens/BrandControlsScreen.h"
#include "app/controllers/selection/CNCProviderV2.h"
#include "app/controllers/selection/tests/SettledProvider.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/theme/ThemeProvider.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/CncAppBar.h"
#include "app/ui/widgets/HeaderHooks.h"
#include "app/ui/widgets/SmallViews.h"
#include "tests/support/InkContrast.h"
#include "tests/support/Pump.h"
#include "tests/support/SourcePaths.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::shell;
using codes::testing::FixtureTables;
using codes::testing::TempDatabase;

namespace {

void pump(int ms = 50) { dorvilex::testing::pumpEvents(ms); }

TEST(HomeScreenLayout, BrandPanelWidthFollowsTheWindowWithinItsBounds)
{
    struct Case {
        int width;
        bool sectionOpen;
        int expected;
    };
    const Case cases[] = {
        {1199, true, 280},  // 0.22 × 1199 is below the minimum
        {1200, true, 280},  {2000, false, 440},  // 560 is above the maximum
        {1500, false, 420}, {1280, false, 358}, {800, false, 280},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HomeScreen::brandPanelWidth(c.width, c.sectionOpen), c.expected) << c.width;
}

class HomeTest : public ::testing::Test {
protected:
    HomeTest()
    {
        // The built-in brands' rows first, as on a real start, so user brands get rows of their own.
        codes::DefaultDataInitializer initializer(*t.db);
        EXPECT_TRUE(initializer.initializeDefaults().ok());
        codes::BrandSeeders seeders(*t.db);
        EXPECT_TRUE(seeders.seedFanucCodes().ok());
        provider = std::make_unique<controllers::CNCProviderV2>(*t.db);
        dorvilex::testing::waitUntilSettled(*provider);
        nav = std::make_unique<ui::Navigator>(QStringLiteral("test"));
        nav->resize(1280, 720);
    }

    HomeScreen* open(core::Scheduler& clock = core::defaultScheduler(),
                     HomeScreen::ShowcaseBuilder showcase = {})
    {
        auto* home = new HomeScreen(clock, store, std::move(showcase), provider.get());
        if (nav->depth() == 0)
            nav->replace(home);
        else
            nav->push(home);
        nav->show();
        pump();
        return home;
    }

    // Card names of the panel, the group headers in between.
    std::vector<std::string> cards(HomeScreen* home)
    {
        std::vector<std::string> out;
        for (auto* label : home->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(home))
                continue;
            if (label->objectName() == "brandCardName")
                out.push_back(label->text().toStdString());
        }
        return out;
    }
    BrandCard* card(HomeScreen* home, const std::string& name)
    {
        for (auto* c : home->findChildren<BrandCard*>())
            if (c->isVisibleTo(home) && c->brand().name == name)
                return c;
        return nullptr;
    }
    QWidget* dialog(const char* name)
    {
        for (auto* w : nav->findChildren<QWidget*>())
            if (w->isVisible() && w->property("homeDialog").toString() == QLatin1String(name))
                return w;
        return nullptr;
    }

    core::ManualScheduler clock;  // outlives the pages that hold its timers
    TempDatabase t;
    std::shared_ptr<FixtureTables> tables = std::make_shared<FixtureTables>();
    codes::ScopedSeedTableSource scope{tables};
    std::unique_ptr<controllers::CNCProviderV2> provider;
    core::PreferencesStore store{t.home.root() + "/prefs.json", core::defaultScheduler()};
    std::unique_ptr<ui::Navigator> nav;
};

TEST_F(HomeTest, StoredOrderAndFavouritesPlaceTheCardsAndSurviveARestart)
{
    store.setString("home_brands_order", "3,1");  // HAAS, DMG MORI, then the rest
    auto* home = open();
    const auto order = cards(home);
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 3),
              (std::vector<std::string>{"HAAS", "DMG MORI", "FANUC"}));

    ASSERT_TRUE(card(home, "FANUC"));
    card(home, "FANUC")->findChild<QToolButton*>("brandStar")->click();
    pump();
    EXPECT_EQ(cards(home).front(), "FANUC") << "a favourite leads";
    EXPECT_EQ(store.getString("home_brands_favorites"), "2");

    home->setMachineTypeFilter(cnc::MachineKind::mill);
    pump();
    EXPECT_EQ(store.getString("home_machine_type_filter"), "fresatrice");

    auto* again = open();
    EXPECT_EQ(again->favouriteBrandIds(), (std::set<std::int64_t>{2}));
    EXPECT_EQ(again->machineTypeFilter(), cnc::MachineKind::mill);
    EXPECT_EQ(cards(again).front(), "FANUC");

    again->resetBrandOrder();
    pump();
    EXPECT_FALSE(store.contains("home_brands_order"));
    EXPECT_TRUE(again->shownBrands().empty());
    const auto plain = cards(again);
    ASSERT_GE(plain.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(plain.begin(), plain.begin() + 3),
              (std::vector<std::string>{"FANUC", "DMG MORI", "HAAS"}))
        << "favourite first, then the provider's order";
}

TEST_F(HomeTest, TheCompanyDialogAddsFromTheTitleAndEditsOnlyTheUsersCompanies)
{
    auto* home = open();
    home->findChild<QPushButton*>("homeAddCompany")->click();
    pump();
    EXPECT_EQ(nav->topName(), "/home/add-company");
    nav->pop();
    pump();
    const auto acme = provider->addCustomBrand("Acme", std::nullopt).value();
    pump();
    ASSERT_TRUE(card(home, "ACME"));
    card(home, "ACME")->findChild<QToolButton*>("brandMenu")->menu()->findChild<QAction*>("edit")->trigger();
    pump();
    EXPECT_EQ(nav->topName(), "/home/edit-company");
    nav->pop();
    pump();
    codes::Brand fanuc = card(home, "FANUC")->brand();
    home->openEditCompanyDialog(fanuc);
    pump();
    EXPECT_NE(nav->topName(), "/home/edit-company") << "a built-in brand is not the user's to edit";
}

TEST_F(HomeTest, OnlyTheUsersCompaniesHaveAMenuAndACompanyWithControlsIsKept)
{
    auto* home = open();
    const auto acme = provider->addCustomBrand("Acme", std::nullopt).value();
    pump();
    ASSERT_TRUE(card(home, "ACME"));
    EXPECT_TRUE(card(home, "ACME")->findChild<QToolButton*>("brandMenu"));
    EXPECT_EQ(card(home, "ACME")->findChild<QLabel*>("brandCardOrigin")->text(), "home.creatoDallUtente");
    EXPECT_FALSE(card(home, "FANUC")->findChild<QToolButton*>("brandMenu"));

    auto control = provider->addCustomControl("Lathe A", *acme.id);
    ASSERT_TRUE(control.ok());
    home->toggleFavoriteBrand(*acme.id);
    pump();
    home->confirmDeleteBrand(acme);
    pump();
    QWidget* confirm = dialog("deleteCompany");
    ASSERT_TRUE(confirm);
    confirm->findChild<QPushButton*>("deleteConfirm")->click();
    pump();
    // Refused: the dialog stays open and tells why, the company and its star stay.
    ASSERT_EQ(dialog("deleteCompany"), confirm);
    auto* error = confirm->findChild<QLabel*>("deleteCompanyError");
    ASSERT_TRUE(error->isVisible());
    EXPECT_EQ(
        error->text().toStdString(),
        "Impossibile eliminare il brand: Exception: Impossibile eliminare il brand: ci sono 1 controlli "
        "associati");
    EXPECT_TRUE(card(home, "ACME"));
    EXPECT_TRUE(home->favouriteBrandIds().count(*acme.id));

    ASSERT_TRUE(provider->deleteCustomControl(*control.value().id).ok());
    confirm->findChild<QPushButton*>("deleteConfirm")->click();
    pump();
    EXPECT_FALSE(dialog("deleteCompany"));
    EXPECT_FALSE(card(home, "ACME"));
    EXPECT_FALSE(home->favouriteBrandIds().count(*acme.id));
    EXPECT_EQ(store.getString("home_brands_favorites"), "");
}

TEST_F(HomeTest, ABrandOpensItsControlsInsideThePanelAndBackReturnsToTheList)
{
    auto* home = open();
    ASSERT_TRUE(card(home, "FANUC"));
    home->openBrand(card(home, "FANUC")->brand());
    pump();
    ASSERT_EQ(home->brandNavigator()->depth(), 2);
    auto* controls = qobject_cast<controllers::BrandControlsScreen*>(home->brandNavigator()->topPage());
    ASSERT_TRUE(controls);
    EXPECT_EQ(controls->brand().name, "FANUC");
    EXPECT_EQ(nav->depth(), 1) << "the home page itself stays";

    // Entering a control opens its codes over the whole window, not inside the panel.
    nav->registerRoute("/control-codes", [] { return new QWidget; });
    ASSERT_FALSE(provider->controls().empty());
    controls->openControl(provider->controls().front(), false);
    pump();
    EXPECT_EQ(nav->topName(), "/control-codes");
    EXPECT_EQ(home->brandNavigator()->depth(), 2);
    nav->pop();
    pump();
    auto* back = controls->findChild<QPushButton*>("backToBrands");
    ASSERT_TRUE(back);
    back->click();
    pump();
    EXPECT_EQ(home->brandNavigator()->depth(), 1);
}

// A long title shrinks to its row in the narrow panel instead of running under its buttons.
TEST_F(HomeTest, TheBrandListReadsInTheLightThemeAndFollowsASwitchBothWays)
{
    // A root as the application's: the theme provider and the palette it puts on.
    QWidget root;
    root.resize(1280, 720);
    ui::ThemeProvider theme(store);
    theme.setThemeMode(ui::ThemeMode::light);
    ui::ProviderScope::provide(&root, &theme);
    const auto applyToRoot = [&] { ui::applyTheme(&root, theme.isDark(false)); };
    const core::Subscription follow(theme, applyToRoot);
    applyToRoot();
    nav->setParent(&root);
    nav->resize(1280, 720);
    HomeScreen* home = open();
    root.show();
    pump(100);
    const auto check = [&](bool dark) {
        SCOPED_TRACE(dark ? "dark" : "light");
        for (const char* name :
             {"homeBrandTitle", "homeBrandHint", "homeOthersHeader", "machineFresatrice"}) {
            auto* w = home->findChild<QWidget*>(QLatin1String(name));
            ASSERT_TRUE(w) << name;
            const QImage shot = root.grab(QRect(w->mapTo(&root, QPoint(0, 0)), w->size())).toImage();
            const auto ink = dorvilex::testing::inkContrast(shot);
            EXPECT_EQ(qGray(ink.background) < 128, dark)
                << name << " background " << std::hex << ink.background;
            // WCAG's floor for large text.
            EXPECT_GE(ink.contrast, 3.0) << name;
        }
        // The list's scroll bar: no light strip of the platform's beside the dark cards.
        QScrollBar* bar = nullptr;
        for (auto* area : home->findChildren<QScrollArea*>())
            if (area->isVisibleTo(home) && area->widget() && area->widget()->findChild<QWidget*>("brandCard"))
                bar = area->verticalScrollBar();
        ASSERT_TRUE(bar);
        ASSERT_TRUE(bar->isVisibleTo(home)) << "the list is taller than the panel";
        const QImage strip = root.grab(QRect(bar->mapTo(&root, QPoint(0, 0)), bar->size())).toImage();
        int light = 0;
        for (int y = 0; y < strip.height(); ++y)
            for (int x = 0; x < strip.width(); ++x)
                light += qGray(strip.pixel(x, y)) > 160;
        if (dark) {
            EXPECT_LT(light, strip.width() * strip.height() / 20) << "light pixels in the scroll bar";
        }
    };
    check(false);
    theme.setThemeMode(ui::ThemeMode::dark);
    pump(100);
    check(true);
    theme.setThemeMode(ui::ThemeMode::light);
    pump(100);
    check(false);
    // The page listens to the theme: it goes first.
    nav->setParent(nullptr);
    nav->replace(new QWidget);
    pump();
}

TEST_F(HomeTest, TheBrandPanelTitleKeepsClearOfItsButtons)
{
    core::LocalizationProvider l10n(dorvilex::testing::sourceAssets());
    l10n.waitUntilReady(10000);
    for (const auto& [language, width] :
         {std::pair{"ru", 1000}, std::pair{"ru", 1500}, std::pair{"de", 1366}, std::pair{"ar", 1500}}) {
        l10n.load(language, false);
        l10n.waitUntilSettled(10000);
        nav->resize(width, 720);
        auto* home = new HomeScreen(core::defaultScheduler(), store, {}, provider.get());
        nav->replace(home);
        nav->show();
        pump(100);
        auto* title = home->findChild<QLabel*>("homeBrandTitle");
        auto* reset = home->findChild<QToolButton*>("homeResetOrder");
        ASSERT_TRUE(title && reset) << language;
        const QRect words(title->mapTo(home, QPoint(0, 0)), title->size());
        const QRect button(reset->mapTo(home, QPoint(0, 0)), reset->size());
        EXPECT_FALSE(words.intersects(button)) << language << " " << width;
        // Both buttons inside the panel, and the title within its own box.
        auto* add = home->findChild<QPushButton*>("homeAddCompany");
        ASSERT_TRUE(add);
        const QRect panel(home->brandNavigator()->mapTo(home, QPoint(0, 0)), home->brandNavigator()->size());
        EXPECT_TRUE(panel.contains(QRect(add->mapTo(home, QPoint(0, 0)), add->size()))) << language;
        EXPECT_TRUE(panel.contains(button)) << language;
        EXPECT_TRUE(panel.contains(words)) << language;
        // On one line, its letters as small as it takes to show it whole.
        const QRect room = title->contentsRect();
        const QFontMetrics metrics(title->font());
        EXPECT_LE(metrics.horizontalAdvance(title->text()), room.width()) << language << " " << width;
        EXPECT_LE(metrics.height(), room.height()) << language << " " << width;
        EXPECT_GE(title->font().pixelSize(), 12) << language << " " << width << " still a title";
        EXPECT_EQ(title->text(), l10n.resolveTranslation("home.brandCnc")) << language;
    }
    // The pages listen to the translations: they go first.
    nav->replace(new QWidget);
    pump();
}

// The header's page title on the home follows a switch of language, both
// ways (it kept the language the home was built in).
TEST_F(HomeTest, TheHeadersTitleFollowsASwitchOfLanguage)
{
    core::LocalizationProvider l10n(dorvilex::testing::sourceAssets());
    l10n.waitUntilReady(10000);
    l10n.load("ar", false);
    l10n.waitUntilSettled(10000);
    auto* home = new HomeScreen(core::defaultScheduler(), store, {}, provider.get());
    nav->replace(home);
    nav->show();
    pump(50);
    const auto title = [&] {
        auto* label = home->findChild<QLabel*>("appBarTitle");
        return label ? label->text() : QString();
    };
    // As the translation files give them.
    for (const auto& [language, words] :
         {std::pair{"ar", "\u0627\u0644\u0631\u0626\u064a\u0633\u064a\u0629"}, std::pair{"it", "Home"},
          std::pair{"en", "Home"}, std::pair{"ar", "\u0627\u0644\u0631\u0626\u064a\u0633\u064a\u0629"}}) {
        l10n.load(language, false);
        l10n.waitUntilSettled(10000);
        pump(50);
        EXPECT_EQ(title(), QString::fromUtf8(words)) << language;
    }
    // The pages listen to the translations: they go first.
    nav->replace(new QWidget);
    pump();
}

TEST_F(HomeTest, HeaderSectionsOpenInsideThePageAndTheShowcaseGivesWayWhenNarrow)
{
    auto* home = open(core::defaultScheduler(), [](ui::CncAppBar*) { return new QLabel("showcase"); });
    HomeScreen::Hooks hooks;
    int built = 0;
    hooks.sections["calculator"] = [&] {
        ++built;
        return new QLabel("cutting data");
    };
    home->setHooks(std::move(hooks));
    auto* panel = home->findChild<QWidget*>("homeSectionPanel");
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isVisibleTo(home));

    nav->resize(1280, 720);
    home->selectSection("calculator");
    pump();
    EXPECT_EQ(home->currentSection(), "calculator");
    EXPECT_TRUE(panel->isVisibleTo(home));
    EXPECT_TRUE(home->showcaseShown()) << "1280 px leave room for the showcase";
    EXPECT_EQ(home->brandNavigator()->width(), HomeScreen::brandPanelWidth(home->width(), true));
    EXPECT_EQ(built, 1);

    // The same section keeps its pages, another one starts afresh.
    auto* sectionNav = panel->findChild<ui::Navigator*>("homeSectionNavigator");
    ASSERT_TRUE(sectionNav);
    sectionNav->push(new QWidget, "/inner");
    home->selectSection("calculator");
    EXPECT_EQ(panel->findChild<ui::Navigator*>("homeSectionNavigator")->depth(), 2);
    EXPECT_EQ(built, 1);
    home->selectSection("converter");
    pump();
    sectionNav = panel->findChild<ui::Navigator*>("homeSectionNavigator");
    EXPECT_EQ(sectionNav->depth(), 1);
    ASSERT_TRUE(sectionNav->findChild<QWidget*>("homeSectionPending"))
        << "a section not built yet names itself";
    // A section with no panel of its own takes the page its header entry pushes.
    ui::headerHooks().pages["metric"] = [] {
        auto* page = new QLabel("tolerances");
        page->setObjectName("headerPage");
        return page;
    };
    home->selectSection("metric");
    pump();
    EXPECT_TRUE(panel->findChild<QWidget*>("headerPage"));
    ui::headerHooks().pages.erase("metric");
    home->selectSection("converter");
    pump();
    sectionNav = panel->findChild<ui::Navigator*>("homeSectionNavigator");

    nav->resize(1199, 720);
    pump();
    EXPECT_FALSE(home->showcaseShown()) << "below 1200 px the section takes the showcase's place";

    // Back on the section's first page closes it; so does the header's home.
    sectionNav->findChild<ui::BackHeader*>()->goBack();
    EXPECT_FALSE(home->currentSection());
    EXPECT_TRUE(home->showcaseShown());
    home->selectSection("support");
    home->selectSection("home");
    EXPECT_FALSE(home->currentSection());
    EXPECT_FALSE(panel->isVisibleTo(home));

    // The developer entry has no section here: its page opens over the home.
    ui::headerHooks().developerPage = [] { return new QWidget; };
    home->findChild<ui::CncAppBar*>()->activate("developer");
    EXPECT_EQ(nav->topName(), "developer");
    EXPECT_FALSE(home->currentSection());
    ui::headerHooks().developerPage = nullptr;
}

TEST_F(HomeTest, TheOpenSectionsOwnHeaderEntryAndEscapeCloseIt)
{
    auto* home = open();
    HomeScreen::Hooks hooks;
    hooks.sections["support"] = [] {
        auto* form = new QWidget;
        auto* column = new QVBoxLayout(form);
        column->addWidget(new QLineEdit(form));
        return form;
    };
    home->setHooks(std::move(hooks));
    auto* bar = home->findChild<ui::CncAppBar*>();
    ASSERT_TRUE(bar);
    auto* panel = home->findChild<QWidget*>("homeSectionPanel");
    nav->window()->activateWindow();

    bar->activate("support");
    pump();
    ASSERT_EQ(home->currentSection(), "support");
    bar->activate("support");  // the same icon again
    pump();
    EXPECT_FALSE(home->currentSection());
    EXPECT_FALSE(panel->isVisibleTo(home));

    // Escape from a field inside the panel, and from the panel itself.
    for (const bool inField : {true, false}) {
        SCOPED_TRACE(inField ? "from a field" : "from the panel");
        bar->activate("support");
        pump();
        ASSERT_EQ(home->currentSection(), "support");
        QWidget* target = panel;
        if (inField) {
            target = panel->findChild<QLineEdit*>();
            ASSERT_TRUE(target);
            target->setFocus();
        }
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(target, &escape);
        EXPECT_FALSE(home->currentSection());
    }
    // Another section's entry still moves to that section.
    bar->activate("support");
    bar->activate("calculator");
    EXPECT_EQ(home->currentSection(), "calculator");
}

TEST_F(HomeTest, OpeningABrandClosesTheSectionAndHidesTheFooter)
{
    auto* home = open();
    HomeScreen::Hooks hooks;
    hooks.footer = [] { return new QLabel("footer"); };
    home->setHooks(std::move(hooks));
    ASSERT_TRUE(home->footer());
    home->selectSection("metric");
    EXPECT_TRUE(home->footer()->isVisibleTo(home));
    home->openBrand(card(home, "FANUC")->brand());
    pump();
    EXPECT_FALSE(home->currentSection());
    EXPECT_FALSE(home->footer()->isVisibleTo(home)) << "no footer under a brand page";
    home->brandNavigator()->pop();
    pump();
    EXPECT_TRUE(home->footer()->isVisibleTo(home));
}

TEST_F(HomeTest, TheHardwareNoticeWaitsFourSecondsAndOnlyOnTop)
{
    auto* home = open(clock);
    HomeScreen::Hooks hooks;
    int notices = 0, checks = 0;
    hooks.hardwareNotice = [&](QWidget*) { ++notices; };
    hooks.checkForUpdate = [&] { ++checks; };
    home->setHooks(std::move(hooks));
    pump();
    clock.advance(core::Milliseconds(2999));
    EXPECT_EQ(checks, 0);
    clock.advance(core::Milliseconds(1));
    EXPECT_EQ(checks, 1) << "the forced update check, 3 s after the preferences were read";
    EXPECT_EQ(notices, 0);
    clock.advance(core::Milliseconds(1000));
    EXPECT_EQ(notices, 1);
    clock.advance(core::Milliseconds(10000));
    EXPECT_EQ(notices, 1) << "once per page";
    EXPECT_EQ(checks, 1);

    // A page opened over the home before the time is up: no notice for this home.
    auto* second = open(clock);
    HomeScreen::Hooks more;
    more.hardwareNotice = [&](QWidget*) { ++notices; };
    second->setHooks(std::move(more));
    nav->push(new QWidget, "cnc.simulator");
    pump();
    clock.advance(core::Milliseconds(5000));
    EXPECT_EQ(notices, 1);
}

}  // namespace
