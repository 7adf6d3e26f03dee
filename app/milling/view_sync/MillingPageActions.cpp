#include "app/milling/view_sync/MillingPageActions.h"

#include "app/viewer/bridge/PageScripts.h"
#include "app/viewer/lifecycle/WorkViewerProfile.h"
#include "app/viewer/server/MachineViewers.h"

#include <QUrl>

namespace dorvilex::milling {

void handleMillingAction(const QString& url, const MillingActionCallbacks& cb)
{
    const auto a = viewer::parseActionUrl(url, millingViewerProfile().actionScheme);
    if (!a)
        return;
    if (a->name == QLatin1String("measure")) {
        const QString payload = QUrl::fromPercentEncoding(a->firstPathSegment.toUtf8());
        if (!payload.isEmpty() && cb.onMillingMeasure)
            cb.onMillingMeasure(payload);
        return;
    }
    if (cb.onMillingAction)
        cb.onMillingAction(a->name, a->parameters);
}

viewer::TextTable millingViewerTexts(const viewer::Translate& tr)
{
    return {{QStringLiteral("tool.changeHint"), tr(QStringLiteral("fresa.v3d_changeHint"))},
            {QStringLiteral("tool.changing"), tr(QStringLiteral("fresa.v3d_toolChanging"))},
            {QStringLiteral("tool.poolPrev"), tr(QStringLiteral("fresa.v3d_poolPrev"))},
            {QStringLiteral("tool.poolNext"), tr(QStringLiteral("fresa.v3d_poolNext"))},
            {QStringLiteral("hud.spindle"), tr(QStringLiteral("fresa.v3d_hudSpindle"))},
            {QStringLiteral("hud.coolant"), tr(QStringLiteral("fresa.v3d_hudCoolant"))},
            {QStringLiteral("hud.door"), tr(QStringLiteral("fresa.v3d_hudDoor"))},
            {QStringLiteral("hud.cycleStart"), tr(QStringLiteral("fresa.v3d_hudCycleStart"))},
            {QStringLiteral("hud.cycleStop"), tr(QStringLiteral("fresa.v3d_hudCycleStop"))},
            {QStringLiteral("hud.reset"), tr(QStringLiteral("fresa.v3d_hudReset"))},
            {QStringLiteral("hud.main"), tr(QStringLiteral("fresa.v3d_hudMain"))},
            {QStringLiteral("hud.estop"), tr(QStringLiteral("fresa.v3d_hudEstop"))},
            {QStringLiteral("hud.load"), tr(QStringLiteral("fresa.v3d_hudLoad"))},
            {QStringLiteral("hud.estopOn"), tr(QStringLiteral("fresa.v3d_hudEstopOn"))}};
}

const viewer::MachineViewer& millingMachineViewer()
{
    static const viewer::MachineViewer machine = [] {
        viewer::MachineViewer m;
        m.id = QStringLiteral("milling");
        m.headerEntry = QStringLiteral("fresa");
        m.actionScheme = QStringLiteral("milling-action");
        m.work.pageAsset = QStringLiteral("assets/web/milling_3d_workscreen.html");
        m.work.modelAsset = QStringLiteral("assets/models/fresakwl_v009.glb");
        m.work.workScreen = true;
        m.work.toolModelRoute = true;
        m.work.logsModelServed = true;
        m.work.recordsServerErrors = true;
        m.work.logTag = QStringLiteral("MillingViewer");
        m.showcase.pageAsset = QStringLiteral("assets/web/milling_viewer.html");
        m.showcase.modelAsset = m.work.modelAsset;
        m.showcase.toolModelRoute = true;
        m.showcase.recordsServerErrors = true;
        m.showcaseKey = QStringLiteral("vetrina-milling");
        m.showcaseLogName = QStringLiteral("MillingWebViewer3D");
        m.showcaseLabel = QStringLiteral("vetrina fresa");
        m.card = [](const viewer::Translate& tr) {
            return viewer::ShowcaseCard{
                tr(QStringLiteral("codes.cs_millingUpper")),
                tr(QStringLiteral("ui.hs_simulator")),
                tr(QStringLiteral("account.prem_featFresatrice")),
                {{tr(QStringLiteral("fresa.inf_travelX")), QStringLiteral("500 mm")},
                 {tr(QStringLiteral("fresa.inf_travelY")), QStringLiteral("400 mm")},
                 {tr(QStringLiteral("fresa.inf_travelZ")), QStringLiteral("300 mm")},
                 {tr(QStringLiteral("lathe.cap_maxRpm")), QStringLiteral("max 12.000 rpm")},
                 {tr(QStringLiteral("codes.avanzamento")), QStringLiteral("max 10.000 mm/min")},
                 {tr(QStringLiteral("fresa.inf_axes")), QStringLiteral("X · Y · Z")},
                 {tr(QStringLiteral("ui.hs_magazine")), tr(QStringLiteral("ui.hs_magazine50"))}}};
        };
        m.pause = {false, true, false};
        return m;
    }();
    return machine;
}

bool registerMillingViewer(QString* error)
{
    return viewer::MachineViewers::instance().add(millingMachineViewer(), error);
}

const viewer::WorkViewerProfile& millingViewerProfile()
{
    static const viewer::WorkViewerProfile profile = [] {
        viewer::WorkViewerProfile p;
        p.page = millingMachineViewer().work;
        p.key = QStringLiteral("milling3d");
        p.actionScheme = millingMachineViewer().actionScheme;
        p.actionHandler = QStringLiteral("millingAction");
        p.deathLabel = QStringLiteral("fresa 3D");
        p.leavingName = QStringLiteral("fresa");
        p.logName = QStringLiteral("DesktopMillingViewer");
        p.consolePrefix = QStringLiteral("[3D fresa JS] ");
        p.gpuPrefix = QStringLiteral("[3D fresa] GPU: ");
        p.renderGoneReason = QStringLiteral("renderer Android");
        p.contentGoneReason = QStringLiteral("processo web iOS");
        p.resetCameraScript = QStringLiteral("window.resetCamera()");
        p.pageTexts = millingViewerTexts;
        p.levelFraming = [](viewer::MachineViewLevel level) {
            return level == viewer::MachineViewLevel::workpiece
                       ? QStringLiteral("window.frameWorkpiece && window.frameWorkpiece(450)")
                       : QString();
        };
        return p;
    }();
    return profile;
}

}  // namespace dorvilex::milling
