// The printer tutorial's frames, taken from the running printer section: the
// printer opened, a model sliced in the mini-slicer, the program loaded and
// CYCLE START, then a frame every interval while it prints layer on layer.
//   tutorial_printer_frames <out-dir> <lang> <light|dark> [width height]
#include "app/core/crash/CrashReporting.h"
#include "app/core/services/Services.h"
#include "app/printer/machine/PrinterMachine.h"
#include "app/printer/screens/PrinterSimulator.h"
#include "app/printer/screens/PrinterWorkspace.h"
#include "app/printer/slicer_screens/MiniSlicerDialog.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/SimulatorRoute.h"
#include "app/viewer/web/ViewerViews.h"
#include "tests/support/TestServices.h"
#include "tools/shots/ShotTool.h"
#include "tools/shots/printer/ShotMeshes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace dorvilex;

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv, {.webViews = true});
    const tools::ShotArgs& args = app.args;
    const QSize size = args.size({1280, 720});
    tools::ShotHome home(args);
    viewer::setViewerAssetRoots(tools::sourceAssets(), tools::threeRoot());
    core::Scheduler& clock = core::defaultScheduler();
    core::CrashReporting reporter(clock);
    core::Services services = testing::servicesOver(clock, home.prefs(), reporter);
    services.translator = [](const QString& key, const core::TrArgs& a) { return core::tr(key, a); };
    tools::ShotWindow window(home, args.dark());
    auto* nav = new ui::Navigator(QStringLiteral("printer"));
    window.column().addWidget(nav);
    window.widget().resize(size);
    window.widget().show();

    printer::PrinterWorkspace* ws = nullptr;
    printer::PrinterSimulatorEnv env;
    std::unique_ptr<ui::SimulatorRoute> route = printer::installPrinterSimulator(services, env);
    QWidget* simulator = route->createPage(std::nullopt);
    nav->push(route->wrapInModelScope(simulator));
    ws = static_cast<printer::PrinterSimulatorPage*>(simulator)->workspace();
    if (!tools::waitFor([&] { return ws->started(); }, 30000))
        return 3;
    tools::settle(5000);
    const QString prefix = args.out + "/printer_";
    auto shoot = [&](const char* name) {
        tools::settle(500);
        window.widget().grab().save(prefix + name + ".png");
    };
    shoot("01_printer");

    // The mini-slicer for a model, loading its program into this printer.
    printer::SlicerDialogArgs sa;
    sa.mesh = tools::cylinderMesh(25, 12, 64);
    sa.modelName = QStringLiteral("torretta");
    sa.onProgram = [ws](QString gcode, QString name) { ws->loadProgram(gcode, name); };
    sa.notify = [](const QString&, bool) {};
    QPointer<printer::MiniSlicerDialog> slicer = printer::openSlicerDialog(&window.widget(), services, sa);
    if (!slicer)
        return 4;
    tools::settle(600);
    shoot("02_slicer");
    // A thin-walled tube: each layer is quick, so the clip shows many of them.
    const std::pair<const char*, const char*> fields[] = {{"slicer_layer", "0.4"},
                                                          {"slicer_perimeters", "1"},
                                                          {"slicer_infill", "0"},
                                                          {"slicer_topBottom", "0"}};
    for (const auto& [field, value] : fields)
        if (auto* edit = slicer->findChild<QLineEdit*>(QString::fromLatin1(field)))
            edit->setText(QString::fromLatin1(value));
    slicer->slice();
    tools::waitFor([&] { return !slicer->slicing(); }, 60000);
    shoot("03_sliced");
    if (auto* ok = slicer->findChild<QPushButton*>(QStringLiteral("slicer_ok")))
        ok->click();
    tools::settle(1500);
    shoot("04_loaded");
    if (auto* start = window.widget().findChild<QPushButton*>(QStringLiteral("printer_key_CYCLE_START")))
        start->click();
    printer::PrinterMachine& m = ws->machine();
    // The bed and the nozzle heat first; the frames start with the first layer.
    tools::settle(2000);
    shoot("05_heating");
    tools::waitFor([&] { return m.z() > 0.0; }, 240000);
    // The page's own close view of the bed, where the layers show.
    for (QWebEngineView* view : window.widget().findChildren<QWebEngineView*>())
        if (view->isVisible())
            view->page()->runJavaScript(QStringLiteral("window.framePrintBed && window.framePrintBed()"));
    tools::settle(3000);
    for (int i = 1; i <= 40; ++i) {
        QElapsedTimer lap;
        lap.start();
        window.widget().grab().save(prefix + "print_" + QString::number(i).rightJustified(3, '0') + ".png");
        qInfo("printer frames: %d z %.2f", i, m.z());
        tools::settle(std::max(50, 2000 - static_cast<int>(lap.elapsed())));
    }
    shoot("06_after");
    return 0;
}
