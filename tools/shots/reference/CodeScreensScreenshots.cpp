// Renders a control's three code tabs, a code card, the search with hits and
// each launch dialog to PNG files, for a look by eye:
// codes_screenshots <out-dir> <lang> <light|dark>
// The database is seeded from the real code tables, as a first start does.
#include "app/codes/database/BrandSeeders.h"
#include "app/codes/database/CodesDatabase.h"
#include "app/codes/database/DefaultDataInitializer.h"
#include "app/codes/seed_data/SeedRows.h"
#include "app/controllers/selection/CNCProviderV2.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/updates/UpdateCheck.h"
#include "app/reference/codes/CodeSearch.h"
#include "app/reference/codes/LaunchRules.h"
#include "app/reference/screens/CodeSearchScreen.h"
#include "app/reference/screens/ControlCodesScreen.h"
#include "app/reference/screens/CustomCodeEditor.h"
#include "app/reference/screens/LaunchDialogs.h"
#include "app/reference/screens/LaunchTab.h"
#include "app/reference/screens/MachineCodesScreen.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/widgets/SmallViews.h"
#include "tools/shots/ShotCatalogue.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QLineEdit>

using namespace dorvilex;

namespace {

// Takes the pictures in one run through a single window: the provider selects a brand and a
// control, the codes screen goes to the bottom of one navigator, and dialogs, the editor, the
// search and the machine pages are laid over it, shot and mostly popped again. A picture shows
// what is on top, so a pop left out or added spoils the ones that follow. The database, the
// provider and the preferences are shared by the screens, so a selection made for one picture
// still holds for the next.
void pump(int ms = 300) { tools::settle(ms); }

}  // namespace

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv);
    const bool dark = app.args.dark();
    tools::ShotHome home(app.args, {.quietLog = true, .applyDirection = true});
    core::PreferencesStore& prefs = home.prefs();
    // Must come before the catalogue, whose callback fills the database from these tables.
    codes::seed::registerBuiltInSeedTables();
    tools::ShotCatalogue catalogue(home, [](codes::CodesDatabase& db) {
        codes::DefaultDataInitializer(db).initializeSmart(codes::InitializationMode::fast, {});
    });
    codes::CodesDatabase& db = catalogue.db();
    controllers::CNCProviderV2& provider = catalogue.provider();

    // Declared after the catalogue, so destroyed before it: the screens in the window go while the
    // provider and the database they use still exist.
    tools::ShotWindow frame(home, dark);
    QWidget& root = frame.widget();
    ui::ProviderScope::provide(&root, &provider);
    ui::Navigator* nav = &frame.addNavigator(QStringLiteral("shots"), core::defaultScheduler());
    root.resize(1280, 720);
    root.show();
    const QString prefix = app.args.prefix();
    const tools::Shooter shoot(root, prefix);

    provider.selectBrandByName("FANUC");
    provider.selectControlByName("FANUC Series 0i-TF Plus");
    // When that name is not in the list the first control stands in, so the brand has to offer at
    // least one; the code below reads selectedControl() without a further check.
    if (!provider.selectedControl())
        provider.selectControl(provider.controls().front());
    // A code of the user's own, so its card shows the menu.
    codes::Code mine;
    // Asked of the provider after the selection, since the answer depends on which control is
    // selected.
    mine.controlId = provider.userCodeControlIdOfSelected();
    mine.type = "G";
    mine.code = "G65";
    mine.descriptionIt = "Richiamo macro dell'officina";
    mine.descriptionEn = "Workshop macro call";
    // The new row's id is kept in mine, because the editor is opened on that same object further
    // down.
    mine.id = db.insertCode(mine).value();
    // The row went straight into the database, past the provider, so the codes are loaded again to
    // bring it into the lists.
    provider.loadCodesForControlName(provider.selectedControl()->name);

    reference::screens::ControlCodesScreen::Params params;
    params.controlId = provider.selectedControl()->id.value_or(0);
    params.controlName = provider.selectedControl()->name;
    params.brandLogo = provider.selectedBrand()->logoPath;
    reference::screens::CodeScreenEnv env;
    env.footer = [](QWidget* parent) -> QWidget* {
        return new ui::AboutFooter(QStringLiteral("V26.11.4.105"), core::updateNotifier(),
                                   core::defaultScheduler(), parent);
    };
    auto* screen = new reference::screens::ControlCodesScreen(provider, prefs, params, nullptr, env);
    nav->replace(screen);
    pump(500);
    shoot("info_popup");
    // Closes the info popup, which came up by itself over the new screen; the screen stays as the
    // base for the pictures that follow.
    nav->pop();
    pump();
    shoot("tab_g");
    screen->tapLaunchTab();
    pump(500);
    shoot("launch_tab_expanded");
    screen->launchTab()->dragBy(-6);
    pump(400);
    screen->openCustomCodeEditor(mine);
    shoot("editor_basic");
    // The editor is looked up by type in the window's widget tree. If none is found the picture is
    // still taken, of whatever is showing.
    if (auto* editor = root.findChild<reference::screens::CustomCodeEditor*>()) {
        editor->setSection(1);
        editor->setLanguage(1);
    }
    shoot("editor_languages");
    nav->pop();
    pump();
    // Tabs count from 0: G, then M at 1, then aux at 2. The return to 0 below puts the G tab back
    // before a G code is opened.
    screen->setCurrentTab(1);
    shoot("tab_m");
    screen->setCurrentTab(2);
    shoot("tab_aux");
    screen->setCurrentTab(0);
    // Index 1 is the second G code, so at least two must be loaded.
    screen->openCodeDetail(provider.codes("G").at(1));
    shoot("code_detail");
    nav->pop();
    pump();

    screen->startLaunchFlow();
    shoot("how_to_proceed");
    nav->pop();
    pump();
    // The check gets the whole G list but just the first two M codes, which leaves the M side
    // short. begin() + 2 needs at least two M codes.
    reference::CommonCodeCheck check = reference::checkCommonCodes(
        provider.codes("G"), {provider.codes("M").begin(), provider.codes("M").begin() + 2});
    auto* why = new reference::screens::InsufficientCodesDialog(check, dark, screen);
    why->showOver(screen, "insufficientCodes");
    shoot("insufficient_codes");
    nav->pop();
    pump();
    auto* notice = new reference::screens::PartialSupportNoticeDialog(core::tr("codes.cs_partialMazatrol"),
                                                                      dark, screen);
    notice->showOver(screen, "partialSupportNotice");
    shoot("partial_notice");
    nav->pop();
    pump();

    // The first pass, with joined false, writes upcoming_sheet; the second writes upcoming_joined.
    // Each pass pops its own sheet, so the two do not stack.
    for (const bool joined : {false, true}) {
        auto* sheet = new reference::screens::UpcomingDialectSheet(QStringLiteral("Heidenhain"), joined, dark,
                                                                   screen);
        sheet->showOver(screen, "upcomingDialect");
        shoot(joined ? "upcoming_joined" : "upcoming_sheet");
        nav->pop();
        pump();
    }

    // Reached from the home catalogue: the compact header, no footer.
    provider.selectBrandByName("HEIDENHAIN");
    provider.selectControlByName("HEIDENHAIN TNC 640");
    // Unlike the first selection there is no fallback: with no control selected, from_home is not
    // written and the run goes on to the search.
    if (provider.selectedControl()) {
        // Inside this block home means these parameters and hides the ShotHome of the same name.
        reference::screens::ControlCodesScreen::Params home;
        home.controlId = provider.selectedControl()->id.value_or(0);
        home.controlName = provider.selectedControl()->name;
        home.fromHome = true;
        // Set before the screen is built: it marks the info popup as already dealt with for this
        // control, so it does not cover the picture as it did on the first screen.
        prefs.setBool(reference::infoPopupKey(home.controlId), true);
        nav->push(new reference::screens::ControlCodesScreen(provider, prefs, home, nullptr, env),
                  "/control-codes");
        shoot("from_home");
        nav->pop();
        pump();
    }

    reference::GlobalCodeSearch search(db);
    auto* page = new reference::screens::CodeSearchScreen(provider, search, prefs, core::defaultScheduler());
    nav->push(page, "/search");
    page->field()->setText(app.args.lang == "ru" ? QStringLiteral("шпиндель") : QStringLiteral("g02"));
    pump(1500);
    shoot("search");
    nav->pop();
    pump();

    // The codes of the two virtual machines.
    reference::screens::MachineCodesInput lathe;
    lathe.lathe.axisNames = {"X", "Z", "C"};
    // The lambda copies lathe when it is made, so the axis names have to be filled in first; a
    // later change to the local would not reach the screen.
    auto* latheScreen = new reference::screens::MachineCodesScreen(
        reference::screens::MachineCodesScreen::Kind::lathe, [lathe] { return lathe; });
    nav->push(latheScreen, "/lathe-codes");
    shoot("lathe_codes");
    latheScreen->openDetail(0, 0);
    shoot("lathe_detail");
    // Takes away the detail only; the lathe page stays on the stack beneath the milling page.
    nav->pop();
    pump();
    reference::screens::MachineCodesInput mill;
    mill.controlName = "VEXMOR KWM 5AX";
    mill.hasAAxis = true;
    auto* millScreen = new reference::screens::MachineCodesScreen(
        reference::screens::MachineCodesScreen::Kind::milling, [mill] { return mill; });
    nav->push(millScreen, "/mill-codes");
    millScreen->setCurrentTab(1);
    shoot("mill_codes");
    millScreen->openDetail(1, 6);
    shoot("mill_detail");
    return 0;
}
