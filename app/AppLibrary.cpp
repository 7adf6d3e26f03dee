// The one symbol the runner resolves in the application library: it runs the
// start-up and hands back the root view, which the runner embeds.
#include "app/account/screens/AccountPage.h"
#include "app/account/screens/AccountServices.h"
#include "app/account/screens/LoginGate.h"
#include "app/account/screens/LoginPage.h"
#include "app/account/session/AuthService.h"
#include "app/cad/documents/DrawingFolders.h"
#include "app/cad/sketcher_view/CadCamSketchScreen.h"
#include "app/cad/step/StepUploadClient.h"
#include "app/calculators/hub_screens/CalculatorsHub.h"
#include "app/calculators/install/CalculatorPages.h"
#include "app/calculators/screens/CalculatorEntries.h"
#include "app/calculators/screens/ThreadCalculatorPage.h"
#include "app/calculators/screens/ToleranceCalculatorScreen.h"
#include "app/calculators/screens/TriangleCalculatorPage.h"
#include "app/cnc/panel/DemoRunTracker.h"
#include "app/codes/brand_tables/BrandTables.h"
#include "app/codes/database/CodesDatabase.h"
#include "app/controllers/catalogue/ControlSupport.h"
#include "app/controllers/screens/CncSystemDebugPage.h"
#include "app/controllers/selection/CNCProviderV2.h"
#include "app/core/analytics/Analytics.h"
#include "app/core/analytics/SessionTracker.h"
#include "app/core/appinfo/AppVersion.h"
#include "app/core/audio/AudioService.h"
#include "app/core/audio_output/QtAudioPlayer.h"
#include "app/core/backend/HttpClient.h"
#include "app/core/channels/AppLaunch.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/crash/ErrorHandlers.h"
#include "app/core/hardware/HardwareCheck.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/push/FcmService.h"
#include "app/core/services/Services.h"
#include "app/core/spacemouse/SpaceMouse.h"
#include "app/core/startup/AppStartup.h"
#include "app/core/startup/StartupServices.h"
#include "app/core/startup/WindowOptions.h"
#include "app/core/updates/UpdateCheck.h"
#include "app/lathe/screens/LatheSimulator.h"
#include "app/lathe/view_settings/ViewSettings.h"
#include "app/lathe/view_sync/LathePageActions.h"
#include "app/lathe/wizard_screens/SetupWizardPage.h"
#include "app/lathe_cad/screens/SketchSheetPdf.h"
#include "app/lathe_cam/drilling_screens/DrillCycleScreen.h"
#include "app/lathe_cam/threading_screens/ThreadCycleScreen.h"
#include "app/lathe_cam/turning_screens/TurningCycleScreen.h"
#include "app/manuals/examples_screens/ExamplesGalleryDialog.h"
#include "app/manuals/gdt_screens/GdtScreens.h"
#include "app/manuals/install/ManualsInstall.h"
#include "app/manuals/manual_screens/ManualWidgets.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/screens/MillingScreenSlots.h"
#include "app/milling/screens/MillingSetupPages.h"
#include "app/milling/screens/MillingSimulator.h"
#include "app/milling/session/MillingSession.h"
#include "app/milling/view_sync/MillingPageActions.h"
#include "app/milling_cam/emit/MillingGcodeEmitter.h"
#include "app/milling_cam/flow_screens/MillingCadCamMode.h"
#include "app/milling_cam/flow_screens/MillingCamPost.h"
#include "app/milling_cam/post/CamPostProcessor.h"
#include "app/milling_cam/screens/MillingCamScreens.h"
#include "app/milling_cam/screens/MillingMachineInfoPage.h"
#include "app/printer/projects_screens/PrinterProjectsScreen.h"
#include "app/printer/reference/MarlinCodeReferenceScreen.h"
#include "app/printer/screens/PrinterSimulator.h"
#include "app/printer/slicer_screens/MiniSlicerDialog.h"
#include "app/printer/storage/PrinterProgramStorage.h"
#include "app/printer/view_sync/PrinterPageActions.h"
#include "app/projects/backup_screens/BackupCard.h"
#include "app/projects/backup_screens/HeaderBackup.h"
#include "app/projects/cloud/CloudProjectService.h"
#include "app/reference/codes/LaunchRules.h"
#include "app/reference/screens/CodeReferenceRoutes.h"
#include "app/reference/screens/MachineCodesScreen.h"
#include "app/reference/screens/WaitlistJoin.h"
#include "app/shell/desktop/DesktopMenuBar.h"
#include "app/shell/desktop/ToolWindows.h"
#include "app/shell/home/HomeScreen.h"
#include "app/shell/launch/SimulatorLaunch.h"
#include "app/shell/providers/AppVersionLabel.h"
#include "app/shell/root/RootApp.h"
#include "app/support/screens/SupportPlatform.h"
#include "app/support/screens/SupportRequestForm.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/framework/RepaintPacer.h"
#include "app/ui/widgets/CncAppBar.h"
#include "app/ui/widgets/HeaderHooks.h"
#include "app/ui/widgets/RuntimeNotices.h"
#include "app/ui/widgets/SmallViews.h"
#include "app/viewer/bridge/ViewerSettings.h"
#include "app/viewer/lifecycle/ViewerContext.h"
#include "app/viewer/schemes/ActionSchemes.h"
#include "app/viewer/showcase/HomeShowcase.h"
#include "app/viewer/web/ViewerWebView.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

