#pragma once

#include "app/core/base/UiOnly.h"

#include <QString>

#include <functional>
#include <optional>

class QWebEngineProfile;

namespace dorvilex::core {

// Whether this run may create web views, and the one profile they share.
// Qt WebEngine takes the place of the WebView2 runtime: the runtime's version
// is the bundled Chromium's, and the runtime is missing when the engine's
// helper process cannot be found. Whether web views may run is settled once by
// init() at start-up; the engine itself (its shared graphics context, the
// driver, the profile) starts only with the first page drawn in this process,
// which a run whose pages all go to the viewer host never has.
class WebViewEnvironmentService {
public:
    // Answers the runtime's version, or nothing when there is no runtime; a
    // throwing probe counts as a runtime of unknown version.
    using VersionProbe = std::function<std::optional<QString>()>;
    // Creates the shared profile storing under `folder`; nothing plus `error` on failure.
    using ProfileFactory = std::function<QWebEngineProfile*(const QString& folder, QString* error)>;

    static constexpr char kUnknownVersion[] = "sconosciuta";

    // Never fails; may leave a warning for the crash reporter.
    static void init(const VersionProbe& probe = defaultVersionProbe(),
                     const ProfileFactory& factory = defaultProfileFactory());

    static std::optional<QString> probeRuntimeVersion(const VersionProbe& probe = defaultVersionProbe());

    // True when no screen may create a web view (each shows its notice instead).
    static bool disabled();
    // The profile every web view is created in; null means the engine's default
    // one. Starts the engine on first use (see startEngine).
    static QWebEngineProfile* environment();
    // Makes the graphics context the engine shares with the GUI, chooses the
    // software renderer without OpenGL, and creates the profile; once, and only
    // after init() found a runtime. Every web view of this process comes after it.
    static void startEngine();
    static bool engineStarted();
    static std::optional<QString> runtimeVersion();
    static std::optional<QString> warning();
    // Hears a warning the engine's late start leaves (a profile not created),
    // for the crash reporter; one left before it is set is the caller's to read.
    static void setWarningListener(std::function<void(const QString&)> listener);
    // Documents + "/dorvilex/WebView2".
    static QString userDataFolder();

    static VersionProbe defaultVersionProbe();
    static ProfileFactory defaultProfileFactory();

private:
    static void environmentFailed(const QString& error);

public:
    // Back to the values before init(); tests only.
    static void resetForTests();
};

}  // namespace dorvilex::core
