#pragma once

#include "app/core/base/UiOnly.h"

#include "tools/local_backend/LocalBackend.h"
#include "tools/shots/ShotTool.h"

#include <QString>
#include <QtGlobal>

#include <memory>

namespace dorvilex::tools {

// A local backend for a tool's pictures over `dataDir` (passwords hashed the
// quick way when `fastKdf`), started and named to the application in
// DORVILEX_BACKEND_URL; none when it did not start.
inline std::unique_ptr<LocalBackend> startShotBackend(const QString& dataDir, bool fastKdf)
{
    LocalBackendOptions options;
    options.dataDir = dataDir;
    options.assetRoot = sourceAssets();
    options.fastKdf = fastKdf;
    auto backend = std::make_unique<LocalBackend>(options);
    if (!backend->start())
        return nullptr;
    qputenv("DORVILEX_BACKEND_URL", backend->baseUrl().toUtf8());
    return backend;
}

}  // namespace dorvilex::tools