using namespace dorvilex;

namespace {

// A page with a back header above it (defined with the manuals menu).
std::function<QWidget*()> withWayBack(std::function<QWidget*()> build, QString title);

// The services the application runs, built once from the services record
// (with the application's backend client) and owned here, the one place that
// hands them on.
struct AppCore {
    explicit AppCore(core::Services& s)
        : hardware(s.preferences),
          fcm(push, s.preferences, core::backendHttp()),
          prompter(s.preferences, s.scheduler, fcm),
          analytics(s.preferences, core::backendHttp(), s.scheduler),
          features(s.preferences),
          updates(core::backendHttp(), s.scheduler, core::updateNotifier(), features, s.preferences,
                  s.crashReporter, &hardware),
          audio(s.preferences, &core::QtAudioPlayer::create,
                s.folders.temporary + QStringLiteral("/cnc_sounds"))
    {
    }

    core::StartupServices startup;
    core::HardwareCheck hardware;
    core::LinuxPushService push;
    core::FcmService fcm;
    core::NotificationPrompter prompter;
    core::Analytics analytics;
    core::AppFeatures features;
    core::UpdateCheck updates;
    core::AudioService audio;
};

// The services of the running application, built once start-up has guarded
// the preferences (the record opens the store) and handed to every subsystem
// root from here.
std::optional<core::Services>& appServices()
{
    static std::optional<core::Services> services;
    return services;
}

// Built with the services record; lives as long as the process.
AppCore* appCore()
{
    static AppCore* core = nullptr;
    if (!core && appServices())
        core = new AppCore(*appServices());
    return core;
}

// Named pages of the root navigator become screen views.
class AnalyticsRoutes final : public ui::RouteObserver {
public:
    void didPush(const ui::RouteInfo& route, const ui::RouteInfo* previous) override
    {
        screens().didPush(route.name, previous ? std::optional<QString>(previous->name) : std::nullopt);
    }
    void didPop(const ui::RouteInfo& route, const ui::RouteInfo* previous) override
    {
        screens().didPop(route.name, previous ? std::optional<QString>(previous->name) : std::nullopt);
    }

private:
    static core::AnalyticsRouteObserver& screens() { return appCore()->analytics.sessions().screens(); }
};

core::LifecycleState lifecycleOf(shell::AppLifecycleState s)
{
    switch (s) {
    case shell::AppLifecycleState::resumed:
        return core::LifecycleState::resumed;
    case shell::AppLifecycleState::inactive:
        return core::LifecycleState::inactive;
    case shell::AppLifecycleState::hidden:
        return core::LifecycleState::hidden;
    case shell::AppLifecycleState::paused:
        return core::LifecycleState::paused;
    case shell::AppLifecycleState::detached:
        break;
    }
    return core::LifecycleState::detached;
}

// The start-up services of the core: the hardware check before the tasks,
// push notifications and analytics among them.
void registerCoreServices(AppCore& app, const QString& executableDir)
{
    core::StartupServices& services = app.startup;
    services.setExecutableDir(executableDir);
    services.setHardwareCheck([&app] { app.hardware.init(); });
    // The viewers lower their render quality on a weak machine: they read the same check.
    viewer::setHardwareSource([&app] {
        const core::HardwareCheck& check = app.hardware;
        viewer::HardwareReport r;
        r.ready = check.isReady();
        if (!r.ready)
            return r;
        const core::HardwareReport found = check.report();
        r.warnings = found.warnings;
        if (found.ramMb)
            r.memoryMb = double(*found.ramMb);
        r.cores = found.cores;
        r.summary = check.summary();
        return r;
    });
    app.prompter.setDialog([](std::function<void(bool)> answer) {
        ui::Navigator* nav = shell::rootNavigator();
        // Over the navigator, not its window: the theme is looked up from there.
        ui::showNotificationPrompt(nav, std::move(answer));
    });
    // A prompt over a guided demo would hide the step the user is following,
    // and one over a support request would take the keys from what is typed.
    app.prompter.setHold(
        [] { return cnc::DemoRunTracker::anyUnderWay() || support::SupportRequestForm::anyBeingWritten(); });
    services.setTask(core::StartupServices::Slot::pushNotifications,
                     [&app](core::StartupServices::Completion done) {
                         if (app.fcm.init())
                             done(std::nullopt);
                         else
                             done(QStringLiteral("servizio push non inizializzato"));
                     });
    services.setTask(core::StartupServices::Slot::analytics, [&app](core::StartupServices::Completion done) {
        app.analytics.init([done] { done(std::nullopt); });
    });
    calculators::screens::registerCalculatorEntries(services);
}

shell::ToolWindows& toolWindows();

// What the lathe takes from the application: the notifications prompt and
// analytics of its guided demo, its panel's sounds and cloud (the signed-in
// user's space on the backend), and the G/M code list of the code reference.
manuals::ManualPages& manualPages();

lathe::screens::LatheSimulatorEnv latheSimulatorEnv(core::Services& services, AppCore& app)
{
    lathe::screens::LatheSimulatorEnv env;
    env.offerNotifications = [](std::function<bool()> stillShown) {
        if (AppCore* running = appCore())
            running->prompter.maybeOfferNotifications(std::move(stillShown));
    };
    env.track = [](const nlohmann::ordered_json& properties) {
        if (AppCore* running = appCore())
            running->analytics.track(core::EventType::action, properties);
    };
    env.panelServices = [&app, &services] {
        // Made with the first lathe page: the sign-in service is installed after the launches are.
        static const projects::CloudProjectService cloud(core::backendHttp(),
                                                         account::AuthService::instance(), services);
        lathe::screens::LathePanelServices panel;
        panel.audio = &app.audio;
        panel.cloud.cloud = &cloud;
        panel.cloud.readToken = [](std::function<void(std::optional<QString>)> done) {
            account::AuthService::instance().getToken(std::move(done));
        };
        panel.cloud.showLoginDialog = [](QWidget* over, std::function<void(bool)> done) {
            account::showLoginDialog(over, std::move(done));
        };
        panel.exampleParts = [](QWidget* over, std::function<void(const QString&)> importStep) {
            manualPages().latheExampleParts(over, std::move(importStep));
        };
        panel.threadGenerator = lathe_cam::openThreadCycleGenerator;
        panel.drillGenerator = lathe_cam::openDrillCycleGenerator;
        panel.turnGenerator = lathe_cam::openTurningCycleGenerator;
        return panel;
    };
    env.codeList = [](std::function<lathe::screens::LatheCodeListInput()> facts) -> QWidget* {
        using Screen = reference::screens::MachineCodesScreen;
        return new Screen(Screen::Kind::lathe, [facts = std::move(facts)] {
            const lathe::screens::LatheCodeListInput in = facts();
            reference::screens::MachineCodesInput input;
            input.controlName = in.controlName;
            input.lathe.axisNames = in.axisNames;
            input.lathe.subSpindle = in.subSpindle;
            input.lathe.slidingHeadstock = in.slidingHeadstock;
            return input;
        });
    };
    return env;
}

// The mill's built-in G and M codes, filtered by its rotary axes, under its control's name.
QWidget* millingCodeList(const milling::MillingState& state)
{
    using Screen = reference::screens::MachineCodesScreen;
    const milling::MillingState* machine = &state;
    return new Screen(Screen::Kind::milling, [machine] {
        reference::screens::MachineCodesInput input;
        const milling::MillingMachineConfig& config = machine->machineConfig();
        input.controlName = config.controlName;
        input.hasAAxis = config.hasAAxis;
        input.hasBAxis = config.hasBAxis;
        return input;
    });
}

// The sign-in and cloud space of the lathe's panel, for the other machines' cloud tabs.
projects::CloudPanelServices latheCloudServices(const lathe::screens::LathePanelServices& lathe)
{
    projects::CloudPanelServices cloud;
    cloud.readToken = lathe.cloud.readToken;
    cloud.showLoginDialog = lathe.cloud.showLoginDialog;
    cloud.cloud = lathe.cloud.cloud;
    return cloud;
}

// How the application shows, opens and reports the mill and the printer.
ui::SimulatorEntry millSimulatorEntry()
{
    ui::SimulatorEntry entry;
    entry.entryId = QStringLiteral("fresa");
    entry.labelKey = QStringLiteral("appheader.fresatrice");
    entry.iconAsset = QStringLiteral("assets/icons/navbar/mill.svg");
    entry.nameKey = QStringLiteral("ui.sw_mMill");
    entry.crashModule = QStringLiteral("fresatrice");
    entry.breadcrumb = QStringLiteral("fresa");
    entry.standardControl = QStringLiteral("standard");
    entry.standardMachine = QStringLiteral("standard");
    entry.analyticsMachine = QStringLiteral("fresa");
    entry.usageKey = QStringLiteral("usage_milling_count");
    entry.engineDialect = [](const QString& brand, const QString& control) {
        // The value's name, "heidenhain".
        return controllers::toString(controllers::controlEngineDialect(brand, control, true))
            .section(QLatin1Char('.'), 1);
    };
    return entry;
}

ui::SimulatorEntry printerSimulatorEntry()
{
    ui::SimulatorEntry entry;
    entry.entryId = QStringLiteral("stampante");
    entry.labelKey = QStringLiteral("appheader.stampante3d");
    entry.iconAsset = QStringLiteral("assets/icons/navbar/print3d.svg");
    entry.featureOpened = QStringLiteral("simulatoreStampante");
    entry.nameKey = QStringLiteral("ui.sw_mPrinter");
    entry.crashModule = QStringLiteral("stampante");
    entry.breadcrumb = QStringLiteral("stampante");
    entry.standardControl = QStringLiteral("Marlin 2.x");
    entry.standardMachine = QStringLiteral("DORVILEX KWP-800");
    return entry;
}

// The printer's menu pages, its slicer and its save, built from libraries the
// printer's own screens do not link.
printer::PrinterWorkspaceHooks printerWorkspaceHooks(const core::Services& services,
                                                     std::function<projects::CloudPanelServices()> cloud)
{
    printer::PrinterWorkspaceHooks hooks;
    const auto storage = std::make_shared<printer::PrinterProgramStorage>(services);
    hooks.openProjects = [&services,
                          cloud = std::move(cloud)](const printer::PrinterWorkspaceAccess& access) {
        printer::PrinterProjectsArgs args;
        args.cloudServices = cloud;
        args.currentProgramText = access.programText;
        args.loadProgram = [load = access.loadProgram](QString text, QString name) { load(text, name); };
        args.closeIfPossible = access.closePage;
        args.notify = access.notify;
        args.chooseExample = [&services](QWidget* parent) -> std::optional<printer::PickedMeshFile> {
            const std::optional<manuals::ExampleFile> file
                = manuals::ExamplesGalleryDialog::choose(manuals::ExampleMachine::printer, parent);
            if (!file)
                return std::nullopt;
            QString error;
            std::optional<QByteArray> bytes = viewer::applicationViewerContext(services).assets.read(
                QString::fromLatin1(file->assetPath), &error);
            if (!bytes) {
                services.debugLog("printer example: " + error.toStdString());
                return std::nullopt;
            }
            return printer::PickedMeshFile{file->fileName(), std::move(*bytes)};
        };
        return printer::createPrinterProjectsScreen(nullptr, services, std::move(args));
    };
    hooks.openReference = [&services](const printer::PrinterWorkspaceAccess&) -> QWidget* {
        return printer::createMarlinCodeReferenceScreen(nullptr, services);
    };
    hooks.openSlicer = [&services, storage](QWidget* over, const printer::PrinterWorkspaceAccess& access,
                                            printer::Mesh mesh, QString name,
                                            std::function<void()> finished) {
        printer::SlicerDialogArgs args;
        args.mesh = std::move(mesh);
        args.modelName = std::move(name);
        args.onProgram = [load = access.loadProgram](QString gcode, QString name) { load(gcode, name); };
        args.storage = storage.get();
        args.notify = access.notify;
        printer::openSlicerDialog(over, services, std::move(args), [finished = std::move(finished)](bool) {
            if (finished)
                finished();
        });
    };
    hooks.saveProgram = [storage](const QString& name, const QString& text) -> std::optional<QString> {
        storage->save(name, text);
        return std::nullopt;
    };
    return hooks;
}

// The shell's root view. initServices and the first-frame actions are started
// by the watch below, once the runner has embedded the view, so the root view
// gets neither.
// The simulator entries of the header (and the showcase's start buttons, which
// go through them) open the simulators through the one launcher.
void connectSimulatorLaunch(core::Services& services, AppCore& app)
{
    static shell::SimulatorLauncher launcher(services.scheduler, &services.crashReporter, &app.analytics);
    // The account's sign-in gate and switch question, with the launcher's count of open simulators.
    launcher.setLoginGate([](QWidget* view, cnc::MachineKind machine, std::function<void()> action) {
        account::runWithLoginGate(view, machine, std::move(action));
    });
    launcher.setSwitchQuestion([](QWidget* view, cnc::MachineKind machine, std::function<void(bool)> answer) {
        account::confirmSwitchMachine(view, machine, std::move(answer));
    });
    // One more simulator opened counts towards the question about notifications.
    launcher.setPreferences(&services.preferences);
    // The machines register their own routes: the launcher, the header, the
    // home and the tool windows reach each only through it.
    launcher.setToolWindows(&toolWindows());
    static const std::unique_ptr<ui::SimulatorRoute> latheRoute
        = lathe::screens::installLatheSimulator(services, latheSimulatorEnv(services, app));
    launcher.addMachine(cnc::MachineKind::lathe, lathe::screens::latheSimulatorEntry(), latheRoute.get());
    // The mill's guided demo reports and prompts as the lathe's does.
    const lathe::screens::LatheSimulatorEnv shared = latheSimulatorEnv(services, app);
    milling::MillingSimulatorEnv millEnv;
    millEnv.offerNotifications = shared.offerNotifications;
    millEnv.track = shared.track;
    millEnv.codeList = millingCodeList;
    milling::registerMillingSetupPages();
    // The mill's cloud tab over the same sign-in and cloud space as the lathe's.
    milling::setMillingCloudServices([panelServices = shared.panelServices] {
        projects::CloudPanelServices cloud = latheCloudServices(panelServices());
        cloud.drawingsFolder = [] { return cad::cadDrawingsFolder(); };
        return cloud;
    });
    // The code list and the support form live outside the mill's own libraries.
    milling::registerMillingSetupPage("gm_codes", [](milling::MillingScreenContext& c) -> QWidget* {
        return millingCodeList(c.session.state());
    });
    milling::registerMillingSetupPage("support", [](milling::MillingScreenContext&) -> QWidget* {
        return support::supportPageBuilder()();
    });
    // The machine information page lives with the mill's CAM views, above the workspace's library.
    milling::registerMillingSetupPage("info", [](milling::MillingScreenContext& c) -> QWidget* {
        return new milling_cam::MillingMachineInfoPage(c.services, c.session.state());
    });
    // The CAD/CAM mode behind the mill's view switch, with the milling examples.
    std::vector<milling_cam::screens::CadCamExample> millExamples;
    for (const manuals::ExampleFile& e : manuals::exampleFilesOf(manuals::ExampleMachine::mill))
        millExamples.push_back(
            {QString::fromLatin1(e.id), QString::fromLatin1(e.assetPath), QString::fromLatin1(e.titleKey)});
    milling_cam::screens::installMillingCadCamMode(std::move(millExamples));
    // The flow posts the sketch's ISO program for the control the mill is set to.
    milling_cam::screens::installMillingCamPost(
        [](std::string_view iso, milling_cam::PostDialectId dialect) -> core::Result<std::string> {
            if (dialect == milling_cam::PostDialectId::fanuc)
                return std::string(iso);
            return milling_cam::postMillingProgram(iso, dialect);
        });
    static const std::unique_ptr<ui::SimulatorRoute> millRoute
        = milling::installMillingSimulator(services, std::move(millEnv));
    launcher.addMachine(cnc::MachineKind::mill, millSimulatorEntry(), millRoute.get());
    // The milling drawing editor's generation sheet and layer panel; the
    // program is the layer emitter's, dated by the application's clock and
    // commented in the application's language.
    milling_cam::installMillingCamScreens(
        [&services](const milling_cad::MillingCamProject& project,
                    const milling_cam::MillingGcodeSettings& settings) -> core::Result<std::string> {
            const milling_cam::MillingGcodeEmitter emitter(project, settings, services.scheduler.now().date(),
                                                           core::isItalianLanguage());
            auto program = emitter.generate();
            if (!program)
                return core::Result<std::string>::failure(program.error().message());
            return std::move(program).value();
        });
    // The printer's workspace; its projects, code reference and slicer pages plug into its hooks.
    printer::PrinterSimulatorEnv printerEnv;
    // Its cloud tab over the same sign-in and cloud space as the lathe's.
    printerEnv.hooks = printerWorkspaceHooks(
        services, [panelServices = shared.panelServices] { return latheCloudServices(panelServices()); });
    printerEnv.hooks.openLathe = [](QWidget* from) { launcher.launch(from, cnc::MachineKind::lathe); };
    printerEnv.hooks.openMill = [](QWidget* from) { launcher.launch(from, cnc::MachineKind::mill); };
    printerEnv.hooks.openSupport
        = [](const printer::PrinterWorkspaceAccess&) -> QWidget* { return support::supportPageBuilder()(); };
    // The user manual and the video tutorials go over the printer as full pages, as from the header.
    printerEnv.hooks.openManual = [](QWidget* from) {
        if (ui::Navigator* nav = shell::pageNavigatorFor(from))
            nav->push(withWayBack(manualPages().userManual, core::tr(QStringLiteral("appheader.manuale")))(),
                      QStringLiteral("user_manual"));
    };
    printerEnv.hooks.openTutorials = [](QWidget* from) {
        if (ui::Navigator* nav = shell::pageNavigatorFor(from))
            nav->push(manualPages().tutorials(QStringLiteral("all"), QStringLiteral("ui.videoTutorials")),
                      QStringLiteral("tutorials"));
    };
    static const std::unique_ptr<ui::SimulatorRoute> printerRoute
        = printer::installPrinterSimulator(services, std::move(printerEnv));
    launcher.addMachine(cnc::MachineKind::printer, printerSimulatorEntry(), printerRoute.get());
    launcher.setOnOpened([&services, &app](QWidget* view) {
        core::recordSimulatorOpened(services.preferences);
        QPointer<QWidget> guard = view;
        app.prompter.maybeAskNotifications([guard] { return !guard.isNull(); });
    });
    account::gateHooks().openSimulatorViews = [] { return launcher.openSimulatorCount(); };
    account::gateHooks().showSwitchMachineDialog = [](QWidget* view, cnc::MachineKind machine,
                                                      std::function<void(std::optional<bool>)> done) {
        shell::showSwitchMachineDialog(view, launcher.displayName(machine), [done](bool yes) { done(yes); });
    };
    ui::HeaderHooks& hooks = ui::headerHooks();
    hooks.controlSimulator = [](QWidget* view, ui::HeaderHooks::ControlSimulator launch) {
        if (const std::optional<cnc::MachineKind> machine = launcher.machineOf(launch.simulator))
            launcher.launchConfigured(
                view, *machine, {launch.brandName, launch.controlName, launch.wizardConfig}, launch.mode);
    };
    hooks.latheSetupWizard = [&services](QWidget* view, const QString& controlName, const QString& brandName,
                                         std::function<void(std::optional<QString>)> done) {
        // The program the wizard proposes is the next one free in that machine's library.
        lathe_wizard::SetupWizardEnv env;
        env.nextProgramName = [&services, controlName, brandName] {
            return lathe_wizard::nextLatheProgramName(services, brandName, controlName);
        };
        lathe_wizard::openSetupWizard(view, services, controlName, brandName, std::move(done),
                                      std::move(env));
    };
    hooks.openSimulatorCount = [] { return launcher.openSimulatorCount(); };
    hooks.confirmLeaveToHome = [](QWidget* view) { shell::confirmLeaveToHome(view); };
}

void registerMachineViewers()
{
    QString error;
    for (bool (*add)(QString*) :
         {&lathe::registerLatheViewer, &milling::registerMillingViewer, &printer::registerPrinterViewer})
        if (!add(&error))
            core::debugLog("⚠️ " + error.toStdString());
    if (!viewer::registerActionSchemes(viewer::MachineViewers::instance(), &error))
        core::debugLog("⚠️ " + error.toStdString());
}

// The floating tool windows of the menu bar and the registry of the open
// simulators; they live as long as the process, their frames with the root view.
shell::ToolWindows& toolWindows()
{
    static shell::ToolWindows tools;
    return tools;
}

// The manuals: the user manual and the video tutorials, the GD&T reference and
// the two panel pages, from the header, the home panel, the menu bar and the
// tool windows.
manuals::ManualPages& manualPages()
{
    static manuals::ManualPages pages = manuals::installManuals(*appServices(), core::backendHttp());
    return pages;
}

void installManualHooks(shell::HomeScreen::Hooks* home)
{
    manuals::ManualPages& pages = manualPages();
    ui::headerHooks().pages[QStringLiteral("user_manual")] = pages.userManual;
    ui::headerHooks().pages[QStringLiteral("tutorial")]
        = [&pages] { return pages.tutorials(QStringLiteral("all"), QStringLiteral("ui.videoTutorials")); };
    ui::headerHooks().tutorialTopic = pages.tutorials;
    if (home)
        home->sections[QStringLiteral("user_manual")] = pages.userManual;
    toolWindows().setContent(ui::ToolWindowKind::panelManual, pages.panelManual);
    toolWindows().setContent(ui::ToolWindowKind::operatorPanel, [&pages] {
        return pages.operatorPanel(core::tr(QStringLiteral("ui.dm_operatorPanel")));
    });
}

// What the sign-in dialog opens over for a view: the view itself inside the
// page stack, else the page on top of it (the menu bar stands beside the stack).
QWidget* pageContext(QWidget* view)
{
    if (!view || ui::Navigator::rootOf(view))
        return view;
    ui::Navigator* nav = shell::pageNavigatorFor(view);
    return nav && nav->depth() > 0 ? nav->topPage() : view;
}

// The user manual and the two panel pages were made for the header's section
// and for tool windows, which close them; pushed over the pages from the menu
// they need a way back of their own. `title` empty: the page carries its own.
std::function<QWidget*()> withWayBack(std::function<QWidget*()> build, QString title)
{
    return [build = std::move(build), title = std::move(title)] {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("manualWithWayBack"));
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(new ui::BackHeader(title, page));
        QWidget* content = build();
        content->setParent(page);
        column->addWidget(content, 1);
        return page;
    };
}

