// A lathe program saved to the cloud from "My Projects" on one home and
// opened from the same tab on another, over the application's own backend.
#include "app/account/session/AuthService.h"
#include "app/cnc/panel_screens/PanelKeys.h"
#include "app/core/backend/HttpClient.h"
#include "app/core/backend/tests/BackendTestSupport.h"
#include "app/core/crash/CrashReporting.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/files_screens/LatheProjectsScreen.h"
#include "app/lathe/panel/files_screens/PanelTiles.h"
#include "app/lathe/panel/files_screens/ProgramDialogs.h"
#include "app/lathe/panel/screens/LatheControlPanel.h"
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/lathe/screens/LatheSimulator.h"
#include "app/projects/cloud_screens/CloudDialogs.h"
#include "app/projects/cloud_screens/CloudProjectsPanel.h"
#include "app/projects/file_picking/FilePicking.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/viewer/lifecycle/tests/ViewerFixture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestServices.h"
#include "tools/local_backend/LocalBackend.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace dorvilex;
using Json = nlohmann::ordered_json;
using dorvilex::testing::waitUntil;

namespace {

struct LatheCloudFixture : viewer::testing::ViewerFixture {
    LatheCloudFixture()
    {
        tools::LocalBackendOptions options;
        options.dataDir = data.path();
        options.assetRoot = dorvilex::testing::sourceAssets();
        options.fastKdf = true;
        backend = std::make_unique<tools::LocalBackend>(options);
        EXPECT_TRUE(backend->start());
        env = std::make_unique<dorvilex::testing::ScopedEnv>("DORVILEX_BACKEND_URL",
                                                             backend->baseUrl().toUtf8());
        core::HttpRequest request;
        request.method = "POST";
        request.url = QStringLiteral("/api/v1/auth/register");
        request.jsonBody = Json{{"first_name", "Anna"},
                                {"last_name", "Verdi"},
                                {"email", "anna@example.org"},
                                {"password", "segreta123"},
                                {"password_confirmation", "segreta123"},
                                {"customer_type", "private"}};
        core::HttpClient client(core::defaultScheduler());
        const auto r = dorvilex::testing::sendAndWait(client, request);
        EXPECT_EQ(r.status, 201) << r.body.toStdString();
        tokens.set(
            QString::fromStdString(Json::parse(r.body.toStdString())["data"]["token"].get<std::string>()));
    }

    // One home: its own folders, services, sign-in and lathe page.
    struct Home {
        dorvilex::testing::TempHome folders;
        core::CrashReporting reporter;
        core::Services services;
        std::unique_ptr<account::AuthService> auth;
        std::unique_ptr<projects::CloudProjectService> cloud;
        std::unique_ptr<ui::SimulatorRoute> route;
        std::unique_ptr<ui::Navigator> nav;  // the window's, as the application's root has
        lathe::screens::DesktopLatheScreen* screen = nullptr;

        Home(LatheCloudFixture& f)
            : reporter(f.clock), services(dorvilex::testing::servicesOver(f.clock, f.store, reporter))
        {
            account::AuthService::Dependencies deps;
            deps.http = &f.http;
            deps.tokens = &f.tokens;
            deps.prefs = &f.store;
            auth = std::make_unique<account::AuthService>(core::defaultScheduler(), reporter, deps);
            cloud = std::make_unique<projects::CloudProjectService>(f.http, *auth, services);
            lathe::screens::LatheSimulatorEnv env;
            env.viewerContext = [&f]() -> viewer::ViewerContext& { return f.context; };
            env.panelServices = [this] {
                lathe::screens::LathePanelServices panel;
                panel.cloud.cloud = cloud.get();
                panel.cloud.readToken = [this](std::function<void(std::optional<QString>)> done) {
                    auth->getToken(std::move(done));
                };
                return panel;
            };
            route = lathe::screens::installLatheSimulator(services, env);
            QWidget* page = route->createPage(std::nullopt);
            screen = qobject_cast<lathe::screens::TornioLauncherPage*>(page)->screen();
            nav = std::make_unique<ui::Navigator>(QStringLiteral("root"));
            nav->push(route->wrapInModelScope(page), QStringLiteral("tornio"));
            new ui::RootOverlay(nav.get(), core::defaultScheduler());
            nav->resize(1280, 800);
            nav->show();
            screen->startUp(true);
            QTest::qWait(20);
        }
        ~Home() { nav.reset(); }
        lathe::LatheState& state() { return *screen->latheState(); }

