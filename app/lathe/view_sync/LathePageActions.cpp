#include "app/lathe/view_sync/LathePageActions.h"

#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"
#include "app/viewer/bridge/PageScripts.h"
#include "app/viewer/lifecycle/WorkViewer.h"
#include "app/viewer/lifecycle/WorkViewerProfile.h"
#include "app/viewer/server/MachineViewers.h"

#include <QStringList>
#include <QUrl>

#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>

namespace dorvilex::lathe {

namespace {

std::optional<int> asInt(const QString& text)
{
    const auto v = core::parseInt(text.toStdString());
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*v);
}

std::optional<double> asDouble(const QString& text) { return core::parseDouble(text.toStdString()); }

template <typename F, typename... A>
void call(const F& f, A&&... a)
{
    if (f)
        f(std::forward<A>(a)...);
}

}  // namespace

bool handleLatheAction(const QString& url, LathePageValues& v, const LatheActionCallbacks& cb)
{
    static const QString scheme = QStringLiteral("lathe-action://");
    if (!url.startsWith(scheme))
        return false;
    const QString a = url.mid(scheme.size());
    auto rest = [&](const char* prefix) -> std::optional<QString> {
        const QString p = QString::fromLatin1(prefix);
        if (!a.startsWith(p))
            return std::nullopt;
        return a.mid(p.size());
    };
    const bool endsOn = url.endsWith(QLatin1String("/1"));

    if (auto r = rest("tool/")) {
        const auto n = asInt(*r);
        core::debugLog("[Viewer] lathe-action tool/" + r->toStdString() + " (notifier era "
                       + std::to_string(v.pageTool) + ")");
        if (n) {
            v.pageTool = *n;
            call(cb.onTool, *n);
        }
    } else if (auto r = rest("turret2/")) {
        if (auto n = asInt(*r)) {
            v.pageTurret2Tool = *n;
            call(cb.onTurret2Tool, *n);
        }
    } else if (auto r = rest("spindle/")) {
        if (auto n = asInt(*r)) {
            v.pageSpindleRpm = *n;
            call(cb.onSpindle, *n);
        }
    } else if (rest("chuck/")) {
        call(cb.onChuck, endsOn);
    } else if (rest("chuck2/")) {
        call(cb.onChuck2, endsOn);
    } else if (rest("doors/")) {
        call(cb.onDoors, endsOn);
    } else if (auto r = rest("chuck-gap/")) {
        if (auto mm = asDouble(*r); mm && *mm > 0)
            call(cb.onChuckGap, *mm);
    } else if (auto r = rest("hudheight/")) {
        if (auto px = asDouble(*r); px && *px >= 0)
            call(cb.onHudHeight, *px);
    } else if (auto r = rest("toolcollision/")) {
        const QStringList parts = r->split(QLatin1Char('/'));
        const auto tool = asInt(parts.value(0));
        const int channel = parts.size() >= 2 ? asInt(parts[1]).value_or(1) : 1;
        if (tool)
            call(cb.onToolCollision, *tool, channel);
    } else if (auto r = rest("spindledir/")) {
        if (auto n = asInt(*r))
            call(cb.onSpindleDir, *n < 0 ? -1 : 1);
    } else if (auto r = rest("spindle2/")) {
        if (auto n = asInt(*r))
            v.pageSpindle2Rpm = *n;
    } else if (rest("coolant/")) {
        v.pageCoolant = endsOn;
        call(cb.onCoolant, endsOn);
    } else if (auto r = rest("livetool/")) {
        if (auto n = asInt(*r)) {
            v.pageLiveToolRpm = std::abs(*n);
            call(cb.onLiveTool, *n);
        }
    } else if (auto r = rest("livetooldir/")) {
        if (auto n = asInt(*r))
            call(cb.onLiveToolDir, *n > 0);
    } else if (auto r = rest("alarm-freeze/")) {
        const QStringList parts = r->split(QLatin1Char('/'));
        const auto first = asDouble(parts.value(0));
        const auto second = asDouble(parts.value(1));
        if (first && second)
            call(cb.onAlarmFreeze, *first, *second);
    } else if (a == QLatin1String("alarm-unfreeze")) {
        call(cb.onAlarmUnfreeze);
    } else if (a == QLatin1String("glb-ready")) {
        call(cb.onGlbReady);
    } else if (auto r = rest("measure/")) {
        call(cb.onMeasure, QUrl::fromPercentEncoding(r->toUtf8()));
    } else if (auto r = rest("machine/")) {
        call(cb.onMachineControl, *r);
    }
    return true;
}