std::optional<shell::DesktopMenu> manualsMenu(QWidget* bar)
{
    QPointer<QWidget> view = bar;
    auto push = [view](std::function<QWidget*()> build, const QString& name) {
        return [view, build = std::move(build), name] {
            if (ui::Navigator* nav = shell::pageNavigatorFor(view))
                nav->push(build(), name);
        };
    };
    manuals::ManualPages& pages = manualPages();
    auto gated = [view, push](std::function<QWidget*()> build, const QString& name) {
        return [view, action = push(std::move(build), name)] {
            if (view)
                account::requireLogin(pageContext(view), action);
        };
    };
    return shell::DesktopMenu{
        QStringLiteral("menuManuals"),
        core::tr(QStringLiteral("manual.menu_title")),
        {{core::tr(QStringLiteral("appheader.manuale")),
          {},
          push(withWayBack(pages.userManual, core::tr(QStringLiteral("appheader.manuale"))),
               QStringLiteral("user_manual"))},
         {core::tr(QStringLiteral("ui.videoTutorials")),
          {},
          push(
              [&pages] {
                  return pages.tutorials(QStringLiteral("all"), QStringLiteral("ui.videoTutorials"));
              },
              QStringLiteral("tutorials"))},
         {core::tr(QStringLiteral("codes.geom_title")),
          {},
          push(pages.gdtReference, QStringLiteral("gdt_reference"))},
         {{}, {}, {}, true},
         {core::tr(QStringLiteral("ui.pp_panelManualTitle")),
          {},
          gated(withWayBack(pages.panelManual, {}), QStringLiteral("panel_manual"))},
         {core::tr(QStringLiteral("ui.dm_operatorPanel")),
          {},
          gated(
              // Titled in the language shown, as the floating window is.
              withWayBack(
                  [&pages] { return pages.operatorPanel(core::tr(QStringLiteral("ui.dm_operatorPanel"))); },
                  {}),
              QStringLiteral("operator_panel"))}}};
}

