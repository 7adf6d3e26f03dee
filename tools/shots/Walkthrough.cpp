// A new user's first minutes, as pictures: fresh start → consents → home with
// the brand panel → a brand → its controls → a control's codes; the header
// search; a simulator entry that asks for sign-in and, after it, opens the
// simulator's page. walkthrough <out-dir> <lang> <light|dark> [width height]
#include "app/account/screens/LoginGate.h"
#include "app/account/session/AuthService.h"
#include "app/codes/brand_tables/BrandTables.h"
#include "app/codes/database/CodesDatabase.h"
#include "app/controllers/screens/BrandControlsScreen.h"
#include "app/controllers/selection/CNCProviderV2.h"
#include "app/core/backend/HttpClient.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/updates/UpdateCheck.h"
#include "app/lathe/screens/LatheSimulator.h"
#include "app/reference/screens/CodeReferenceRoutes.h"
#include "app/shell/desktop/DesktopMenuBar.h"
#include "app/shell/desktop/ToolWindows.h"
#include "app/shell/home/HomeScreen.h"
#include "app/shell/launch/SimulatorLaunch.h"
#include "app/shell/root/LegalPages.h"
#include "app/shell/root/RootApp.h"
#include "app/shell/root/SplashScreen.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Platform.h"
#include "app/ui/widgets/CncAppBar.h"
#include "app/ui/widgets/HeaderHooks.h"
#include "app/ui/widgets/SmallViews.h"
#include "tests/support/TestServices.h"
#include "tools/local_backend/LocalBackend.h"
#include "tools/shots/ShotBackend.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QLabel>

using namespace dorvilex;

namespace {

using tools::settle;
using tools::waitFor;

using tools::StillWindow;

}  // namespace

