// The lathe's simulator route as the launcher and the tool windows use it:
// its page over its own models, and the windows it offers only while its
// workspace is open.

#include "app/lathe/screens/LatheSimulator.h"
#include "app/core/backend/tests/BackendTestSupport.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/files_screens/LatheProjectsScreen.h"
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/lathe/screens/tests/LatheScreenFixture.h"
#include "app/lathe/setup_screens/WorkholdingSetupPanel.h"
#include "app/ui/framework/Providers.h"
#include "app/viewer/lifecycle/tests/ViewerFixture.h"
#include "tests/support/LanguageSwitch.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestServices.h"
#include "tests/support/TextFits.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace dorvilex;
using ui::ToolWindowKind;

namespace {

struct LatheSimulatorFixture : lathe::screens::test_support::LatheScreenFixture {
    // The lathe's page as the shell opens it, shown at `size` and started.
    void openShown(QSize size)
    {
        createLathe();
        scope->resize(size);
        scope->show();
        screen->startUp(true);
        QTest::qWait(20);
    }
    // The screen laid out again now, as a language change does, without
    // running the machine's clock; then `settleMs` of events.
    void relayout(int settleMs) const
    {
        QEvent again(QEvent::LanguageChange);
        QApplication::sendEvent(screen, &again);
        if (settleMs > 0)
            QTest::qWait(settleMs);
    }
    // The side menu's entry of that key, while shown.
    QPushButton* menuEntry(const char* key) const
    {
        for (QPushButton* b : screen->findChildren<QPushButton*>())
            if (b->property("menuKey").toString() == QLatin1String(key) && b->isVisible())
                return b;
        return nullptr;
    }
};

TEST_F(LatheSimulatorFixture, OffersItsWindowsOnlyWhileItsWorkspaceIsOpen)
{
    lathe::screens::LatheSimulatorEnv env;
    env.viewerContext = [this]() -> viewer::ViewerContext& { return context; };
    std::vector<lathe::screens::LatheCodeListInput> lists;
    env.codeList = [&](std::function<lathe::screens::LatheCodeListInput()> facts) -> QWidget* {
        lists.push_back(facts());
        return new QLabel(QStringLiteral("codes"));
    };
    const std::unique_ptr<ui::SimulatorRoute> route = lathe::screens::installLatheSimulator(services, env);
    std::vector<bool> changes;
    route->setOpenChanged([&](ui::SimulatorRoute&, bool open) { changes.push_back(open); });
    EXPECT_FALSE(route->offersToolWindow(ToolWindowKind::machineInfo));
    EXPECT_FALSE(route->toggleMeasure());

    QWidget* page = route->createPage(std::nullopt);
    auto scope = std::unique_ptr<QWidget>(route->wrapInModelScope(page));
    auto* screen = qobject_cast<lathe::screens::TornioLauncherPage*>(page)->screen();
    screen->startUp(true);
    ASSERT_EQ(changes, std::vector<bool>{true});
    EXPECT_TRUE(route->offersToolWindow(ToolWindowKind::machineInfo));
    EXPECT_TRUE(route->offersToolWindow(ToolWindowKind::gmCodes));
    EXPECT_FALSE(route->offersToolWindow(ToolWindowKind::calculator));

    // The information page reads the route's own machine.
    const std::unique_ptr<QWidget> info(route->toolWindowContent(ToolWindowKind::machineInfo));
    ASSERT_TRUE(info);
    EXPECT_EQ(ui::findProvider<lathe::LatheState>(info.get()), screen->latheState());
    const std::unique_ptr<QWidget> codes(route->toolWindowContent(ToolWindowKind::gmCodes));
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].axisNames, (std::vector<std::string>{"X", "Z"}));
    EXPECT_FALSE(lists[0].subSpindle);

    EXPECT_TRUE(route->toggleMeasure()) << "the workspace's measuring tool answers";

    scope.reset();  // the route goes with its page
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_FALSE(route->offersToolWindow(ToolWindowKind::machineInfo));
    EXPECT_FALSE(route->toggleMeasure());
}

