#include "app/lathe/view_sync/LathePageActions.h"

#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"
#include "app/viewer/lifecycle/WorkViewer.h"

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

}  // namespace dorvilex::lathe