void installLathePageActions(viewer::WorkViewer& viewer, LathePageActions& actions)
{
    viewer.pageActions
        = [&actions](const QString& url) { handleLatheAction(url, actions.values, actions.callbacks); };
}

void removeLathePageActions(viewer::WorkViewer& viewer) { viewer.pageActions = {}; }

viewer::TextTable latheViewerTexts(const viewer::Translate& tr)
{
    static const char* const rows[][2] = {{"alarm.CHK-001.lbl", "lathe.v3d_lblWarn"},
                                          {"alarm.CHK-001.msg", "lathe.v3d_chk001"},
                                          {"alarm.CHK-002.lbl", "lathe.v3d_lblMachine"},
                                          {"alarm.CHK-002.msg", "lathe.v3d_stopPreventive"},
                                          {"alarm.TRT-001.lbl", "lathe.v3d_lblWarn"},
                                          {"alarm.TRT-001.msg", "lathe.v3d_trt001"},
                                          {"alarm.TRT-002.lbl", "lathe.v3d_lblMachine"},
                                          {"alarm.TRT-002.msg", "lathe.v3d_stopPreventive"},
                                          {"alarm.AXS-001.lbl", "lathe.v3d_lblCollision"},
                                          {"alarm.AXS-001.msg", "lathe.v3d_axs001"},
                                          {"alarm.AXS-002.lbl", "lathe.v3d_lblCollision"},
                                          {"alarm.AXS-002.msg", "lathe.v3d_axs002"},
                                          {"alarm.AXS-003.lbl", "lathe.v3d_lblCollision"},
                                          {"alarm.AXS-003.msg", "lathe.v3d_axs003"},
                                          {"alarm.EMG-001.lbl", "lathe.v3d_lblEmergency"},
                                          {"alarm.EMG-001.msg", "lathe.v3d_emg001"},
                                          {"alarm.EMG-002.lbl", "lathe.v3d_lblEmergency"},
                                          {"alarm.EMG-002.msg", "lathe.v3d_emg002"},
                                          {"hud.manual1", "lathe.v3d_hudManual1"},
                                          {"hud.manual2", "lathe.v3d_hudManual2"},
                                          {"hud.keepOpen", "lathe.v3d_hudKeepOpen"},
                                          {"hud.close", "lathe.v3d_hudClose"},
                                          {"chuck.clamp", "lathe.v3d_chuckClamp"},
                                          {"chuck.unclamp", "lathe.v3d_chuckUnclamp"},
                                          {"chuck.external", "lathe.v3d_gripExternal"},
                                          {"chuck.internal", "lathe.v3d_gripInternal"},
                                          {"dro.spindle", "lathe.v3d_droSpindle"},
                                          {"dro.ch1", "lathe.v3d_droCh1"},
                                          {"dro.ch2", "lathe.v3d_droCh2"},
                                          {"sw.mainOn", "lathe.v3d_swMainOn"},
                                          {"sw.mainOff", "lathe.v3d_swMainOff"},
                                          {"sw.coverOpen", "lathe.v3d_swCoverOpen"},
                                          {"sw.coverClosed", "lathe.v3d_swCoverClosed"},
                                          {"sw.guardOn", "lathe.v3d_swGuardOn"},
                                          {"sw.guardOff", "lathe.v3d_swGuardOff"}};
    viewer::TextTable table;
    for (const auto& r : rows)
        table.emplace_back(QString::fromLatin1(r[0]), tr(QString::fromLatin1(r[1])));
    return table;
}

