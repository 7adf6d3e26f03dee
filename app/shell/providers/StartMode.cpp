#include "app/shell/providers/StartMode.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::shell {

StartChoice chooseStartMode(const codes::HealthCheckResult& health)
{
    if (health.status == codes::HealthStatus::healthy)
        return {codes::InitializationMode::minimal, QStringLiteral("splash.systemReadyFastBoot")};
    if (health.brandsNeedingInitialization.size() > 2)
        return {codes::InitializationMode::smart, QStringLiteral("splash.intelligentInit")};
    return {codes::InitializationMode::fast, QStringLiteral("splash.minimalUpdates")};
}

QString modeLabelKey(codes::InitializationMode mode)
{
    switch (mode) {
    case codes::InitializationMode::minimal:
        return QStringLiteral("splash.modeMinimal");
    case codes::InitializationMode::debug:
        return QStringLiteral("splash.modeDebug");
    case codes::InitializationMode::fast:
        return QStringLiteral("splash.modeFast");
    case codes::InitializationMode::smart:
        break;
    }
    return QStringLiteral("splash.modeSmart");
}

double splashProgressForReport(double fraction) { return 0.1 + 0.8 * fraction; }

double splashProgressForPoll(int poll) { return 0.92 + 0.08 * std::min(poll, kProviderPolls) / 20.0; }

ProviderWait providerWaitAfter(int poll, bool initialized, bool loading)
{
    if (initialized && !loading)
        return ProviderWait::ready;
    const int limit = loading ? kProviderPollsWhileLoading : kProviderPolls;
    return poll >= limit ? ProviderWait::fail : ProviderWait::poll;
}

QString splashPercentText(double progress)
{
    return QString::number(std::lround(progress * 100)) + QLatin1Char('%');
}

int doneFlagCount(const codes::InitializationResult& r)
{
    const bool flags[] = {r.fanuc, r.haas,       r.mazak,   r.heidenhain, r.siemens,        r.okuma,
                          r.pal,   r.mitsubishi, r.dmgmori, r.vexmor,     r.minimalDefaults};
    int n = 0;
    for (bool f : flags)
        n += f ? 1 : 0;
    return n;
}

}  // namespace dorvilex::shell
