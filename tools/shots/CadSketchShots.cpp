// The CAD-CAM sketch as a user reaches it, as pictures: the application
// started, the lathe opened from home, the sketch from the lathe's menu with
// a turned part drawn on it; then the mill's workspace and its sketch with
// a plate, a pocket and its tool path; then the printer's CAD view with a
// sketch to extrude. A developer's tool.
// cad_sketch_shots <out-dir> <lang> <light|dark>
#include "app/cad/sketcher_view/CadCamSketchScreen.h"
#include "app/cad/sketcher_view/CadSketchToolbar.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/milling/page_host/MillingPageRig.h"
#include "app/milling/screens/DesktopMillingScreen.h"
#include "app/printer/screens/PrinterCadView.h"
#include "app/printer/screens/PrinterSimulator.h"
#include "app/printer/screens/PrinterWorkspace.h"
#include "app/shell/home/HomeScreen.h"
#include "app/shell/root/RootApp.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "tests/support/TestServices.h"
#include "tools/shots/LatheAppRig.h"
#include "tools/shots/ShotTool.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QToolButton>

using namespace dorvilex;

namespace {

// Takes the pictures in three blocks of main, one machine at a time, all sharing the parsed
// arguments, the temporary home with its preferences and language, the clock and the file prefix.
// Each block builds its own rig or window, reaches the sketch by clicking real buttons, waits for
// the sketch's web page, feeds it entities through runJs, lets it settle and grabs the window. The
// block's end destroys its widgets before the next machine is built. A step that cannot go on ends
// the run with its own exit code: 1 and 3 to 6.
cad::CadCamSketchScreen* openSketch(QWidget& root, const char* entry)
{
    QAbstractButton* b = tools::visibleButton(entry);
    if (!b)
        return nullptr;
    b->click();
    cad::CadCamSketchScreen* sketch = nullptr;
    // The click only starts the opening, so the screen is looked up afresh at each check. The wait
    // also asks for pageLoaded, because the callers go straight on to runJs, which needs the
    // page's own functions such as importEntities.
    tools::waitFor([&] {
        sketch = root.findChild<cad::CadCamSketchScreen*>();
        return sketch && sketch->sketcher()->viewer()->pageLoaded();
    });
    return sketch;
}

void press(cad::CadCamSketchScreen& sketch, const char* tool)
{
    // Toolbar buttons are found by object name, so "line" looks for cadTool_line. A name with no
    // button is passed over silently and the picture is still taken.
    if (auto* b = sketch.findChild<QToolButton*>(QStringLiteral("cadTool_") + QString::fromLatin1(tool)))
        b->click();
}

}  // namespace

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv, {.webViews = true});
    const QSize size = app.args.size({1280, 760});
    tools::ShotHome home(app.args, {.storeChoices = true, .quietLog = true});
    // Marks the lathe's guided demo as already offered, so that its dialog does not cover the
    // pictures. It must be set before the lathe opens.
    home.prefs().setString("demo_offer_lathe_v1", "done");
    // Declared outside the blocks because the rigs and services of all three are built over it and
    // must not outlive it.
    core::QtScheduler clock;
    const QString prefix = app.args.prefix(QLatin1Char('_'), QStringLiteral("sketch_"));
    {
        lathe::screens::LatheAppRig rig(home, clock, size);
        shell::HomeScreen* homeScreen = rig.reachHome();
        if (!homeScreen)
            return 1;
        // Gives null unless the lathe's screen reports that it has started, so the menu button
        // looked for next belongs to a running workspace.
        if (!rig.openLathe(*homeScreen))
            return 3;
        tools::settle(800);
        cad::CadCamSketchScreen* sketch = openSketch(rig.root(), "latheCadCamSketch");
        if (!sketch)
            return 4;
        // A shaft with a chamfer, a shoulder rounded R5 and a thread.
        sketch->sketcher()->viewer()->runJs(QStringLiteral(R"JS(window.importEntities([
            {type:'line',pts:[{x:0,z:0},{x:0,z:15}]},
            {type:'arc',pts:[{x:0,z:15},{x:3.5355,z:13.5355},{x:5,z:10}]},
            {type:'line',pts:[{x:5,z:10},{x:28,z:10}]},
            {type:'line',pts:[{x:28,z:10},{x:30,z:8}]},
            {type:'line',pts:[{x:30,z:8},{x:30,z:0}]},
            {type:'thread',pts:[{x:28,z:10},{x:15,z:10}],thread:{pitch:1.5,designation:'M20x1.5'}},
            {type:'dim_linear',pts:[{x:0,z:-16},{x:30,z:-16},{x:15,z:-20}]},
            {type:'dim_diam',pts:[{x:10,z:10},{x:12,z:13}]}
        ]))JS"));
        // In the shaft just imported x runs along the axis and z is the radius: the thread at z 10
        // is therefore an M20. An arc is given by start, middle and end; the R5 shoulder has its
        // centre at (0, 10), which puts its middle at 5 × 0.7071 = 3.5355 from it on both axes,
        // the point (3.5355, 13.5355).
        press(*sketch, "line");
        tools::settle(1200);
        rig.root().grab().save(prefix + "01_lathe.png");
        qInfo("sketch shots: %s01_lathe.png", qPrintable(prefix));
        // Its generate: the post dialog over the sketch, then the lathe with
        // the program in channel 1.
        if (auto* generate = sketch->findChild<QPushButton*>(QStringLiteral("cadCamGenerate"))) {
            generate->click();
            QDialog* post = nullptr;
            // The dialog may appear some time after the click, so it is searched for until it is
            // visible, for at most ten seconds. Without it pictures 03 and 04 are skipped and the
            // run goes on to the mill.
            tools::waitFor(
                [&] {
                    post = sketch->findChild<QDialog*>(QStringLiteral("camPostDialog"));
                    return post && post->isVisible();
                },
                10000);
            if (post) {
                tools::settle(400);
                // The dialog is a window of its own, which a grab of the root leaves out, so the
                // two are put together into one picture.
                tools::withDialogOver(rig.root(), *post).save(prefix + "03_lathe_post.png");
                if (auto* go = post->findChild<QPushButton*>(QStringLiteral("generate")))
                    go->click();
                tools::settle(1500);
                // The numbers in the file names are fixed labels, not the order of taking: 03 and
                // 04 are saved before 02_mill.
                rig.root().grab().save(prefix + "04_lathe_loaded.png");
            }
        }
    }
    {
        auto translate = [&](const QString& key) { return home.l10n().translate(key); };
        ui::setAssetRoot(tools::sourceAssets());
        milling::MillingPageRig rig(clock, home.prefs(),
                                    {tools::sourceAssets(), tools::threeRoot(), translate});
        core::CrashReporting reporter(clock);
        core::Services services = testing::servicesOver(clock, home.prefs(), reporter);
        // Replaces the test services' translator, so that the screen's texts come in the language
        // chosen on the command line.
        services.translator
            = [&](const QString& key, const core::TrArgs& a) { return home.l10n().translate(key, a); };
        // The window's navigator owns the screen and deletes it with the
        // window, which therefore goes before the rig and services it uses.
        tools::ShotWindow window(home.prefs(), app.args.dark(), home.l10n().layoutDirection());
        auto* screen = new milling::DesktopMillingScreen(services, rig.context(), std::nullopt);
        ui::Navigator& nav = window.addNavigator(QStringLiteral("shots"), core::defaultScheduler());
        nav.replace(screen);
        window.widget().resize(size);
        window.widget().show();
        // Started by hand, because this screen is put straight into a navigator; the lathe's came
        // through the launcher, and there the rig only waited for it to start.
        screen->startUp();
        tools::settle(1500);
        // Only the lathe's offer was switched off in the preferences, so this one is dismissed by
        // its button if it has come up by now.
        if (QAbstractButton* later = tools::visibleButton("demoLater"))
            later->click();
        cad::CadCamSketchScreen* sketch = openSketch(window.widget(), "millCadCamSketch");
        if (!sketch)
            return 5;
        // A plate outline with a pocket and two holes on their own layers.
        sketch->sketcher()->viewer()->runJs(QStringLiteral(R"JS((function(){
            window.importEntities([
              {type:'line',pts:[{x:0,z:0},{x:80,z:0}]},{type:'line',pts:[{x:80,z:0},{x:80,z:50}]},
              {type:'line',pts:[{x:80,z:50},{x:0,z:50}]},{type:'line',pts:[{x:0,z:50},{x:0,z:0}]}]);
            window.newLayer('TASCA');
            window.importEntities([
              {type:'line',pts:[{x:20,z:15},{x:60,z:15}]},{type:'arc',pts:[{x:60,z:15},{x:67.07,z:25},{x:60,z:35}]},
              {type:'line',pts:[{x:60,z:35},{x:20,z:35}]},{type:'arc',pts:[{x:20,z:35},{x:12.93,z:25},{x:20,z:15}]}],
              {replace:false,center:true});
            window.setCamMillTool({tool:'Fresa D6',dia:6});
            setTool('pocket');
            window.newLayer('FORI');
            window.importEntities([{type:'circle',pts:[{x:8,z:8},{x:11,z:8}]},{type:'circle',pts:[{x:72,z:42},{x:75,z:42}]}],
              {replace:false,center:true});
            window.setCamMillTool({tool:'Punta D6',dia:6});
            setTool('drill');
            window.setShowToolpath(true);
            setTool('select');
        })())JS"));
        // The script's order matters: each newLayer comes before the entities, cutter and
        // operation meant for it, and replace:false adds to the plate instead of starting over. A
        // circle is its centre and a point on its rim, so (8,8) and (11,8) give radius 3, matching
        // the 6 mm drill.
        press(*sketch, "select");
        tools::settle(1500);
        window.widget().grab().save(prefix + "02_mill.png");
        qInfo("sketch shots: %s02_mill.png", qPrintable(prefix));
    }
    {
        // The printer from its own route, as the application's header opens it.
        ui::setAssetRoot(tools::sourceAssets());
        core::CrashReporting reporter(clock);
        core::Services services = testing::servicesOver(clock, home.prefs(), reporter);
        services.translator
            = [&](const QString& key, const core::TrArgs& a) { return home.l10n().translate(key, a); };
        // Declared before the window, so it is destroyed after the page it created.
        std::unique_ptr<ui::SimulatorRoute> route = printer::installPrinterSimulator(services);
        // The window goes first: its navigator owns the printer's page.
        tools::ShotWindow window(home.prefs(), app.args.dark(), home.l10n().layoutDirection());
        ui::Navigator& nav = window.addNavigator(QStringLiteral("shots"), core::defaultScheduler());
        QWidget* simulator = route->createPage(std::nullopt);
        nav.replace(route->wrapInModelScope(simulator));
        // The workspace is taken from the page itself, not from the widget that wrapInModelScope
        // returned. The cast is unchecked and relies on this route creating a
        // PrinterSimulatorPage.
        printer::PrinterWorkspace* ws = static_cast<printer::PrinterSimulatorPage*>(simulator)->workspace();
        window.widget().resize(size);
        window.widget().show();
        tools::waitFor([&] { return ws->started(); });
        if (QToolButton* cad = ws->menuButton(QStringLiteral("cad_cam")))
            cad->click();
        // Here the sketcher sits inside the workspace's CAD view, so openSketch, which looks for a
        // CadCamSketchScreen, is not used. A missing view and a page that never loads both end
        // with code 6.
        cad::CadCamViewer* viewer = ws->cadView() ? ws->cadView()->sketcher()->viewer() : nullptr;
        if (!viewer || !tools::waitFor([&] { return viewer->pageLoaded(); }))
            return 6;
        // A name plate to extrude: its outline with rounded ends, a hole and
        // a slot through.
        viewer->runJs(QStringLiteral(R"JS(window.importEntities([
            {type:'line',pts:[{x:5,z:0},{x:55,z:0}]},{type:'arc',pts:[{x:55,z:0},{x:58.5355,z:1.4645},{x:60,z:5}]},
            {type:'line',pts:[{x:60,z:5},{x:60,z:25}]},{type:'arc',pts:[{x:60,z:25},{x:58.5355,z:28.5355},{x:55,z:30}]},
            {type:'line',pts:[{x:55,z:30},{x:5,z:30}]},{type:'arc',pts:[{x:5,z:30},{x:1.4645,z:28.5355},{x:0,z:25}]},
            {type:'line',pts:[{x:0,z:25},{x:0,z:5}]},{type:'arc',pts:[{x:0,z:5},{x:1.4645,z:1.4645},{x:5,z:0}]},
            {type:'circle',pts:[{x:10,z:15},{x:13,z:15}]},
            {type:'line',pts:[{x:25,z:12},{x:45,z:12}]},{type:'arc',pts:[{x:45,z:12},{x:48,z:15},{x:45,z:18}]},
            {type:'line',pts:[{x:45,z:18},{x:25,z:18}]},{type:'arc',pts:[{x:25,z:18},{x:22,z:15},{x:25,z:12}]}],
            {replace:true,center:true}))JS"));
        // The plate is 60 by 30 with R5 corners: the arc around (55, 5) has its middle at 55 +
        // 3.5355 = 58.5355 and 5 − 3.5355 = 1.4645.
        tools::settle(1500);
        window.widget().grab().save(prefix + "05_printer.png");
        qInfo("sketch shots: %s05_printer.png", qPrintable(prefix));
    }
    return 0;
}