const viewer::MachineViewer& latheMachineViewer()
{
    static const viewer::MachineViewer machine = [] {
        viewer::MachineViewer m;
        m.id = QStringLiteral("lathe");
        m.headerEntry = QStringLiteral("tornio");
        m.actionScheme = QStringLiteral("lathe-action");
        m.work.pageAsset = QStringLiteral("assets/web/lathe_3d_workscreen.html");
        m.work.modelAsset = QStringLiteral("assets/models/torniokwl_v120.glb");
        // Fixed so that the page's stored state (its origin) survives a restart.
        m.work.preferredPort = 51823;
        m.work.workScreen = true;
        m.work.toolModelRoute = true;
        m.work.cachedModel = true;
        m.work.logsModelServed = true;
        m.work.recordsServerErrors = true;
        m.work.logTag = QStringLiteral("LatheViewer");
        m.showcase.pageAsset = QStringLiteral("assets/web/lathe_viewer.html");
        m.showcase.modelAsset = m.work.modelAsset;
        m.showcase.recordsServerErrors = true;
        m.showcaseKey = QStringLiteral("vetrina-lathe");
        m.showcaseLogName = QStringLiteral("LatheWebViewer3D");
        m.showcaseLabel = QStringLiteral("vetrina tornio");
        m.card = [](const viewer::Translate& tr) {
            return viewer::ShowcaseCard{
                tr(QStringLiteral("codes.cs_latheUpper")),
                tr(QStringLiteral("ui.hs_simulator")),
                QStringLiteral("KWLATHE TC3000"),
                {{tr(QStringLiteral("ui.hs_maxTurnable")), QStringLiteral("540 mm")},
                 {tr(QStringLiteral("ui.hs_maxInChuck")), QStringLiteral("500 mm")},
                 {tr(QStringLiteral("lathe.cap_maxLength")), QStringLiteral("3000 mm")},
                 {tr(QStringLiteral("ui.hs_barThrough")), QStringLiteral("Ø97 mm")},
                 {tr(QStringLiteral("fresa.inf_axes")), QStringLiteral("X · Z · Y · C")},
                 {tr(QStringLiteral("ui.hs_channels")), tr(QStringLiteral("ui.hs_twoSpindles"))},
                 {tr(QStringLiteral("lathe.cap_turret")), tr(QStringLiteral("ui.hs_stations"))},
                 {tr(QStringLiteral("ui.hs_liveTools")), tr(QStringLiteral("ui.hs_radialFront"))}}};
        };
        // The page hears of a hidden window too; the work is saved on the way out.
        m.pause = {true, true, false};
        return m;
    }();
    return machine;
}

bool registerLatheViewer(QString* error)
{
    return viewer::MachineViewers::instance().add(latheMachineViewer(), error);
}

const viewer::WorkViewerProfile& latheViewerProfile()
{
    static const viewer::WorkViewerProfile profile = [] {
        viewer::WorkViewerProfile p;
        p.page = latheMachineViewer().work;
        p.key = QStringLiteral("lathe3d");
        p.actionScheme = latheMachineViewer().actionScheme;
        p.actionHandler = QStringLiteral("latheAction");
        p.deathLabel = QStringLiteral("tornio 3D");
        p.leavingName = QStringLiteral("tornio");
        p.logName = QStringLiteral("Desktop3DViewer");
        p.consolePrefix = QStringLiteral("[3D JS] ");
        p.gpuPrefix = QStringLiteral("[3D tornio] GPU: ");
        p.renderGoneReason = QStringLiteral("renderer Android");
        p.contentGoneReason = QStringLiteral("processo web iOS");
        p.resetCameraScript = QStringLiteral("window.resetCamera()");
        // The page takes the keyboard and sends its actions through the handler.
        p.loadScripts = {QStringLiteral("window.__dorvilexKeyboard = true"),
                         QStringLiteral("window._latheActionViaHandler = true")};
        p.pageTexts = latheViewerTexts;
        p.levelFraming = [](viewer::MachineViewLevel level) {
            return level == viewer::MachineViewLevel::workpiece
                       ? QStringLiteral("window.setCameraFrame && window.setCameraFrame('workpiece')")
                       : QString();
        };
        p.mediaWithoutGesture = true;
        return p;
    }();
    return profile;
}

}  // namespace dorvilex::lathe
