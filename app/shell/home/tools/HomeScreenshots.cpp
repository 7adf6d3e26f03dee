// Renders the home screen, its dialogs, a brand opened in the panel and a
// simulator page to PNG files, for a look by eye:
// home_screenshots <out-dir> <lang> <light|dark> [width height]
#include "app/codes/database/BrandSeeders.h"
#include "app/codes/database/CodesDatabase.h"
#include "app/codes/database/DefaultDataInitializer.h"
#include "app/codes/database/SeedTableSource.h"
#include "app/controllers/selection/CNCProviderV2.h"
#include "app/core/base/Folders.h"
#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/updates/UpdateCheck.h"
#include "app/shell/desktop/DesktopMenuBar.h"
#include "app/shell/desktop/ToolWindows.h"
#include "app/shell/home/HomeScreen.h"
#include "app/shell/launch/SimulatorLaunch.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/theme/ThemeProvider.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/SmallViews.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace dorvilex;

namespace {

// Runs events for at least `ms` milliseconds, even when nothing is pending. main() never enters
// exec(), and without a running loop processEvents() leaves deleteLater() objects alive, so their
// deletion events are sent by hand on each pass.
void pump(int ms = 300)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The shots draw the bar as on a maximised window; nothing moves.
struct StillWindow final : shell::WindowControls {
    bool isMaximised() const override { return true; }
    void maximise() override {}
    void unmaximise() override {}
    void minimise() override {}
    void close() override {}
    void startDrag() override {}
};

// Answers each table with the same three codes, G0, G1 and G2, stamped with the control asked for.
// The table and the string are ignored, so the seeding stays short and the pictures repeat from
// run to run.
class SmallTables : public codes::SeedTableSource {
public:
    std::optional<std::vector<codes::Code>> codes(codes::SeedTable, std::int64_t controlId,
                                                  const std::string&) const override
    {
        std::vector<codes::Code> out;
        for (int i = 0; i < 3; ++i) {
            codes::Code code;
            code.controlId = controlId;
            code.type = "G";
            code.code = "G" + std::to_string(i);
            code.descriptionIt = code.descriptionEn = "G" + std::to_string(i);
            out.push_back(code);
        }
        return out;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // QApplication has already taken Qt's own options, such as -platform, out of argc and argv, so
    // this counts only the tool's arguments.
    if (argc < 4)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString lang = QString::fromLocal8Bit(argv[2]);
    const bool dark = QString::fromLocal8Bit(argv[3]) == QLatin1String("dark");
    // The size counts only as a pair: with a width but no height argc is 5, and both fall back to
    // 1280 x 720.
    const int width = argc > 5 ? QString::fromLocal8Bit(argv[4]).toInt() : 1280;
    const int height = argc > 5 ? QString::fromLocal8Bit(argv[5]).toInt() : 720;
    QDir().mkpath(out);
    // Holds the preferences and the database of this run. Declared before both, it is destroyed
    // after them, and its directory is removed only then.
    QTemporaryDir home;
    core::ScopedFolders folders(core::Folders::under(home.path()));
    core::ScopedLogSink quiet([](std::string_view) {});
    core::PreferencesStore prefs(home.path() + "/prefs.json", core::defaultScheduler());
    core::ScopedPreferences scope(prefs);
    ui::setAssetRoot(DORVILEX_SOURCE_ASSETS);
    core::LocalizationProvider l10n(DORVILEX_SOURCE_ASSETS);
    l10n.waitUntilReady(10000);
    // The language has to be loaded and settled before layoutDirection() is read, here for the
    // application and again for the root widget.
    l10n.load(lang, false);
    l10n.waitUntilSettled(10000);
    app.setLayoutDirection(l10n.layoutDirection());
    // In place before the database is opened and seeded below.
    codes::ScopedSeedTableSource tables(std::make_shared<SmallTables>());
    codes::CodesDatabase db(home.path() + "/Documents/dorvilex/dorvilex.db");
    codes::DefaultDataInitializer(db).initializeDefaults();
    codes::BrandSeeders(db).seedFanucCodes();
    controllers::CNCProviderV2 provider(db);
    // Waits without a deadline, in slices of 20 ms, until the provider is both initialised and
    // idle; the custom brand is added only after that.
    while (!provider.initialized() || provider.loading())
        pump(20);
    provider.addCustomBrand("Acme Tools", std::nullopt);

    ui::ThemeProvider theme(prefs);
    theme.setThemeMode(dark ? ui::ThemeMode::dark : ui::ThemeMode::light);
    QWidget root;
    root.setLayoutDirection(l10n.layoutDirection());
    // Both providers are attached before the bar, the navigator and the screen are built under
    // this widget.
    ui::ProviderScope::provide(&root, &theme);
    ui::ProviderScope::provide(&root, &provider);
    ui::applyTheme(&root, dark);
    auto* column = new QVBoxLayout(&root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    shell::ToolWindows tools;
    shell::DesktopMenuBar::Options barOptions;
    barOptions.tools = &tools;
    barOptions.theme = &theme;
    barOptions.isSchool = [] { return true; };
    barOptions.window = std::make_unique<StillWindow>();
    auto* bar = new shell::DesktopMenuBar(std::move(barOptions), &root);
    column->addWidget(bar);
    auto* nav = new ui::Navigator(QStringLiteral("shots"), &root);
    column->addWidget(nav);
    new ui::RootOverlay(&root, core::defaultScheduler());
    root.resize(width, height);
    root.show();
    // With "out en dark" and the default size the home shot becomes out/en_dark_1280_home.png. The
    // height is not in the name, so two runs that differ only in height write the same files.
    const QString prefix
        = out + "/" + lang + "_" + (dark ? "dark" : "light") + "_" + QString::number(width) + "_";
    // The pump gives layouts and transitions 300 ms to finish. grab() paints the root widget with
    // its children, so a separate top-level window does not show in it.
    auto shoot = [&](const char* name) {
        pump();
        root.grab().save(prefix + name + ".png");
    };

    auto showcase = [](ui::CncAppBar*) -> QWidget* {
        auto* box = new QLabel(QStringLiteral("showcase"));
        box->setAlignment(Qt::AlignCenter);
        return box;
    };
    auto* screen = new shell::HomeScreen(core::defaultScheduler(), prefs, showcase, &provider);
    shell::HomeScreen::Hooks hooks;
    hooks.footer = [] {
        return new ui::AboutFooter(QStringLiteral("V26.12.0.120"), core::updateNotifier(),
                                   core::defaultScheduler());
    };
    screen->setHooks(std::move(hooks));
    nav->replace(screen, "/home");
    pump();
    screen->toggleFavoriteBrand(2);  // FANUC
    shoot("home");

    // The menu panels are windows of their own: taken from the screen.
    auto shootScreen = [&](const char* name) {
        pump();
        // Window 0 is the whole desktop, cut to the root's rectangle, so whatever lies over that
        // area is in the picture too. Without a primary screen nothing is saved.
        if (QScreen* screenOut = QGuiApplication::primaryScreen())
            screenOut->grabWindow(0, root.x(), root.y(), root.width(), root.height())
                .save(prefix + name + ".png");
    };
    bar->toggleMenu(0);
    shootScreen("menu_file");
    bar->toggleMenu(2);
    shootScreen("menu_tools");
    // A menu still open is closed before the next shots; openMenu() is null when there is none.
    if (bar->openMenu())
        bar->openMenu()->close();

    screen->selectSection("calculator");
    shoot("home_section");
    screen->selectSection("home");

    tools.menuAction(ui::ToolWindowKind::isoMetric, screen);
    tools.menuAction(ui::ToolWindowKind::calculator, screen);
    shoot("tool_windows");
    tools.closeToolWindow(ui::ToolWindowKind::isoMetric);
    tools.closeToolWindow(ui::ToolWindowKind::calculator);
    tools.menuAction(ui::ToolWindowKind::gmCodes, screen);
    shoot("notice_open_simulator");
    // Clears whatever the action put over the home page, so that the next dialog opens on it
    // alone. The same is done after each dialog below.
    nav->popToFirst();

    // Takes the last brand of the list, whichever that is, and only opens the question; nothing
    // here answers it.
    screen->confirmDeleteBrand(provider.brands().back());
    shoot("delete_company");
    nav->popToFirst();
    screen->confirmResetBrandOrder();
    shoot("reset_order");
    nav->popToFirst();

    codes::Brand fanuc;
    for (const auto& b : provider.brands())
        if (b.name == "FANUC")
            fanuc = b;
    screen->openBrand(fanuc);
    // Together with the pump inside shoot() the brand page gets 1.3 seconds before it is drawn.
    pump(1000);
    shoot("brand_controls");

    // Crash reporting and analytics are null, which the launcher skips. It is destroyed before the
    // root widget, while a simulator page may still exist.
    shell::SimulatorLauncher launcher(core::defaultScheduler(), nullptr, nullptr);
    launcher.openLatheSimulator(screen);
    shoot("simulator_page");
    // A back request does not close a simulator: its scope refuses and opens the leave question,
    // which is what the next shot shows.
    nav->maybePop();
    shoot("simulator_leave");
    return 0;
}
