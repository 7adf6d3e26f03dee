#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace dorvilex::core {
struct Services;
}

// The recovery copy both drawing editors keep beside a drawing: how old it
// is, whether it is still offered, and what the answer to the offer does.
namespace dorvilex::cad {

// How long ago a recovery copy was written.
struct RecoveryAge {
    long long hours = 0;
    long long minutes = 0;
};

// None from 24 hours on (not offered, not deleted).
std::optional<RecoveryAge> recoveryAge(const QDateTime& savedAt, const QDateTime& now);

// The keys of an editor's words for an age, each with its placeholder: the
// hours from an hour on, the minutes below it.
struct AgeWords {
    const char* hoursKey;
    const char* hoursArg;
    const char* minutesKey;
    const char* minutesArg;
};
QString recoveryAgeLabel(const RecoveryAge& age, const core::Services& services, const AgeWords& words);

enum class RecoveryAnswer { restore, decline, screenClosed };

// The copy `store` holds, when younger than 24 hours.
template <typename Store>
std::optional<RecoveryAge> recoveryOffer(const Store& store, const QDateTime& now)
{
    const auto savedAt = store.recoveryTime();
    if (!savedAt)
        return std::nullopt;
    return recoveryAge(*savedAt, now);
}

// Restore: `restore` takes the copy read (false when it does not read, and
// the copy stays for next time). Decline: the copy goes. The screen closed
// while asking: the copy stays.
template <typename Store, typename Restore>
bool answerRecovery(Store& store, RecoveryAnswer answer, Restore restore)
{
    switch (answer) {
    case RecoveryAnswer::restore: {
        const auto record = store.readRecovery();
        if (!record)
            return false;
        restore(*record);
        return true;
    }
    case RecoveryAnswer::decline:
        store.deleteRecovery();
        return false;
    case RecoveryAnswer::screenClosed:
        break;
    }
    return false;
}

}  // namespace dorvilex::cad
