#pragma once

#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "tests/support/TempPreferences.h"

#include <QDateTime>

namespace dorvilex::testing {

// The application's own preferences store, empty in a fresh home, writing on
// a clock the test moves by hand. Fixtures derive from it to share the three;
// `prefs` is what the code under test reads through the application.
struct ClockedAppPreferences {
    ClockedAppPreferences() = default;
    explicit ClockedAppPreferences(const QDateTime& wallStart) : clock(wallStart) {}

    core::ManualScheduler clock;
    TempPreferences tempPrefs{clock};
    core::PreferencesStore& prefs = tempPrefs.store();
};

}  // namespace dorvilex::testing
