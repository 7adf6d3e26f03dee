#pragma once

#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"
#include "app/viewer/bridge/JsBatchQueue.h"
#include "app/viewer/bridge/ViewerSettings.h"
#include "app/viewer/server/AssetBundle.h"

#include <QString>

#include <functional>

namespace dorvilex::core {
class SpaceMouseChannel;
class SpaceMouseSettings;
struct Services;
}  // namespace dorvilex::core

namespace dorvilex::viewer {

// The web view as a viewer sees it. The view creates it with the web view and
// hands it over in onWebViewCreated; it stays valid until the viewer is told
// of the next web view or disposed.
class PageController {
public:
    virtual ~PageController() = default;
    virtual void evaluate(const QString& script, ScriptDone done) = 0;
    virtual void load(const QString& url) = 0;
    virtual void resumeTimers() = 0;
};

// What the viewers need of the services around them, handed down by whoever
// creates them (tests build their own).
struct ViewerContext {
    core::Scheduler& clock;
    AssetBundle assets;
    ViewerSettings& settings;
    // How many web views failed to be created in this run.
    core::ChangeNotifier& failureCounter;
    std::function<int()> failureCount;
    std::function<QString(const QString& key)> translate;
    std::function<void(const QString& action)> breadcrumb;
    std::function<void(const QString& message)> reportWarning;
    // The GPU name a page reported (crash context and hardware check).
    std::function<void(const QString& gpu)> gpuReported;
    std::function<void(const QString& baseUrl, std::function<void(bool)> done)> probe;
    core::SpaceMouseChannel& spaceMouse;
    core::SpaceMouseSettings& spaceMouseSettings;
    QString webViewVersion;
    QString platform = QStringLiteral("linux");
};

// The application's context, built on the first call: the scheduler,
// translator, breadcrumbs and crash reporter of `services` (which lives as long
// as the process) and the assets beside the executable (three.js from
// data/three, which the build links to the npm package).
ViewerContext& applicationViewerContext(const core::Services& services);
void setViewerAssetRoots(const QString& assetRoot, const QString& threeRoot);

}  // namespace dorvilex::viewer
