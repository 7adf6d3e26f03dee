/*
 * Drives a live debug page the way a user would: it clicks buttons and edits fields found by
 * object name, pumps the event loop, then reads the page's state and its visible labels. A shared
 * fixture seeds a temporary database, waits for the provider's background load and shows the page
 * in a navigator before a test body starts. The tests cover the generated code results, the switch
 * for the included controls, the error label with its reset, and the texts in other languages.
 */
#include "app/controllers/screens/CncSystemDebugPage.h"

#include "app/codes/database/BrandSeeders.h"
#include "app/codes/database/tests/Fixtures.h"
#include "app/controllers/catalogue/ControlSupport.h"
#include "app/controllers/selection/CNCProviderV2.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/updates/UpdateCheck.h"
#include "app/ui/framework/Navigator.h"
#include "tests/support/Pump.h"
#include "tests/support/SourcePaths.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::controllers;

namespace {

void pump(int ms = 50) { dorvilex::testing::pumpEvents(ms); }

class DebugPageTest : public ::testing::Test {
protected:
    // Order matters here: the translations are ready and the codes seeded before the provider is
    // built, because its constructor starts reading the database at once on a worker.
    DebugPageTest()
    {
        l10n.waitUntilReady(10000);
        codes::BrandSeeders seeders(*t.db);
        EXPECT_TRUE(seeders.seedFanucCodes().ok());
        provider = std::make_unique<CNCProviderV2>(*t.db);
        QElapsedTimer timer;
        timer.start();
        // The provider takes over its load through the event loop, so this wait has to pump
        // events; merely sleeping would leave loading() true until the ten seconds ran out.
        while ((!provider->initialized() || provider->loading()) && timer.elapsed() < 10000)
            pump(10);
        nav = std::make_unique<ui::Navigator>(QStringLiteral("test"));
        nav->resize(900, 900);
        page = new CncSystemDebugPage(*provider, store, &features);
        nav->replace(page);
        nav->show();
        pump();
    }
    // The override is set through a free function and outlives the page; clearing it here keeps
    // one test's switch from reaching the next.
    ~DebugPageTest() override { setIncludedControlsOverride(false); }

