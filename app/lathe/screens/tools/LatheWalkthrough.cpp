// A new user's road into the lathe, as pictures: home → the lathe entry → the
// simulator with the machine in 3D; the demo loaded, CYCLE START, the tools
// moving and the readouts following.
// lathe_walkthrough <out-dir> <lang> <light|dark> [width height [measure]]
// With "measure" the walk stops after the simulator opened and shows the
// measuring tool: a distance and a diameter picked on the part.
#include "app/codes/database/CodesDatabase.h"
#include "app/core/base/Folders.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/updates/UpdateCheck.h"
#include "app/core/webview/WebEngineSwitches.h"
#include "app/lathe/machine/LatheAlarm.h"
#include "app/lathe/machine/LatheServices.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/lathe/screens/LatheMeasuring.h"
#include "app/lathe/screens/LatheRouteScope.h"
#include "app/lathe/tool_measure/LatheMeasureTool.h"
#include "app/lathe/workspace/LatheWorkspace.h"
#include "app/shell/desktop/DesktopMenuBar.h"
#include "app/shell/desktop/ToolWindows.h"
#include "app/shell/home/HomeScreen.h"
#include "app/shell/launch/SimulatorLaunch.h"
#include "app/shell/root/LegalPages.h"
#include "app/shell/root/RootApp.h"
#include "app/shell/root/SplashScreen.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Platform.h"
#include "app/ui/widgets/CncAppBar.h"
#include "app/ui/widgets/HeaderHooks.h"
#include "app/viewer/lifecycle/ViewerContext.h"
#include "app/viewer/schemes/ActionSchemes.h"
#include "app/viewer/web/ViewerViews.h"
#include "tests/support/TestServices.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using namespace dorvilex;

