// Renders the home screen, its dialogs, a brand opened in the panel and a
// simulator page to PNG files, for a look by eye:
// home_screenshots <out-dir> <lang> <light|dark> [width height]
#include "app/codes/database/BrandSeeders.h"
#include "app/codes/database/CodesDatabase.h"
#include "app/codes/database/DefaultDataInitializer.h"
#include "app/codes/database/SeedTableSource.h"
#include "app/controllers/selection/CNCProviderV2.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/updates/UpdateCheck.h"
#include "app/shell/desktop/DesktopMenuBar.h"
#include "app/shell/desktop/ToolWindows.h"
#include "app/shell/home/HomeScreen.h"
#include "app/shell/launch/SimulatorLaunch.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/widgets/SmallViews.h"
#include "tools/shots/ShotCatalogue.h"
#include "tools/shots/ShotTool.h"
#include "tools/shots/SmallCodeTables.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QVBoxLayout>

using namespace dorvilex;

namespace {

// Builds the home screen by hand in a still window, without the root application, its splash or
// legal pages, over a catalogue filled with small code tables. One navigator carries the whole
// walk: each dialog is shot and then popped, so that the next picture starts from the bare home.
// The menus are the exception and are taken from the screen itself. The brand and simulator pages
// come last because the walk does not return to home after them.
void pump(int ms = 300) { tools::settle(ms); }

// The shots draw the bar as on a maximised window; nothing moves.
using tools::StillWindow;

}  // namespace

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv);
    const bool dark = app.args.dark();
    const QSize size = app.args.size({1280, 720});
    const int width = size.width();
    const int height = size.height();
    tools::ShotHome home(app.args, {.quietLog = true, .applyDirection = true});
    // Must stand before the catalogue, whose seeding reads these tables, and is a named variable
    // so that the source stays in place until main ends.
    codes::ScopedSeedTableSource tables(std::make_shared<tools::SmallCodeTables>());
    tools::ShotCatalogue catalogue(home, [](codes::CodesDatabase& db) {
        (void)codes::DefaultDataInitializer(db).initializeDefaults();
        (void)codes::BrandSeeders(db).seedFanucCodes();
    });
    controllers::CNCProviderV2& provider = catalogue.provider();
    (void)provider.addCustomBrand("Acme Tools", std::nullopt);

    // Made after the catalogue, so the widgets that use its provider are destroyed first.
    tools::ShotWindow frame(home, dark);
    QWidget& root = frame.widget();
    ui::ThemeProvider& theme = frame.theme();
    ui::ProviderScope::provide(&root, &provider);
    QVBoxLayout* column = &frame.column();
    column->setSpacing(0);
    shell::ToolWindows tools;
    shell::DesktopMenuBar::Options barOptions;
    barOptions.tools = &tools;
    barOptions.theme = &theme;
    barOptions.isSchool = [] { return true; };
    barOptions.window = std::make_unique<StillWindow>();
    // The options hold a unique_ptr to the window, so they can only be moved in; barOptions is not
    // to be used afterwards.
    auto* bar = new shell::DesktopMenuBar(std::move(barOptions), &root);
    column->addWidget(bar);
    auto* nav = new ui::Navigator(QStringLiteral("shots"), &root);
    column->addWidget(nav);
    new ui::RootOverlay(&root, core::defaultScheduler());
    root.resize(width, height);
    root.show();
    // The width is part of each name, so runs at 1280 and 1920 can share a folder; two heights at
    // one width overwrite each other.
    const QString prefix = app.args.prefix() + QString::number(width) + "_";
    const tools::Shooter shoot(root, prefix);

    auto showcase = [](ui::CncAppBar*) -> QWidget* {
        auto* box = new QLabel(QStringLiteral("showcase"));
        box->setAlignment(Qt::AlignCenter);
        return box;
    };
    auto* screen = new shell::HomeScreen(core::defaultScheduler(), home.prefs(), showcase, &provider);
    shell::HomeScreen::Hooks hooks;
    hooks.footer = [] {
        return new ui::AboutFooter(QStringLiteral("V26.12.0.120"), core::updateNotifier(),
                                   core::defaultScheduler());
    };
    // Set before the screen enters the navigator, so the footer is there for the first picture.
    screen->setHooks(std::move(hooks));
    nav->replace(screen, "/home");
    pump();
    screen->toggleFavoriteBrand(2);  // FANUC
    shoot("home");

    // The menu panels are windows of their own: taken from the screen.
    auto shootScreen = [&](const char* name) {
        pump();
        // Copies the root's rectangle from the screen, so whatever lies over it is in the picture
        // too. With no screen the shot is skipped.
        if (QScreen* screenOut = QGuiApplication::primaryScreen())
            screenOut->grabWindow(0, root.x(), root.y(), root.width(), root.height())
                .save(prefix + name + ".png");
    };
    bar->toggleMenu(0);
    shootScreen("menu_file");
    bar->toggleMenu(2);
    shootScreen("menu_tools");
    // The last menu is closed before the walk goes on; openMenu() is null when none is open.
    if (bar->openMenu())
        bar->openMenu()->close();

    screen->selectSection("calculator");
    shoot("home_section");
    screen->selectSection("home");

    // Both windows are opened before one picture, then closed again so that they do not cover the
    // later ones.
    tools.menuAction(ui::ToolWindowKind::isoMetric, screen);
    tools.menuAction(ui::ToolWindowKind::calculator, screen);
    shoot("tool_windows");
    tools.closeToolWindow(ui::ToolWindowKind::isoMetric);
    tools.closeToolWindow(ui::ToolWindowKind::calculator);
    tools.menuAction(ui::ToolWindowKind::gmCodes, screen);
    shoot("notice_open_simulator");
    nav->popToFirst();

    // back() needs a list that is not empty; the seeded brands and the one added above are there
    // to fill it.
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
    // Works on a copy of the brand, so it holds no reference into the provider's list.
    screen->openBrand(fanuc);
    pump(1000);
    shoot("brand_controls");

    // No page builder or route scope is registered here, unlike in LatheAppRig, so the real lathe
    // page is not set up for this shot.
    shell::SimulatorLauncher launcher(core::defaultScheduler(), nullptr, nullptr);
    launcher.launch(screen, cnc::MachineKind::lathe);
    shoot("simulator_page");
    // Uses maybePop where the dialogs used popToFirst: the next picture is of what follows when
    // the page is asked to leave.
    nav->maybePop();
    shoot("simulator_leave");
    return 0;
}
