#pragma once

#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"

#include <QTemporaryDir>

namespace dorvilex::testing {

// An empty preferences store in a folder that goes with the test, on the
// application's own clock, standing in for the application's store while it
// lives. Fixtures derive from it to share the three.
struct ScopedPreferencesFile {
    QTemporaryDir dir;
    core::PreferencesStore store{dir.filePath(QStringLiteral("preferences.json")), core::defaultScheduler()};
    core::ScopedPreferences prefsScope{store};
};

}  // namespace dorvilex::testing
