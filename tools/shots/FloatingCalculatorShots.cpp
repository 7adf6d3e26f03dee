// The scientific calculator in its floating window over the lathe, opened
// from the desktop menu's tool windows as a user does, then moved, resized
// by its grip and folded. Runs the real lathe page: under xvfb-run.
// floating_calculator_shots <out-dir> <lang> <light|dark>
#include "app/calculators/install/CalculatorPages.h"
#include "app/calculators/scientific_screens/ScientificCalculator.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/shell/desktop/ToolWindows.h"
#include "app/shell/root/RootApp.h"
#include "tools/shots/LatheAppRig.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>

using namespace dorvilex;

// Opens the lathe through the shared rig, gives the tool windows their calculator pages, then
// works the floating windows through the same menu action as the desktop menu. The four pictures
// build on one another: each keeps the position, size and open windows left by the step before, so
// the steps cannot be reordered freely. Exit codes 1, 3 and 4 stand for no home, no lathe and no
// floating window.
int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv, {.webViews = true});
    tools::ShotHome home(app.args, {.storeChoices = true});
    core::PreferencesStore& prefs = home.prefs();
    prefs.setString("demo_offer_lathe_v1", "done");
    core::Scheduler& clock = core::defaultScheduler();
    lathe::screens::LatheAppRig rig(home, clock, {1280, 760});
    const calculators::CalculatorPages pages = calculators::installCalculators({&prefs, &clock, {}, {}});
    shell::ToolWindows& windows = rig.toolWindows();
    // The contents are registered before any menuAction asks for these windows.
    windows.setContent(ui::ToolWindowKind::calculator, pages.scientific);
    windows.setContent(ui::ToolWindowKind::cuttingCalculator, pages.cuttingEmbedded);

    shell::HomeScreen* homeScreen = rig.reachHome();
    if (!homeScreen)
        return 1;
    lathe::screens::DesktopLatheScreen* screen = rig.openLathe(*homeScreen);
    if (!screen)
        return 3;
    tools::settle(4000);
    const QString prefix = app.args.prefix(QLatin1Char('_'), QStringLiteral("floating_"));
    shell::RootApp& root = rig.root();
    const tools::Shooter shoot(root, prefix, 800);

    windows.menuAction(ui::ToolWindowKind::calculator, screen);
    // The cast gives null both when no window was opened and when the entry is of another type.
    auto* frame = qobject_cast<shell::FloatingToolWindow*>(
        windows.window(ui::ToolWindowKind::calculator).entry.data());
    if (!frame)
        return 4;
    // The keys enter 2 × π × 25, about 157.08, so the display shows a real result. The signs × and
    // π take several bytes, hence fromUtf8.
    if (auto* pad = frame->findChild<calculators::ScientificCalculator*>())
        for (const char* label : {"2", "×", "π", "×", "2", "5", "="})
            pad->pressKey(QString::fromUtf8(label));
    shoot("calculator_over_lathe");
    // The move is relative to where the window opened, while the size is absolute.
    frame->moveBy({560, 0});
    frame->resizeTo({420, 760});
    shoot("calculator_moved_resized");
    windows.menuAction(ui::ToolWindowKind::cuttingCalculator, screen);
    shoot("with_cutting_window");
    // Folds the calculator, not the cutting window opened since, which stays in the last picture.
    frame->toggleMinimised();
    shoot("calculator_folded");
    return 0;
}
