// Renders the controller test page after its tests, for a look by eye:
// controllers_debug_screenshots <out-dir> <lang> <light|dark>
#include "app/codes/database/BrandSeeders.h"
#include "app/codes/database/CodesDatabase.h"
#include "app/controllers/catalogue/ControlSupport.h"
#include "app/controllers/screens/CncSystemDebugPage.h"
#include "app/controllers/selection/CNCProviderV2.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/ui/framework/Navigator.h"
#include "tools/shots/ShotCatalogue.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace dorvilex;

// Opens the controller test page over a catalogue seeded with FANUC codes and runs two of its
// tests by clicking its own buttons. Pictures are taken before the tests, after the first, and
// after the second with the override box clicked. The override reaches beyond the page, so it is
// switched off before leaving.
int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv);
    tools::ShotHome home(app.args, {.quietLog = true, .applyDirection = true});
    tools::ShotCatalogue catalogue(
        home, [](codes::CodesDatabase& db) { (void)codes::BrandSeeders(db).seedFanucCodes(); });
    controllers::CNCProviderV2& provider = catalogue.provider();

    tools::ShotWindow frame(home, app.args.dark());
    QWidget& root = frame.widget();
    ui::Navigator* nav = &frame.addNavigator(QStringLiteral("shots"), core::defaultScheduler());
    root.resize(900, 1000);
    root.show();
    auto* page = new controllers::CncSystemDebugPage(provider, home.prefs(), nullptr);
    nav->replace(page);
    const QString prefix = app.args.prefix();
    // Finds the button by object name. An unknown name clicks nothing and raises no error, and the
    // next picture then simply shows the page unchanged.
    auto click = [&](const char* name) {
        if (auto* button = page->findChild<QPushButton*>(QLatin1String(name)))
            button->click();
        tools::settle(200);
    };
    const tools::Shooter shoot(root, prefix);
    shoot("debug_page");
    click("runFanucFunctionsTest");
    shoot("debug_fanuc_functions");
    // A click toggles the box, so this turns the override on only from an unticked start. It comes
    // before the program test, which is to run under it.
    if (auto* force = page->findChild<QCheckBox*>(QStringLiteral("forceIncluded")))
        force->click();
    tools::settle(200);
    click("runFullProgramTest");
    // The results card at the foot of the page.
    for (auto* area : page->findChildren<QScrollArea*>())
        if (area->objectName() != QLatin1String("resultsArea"))
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    shoot("debug_program_override");
    // The call names neither page nor provider: the setting is held outside both and would not end
    // with them.
    controllers::setIncludedControlsOverride(false);
    return 0;
}
