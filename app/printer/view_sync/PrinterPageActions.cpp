#include "app/printer/view_sync/PrinterPageActions.h"

#include "app/viewer/lifecycle/WorkViewerProfile.h"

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

const viewer::WorkViewerProfile& printerViewerProfile()
{
    static const viewer::WorkViewerProfile profile = [] {
        viewer::WorkViewerProfile p;
        p.page = viewer::ViewerKind::printerWork;
        p.key = QStringLiteral("printer3d");
        p.actionScheme = QStringLiteral("printer-action");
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
