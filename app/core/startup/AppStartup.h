#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/Scheduler.h"
#include "app/core/prefs_guard/PrefsGuard.h"
#include "app/core/startup/LogoPrecache.h"
#include "app/core/startup/SimulatorHooks.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace dorvilex::core {

class CrashReporting;
class LocalizationProvider;

// The application's start, in its fixed order; each step ends before the next:
//  1. (the UI binding is the host's QApplication)
//  2. preferences guard, before anything opens the store
//  3. (fonts come from the assets only; Qt fetches none)
//  4. SQLite probe
//  5. web-view environment (with the Qt WebEngine switches)
//  6. window options: applied when the host has embedded the root view (WindowOptions.h)
//  8. the translation service, awaited
//  9. the logo precached, at most 2 s
// 10. the two simulator hooks
// 11. error handlers, the root view, then the crash-report context
// 12. the web-view warning reported, 13. then the preferences quarantine.
class AppStartup {
public:
    struct Options {
        QString executableDir;
        QString assetRoot;  // holds translations/ and images/
        // Creates the root view; null means the application cannot start.
        std::function<QWidget*()> createRootView;
        SimulatorHook openLathe;
        SimulatorHook openMill;
        ImageLoader logoLoader;  // the thread-pool loader when empty
    };

    // `reporter` gets the start's warnings and, from the root view on, every
    // escaped error; both live as long as the process.
    AppStartup(Options options, Scheduler& clock, CrashReporting& reporter);

    // Runs steps 2 to 13 asynchronously; `rootReady` gets the root view (null
    // when start-up could not reach it) once step 11 has run.
    void start(std::function<void(QWidget*)> rootReady);
    // start() with the event loop run until the root view exists.
    QWidget* run();

    const std::optional<PrefsGuardResult>& guardResult() const { return m_guard; }

    // The translation service start-up created; it lives for the whole process.
    static LocalizationProvider* translations();

private:
    void afterTranslations();
    void startRootView();

    Options m_options;
    Scheduler& m_clock;
    CrashReporting& m_reporter;
    std::optional<PrefsGuardResult> m_guard;
    std::function<void(QWidget*)> m_rootReady;
};

}  // namespace dorvilex::core