    template <typename T>
    T* child(const char* name)
    {
        // Looked up again at each call, because the page can rebuild its widgets and a pointer
        // kept across a pump could dangle.
        auto* widget = page->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Every text the page shows, in order, one per label.
    QStringList texts()
    {
        QStringList out;
        // U+200F is the invisible right-to-left mark; without its removal an exact comparison with
        // a plain literal could fail.
        for (auto* label : page->findChildren<QLabel*>())
            out << label->text().remove(QChar(0x200F));
        return out;
    }

    // Members are destroyed in reverse order, so the navigator goes before the features, store and
    // provider the page was built on, and the provider before the database its worker reads.
    core::LocalizationProvider l10n{dorvilex::testing::sourceAssets()};
    codes::testing::TempDatabase t;
    std::shared_ptr<codes::testing::FixtureTables> tables = std::make_shared<codes::testing::FixtureTables>();
    codes::ScopedSeedTableSource scope{tables};
    std::unique_ptr<CNCProviderV2> provider;
    core::PreferencesStore store{t.home.root() + "/prefs.json", core::defaultScheduler()};
    core::AppFeatures features{store};
    std::unique_ptr<ui::Navigator> nav;
    CncSystemDebugPage* page = nullptr;
};

TEST_F(DebugPageTest, TheButtonsRunTheirTestsAndTheResultsShow)
{
    EXPECT_FALSE(texts().contains(QStringLiteral("SISTEMA NUOVO (FANUC):")));
    child<QPushButton>("runFanucFunctionsTest")->click();
    pump();
    const QStringList shown = texts();
    EXPECT_TRUE(shown.contains(QStringLiteral("SISTEMA NUOVO (FANUC):")));
    EXPECT_TRUE(shown.contains(page->state().newResult)) << page->state().newResult.toStdString();
    EXPECT_NE(page->state().newResult.indexOf(QStringLiteral("G84 X10.000 Y20.000 Z-8.000 R2.0 F1.250")), -1);

    // The tool field reaches the next test at once, and the test leaves no provider error behind.
    child<QLineEdit>("testTool")->setText(QStringLiteral("15"));
    child<QPushButton>("runToolChangeTest")->click();
    pump();
    EXPECT_EQ(page->state().newResult.toStdString(), "T015M06");
    EXPECT_TRUE(provider->error().empty());

    // An emptied field counts as 1000 in the state while the field itself stays empty, which the
    // last check confirms.
    child<QLineEdit>("testRpm")->setText(QString());
    EXPECT_EQ(page->state().testRpm, 1000);
    child<QPushButton>("runFullComparison")->click();
    pump();
    // 5 of 7 is 0.714, hence 71.4%.
    EXPECT_NE(page->state().comparisonResult.indexOf(QStringLiteral("COMPATIBILITA: 71.4% (5/7)")), -1);
    // A rebuild keeps the field's own text.
    EXPECT_EQ(child<QLineEdit>("testRpm")->text(), QString());
}

TEST_F(DebugPageTest, TheSwitchForcesTheIncludedControlsAndTellsTheScreens)
{
    int told = 0;
    const auto id = features.addListener([&] { ++told; });
    EXPECT_EQ(child<QLabel>("includedStatus")->text().remove(QChar(0x200F)).toStdString(),
              "Spento: entrano solo Vexmor e FANUC 0i-F / 0i-MF");
    child<QCheckBox>("forceIncluded")->click();
    pump();
    EXPECT_TRUE(includedControlsOverride());
    EXPECT_TRUE(includedControlsAllowed(store));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(child<QLabel>("includedStatus")->text().remove(QChar(0x200F)).toStdString(),
              "Acceso qui in debug: 79 controlli entrano nel simulatore");
    child<QCheckBox>("forceIncluded")->click();
    pump();
    EXPECT_FALSE(includedControlsOverride());
    // Removed before the counter goes out of scope: the listener holds it by reference, and the
    // features object outlives the test body.
    features.removeListener(id);

    // The server's flag decides while the override is off: the switch cannot be used.
    store.setBool(QStringLiteral("features.included_controls"), true);
    provider->notifyChanged();
    pump();
    EXPECT_FALSE(child<QCheckBox>("forceIncluded")->isEnabled());
    EXPECT_EQ(child<QLabel>("includedStatus")->text().remove(QChar(0x200F)).toStdString(),
              "Acceso dal pannello admin (server)");
}

TEST_F(DebugPageTest, AnErrorShowsUntilReset)
{
    provider->setError("Failed to generate code: Exception: x");
    provider->notifyChanged();
    pump();
    // findChild is called directly because child() would report an absent label as a failure, and
    // absence is what the end of this test expects.
    ASSERT_NE(page->findChild<QLabel*>(QStringLiteral("providerError")), nullptr);
    child<QPushButton>("resetError")->click();
    pump();
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("providerError")), nullptr);
    EXPECT_TRUE(provider->error().empty());
}

TEST_F(DebugPageTest, ThePageFollowsTheLanguage)
{
    l10n.load("en", false);
    l10n.waitUntilSettled(10000);
    pump();
    EXPECT_TRUE(texts().contains(QStringLiteral("Test parameters")));
    // Run after the language has settled, so the message inside the result is expected in English.
    child<QPushButton>("runFanucFunctionsTest")->click();
    pump();
    EXPECT_NE(page->state().newResult.indexOf(QStringLiteral("G999 X10: Not valid")), -1);
    l10n.load("ar", false);
    l10n.waitUntilSettled(10000);
    pump();
    EXPECT_TRUE(texts().contains(QStringLiteral("معاملات الاختبار")));
}

}  // namespace
