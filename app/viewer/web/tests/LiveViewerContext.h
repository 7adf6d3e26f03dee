#pragma once

#include "app/core/base/PreferencesStore.h"
#include "app/core/crash/ErrorHandlers.h"
#include "app/core/spacemouse/SpaceMouse.h"
#include "app/viewer/lifecycle/ViewerContext.h"
#include "tests/support/SourcePaths.h"

#include <QTemporaryDir>

namespace dorvilex::viewer::testing {

// What a real web viewer runs on in a test: the application's clock, fresh
// preferences in a temporary folder, the source tree's page assets, texts
// shown by their keys and the loopback probe of the application.
struct LiveViewerContext {
    // With a device's messenger the SpaceMouse channel talks to it; without, to none.
    explicit LiveViewerContext(core::channels::BinaryMessenger* device = nullptr) : spaceMouse(device) {}

    QTemporaryDir dir;
    core::QtScheduler clock;
    core::PreferencesStore store{dir.filePath(QStringLiteral("prefs.json")), clock};
    RenderQualitySettings quality{store};
    MachineViewSettings machineView{store, [] { return HardwareReport{}; }};
    ViewerSettings settings{quality, machineView, [] { return HardwareReport{}; }};
    core::WebViewFailureCount failures;
    core::SpaceMouseChannel spaceMouse;
    core::SpaceMouseSettings spaceMouseSettings{store};
    ViewerContext context{
        clock,
        AssetBundle(dorvilex::testing::sourceAssets(), dorvilex::testing::threeRoot()),
        settings,
        failures,
        [this] { return failures.value(); },
        [](const QString& key) { return key; },
        {},
        {},
        {},
        [this](const QString& base, std::function<void(bool)> done) {
            probeLoopbackServer(base, clock, done);
        },
        spaceMouse,
        spaceMouseSettings,
        QString(),
        QStringLiteral("linux"),
    };
};

}  // namespace dorvilex::viewer::testing
