#include "app/codes/database/BrandSeeders.h"
#include "app/codes/database/CodesDatabase.h"
#include "app/codes/database/DefaultDataInitializer.h"
#include "app/codes/database/tests/Fixtures.h"
#include "app/codes/reference/CodeSearch.h"
#include "app/codes/screens/CodeListModel.h"
#include "app/codes/screens/CodeSearchScreen.h"
#include "app/codes/screens/ControlCodesScreen.h"
#include "app/core/base/PreferencesStore.h"
#include "app/shell/framework/Navigator.h"
#include "app/shell/providers/CNCProviderV2.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::codes;
using namespace dorvilex::codes::screens;
using codes::testing::FixtureTables;
using codes::testing::TempDatabase;

namespace {

void pump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class Screens : public ::testing::Test {
protected:
    Screens()
    {
        BrandSeeders::resetMitsubishiFlag();
        DefaultDataInitializer initializer(*t.db);
        EXPECT_TRUE(initializer.initializeDefaults().ok());
        BrandSeeders seeders(*t.db);
        for (const char* key : {"fanuc", "heidenhain", "siemens"})
            EXPECT_TRUE(seeders.seedBrand(key)->ok()) << key;
        provider = std::make_unique<shell::CNCProviderV2>(*t.db);
        QElapsedTimer timer;
        timer.start();
        while ((!provider->initialized() || provider->loading()) && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        auto* column = new QVBoxLayout(&root);
        nav = new shell::Navigator(QStringLiteral("test"), &root);
        column->addWidget(nav);
        root.resize(900, 700);
        root.show();
    }
    std::vector<QString> badges(const CodeListModel& model, bool headers = false)
    {
        std::vector<QString> out;
        for (const auto& row : model.rows())
            if (row.header == headers)
                out.push_back(row.badge);
        return out;
    }

    TempDatabase t;
    std::shared_ptr<FixtureTables> tables = std::make_shared<FixtureTables>();
    ScopedSeedTableSource scope{tables};
    std::unique_ptr<shell::CNCProviderV2> provider;
    QTemporaryDir dir;
    core::PreferencesStore prefs{dir.filePath("prefs.json"), core::defaultScheduler()};
    QWidget root;
    shell::Navigator* nav = nullptr;
};

TEST_F(Screens, TabsListTheProvidersCodesAndOnlyUserCodesGetTheMenu)
{
    Code mine;
    mine.controlId = 10000;
    mine.type = "G";
    mine.code = "G10";
    mine.descriptionIt = mine.descriptionEn = "mio";
    ASSERT_TRUE(t.db->insertCode(mine).ok());
    ASSERT_TRUE(provider->selectBrandByName("FANUC"));
    ASSERT_TRUE(provider->selectControlByName("FANUC Series 0i-F"));
    ControlCodesScreen::Params params;
    params.controlId = 10000;
    params.controlName = "FANUC Series 0i-F";
    auto* screen = new ControlCodesScreen(*provider, prefs, params);
    nav->push(screen, "/control-codes");
    pump(50);
    EXPECT_EQ(badges(screen->tabModel(0)), (std::vector<QString>{"G0", "G1", "G2", "G10"}));
    EXPECT_EQ(badges(screen->tabModel(1)).size(), 2u);
    EXPECT_EQ(badges(screen->tabModel(2), true), (std::vector<QString>{"T", "S", "F", "H"}));
    EXPECT_EQ(screen->tabModel(2).rows()[0].title, "T-Code (Tool)");
    for (const auto& row : screen->tabModel(0).rows())
        EXPECT_EQ(row.userCode, row.badge == "G10") << row.badge.toStdString();
    // One list view per tab with a delegate, not a widget per card.
    EXPECT_EQ(screen->tabView(0)->model()->rowCount(), 4);
    EXPECT_TRUE(screen->tabView(0)->findChildren<QFrame*>(QStringLiteral("codeCard")).isEmpty());

    // Deleting through the screen: the user's code goes; the provider notifies and the tab follows.
    screen->runDelete(screen->tabModel(0).rows().back().code.value());
    pump(50);
    EXPECT_EQ(badges(screen->tabModel(0)), (std::vector<QString>{"G0", "G1", "G2"}));
    screen->runDelete(screen->tabModel(0).rows().front().code.value());
    EXPECT_EQ(badges(screen->tabModel(0)).size(), 3u) << "a built-in code stays";
}

TEST_F(Screens, EmptyTabsAndTheSearchScreenShowTheLatestHits)
{
    ASSERT_TRUE(provider->selectBrandByName("HEIDENHAIN"));
    ASSERT_TRUE(provider->selectControlByName("HEIDENHAIN TNC 640"));
    ControlCodesScreen::Params params;
    params.controlName = "HEIDENHAIN TNC 640";
    auto* screen = new ControlCodesScreen(*provider, prefs, params);
    nav->push(screen, "/control-codes");
    pump(50);
    EXPECT_EQ(badges(screen->tabModel(0)), (std::vector<QString>{"L0", "L1"}));

    reference::GlobalCodeSearch search(*t.db);
    auto* page = new CodeSearchScreen(*provider, search, prefs, core::defaultScheduler());
    nav->push(page, "/search");
    for (const char* text : {"g", "g1"})
        page->field()->setText(QString::fromLatin1(text));
    pump(300);
    EXPECT_FALSE(page->state().searching());
    ASSERT_FALSE(page->state().results().empty());
    for (const auto& hit : page->state().results()) {
        const auto* code = std::get_if<Code>(&hit.data);
        if (!code)
            continue;
        EXPECT_TRUE(QString::fromStdString(code->code + " " + code->descriptionIt).toLower().contains("g1"))
            << code->code;
    }
    page->field()->clear();
    EXPECT_TRUE(page->state().results().empty());
}

}  // namespace
