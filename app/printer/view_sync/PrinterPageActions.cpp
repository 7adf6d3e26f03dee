#include "app/printer/view_sync/PrinterPageActions.h"

#include "app/viewer/lifecycle/WorkViewerProfile.h"
#include "app/viewer/server/MachineViewers.h"

namespace dorvilex::printer {

void handlePrinterAction(const QString& url, const PrinterActionCallbacks& cb)
{
    const auto a = viewer::parseActionUrl(url, printerViewerProfile().actionScheme);
    if (!a)
        return;
    if (a->name == QLatin1String("glb-ready")) {
        if (cb.onPrinterModelReady)
            cb.onPrinterModelReady();
        return;
    }
    if (cb.onPrinterAction)
        cb.onPrinterAction(a->name, a->parameters);
}

const viewer::MachineViewer& printerMachineViewer()
{
    static const viewer::MachineViewer machine = [] {
        viewer::MachineViewer m;
        m.id = QStringLiteral("printer");
        m.headerEntry = QStringLiteral("stampante");
        m.actionScheme = QStringLiteral("printer-action");
        m.work.pageAsset = QStringLiteral("assets/web/printer_3d_workscreen.html");
        m.work.modelAsset = QStringLiteral("assets/models/stampantekwp_v004.glb");
        m.work.workScreen = true;
        m.work.logTag = QStringLiteral("PrinterViewer");
        m.showcase.pageAsset = QStringLiteral("assets/web/printer_viewer.html");
        m.showcase.modelAsset = m.work.modelAsset;
        m.showcaseKey = QStringLiteral("vetrina-printer");
        m.showcaseLogName = QStringLiteral("PrinterWebViewer3D");
        m.showcaseLabel = QStringLiteral("vetrina stampante");
        m.card = [](const viewer::Translate& tr) {
            return viewer::ShowcaseCard{
                tr(QStringLiteral("ui.hs_printerUpper")),
                tr(QStringLiteral("ui.hs_simulator")),
                QStringLiteral("KWP-800"),
                {{tr(QStringLiteral("ui.hs_buildVolume")), QStringLiteral("800 × 800 × 900 mm")},
                 {tr(QStringLiteral("ui.hs_extruders")), tr(QStringLiteral("ui.hs_twoExtruders"))},
                 {tr(QStringLiteral("ui.hs_nozzle")), QStringLiteral("Ø1,0 mm")},
                 {tr(QStringLiteral("ui.hs_chamber")), tr(QStringLiteral("ui.hs_chamberClosed"))},
                 {tr(QStringLiteral("ui.hs_heatedBed")), QStringLiteral("920 × 920 mm")},
                 {tr(QStringLiteral("fresa.inf_axes")), QStringLiteral("X · Y · Z")},
                 {tr(QStringLiteral("ui.hs_firmware")), QStringLiteral("Marlin 2.x")}}};
        };
        // The printer keeps its work itself; its page hears every change of the window.
        m.pause = {false, false, true};
        return m;
    }();
    return machine;
}

bool registerPrinterViewer(QString* error)
{
    return viewer::MachineViewers::instance().add(printerMachineViewer(), error);
}

const viewer::WorkViewerProfile& printerViewerProfile()
{
    static const viewer::WorkViewerProfile profile = [] {
        viewer::WorkViewerProfile p;
        p.page = printerMachineViewer().work;
        p.key = QStringLiteral("printer3d");
        p.actionScheme = printerMachineViewer().actionScheme;
        p.actionHandler = QStringLiteral("printerAction");
        p.deathLabel = QStringLiteral("stampante 3D");
        p.leavingName = QStringLiteral("stampante");
        p.logName = QStringLiteral("PrinterViewer3D");
        p.consolePrefix = QStringLiteral("[3D stampante JS] ");
        p.gpuPrefix = QStringLiteral("[3D stampante] GPU: ");
        p.renderGoneReason = QStringLiteral("processo web finito");
        p.contentGoneReason = QStringLiteral("processo web finito");
        p.resetCameraScript = QStringLiteral("window.resetCamera && window.resetCamera()");
        p.levelFraming = [](viewer::MachineViewLevel level) {
            return level != viewer::MachineViewLevel::full
                       ? QStringLiteral("window.framePrintBed && window.framePrintBed()")
                       : QString();
        };
        // The printer's page has no panel over it and keeps its address:
        // a death restarts the watch, and a dead page stays dead.
        p.underPanel = false;
        p.retryWhenDead = false;
        p.recovery = viewer::PageRecovery::restartWatch;
        return p;
    }();
    return profile;
}

}  // namespace dorvilex::printer