namespace {

// Handles events until the condition holds or the time runs out, and returns false on a timeout.
// The condition is tested first, so one that already holds returns without handling any event.
// Deferred deletes are sent by hand, because plain processEvents calls outside exec() leave
// objects passed to deleteLater alive, and lookups by findChild could still meet them.
bool waitFor(const std::function<bool()>& done, int ms = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Waits a fixed time while events keep running. The limit is 100 ms longer than the wait, so the
// elapsed time ends it and not the timeout.
void settle(int ms = 400)
{
    QElapsedTimer t;
    t.start();
    waitFor([&] { return t.elapsed() >= ms; }, ms + 100);
}

// Window controls for the menu bar that report a maximised window and ignore every command, so
// nothing done in the bar can change the picture size or end the walk.
struct StillWindow final : shell::WindowControls {
    bool isMaximised() const override { return true; }
    void maximise() override {}
    void unmaximise() override {}
    void minimise() override {}
    void close() override {}
    void startDrag() override {}
};

}  // namespace

// Exit codes: 0 for a finished walk, 1 when the home screen was not found, 2 for too few
// arguments, 3 when no lathe screen appeared. A 3D model that is not ready in time is logged and
// does not stop the walk.
int main(int argc, char** argv)
{
    viewer::registerActionSchemes();
    // Qt expects this attribute to be set before the application object is built, so it must stay
    // above QApplication.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    core::applyWebEngineSwitches();
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString lang = QString::fromLocal8Bit(argv[2]);
    const QString theme = QString::fromLocal8Bit(argv[3]);
    // The size counts only when both numbers are given. A width without a height leaves 1280 ×
    // 720, and the mode word in argv[6] needs both before it.
    const int width = argc > 5 ? QString::fromLocal8Bit(argv[4]).toInt() : 1280;
    const int height = argc > 5 ? QString::fromLocal8Bit(argv[5]).toInt() : 720;
    QDir().mkpath(out);
    QTemporaryDir home;
    // The folders are redirected before the preferences path is asked for, which keeps the walk's
    // settings away from the user's own.
    core::ScopedFolders folders(core::Folders::under(home.path()));
    core::PreferencesStore prefs(core::preferencesFilePath(), core::defaultScheduler());
    core::ScopedPreferences scope(prefs);
    // Language and theme are stored before the root app is built, so it starts as if the user had
    // chosen them in an earlier run.
    prefs.setString("selected_language", lang);
    prefs.setString("app_theme_mode", theme);
    // "resume": a demo left at MEM a minute ago, to see the resume question and stop there.
    const bool resumeOnly = argc > 6 && QString::fromLocal8Bit(argv[6]) == QLatin1String("resume");
    // The entry holds a mode, a time and a number, joined by bars. The time is set 60 seconds
    // back: a walk started at 10:05:00.000 stores 10:04:00.000. It has to be written before the
    // lathe screen opens and looks for it.
    if (resumeOnly)
        prefs.setString("demo_ripresa_lathe_v1",
                        QStringLiteral("memory|%1|0")
                            .arg(QDateTime::currentDateTime().addSecs(-60).toString(Qt::ISODateWithMs)));
    shell::setAssetRoot(DORVILEX_SOURCE_ASSETS);
    core::LocalizationProvider l10n(DORVILEX_SOURCE_ASSETS);
    l10n.waitUntilReady(10000);
    l10n.load(lang, false);
    l10n.waitUntilSettled(10000);
    viewer::setViewerAssetRoots(DORVILEX_SOURCE_ASSETS, DORVILEX_THREE_ROOT);
    codes::CodesDatabase db(home.path() + "/Documents/dorvilex/dorvilex.db");
    // An empty handler, so a quit requested through the shell does not end the walk.
    shell::setQuitHandler([] {});
    core::CrashReporting reporter(core::defaultScheduler());
    // Uses the default scheduler and not a manual clock, because the demo has to run in real time
    // while the pictures are taken.
    core::Services services = dorvilex::testing::servicesOver(core::defaultScheduler(), prefs, reporter);
    services.translator = [](const QString& key, const core::TrArgs& args) { return core::tr(key, args); };
    services.folders = core::folders();

    shell::ToolWindows tools;
    shell::SimulatorLauncher launcher(services.scheduler, &reporter, nullptr);
    launcher.setPreferences(&prefs);
    // The scope and the page builder keep a reference to services, which must live as long as the
    // launcher can open a page.
    launcher.setRouteScope(shell::SimMachine::lathe, [&services](QWidget* page) {
        return lathe::latheRouteScope(page, services.scheduler, services.preferences,
                                      lathe::latheServices(services));
    });
    launcher.setPageBuilder(shell::SimMachine::lathe, [&services]() -> QWidget* {
        return new lathe::screens::TornioLauncherPage(services, viewer::applicationViewerContext(services),
                                                      std::nullopt);
    });
    // The app bar entry with this same key is activated further down. That is how the walk reaches
    // the launcher, which opens the page through the builder registered above.
    shell::headerHooks().simulators[QStringLiteral("tornio")]
        = [&](QWidget* v) { launcher.openLatheSimulator(v); };

    shell::RootAppOptions options;
    options.localization = &l10n;
    options.versionLabel = "V26.12.0.120";
    options.menuBarBuilder = [&tools] {
        shell::DesktopMenuBar::Options o;
        o.tools = &tools;
        o.window = std::make_unique<StillWindow>();
        return new shell::DesktopMenuBar(std::move(o));
    };
    options.homeBuilder = [&services] {
        // The builder passed to the home screen returns just a label, so the home picture does not
        // wait for a 3D view.
        auto* screen = new shell::HomeScreen(services.scheduler, services.preferences,
                                             [](shell::CncAppBar*) -> QWidget* {
                                                 auto* box = new QLabel(QStringLiteral("3D"));
                                                 box->setAlignment(Qt::AlignCenter);
                                                 return box;
                                             });
        return screen;
    };
    // The options are moved into the root app, so every builder has to be set before this line.
    // The root is declared after the tools, launcher and services its builders refer to, and so is
    // destroyed before them.
    shell::RootApp root(services, db, std::move(options));
    root.resize(width, height);
    root.show();
    const QString prefix = out + "/lathe_" + lang + "_" + theme + "_" + QString::number(width) + "_";
    int step = 0;
    // Lets the window settle, then saves it under the next step number, padded to two digits so
    // that the files sort in walk order: the first English dark picture is
    // lathe_en_dark_1280_01_home.png. Dialog pictures draw on the same counter, so a demo offer
    // saved as 03 moves demo_loaded from 03 to 04.
    auto shoot = [&](const char* name) {
        settle();
        root.grab().save(prefix + QString::number(++step).rightJustified(2, '0') + "_" + name + ".png");
    };

    auto* splash = root.findChild<shell::SplashScreen*>("splashScreen");
    // Ends on a legal page or on a splash error, so a failed start does not use up the full 60
    // seconds.
    waitFor([&] { return root.findChild<shell::LegalPage*>() != nullptr || splash->hasError(); });
    // Accepts up to two legal pages, one per pass. The pause lets the next page replace the
    // accepted one before it is looked up, and a pass that finds no page merely waits.
    for (int i = 0; i < 2; ++i) {
        if (auto* page = root.findChild<shell::LegalPage*>())
            page->accept();
        settle(300);
    }
    waitFor([&] { return splash->currentView() == shell::SplashScreen::View::home; }, 10000);
    auto* homeScreen = root.findChild<shell::HomeScreen*>();
    if (!homeScreen)
        return 1;
    shoot("home");
    homeScreen->findChild<shell::CncAppBar*>()->activate(QStringLiteral("tornio"));
    lathe::screens::DesktopLatheScreen* screen = nullptr;
    // The lookup is repeated on each round because the screen is created some time after the tap.
    // The variable keeps the last result, so the check below stops the walk when no lathe screen
    // was found.
    waitFor([&] {
        screen = root.findChild<lathe::screens::DesktopLatheScreen*>();
        return screen && screen->started();
    });
    if (!screen)
        return 3;
    const bool ready = waitFor([&] { return screen->viewer3d()->viewer().glbReady(); }, 60000);
    qInfo("lathe walk: 3D model ready %s", ready ? "yes" : "no");
    settle(1500);
    shoot("simulator");
    // A demo an earlier walk left unfinished is offered for resuming: refused here.
    if (auto* resume = screen->findChild<QDialog*>(QStringLiteral("demoResumeDialog"))) {
        qInfo("lathe walk: demo resume offered");
        // The dialog is grabbed on its own here, while shoot would take the main window.
        resume->grab().save(prefix + QString::number(++step).rightJustified(2, '0') + "_demo_resume.png");
        // Refusing closes this question, and the pause gives the demo offer looked up below time
        // to appear.
        if (auto* no = resume->findChild<QPushButton*>(QStringLiteral("demoResumeNo")))
            no->click();
        settle(300);
    }
    // The resume walk ends here, with a picture of the demo offer if one followed the refusal.
    if (resumeOnly) {
        if (auto* offer = screen->findChild<QDialog*>(QStringLiteral("demoOfferDialog")))
            offer->grab().save(prefix + QString::number(++step).rightJustified(2, '0') + "_demo_offer.png");
        return 0;
    }
    // A first opening offers the guided demo: put off here, the walk loads the demo itself.
    if (auto* offer = screen->findChild<QDialog*>(QStringLiteral("demoOfferDialog"))) {
        qInfo("lathe walk: demo offered");
        offer->grab().save(prefix + QString::number(++step).rightJustified(2, '0') + "_demo_offer.png");
        if (auto* later = offer->findChild<QPushButton*>(QStringLiteral("demoLater")))
            later->click();
        settle(300);
    }
    if (argc > 6 && QString::fromLocal8Bit(argv[6]) == QLatin1String("measure")) {
        lathe::LatheMeasureTool& measure = screen->measuring()->measureTool();
        // The page's own test hook: a click on the part's surface at part Z.
        auto pick = [&](double z) {
            screen->viewer3d()->viewer().runJs(QStringLiteral("__pickPart(%1)").arg(z));
            settle(500);
        };
        screen->loadDemo();
        settle(1500);
        // The call is guarded inside the script, so a page without that function keeps its camera
        // and raises no error.
        screen->viewer3d()->viewer().runJs(
            QStringLiteral("window.setCameraFrame && window.setCameraFrame('workpiece')"));
        settle(1500);
        measure.setMeasureMode("distance");
        settle(600);
        shoot("measure_mode");
        // A distance takes two picks, here 50 apart along Z. The mode is changed after both, so
        // the next pick belongs to the diameter.
        pick(10.0);
        pick(60.0);
        measure.setMeasureMode("diameter");
        settle(300);
        pick(35.0);
        measure.setMeasureMode("depth");
        settle(300);
        pick(20.0);
        settle(800);
        // Read after the last pause, so that the final pick has had time to arrive from the page.
        const auto& list = screen->measuring()->state().measurements();
        qInfo("lathe walk: %zu measurements, %d points", list.size(),
              screen->measuring()->state().pointCount());
        for (const auto& m : list)
            qInfo("lathe walk: measurement %s", lathe::measurementText(m).c_str());
        shoot("measure_list");
        return 0;
    }
    screen->loadDemo();
    settle(800);
    shoot("demo_loaded");
    screen->cycleStart();
    // Real running time: this picture comes a little over 8 seconds after the start and the next
    // one about 12 seconds later, so the two show different moments of the program.
    settle(8000);
    lathe::LatheState* state = screen->latheState();
    qInfo("lathe walk: runner state %d, tool at X%.3f Z%.3f, profile version %d, alarms %zu",
          static_cast<int>(screen->runner()->state()), state->toolPosition(1).x, state->toolPosition(1).z,
          state->profileVersion(), state->status.alarms().size());
    for (const auto& a : state->status.alarms())
        qInfo("lathe walk: alarm %s", a.toDisplayString().c_str());
    shoot("running");
    settle(12000);
    shoot("running_later");
    // The tab serves as a test that this layout has a right panel to fold away. The folding itself
    // goes through the workspace.
    if (auto* tab = screen->findChild<QWidget*>(QStringLiteral("desktop_right_panel_tab"))) {
        (void)tab;
        screen->workspace()->setRightPanelCollapsed(true);
    }
    settle(600);
    shoot("panel_collapsed");
    screen->workspace()->onMenuTap("tools");
    settle(600);
    shoot("side_page");
    screen->workspace()->onMenuTap("work_offset");
    settle(600);
    shoot("offsets_page");
    // The workholding page with the blank library, then the demo coach's first hint.
    screen->workspace()->onMenuTap("chucks");
    settle(600);
    shoot("chucks_page");
    // Loads the demo afresh after the menu pages. The waits here are longer than for a plain page,
    // since each hint needs time to appear: 2300 ms plus the 400 in shoot for the first.
    screen->loadDemo();
    settle(2300);
    shoot("demo_hint_mem");
    // Takes the step the first hint asks for, so that the coach moves on to its hint about the
    // start.
    screen->memLoad();
    settle(1600);
    shoot("demo_hint_start");
    return 0;
}
