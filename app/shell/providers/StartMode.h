#pragma once

#include "app/codes/database/InitializationTypes.h"

#include <QString>

namespace dorvilex::shell {

// The splash's choice of start mode from the database health, with the
// status line it shows: healthy starts minimal ("splash.systemReadyFastBoot"),
// more than two brands to seed start smart ("splash.intelligentInit"), 0 to 2
// start fast ("splash.minimalUpdates"), also when the database was not reached.
struct StartChoice {
    codes::InitializationMode mode;
    QString statusKey;
};
StartChoice chooseStartMode(const codes::HealthCheckResult& health);

// The translation key of a mode's label ("splash.modeSmart", …).
QString modeLabelKey(codes::InitializationMode mode);

// An initialiser report f (0 to 1) on the splash's bar: 0.1 + 0.8 × f.
double splashProgressForReport(double fraction);
// The bar during the provider wait, after poll n of 20: 0.92 + 0.08 × n / 20.
double splashProgressForPoll(int poll);
// What the provider wait does after poll n: the provider ready ends it; 20
// polls of 50 ms with nothing loading fail it; a load still running (the
// reload after seeding, slow on a busy machine) is waited for up to 30 s,
// since failing it would send a sound first start to the error view.
enum class ProviderWait { ready, poll, fail };
ProviderWait providerWaitAfter(int poll, bool initialized, bool loading);
inline constexpr int kProviderPolls = 20;
inline constexpr int kProviderPollsWhileLoading = 600;
// The percentage under the bar: progress × 100 rounded half away from zero, and "%".
QString splashPercentText(double progress);
// The eleven done flags of a run that are set (ten brands and the minimal defaults).
int doneFlagCount(const codes::InitializationResult& result);

}  // namespace dorvilex::shell
