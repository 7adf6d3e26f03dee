#include "app/cad/records/DrawingRecovery.h"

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

}  // namespace dorvilex::cad