// Builds the application's root over a scratch home and plays a user's first visit on it, saving a
// numbered picture at each stop. Preferences, scheduler and crash reporter are created once and
// shared by the services, the sign-in and the launcher; the root comes last because its builders
// refer to what stands before it. The walk then alternates between waiting for a state and acting
// on widgets it looks up in the tree. The waits' results are ignored, so a wait that runs out
// still leads to the next step. Exit code 3 means the local backend did not start, 1 that no home
// screen appeared.
int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv);
    const QSize size = app.args.size({1280, 720});
    const int width = size.width();
    const int height = size.height();
    codes::brand::registerBrandSeedTables();  // the real code tables, as on a first start
    tools::ShotHome home(app.args, {.storeChoices = true});
    core::PreferencesStore& prefs = home.prefs();
    core::LocalizationProvider& l10n = home.l10n();
    codes::CodesDatabase db(home.databasePath());
    // An empty handler: a quit asked for inside the application does nothing, so it cannot end the
    // walk before the last picture.
    ui::setQuitHandler([] {});
    core::CrashReporting reporter(core::defaultScheduler());
    const core::Services services
        = dorvilex::testing::servicesOver(core::defaultScheduler(), prefs, reporter);
    // The sign-in the simulator's gate asks for, against a backend on loopback
    // so the walk never reaches a real one.
    std::unique_ptr<tools::LocalBackend> backend;
    // True for a variable that is unset as well as for one set to nothing. With a value already
    // there, no local backend is started and the pointer stays null.
    if (qEnvironmentVariableIsEmpty("DORVILEX_BACKEND_URL")) {
        backend = tools::startShotBackend(home.path() + "/backend", false);
        if (!backend)
            return 3;
    }
    // Tokens are kept by an object of this run alone. The service gets plain pointers to it and to
    // the preferences, so both are declared before the service and are destroyed after it.
    account::MemoryTokenStore tokens;
    account::AuthService::Dependencies authDeps;
    authDeps.http = &core::backendHttp();
    authDeps.tokens = &tokens;
    authDeps.prefs = &prefs;
    account::AuthService auth(core::defaultScheduler(), reporter, authDeps);
    account::ScopedAuthService authScope(auth);

    shell::ToolWindows tools;
    shell::SimulatorLauncher launcher(services.scheduler, &reporter, nullptr);
    // The machine kind handed in is ignored and the lathe's gate is asked for each time, which
    // fits because the lathe is the one machine added below.
    launcher.setLoginGate([](QWidget* view, cnc::MachineKind, std::function<void()> action) {
        account::runWithLoginGate(view, cnc::MachineKind::lathe, std::move(action));
    });
    launcher.addMachine(cnc::MachineKind::lathe, lathe::screens::latheSimulatorEntry());

    shell::RootAppOptions options;
    options.localization = &l10n;
    options.versionLabel = "V26.12.0.120";
    options.menuBarBuilder = [&tools] {
        shell::DesktopMenuBar::Options o;
        o.tools = &tools;
        o.window = std::make_unique<StillWindow>();
        return new shell::DesktopMenuBar(std::move(o));
    };
    // The label takes the place of the 3D view in the home's picture. The services are captured by
    // reference, so they must outlive the root that calls this builder.
    options.homeBuilder = [&services] {
        auto* screen
            = new shell::HomeScreen(services.scheduler, services.preferences, [](ui::CncAppBar*) -> QWidget* {
                  auto* box = new QLabel(QStringLiteral("3D"));
                  box->setAlignment(Qt::AlignCenter);
                  return box;
              });
        shell::HomeScreen::Hooks hooks;
        hooks.footer = [&services] {
            return new ui::AboutFooter(QStringLiteral("V26.12.0.120"), core::updateNotifier(),
                                       services.scheduler);
        };
        screen->setHooks(std::move(hooks));
        return screen;
    };
    // Declared after all that its builders capture, so it is destroyed first. The options are
    // moved from here and must not be read again.
    shell::RootApp root(services, db, std::move(options));
    reference::screens::installCodeReference(*root.navigator(), root, root.cnc(), services.scheduler, prefs,
                                             [](const nlohmann::ordered_json&) {});
    root.resize(width, height);
    root.show();
    // The width is part of each file name, so runs at 1280 and at 800 can share one folder without
    // overwriting each other.
    const QString prefix
        = app.args.prefix(QLatin1Char('_'), QStringLiteral("walk_")) + QString::number(width) + "_";
    int step = 0;
    // The number counts pictures taken, not fixed stops: the search is 07 when the control's codes
    // were shot before it, but 06 when the brand had no controls and that picture was skipped.
    auto shoot = [&](const char* name) {
        settle();
        root.grab().save(prefix + QString::number(++step).rightJustified(2, '0') + "_" + name + ".png");
    };

    auto* splash = root.findChild<shell::SplashScreen*>("splashScreen");
    // The second condition ends the wait when loading finishes before a progress above 0.3 was
    // ever seen.
    waitFor([&] { return splash->progress() > 0.3 || !splash->isLoading(); });
    shoot("splash");
    // A failed start shows no legal page, so the error ends this wait too, and the accept below is
    // skipped when no page is found.
    waitFor([&] { return root.findChild<shell::LegalPage*>() != nullptr || splash->hasError(); });
    shoot("disclaimer");
    if (auto* page = root.findChild<shell::LegalPage*>())
        page->accept();
    // Asks for the kind and not just for a legal page: the accepted disclaimer may still be in the
    // tree, and would satisfy a plain lookup at once.
    waitFor(
        [&] {
            auto* p = root.findChild<shell::LegalPage*>();
            return p && p->kind() == shell::LegalPage::Kind::privacy;
        },
        5000);
    shoot("privacy");
    if (auto* page = root.findChild<shell::LegalPage*>())
        page->accept();
    waitFor([&] { return splash->currentView() == shell::SplashScreen::View::home; }, 10000);
    auto* screen = root.findChild<shell::HomeScreen*>();
    if (!screen)
        return 1;
    // The brands may arrive after the home is shown, and the search by name below needs the filled
    // list.
    waitFor([&] { return !root.cnc().brands().empty(); }, 20000);
    shoot("home");

    codes::Brand fanuc;
    for (const auto& b : root.cnc().brands())
        if (b.name == "FANUC")
            fanuc = b;
    screen->openBrand(fanuc);
    // Null when the top page is of another type. The wait then runs its full 10000, the log says
    // "missing" and the picture is taken all the same.
    auto* controls = qobject_cast<controllers::BrandControlsScreen*>(screen->brandNavigator()->topPage());
    waitFor([&] { return controls && !controls->isLoading(); }, 10000);
    settle(1500);
    qInfo("walk: brand %s, controls page %s, nav depth %d", fanuc.name.c_str(),
          controls ? "shown" : "missing", screen->brandNavigator()->depth());
    shoot("brand_controls");
    // The codes open on the root's navigator while the brand's page sits on the home's own one, so
    // each of the two is popped back separately.
    if (controls && !root.cnc().controls().empty()) {
        controls->openControl(root.cnc().controls().front(), false);
        waitFor([&] { return root.navigator()->topName() == QLatin1String("/control-codes"); }, 10000);
        settle(1500);
        shoot("control_codes");
        root.navigator()->popToFirst();
    }
    screen->brandNavigator()->popToFirst();

    screen->findChild<ui::CncAppBar*>()->activate(QStringLiteral("search"));
    settle(800);
    shoot("search");
    root.navigator()->popToFirst();

    // Goes back to the home section after the picture, so that the simulator is entered from
    // there.
    screen->selectSection(QStringLiteral("converter"));
    shoot("section");
    screen->selectSection(QStringLiteral("home"));

    // The simulator entry: the sign-in dialog first, then (signed in) its page.
    screen->findChild<ui::CncAppBar*>()->activate(QStringLiteral("tornio"));
    settle(800);
    shoot("sign_in");
    root.navigator()->popToFirst();
    // Nobody signs in during the walk. The gate is swapped for an empty one and the launch is made
    // directly on the launcher, which stands for the state after a sign-in.
    launcher.setLoginGate({});
    launcher.launch(screen, cnc::MachineKind::lathe);
    shoot("simulator");
    return 0;
}