// The window's own title bar with its menus.
QWidget* createMenuBar()
{
    shell::ToolWindows& tools = toolWindows();
    tools.setLoginGate([](QWidget* context, std::function<void()> action) {
        account::requireLogin(pageContext(context), std::move(action));
    });
    shell::DesktopMenuBar::Options o;
    o.tools = &tools;
    o.isSchool = [] {
        const auto user = account::AuthService::instance().getCurrentUser();
        return user && user->customerType
               && user->customerType->compare(QLatin1String("school"), Qt::CaseInsensitive) == 0;
    };
    o.watch = {core::AppStartup::translations(), &account::AuthService::instance().userNotifier};
    o.extraMenu = manualsMenu;
    return new shell::DesktopMenuBar(std::move(o));
}

QWidget* createRootView()
{
    core::Services& services = appServices().emplace(core::applicationServices());
    AppCore& app = *appCore();
    // Nothing leaves the machine before the disclaimer and the privacy notice are
    // accepted; the root view says when they are.
    static bool consented = false;
    app.analytics.requireConsent();
    core::backendHttp().setSendGate([] { return consented; });
    connectSimulatorLaunch(services, app);
    installManualHooks(nullptr);
    manuals::registerExampleSeeding(services, app.startup);
    account::installAccountServices(services, core::backendHttp(), app.startup);
    account::accountPageCards().push_back(
        [](QWidget* parent) { return new projects::BackupCard(nullptr, parent); });
    projects::installHeaderBackup();
    support::installApplicationSupport(services.preferences, services.scheduler, app.features);
    // The lathe sketch's STEP import: the backend's client with the session token and device fields.
    cad::installSketchStepImport(
        {&app.features, [&services, &app] {
             return std::make_unique<cad::StepUploadClient>(cad::StepUploadClient::Sources{
                 core::backendHttp(), [] { return account::AuthService::instance().cachedToken(); },
                 [&services, &app] { return core::deviceInfoWithIds(services.preferences, &app.hardware); },
                 &services.crashReporter});
         }});
    // The sketch page's PDF export: its pictures on the common drawing sheet.
    cad::installSketchPdfExport(&lathe_cad::saveSketchSheetPdf);
    support::supportEnvironment().offerNotifications = [&app](std::function<bool()> stillShown) {
        app.prompter.maybeOfferNotifications(std::move(stillShown));
    };
    app.fcm.setTicketReplySink([](const std::optional<QString>& ticket, bool open) {
        support::SupportTicketStore::shared().announceReply(open ? ticket : std::nullopt);
    });
    shell::RootAppOptions options;
    options.refreshSupportUnread = [] { support::SupportTicketStore::shared().refreshUnread(); };
    options.localization = core::AppStartup::translations();
    const core::AppVersion::Info& version = core::AppVersion::info();
    options.versionLabel = shell::appVersionLabel(version.version, version.buildNumber);
    manuals::setManualFooter([&services, label = options.versionLabel] {
        return new ui::AboutFooter(label, core::updateNotifier(), services.scheduler);
    });
    // The calculators: the header's pages, the home panel's sections and two tool windows.
    const calculators::CalculatorPages calculatorPages = calculators::installCalculators(
        {&services.preferences, &services.scheduler, [&app] { app.audio.playButtonClick(); },
         [&services, label = options.versionLabel](QWidget* parent) -> QWidget* {
             return new ui::AboutFooter(label, core::updateNotifier(), services.scheduler, parent);
         }});
    // The hub's cards open the reference pages of their own libraries.
    calculators::MetricScreens& metric = calculators::MetricScreens::instance();
    metric.registerScreen(QStringLiteral("tolerances"),
                          [] { return new calculators::screens::ToleranceCalculatorScreen; });
    metric.registerScreen(QStringLiteral("geometries"), [] { return new manuals::GdtReferenceScreen; });
    metric.registerScreen(QStringLiteral("threading"),
                          [] { return new calculators::screens::ThreadCalculatorPage; });
    metric.registerScreen(QStringLiteral("triangle"),
                          [] { return new calculators::screens::TriangleCalculatorPage; });
    toolWindows().setContent(ui::ToolWindowKind::calculator, calculatorPages.scientific);
    toolWindows().setContent(ui::ToolWindowKind::cuttingCalculator, calculatorPages.cuttingEmbedded);
    toolWindows().setContent(ui::ToolWindowKind::isoMetric, calculatorPages.hub);
    options.menuBarBuilder = createMenuBar;
    options.homeBuilder = [&services, &app, label = options.versionLabel, calculatorPages] {
        auto* home = new shell::HomeScreen(
            services.scheduler, services.preferences, [&services](ui::CncAppBar* bar) -> QWidget* {
                // The start button goes where the header's simulator entries go.
                return new viewer::HomeShowcase(
                    viewer::applicationViewerContext(services),
                    [bar](const viewer::MachineViewer& machine) { bar->activate(machine.headerEntry); });
            });
        shell::HomeScreen::Hooks hooks;
        hooks.checkForUpdate = [&app] { app.updates.checkForUpdate(true); };
        hooks.hardwareNotice = [&app](QWidget* view) { ui::maybeShowHardwareNotice(view, app.hardware); };
        hooks.sections[QStringLiteral("metric")] = calculatorPages.hub;
        hooks.sections[QStringLiteral("calculator")] = calculatorPages.cuttingEmbedded;
        hooks.sections[QStringLiteral("converter")] = calculatorPages.converter;
        hooks.footer = [&services, label] {
            return new ui::AboutFooter(label, core::updateNotifier(), services.scheduler);
        };
        hooks.sections[QStringLiteral("support")] = support::supportPageBuilder();
        installManualHooks(&hooks);
        home->setHooks(std::move(hooks));
        return home;
    };
    options.consentsAnswered = [&app](bool accepted) {
        consented = accepted;
        if (accepted)
            app.analytics.grantConsent();
    };
    static AnalyticsRoutes routes;
    options.analyticsRouteObserver = &routes;
    options.sessionTracker = [&app](shell::AppLifecycleState s) {
        const core::LifecycleState state = lifecycleOf(s);
        app.analytics.sessions().onLifecycleChange(state);
        app.updates.onLifecycleChange(state);
    };
    const QString versionLabel = options.versionLabel;
    QWidget* view = shell::createRootApp(services, codes::CodesDatabase::instance(), std::move(options));
    if (auto* root = qobject_cast<shell::RootApp*>(view)) {
        auto track = [&app](const nlohmann::ordered_json& event) {
            app.analytics.track(core::EventType::action, event);
        };
        reference::screens::CodeScreenEnv env;
        env.features = &app.features;
        env.track = track;
        env.footer = [&services, label = versionLabel](QWidget* parent) -> QWidget* {
            return new ui::AboutFooter(label, core::updateNotifier(), services.scheduler, parent);
        };
        controllers::CNCProviderV2& cnc = root->cnc();
        // The dialect waiting list: signed in first, then one request with the session token.
        static std::optional<reference::DialectWaitlist> waitlist;
        waitlist.emplace(account::AuthService::instance(), core::backendHttp(), services.preferences);
        reference::screens::WaitlistJoinHooks joinHooks;
        joinHooks.signIn = [](QWidget* context, std::function<void()> closed) {
            account::showLoginDialog(context, [closed = std::move(closed)](bool) { closed(); });
        };
        joinHooks.language = [] {
            auto* l10n = core::LocalizationProvider::instance();
            return l10n ? l10n->locale().language : QStringLiteral("it");
        };
        joinHooks.appVersion = [] {
            const core::AppVersion::Info& version = core::AppVersion::info();
            return version.version.value_or(QString()) + QLatin1Char('+')
                   + version.buildNumber.value_or(QString());
        };
        env.joinWaitlist = reference::screens::waitlistJoiner(*waitlist, cnc, std::move(joinHooks));
        reference::screens::installCodeReference(*root->navigator(), *root, root->cnc(), services.scheduler,
                                                 services.preferences, track, std::move(env));
        // The developer page of the controller layer, from the header's Debug entry.
        ui::headerHooks().developerPage = [provider = &root->cnc(), &services, &app] {
            return new controllers::CncSystemDebugPage(*provider, services.preferences, &app.features);
        };
    }
    return view;
}

}  // namespace

