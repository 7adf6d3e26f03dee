#include "app/cad/records/DrawingRecovery.h"

#include "app/core/services/Services.h"

namespace dorvilex::cad {

namespace {
constexpr long long kMsPerMinute = 60'000;
constexpr long long kMsPerHour = 3'600'000;
}  // namespace

std::optional<RecoveryAge> recoveryAge(const QDateTime& savedAt, const QDateTime& now)
{
    const long long ageMs = savedAt.msecsTo(now);
    const RecoveryAge age{ageMs / kMsPerHour, ageMs / kMsPerMinute};
    if (age.hours >= 24)
        return std::nullopt;
    return age;
}

QString recoveryAgeLabel(const RecoveryAge& age, const core::Services& services, const AgeWords& words)
{
    if (age.minutes >= 60)
        return services.tr(QString::fromLatin1(words.hoursKey),
                           {{QString::fromLatin1(words.hoursArg), QString::number(age.hours)}});
    return services.tr(QString::fromLatin1(words.minutesKey),
                       {{QString::fromLatin1(words.minutesArg), QString::number(age.minutes)}});
}

}  // namespace dorvilex::cad
