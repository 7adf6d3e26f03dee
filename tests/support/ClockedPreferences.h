#pragma once

#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"

#include <QTemporaryDir>

namespace dorvilex::testing {

// An empty preferences store in a folder that goes with the test, writing on
// a clock the test moves by hand. Fixtures derive from it to share the three.
struct ClockedPreferences {
    QTemporaryDir dir;
    core::ManualScheduler clock;
    core::PreferencesStore prefs{dir.filePath(QStringLiteral("prefs.json")), clock};
};

}  // namespace dorvilex::testing
