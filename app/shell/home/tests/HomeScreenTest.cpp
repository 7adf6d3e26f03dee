#include "app/shell/home/HomeScreen.h"

#include "app/codes/database/BrandSeeders.h"
#include "app/codes/database/DefaultDataInitializer.h"
#include "app/codes/database/tests/Fixtures.h"
#include "app/controllers/screens/BrandControlsScreen.h"
#include "app/core/base/PreferencesStore.h"
#include "app/shell/framework/Navigator.h"
#include "app/shell/providers/CNCProviderV2.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::shell;
using codes::testing::FixtureTables;
using codes::testing::TempDatabase;

namespace {

void pump(int ms = 50)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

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
        provider = std::make_unique<CNCProviderV2>(*t.db);
        QElapsedTimer timer;
        timer.start();
        while ((!provider->initialized() || provider->loading()) && timer.elapsed() < 10000)
            pump(10);
        nav = std::make_unique<Navigator>(QStringLiteral("test"));
        nav->resize(1280, 720);
    }

    HomeScreen* open()
    {
        auto* home = new HomeScreen(core::defaultScheduler(), {}, provider.get(), &store);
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

    TempDatabase t;
    std::shared_ptr<FixtureTables> tables = std::make_shared<FixtureTables>();
    codes::ScopedSeedTableSource scope{tables};
    std::unique_ptr<CNCProviderV2> provider;
    core::PreferencesStore store{t.home.root() + "/prefs.json", core::defaultScheduler()};
    std::unique_ptr<Navigator> nav;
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

    home->setMachineTypeFilter(codes::ControlMachineType::fresatrice);
    pump();
    EXPECT_EQ(store.getString("home_machine_type_filter"), "fresatrice");

    auto* again = open();
    EXPECT_EQ(again->favouriteBrandIds(), (std::set<std::int64_t>{2}));
    EXPECT_EQ(again->machineTypeFilter(), codes::ControlMachineType::fresatrice);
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

}  // namespace