        // "My Projects" from the side menu, on its cloud tab, once listed.
        projects::CloudProjectsPanel* openCloudTab()
        {
            for (QPushButton* b : screen->findChildren<QPushButton*>())
                if (b->property("menuKey").toString() == QLatin1String("projects") && b->isVisible()) {
                    b->click();
                    break;
                }
            QEvent again(QEvent::LanguageChange);
            QApplication::sendEvent(screen, &again);
            QTest::qWait(50);
            auto* projects = screen->findChild<lathe::panel::LatheProjectsScreen*>();
            if (!projects || !projects->tabBar() || projects->tabBar()->count() != 3)
                return nullptr;
            projects->tabBar()->setCurrentIndex(2);
            projects::CloudProjectsPanel* panel = projects->cloudPanel();
            if (!panel
                || !waitUntil([panel] { return panel->list().has_value() && !panel->loading(); }, 20'000))
                return nullptr;
            return panel;
        }
    };

    template <typename D>
    static D* topDialog(QWidget* over)
    {
        QCoreApplication::processEvents();
        ui::Navigator* nav = ui::Navigator::of(over);
        return nav ? qobject_cast<D*>(nav->topPage()) : nullptr;
    }
    static void saveProgram(projects::CloudProjectsPanel* panel, const QString& name)
    {
        const int before = panel->list()->used;
        emit panel->saveButton()->clicked();
        auto* chooser = topDialog<projects::CloudChoiceDialog>(panel);
        ASSERT_TRUE(chooser);
        ASSERT_EQ(chooser->choiceButtons().size(), 3);
        emit chooser->choiceButtons()[0]->clicked();
        auto* dialog = topDialog<projects::CloudSaveDialog>(panel);
        ASSERT_TRUE(dialog);
        dialog->nameField()->setText(name);
        emit dialog->saveButton()->clicked();
        ASSERT_TRUE(waitUntil(
            [&] { return panel->list() && panel->list()->used == before + 1 && !panel->loading(); }, 20'000));
    }
    static const projects::CloudProject* itemNamed(projects::CloudProjectsPanel* panel, const QString& name)
    {
        for (const projects::CloudProject& p : panel->items())
            if (p.name == name)
                return &p;
        return nullptr;
    }

    QTemporaryDir data;
    std::unique_ptr<tools::LocalBackend> backend;
    std::unique_ptr<dorvilex::testing::ScopedEnv> env;
    core::HttpClient http{core::defaultScheduler()};
    account::MemoryTokenStore tokens;
};

TEST_F(LatheCloudFixture, BothChannelsTravelToTheOtherHomeAndAOneChannelProgramClearsChannelTwo)
{
    const std::string first = "O1001 (ALBERO)\nG54\nG0 X40 Z2\nM30";
    const std::string second = "O2001 (RIPRESA)\nG55\nG0 X30 Z2\nM30";
    {
        Home a(*this);
        a.state().setProgramText(1, first);
        a.state().setProgramText(2, second);
        a.state().notifyOrDefer();
        projects::CloudProjectsPanel* panel = a.openCloudTab();
        ASSERT_TRUE(panel);
        saveProgram(panel, QStringLiteral("Albero due canali"));
        a.state().setProgramText(1, "O1002\nG0 X10\nM30");
        a.state().setProgramText(2, "");
        a.state().notifyOrDefer();
        saveProgram(panel, QStringLiteral("Un canale"));
        // A mill's program in the same space never reaches the lathe's list.
        std::optional<bool> created;
        a.cloud->createProject(
            QStringLiteral("Piastra"), {}, QStringLiteral("O3001\nG0 X0 Y0\nM30"),
            [&](const projects::CloudResult<projects::CloudProject>& r) { created = r.success; },
            QStringLiteral("milling"));
        ASSERT_TRUE(waitUntil([&] { return created.has_value(); }, 20'000));
        ASSERT_TRUE(*created);
    }
    Home b(*this);
    b.state().setProgramText(2, "O9999 (VECCHIO)\nM30");
    b.state().notifyOrDefer();
    projects::CloudProjectsPanel* panel = b.openCloudTab();
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->items().size(), 2u);
    EXPECT_FALSE(itemNamed(panel, QStringLiteral("Piastra")));

    const projects::CloudProject* both = itemNamed(panel, QStringLiteral("Albero due canali"));
    ASSERT_TRUE(both);
    EXPECT_EQ(both->machineType, QStringLiteral("lathe"));
    panel->loadItem(*both);
    ASSERT_TRUE(waitUntil([&] { return b.state().programText(1) == first; }, 20'000));
    EXPECT_EQ(b.state().programText(2), second);

    const projects::CloudProject* one = itemNamed(panel, QStringLiteral("Un canale"));
    ASSERT_TRUE(one);
    panel->loadItem(*one);
    ASSERT_TRUE(waitUntil([&] { return b.state().programText(1) == "O1002\nG0 X10\nM30"; }, 20'000));
    EXPECT_EQ(b.state().programText(2), "");
}

// The panel's import key opens the application's one file picker, asking
// for program files, and the picked file lands in the active channel.
TEST_F(LatheCloudFixture, ThePanelImportPicksThroughTheFilePicker)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ALBERO.NC"));
    ASSERT_TRUE(dorvilex::testing::writeFileBytes(path, "O4321 (IMPORTATO)\nG0 X20 Z2\nM30\n"));
    QStringList asked;
    projects::ScopedOpenFileDialog dialog([&](const projects::OpenFileRequest& r) {
        asked = r.extensions;
        return projects::OpenFileAnswer{QStringList{path}, std::nullopt};
    });
    Home a(*this);
    auto* panel
        = a.screen->findChild<lathe::panel_screens::LatheControlPanel*>(QStringLiteral("latheControlPanel"));
    ASSERT_TRUE(panel);
    panel->key(lathe::panel_screens::LatheControlPanel::toolbarRow, 1)->click();
    auto* menu = topDialog<lathe::panel::ImportMenu>(panel);
    ASSERT_TRUE(menu);
    emit menu->tiles()[1]->clicked();
    ASSERT_TRUE(waitUntil([&] { return a.state().programText(1).rfind("O4321 (IMPORTATO)", 0) == 0; }, 5'000))
        << a.state().programText(1);
    EXPECT_EQ(asked, (QStringList{"nc", "txt", "cnc", "prg", "min", "tap", "mpf"}));
}

}  // namespace
