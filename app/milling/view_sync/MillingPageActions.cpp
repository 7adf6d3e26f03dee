#include "app/milling/view_sync/MillingPageActions.h"

#include "app/viewer/bridge/PageScripts.h"
#include "app/viewer/lifecycle/WorkViewerProfile.h"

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

const viewer::WorkViewerProfile& millingViewerProfile()
{
    static const viewer::WorkViewerProfile profile = [] {
        viewer::WorkViewerProfile p;
        p.page = viewer::ViewerKind::millingWork;
        p.key = QStringLiteral("milling3d");
        p.actionScheme = QStringLiteral("milling-action");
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