// The chuck set-up reached from the side menu reads whole on the small
// screens classrooms have: its tabs, the drawing's legend and every page.
TEST_F(LatheSimulatorFixture, TheChuckSetUpTextsFitAt1280Wide)
{
    core::LocalizationProvider l10n{dorvilex::testing::sourceAssets()};
    ASSERT_TRUE(l10n.waitUntilReady(10000));
    openShown(QSize(1280, 720));
    for (const int height : {720, 800}) {
        scope->resize(1280, height);
        for (const char* language : {"it", "en", "ar", "de", "ru"}) {
            ASSERT_TRUE(dorvilex::testing::switchLanguage(l10n, language));
            QPushButton* chucks = menuEntry("chucks");
            ASSERT_NE(chucks, nullptr);
            if (!chucks->isChecked())
                chucks->click();
            relayout(50);
            auto* panel = screen->findChild<lathe::setup_screens::WorkholdingSetupPanel*>();
            ASSERT_TRUE(panel && panel->isVisible());
            auto* top = panel->findChild<QTabWidget*>(QStringLiteral("setupTopCard"));
            auto* tabs = panel->findChild<QTabWidget*>(QStringLiteral("setupTabs"));
            ASSERT_TRUE(top && tabs);
            for (int t = 0; t < top->count(); ++t) {
                top->setCurrentIndex(t);
                for (int b = 0; b < tabs->count(); ++b) {
                    tabs->setCurrentIndex(b);
                    QTest::qWait(5);
                    EXPECT_EQ(dorvilex::testing::clippedTexts(panel).join(QLatin1Char('\n')).toStdString(),
                              "")
                        << language << " at 1280x" << height << ", tabs " << t << "/" << b;
                }
            }
        }
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
    l10n.load(QStringLiteral("it"), false);
    l10n.waitUntilSettled(10000);
    // Before the texts they read go.
    scope.reset();
    route.reset();
}

// "My Projects" of the side menu opens the saved projects, not an empty page,
// and closing it drops them.
TEST_F(LatheSimulatorFixture, MyProjectsOpensTheSavedProjects)
{
    openShown(QSize(1280, 800));
    QPushButton* entry = menuEntry("projects");
    ASSERT_NE(entry, nullptr);
    entry->click();
    relayout(50);
    auto* projects = screen->findChild<lathe::panel::LatheProjectsScreen*>();
    ASSERT_TRUE(projects && projects->isVisible());
    EXPECT_FALSE(projects->folderButtons().isEmpty()) << "the maker's demo folders at least";
    QPointer<lathe::panel::LatheProjectsScreen> shown(projects);
    entry->click();
    relayout(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!shown || !shown->isVisible());
    scope.reset();
}

// The lathe's launch as the application records it: the header's "tornio"
// entry, the crash module and trail, its control counts and log line.
TEST(LatheSimulatorEntry, NamesTheLatheAsTheApplicationStoresAndShowsIt)
{
    const ui::SimulatorEntry e = lathe::screens::latheSimulatorEntry();
    const std::pair<QString, const char*> texts[] = {
        {e.entryId, "tornio"},
        {e.labelKey, "appheader.tornioAbl"},
        {e.iconAsset, "assets/icons/navbar/lathe.svg"},
        {e.featureOpened, "simulatoreTornio"},
        {e.nameKey, "ui.sw_mLathe"},
        {e.crashModule, "tornio"},
        {e.breadcrumb, "tornio"},
        {e.standardControl, "standard"},
        {e.standardMachine, "standard"},
        {e.analyticsMachine, "tornio"},
        {e.usageKey, "usage_lathe_count"},
        {e.configuredLogLine.arg("FANUC", "0i-TF"),
         "🔧 TornioLauncher: brandName=\"FANUC\", controlName=\"0i-TF\""},
    };
    for (const auto& [value, expected] : texts)
        EXPECT_EQ(value, QString::fromUtf8(expected));
    EXPECT_TRUE(e.followsProgramLibrary);
    ASSERT_TRUE(e.engineDialect);
    EXPECT_EQ(e.engineDialect("PAL", "CNC-DREHMASCHINE"), "pal") << "a lathe control on the lathe";
    ASSERT_TRUE(e.infoWindow);
    EXPECT_EQ(e.infoWindow->titleKey, "ui.mt_latheInfoUpper");
    EXPECT_EQ(e.infoWindow->menuKey, "ui.dm_latheInfo");
    EXPECT_EQ(e.infoWindow->closedNoticeKey, "ui.mt_openLatheFirstInfo");
}

}  // namespace
