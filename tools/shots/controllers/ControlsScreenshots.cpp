// Renders the brand controls screen, its custom-control dialogs and the company
// editor to PNG files, for a look by eye: controls_screenshots <out-dir> <lang> <light|dark>
// The database is seeded from small tables of our own; a second screen of the
// same brand stands for a restart (the order comes from the preferences).
#include "app/codes/database/BrandSeeders.h"
#include "app/codes/database/CodesDatabase.h"
#include "app/codes/database/SeedTableSource.h"
#include "app/controllers/screens/BrandControlsScreen.h"
#include "app/controllers/screens/CompanyDialogs.h"
#include "app/controllers/screens/ControlDialogs.h"
#include "app/controllers/selection/CNCProviderV2.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "tools/shots/ShotCatalogue.h"
#include "tools/shots/ShotTool.h"
#include "tools/shots/SmallCodeTables.h"

#include <QApplication>
#include <QLineEdit>

using namespace dorvilex;

namespace {

// Seeds a small catalogue, then drives the brand's controls screen and its dialogs through their
// own methods, with a picture after each change. One provider holds brands and controls for both
// screens and all the dialogs, so what one dialog submits is what the next one finds. The steps
// therefore depend on their order: the custom control added at the start is the one later renamed
// and then deleted.
void pump(int ms = 300) { tools::settle(ms); }

}  // namespace

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv);
    const bool dark = app.args.dark();
    tools::ShotHome home(app.args, {.quietLog = true, .applyDirection = true});
    core::PreferencesStore& prefs = home.prefs();
    // Must stand before the catalogue, whose callback seeds from the tables in force at that
    // moment.
    codes::ScopedSeedTableSource tables(std::make_shared<tools::SmallCodeTables>());
    tools::ShotCatalogue catalogue(
        home, [](codes::CodesDatabase& db) { (void)codes::BrandSeeders(db).seedFanucCodes(); });
    controllers::CNCProviderV2& provider = catalogue.provider();

    tools::ShotWindow frame(home, dark);
    QWidget& root = frame.widget();
    // Attached to the window's root before any page is added, so that pages below it can find the
    // provider.
    ui::ProviderScope::provide(&root, &provider);
    ui::Navigator* nav = &frame.addNavigator(QStringLiteral("shots"), core::defaultScheduler());
    root.resize(1100, 820);
    root.show();

    codes::Brand fanuc;
    for (const auto& b : provider.brands())
        if (b.name == "FANUC")
            fanuc = b;
    // Selected before the custom control is added and before the provider's list of controls is
    // read, both of which concern this brand.
    provider.selectBrand(fanuc);
    (void)provider.addCustomControl("Tornio officina 2", *fanuc.id);
    const QString prefix = app.args.prefix();
    const tools::Shooter shoot(root, prefix);

    auto* screen = new controllers::BrandControlsScreen(provider, fanuc, false, std::nullopt, prefs,
                                                        core::defaultScheduler());
    nav->replace(screen);
    pump();
    // A copy, so the positions below keep naming the same controls while favourites and the drop
    // change the order. They follow the seeded tables, and the highest, 16, needs at least 17
    // controls.
    const auto controls = provider.controls();
    screen->toggleFavorite(controls[10]);  // 31i-B
    screen->toggleFavorite(controls[0]);  // 0i-F
    screen->dropOn(*controls[16].id, false, controls[1], false);  // 0i-MD before 0i-E
    shoot("controls");

    // As after a restart: a new screen reads favourites and order from the preferences.
    auto* again = new controllers::BrandControlsScreen(provider, fanuc, false, std::nullopt, prefs,
                                                       core::defaultScheduler());
    nav->replace(again);
    pump();
    shoot("controls_restart");

    // Closed without being submitted, so the typed name adds nothing and the custom control from
    // the start remains the last in the list.
    auto* add = new controllers::AddControlDialog(provider, fanuc, std::nullopt, dark, again);
    add->field()->setText("Tornio didattico");
    add->showOver(again, "addControl");
    shoot("add_control");
    add->close();

    const codes::Control mine = provider.controls().back();
    auto* edit = new controllers::EditControlDialog(provider, mine, dark, again);
    edit->showOver(again, "editControl");
    // Typed after the dialog is shown, replacing the old name, so the picture has the new one
    // before it is submitted.
    edit->field()->setText("Tornio officina 3");
    shoot("rename_control");
    edit->submit();
    shoot("renamed_toast");

    // Read from the provider again, because the copy taken for the rename still carries the old
    // name.
    auto* del = new controllers::DeleteControlDialog(provider, provider.controls().back(), dark, again);
    del->showOver(again, "deleteControl");
    shoot("delete_control");
    del->submit();
    shoot("deleted");

    // No brand is passed, which makes this the dialog for a new company; the edit further down
    // passes one. "Fanuc" is refused although the stored name is "FANUC", so a difference in case
    // does not make a name new. The dialog is still open for the picture.
    auto* company = new controllers::CompanyDialog(provider, std::nullopt, dark, {}, again);
    company->field()->setText("Fanuc");
    company->showOver(again, "addCompany");
    company->save();  // refused: the name exists
    shoot("add_company");
    company->close();
    (void)provider.addCustomBrand("Acme", std::nullopt);
    // Relies on the company just added being the last of the brands.
    auto* editCompany = new controllers::CompanyDialog(provider, provider.brands().back(), dark, {}, again);
    editCompany->showOver(again, "editCompany");
    shoot("edit_company");
    return 0;
}
