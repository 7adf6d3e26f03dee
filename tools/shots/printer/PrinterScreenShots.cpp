// Renders the printer's projects page, the mini-slicer (while slicing and
// with its summary) and the Marlin code reference to PNG files, for a look
// by eye:
//   printer_screen_shots <out-dir> <lang> <light|dark>
#include "app/core/crash/CrashReporting.h"
#include "app/core/services/Services.h"
#include "app/printer/projects_screens/PrinterProjectsScreen.h"
#include "app/printer/reference/MarlinCodeReferenceScreen.h"
#include "app/printer/slicer_screens/MiniSlicerDialog.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/JobProgressBar.h"
#include "tests/support/TestServices.h"
#include "tools/shots/ShotTool.h"
#include "tools/shots/printer/ShotMeshes.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

using namespace dorvilex;

namespace {

// Three printer screens are built one after another over one set of services and written to PNG
// files. The projects page and the code reference share one window's column and are hidden once
// pictured, while the slicer opens as a dialog over the same page and is grabbed by itself.
// Listing and slicing finish in the event loop, so the run waits on each widget's own state before
// it takes a picture. The shared helper shows the widget and lets events run for 300 ms before it
// grabs.
void grab(QWidget& w, const QString& path)
{
    w.show();
    tools::settle(300);
    w.grab().save(path);
}

}  // namespace

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv);
    tools::ShotHome home(app.args, {.applyDirection = true});
    core::Scheduler& clock = core::defaultScheduler();
    core::CrashReporting reporter(clock);
    core::Services services = testing::servicesOver(clock, home.prefs(), reporter);
    // The test services get the real translation function here, before a screen is built with
    // them, so that the texts come out in the language asked for.
    services.translator = [](const QString& key, const core::TrArgs& a) { return core::tr(key, a); };
    const QString suffix = app.args.suffix();

    tools::ShotWindow frame(home, app.args.dark());
    QWidget& page = frame.widget();

    // The projects page with the demos and one saved program.
    auto storage = std::make_shared<printer::PrinterProgramStorage>(
        services, [](const QString&) -> std::optional<QString> {
            // The same demo text answers for whichever name is asked, as the argument is ignored.
            return QStringLiteral("; DORVILEX KWP-800 - DEMO\n");
        });
    storage->save(QStringLiteral("Staffa a L"), QStringLiteral("G28\nG1 X10\n"));
    printer::PrinterProjectsArgs pa;
    pa.storage = storage;
    pa.chooseExample = [](QWidget*) { return std::nullopt; };
    auto* projects = new printer::PrinterProjectsScreen(services, pa, &page);
    frame.column().addWidget(projects);
    page.resize(480, 560);
    // programs() holds no value until the list has been read, and a picture taken earlier would
    // show the page without its rows.
    tools::waitFor([&] { return projects->programs().has_value(); }, 5000);
    grab(page, app.args.out + "/printer_projects_" + suffix + ".png");
    // A hidden widget takes no room in a layout, so the next screen gets the whole column.
    projects->hide();

    // The code reference, whole and searched.
    auto* codes = new printer::MarlinCodeReferenceScreen(services, &page);
    frame.column().addWidget(codes);
    page.resize(520, 760);
    grab(page, app.args.out + "/printer_codes_" + suffix + ".png");
    codes->setQuery(QStringLiteral("M1"));
    grab(page, app.args.out + "/printer_codes_search_" + suffix + ".png");
    codes->hide();

    // The mini-slicer while it slices a tall vase at fine layers, then with the summary.
    page.resize(700, 500);
    page.show();
    printer::SlicerDialogArgs sa;
    // Each of the 96 sides gives four triangles, so the mesh has 384. At a height of 300, a layer
    // of 0.1 means 3000 layers and the later 0.3 means 1000, which leaves time to catch the first
    // run half way.
    sa.mesh = tools::cylinderMesh(60, 300, 96);
    sa.modelName = QStringLiteral("vaso");
    auto* dialog = printer::openSlicerDialog(&page, services, sa);
    dialog->findChild<QLineEdit*>(QStringLiteral("slicer_layer"))->setText(QStringLiteral("0,1"));
    dialog->slice();
    tools::waitFor([&] { return dialog->progressBar()->percent() >= 5; }, 30000);
    dialog->grab().save(app.args.out + "/printer_slicer_progress_" + suffix + ".png");
    // The fine run is cancelled once pictured, so that the second slice() starts with the coarser
    // layer and not beside a job still going.
    dialog->progressBar()->cancelButton()->click();
    dialog->findChild<QLineEdit*>(QStringLiteral("slicer_layer"))->setText(QStringLiteral("0.3"));
    dialog->slice();
    tools::waitFor([&] { return !dialog->slicing(); }, 60000);
    tools::settle(200);
    dialog->grab().save(app.args.out + "/printer_slicer_summary_" + suffix + ".png");
    // The dialog is deleted by hand on the next line, so closing it must not ask for a deletion as
    // well.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    delete dialog;
    return 0;
}
