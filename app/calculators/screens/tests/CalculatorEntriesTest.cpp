// What the shell reaches of these calculators: the pages the header and the
// menu bar push, and the start-up tasks that load the tables.

#include "app/calculators/screens/CalculatorEntries.h"

#include "app/calculators/screens/ThreadCalculatorPage.h"
#include "app/calculators/screens/ToleranceCalculatorScreen.h"
#include "app/calculators/screens/TriangleCalculatorPage.h"
#include "app/calculators/tolerances/Iso286.h"
#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/startup/StartupServices.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/widgets/HeaderHooks.h"
#include "tests/support/SourcePaths.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <memory>

using namespace dorvilex;

namespace {

TEST(CalculatorEntries, RegistersThePagesAndLoadsTheTablesAtStartUp)
{
    ui::setAssetRoot(dorvilex::testing::sourceAssets());
    auto& pages = ui::headerHooks().pages;
    // A calculators hub registered first keeps the header's "metric" entry.
    bool hubBuilt = false;
    // Set before registerCalculatorEntries, so the test can tell whether an entry already present
    // is left alone. The flag turns true when this very factory runs.
    pages[QStringLiteral("metric")] = [&hubBuilt] {
        hubBuilt = true;
        return new QWidget;
    };
    QTemporaryDir exeDir;
    core::PreferencesStore store{exeDir.filePath("preferences.json"), core::defaultScheduler()};
    core::ScopedPreferences prefsScope{store};
    std::vector<std::string> log;
    // Installed before the tasks run, as the lines checked at the end are logged while the tables
    // load. `log` is declared first because the sink writes to it by reference.
    core::ScopedLogSink sink{[&log](std::string_view l) { log.emplace_back(l); }};
    core::StartupServices services;
    services.setExecutableDir(exeDir.path());
    calculators::screens::registerCalculatorEntries(services);
    const std::pair<const char*, const char*> expected[] = {
        {"tolerances", "toleranceCalculatorScreen"},
        {"threads", "threadCalculatorPage"},
        {"triangle", "triangleCalculatorPage"},
    };
    for (const auto& [id, objectName] : expected) {
        // Checked before the lookup below, where operator[] would add an empty entry for a missing
        // id. The widget the factory makes is owned by the unique_ptr.
        ASSERT_TRUE(pages.count(QString::fromLatin1(id))) << id;
        std::unique_ptr<QWidget> page(pages[QString::fromLatin1(id)]());
        EXPECT_EQ(page->objectName(), QLatin1String(objectName)) << id;
    }
    std::unique_ptr<QWidget> hub(pages[QStringLiteral("metric")]());
    EXPECT_TRUE(hubBuilt);
    // The free header entry gets the tolerance page.
    std::unique_ptr<QWidget> calculator(pages[QStringLiteral("calculator")]());
    EXPECT_EQ(calculator->objectName(), QLatin1String("toleranceCalculatorScreen"));

    bool finished = false;
    services.run([&finished] { finished = true; });
    // Turns the event loop up to 200 times for at most about 10 ms each, some two seconds in all,
    // so a run that never finishes fails the next check instead of hanging the test.
    for (int i = 0; i < 200 && !finished; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(calculators::ToleranceCalculator::instance().isInitialized());
    for (const char* line :
         {"✅ ToleranceCalculator inizializzato", "✅ GeneralToleranceCalculator inizializzato"})
        EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;
    // The list of pages outlives this test, while the "metric" factory holds a reference to the
    // local hubBuilt.
    pages.clear();
}

}  // namespace
