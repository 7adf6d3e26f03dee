#pragma once

#include "app/core/base/UiOnly.h"

#include "app/codes/database/CodesDatabase.h"
#include "app/core/base/Folders.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/machine/LatheServices.h"
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/lathe/screens/LatheRouteScope.h"
#include "app/lathe/screens/LatheSimulator.h"
#include "app/shell/desktop/DesktopMenuBar.h"
#include "app/shell/desktop/ToolWindows.h"
#include "app/shell/home/HomeScreen.h"
#include "app/shell/launch/SimulatorLaunch.h"
#include "app/shell/root/LegalPages.h"
#include "app/shell/root/RootApp.h"
#include "app/shell/root/SplashScreen.h"
#include "app/ui/framework/Platform.h"
#include "app/ui/widgets/CncAppBar.h"
#include "app/ui/widgets/HeaderHooks.h"
#include "app/viewer/lifecycle/ViewerContext.h"
#include "app/viewer/web/ViewerViews.h"
#include "tests/support/TestServices.h"
#include "tools/shots/ShotTool.h"

#include <QLabel>
#include <QSize>

#include <functional>
#include <memory>

namespace dorvilex::lathe::screens {

// The application as a user starts it, as far as the lathe: the real root
// with its splash, legal pages and home (a plain box where the 3D showcase
// goes), the menu bar over a window that stays put, and the launcher that
// opens the lathe from the header. Shared by the lathe's walkthrough tools.
class LatheAppRig {
public:
    // What the home shows in the middle; a plain box when not given.
    using Showcase = std::function<QWidget*(ui::CncAppBar* bar, core::Services& services)>;

    LatheAppRig(tools::ShotHome& home, core::Scheduler& clock, QSize size, Showcase showcase = {})
        : m_db(home.databasePath()),
          m_reporter(clock),
          m_services(dorvilex::testing::servicesOver(clock, home.prefs(), m_reporter)),
          m_launcher(m_services.scheduler, &m_reporter, nullptr)
    {
        viewer::setViewerAssetRoots(tools::sourceAssets(), tools::threeRoot());
        ui::setQuitHandler([] {});
        m_services.translator
            = [](const QString& key, const core::TrArgs& args) { return core::tr(key, args); };
        m_services.folders = core::folders();
        m_launcher.setPreferences(&home.prefs());
        m_launcher.setRouteScope(cnc::MachineKind::lathe, [this](QWidget* page) {
            return lathe::latheRouteScope(page, m_services.scheduler, m_services.preferences,
                                          lathe::latheServices(m_services));
        });
        m_launcher.setPageBuilder(cnc::MachineKind::lathe, [this]() -> QWidget* {
            return new TornioLauncherPage(m_services, viewer::applicationViewerContext(m_services),
                                          std::nullopt);
        });
        m_launcher.addMachine(cnc::MachineKind::lathe, latheSimulatorEntry());

        shell::RootAppOptions options;
        options.localization = &home.l10n();
        options.versionLabel = "V26.12.0.120";
        options.menuBarBuilder = [this] {
            shell::DesktopMenuBar::Options o;
            o.tools = &m_tools;
            o.window = std::make_unique<tools::StillWindow>();
            return new shell::DesktopMenuBar(std::move(o));
        };
        options.homeBuilder = [this, showcase = std::move(showcase)] {
            return new shell::HomeScreen(m_services.scheduler, m_services.preferences,
                                         [this, showcase](ui::CncAppBar* bar) -> QWidget* {
                                             if (showcase)
                                                 return showcase(bar, m_services);
                                             auto* box = new QLabel(QStringLiteral("3D"));
                                             box->setAlignment(Qt::AlignCenter);
                                             return box;
                                         });
        };
        m_root = std::make_unique<shell::RootApp>(m_services, m_db, std::move(options));
        m_root->resize(size);
        m_root->show();
    }

    shell::RootApp& root() { return *m_root; }
    core::Services& services() { return m_services; }

    // Through both legal pages to home, as on a first start; the home screen,
    // or null when it never came.
    shell::HomeScreen* reachHome(int legalWaitMs = 60000)
    {
        auto* splash = m_root->findChild<shell::SplashScreen*>("splashScreen");
        tools::waitFor(
            [&] { return m_root->findChild<shell::LegalPage*>() != nullptr || splash->hasError(); },
            legalWaitMs);
        for (int i = 0; i < 2; ++i) {
            if (auto* page = m_root->findChild<shell::LegalPage*>())
                page->accept();
            tools::settle(300);
        }
        tools::waitFor([&] { return splash->currentView() == shell::SplashScreen::View::home; }, 10000);
        return m_root->findChild<shell::HomeScreen*>();
    }

    // The lathe from the header's entry, once its screen has started; null
    // when it never did.
    DesktopLatheScreen* openLathe(shell::HomeScreen& home)
    {
        home.findChild<ui::CncAppBar*>()->activate(QStringLiteral("tornio"));
        DesktopLatheScreen* screen = nullptr;
        tools::waitFor([&] {
            screen = m_root->findChild<DesktopLatheScreen*>();
            return screen && screen->started();
        });
        return screen && screen->started() ? screen : nullptr;
    }

    // The menu bar's tool windows, for a tool that fills one of them.
    shell::ToolWindows& toolWindows() { return m_tools; }
    // The launcher, for a tool that opens the lathe as a control's codes do.
    shell::SimulatorLauncher& launcher() { return m_launcher; }

private:
    codes::CodesDatabase m_db;
    core::CrashReporting m_reporter;
    core::Services m_services;
    shell::ToolWindows m_tools;
    shell::SimulatorLauncher m_launcher;
    std::unique_ptr<shell::RootApp> m_root;
};

}  // namespace dorvilex::lathe::screens
