#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/Result.h"
#include "app/core/channels/AppLaunch.h"

#include <QString>

namespace dorvilex::runner {

// Loads the application library and resolves its entry point. The library
// stays loaded for the rest of the process: its widgets live until exit.
core::Result<core::channels::AppMainFunction, QString> loadAppEntry(const QString& libraryPath);

// The library's handler of uncaught exceptions, or null when it has none.
core::channels::AppUncaughtFunction loadUncaughtHandler(const QString& libraryPath);

}  // namespace dorvilex::runner