extern "C" Q_DECL_EXPORT QWidget* dorvilex_app_main(const dorvilex::core::channels::AppLaunch* launch)
{
    if (!launch)
        return nullptr;
    const QString executableDir = QString::fromStdString(launch->executableDir);
    core::SpaceMouseChannel::setMessenger(launch->messenger);
    core::AppStartup::Options options;
    options.executableDir = executableDir;
    options.assetRoot = executableDir + QStringLiteral("/data/assets");
    options.createRootView = createRootView;
    // Start-up lives as long as the process: the services it set up are process-wide.
    static core::AppStartup* startup = nullptr;
    if (startup)
        return nullptr;
    // The seeders read the built-in code tables from the first start-up step on.
    codes::brand::registerBrandSeedTables();
    // The machines' 3D pages, home cards and action schemes, in the showcase's
    // order; the schemes go to the web engine before start-up makes its first profile.
    registerMachineViewers();
    // A test that slows the 3D pages' pictures slows the windows' to match.
    if (const int rate = viewer::pageFrameRate())
        ui::paceWindowRepaints(rate);
    startup = new core::AppStartup(std::move(options), core::defaultScheduler(),
                                   core::CrashReporting::instance());
    QWidget* root = startup->run();
    // Without the services record no root view was built and nothing starts.
    AppCore* app = appCore();
    if (!app)
        return root;
    // The window steps wait until the runner has embedded the view; the
    // services start when it is first shown.
    registerCoreServices(*app, executableDir);
    // The first update check is the home screen's; later ones follow the
    // returns to the foreground.
    if (root)
        core::watchRootView(root, [app] { app->startup.run(); });
    return root;
}

// For the host's event loop: an exception that escaped every handler and left
// QApplication::exec(). True when it was handled (a web-view creation failure);
// either way it has been reported as the crash reporter decides, and the host
// may enter its event loop again instead of ending the process.
extern "C" Q_DECL_EXPORT bool dorvilex_app_handle_uncaught(const char* what)
{
    const QString text = QString::fromUtf8(what ? what : "");
    bool handled = false;
    core::runGuarded([&] { handled = core::reportUncaughtError(text); });
    return handled;
}
