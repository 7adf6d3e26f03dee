#include "app/core/webview/WebEngineSwitches.h"
#include "app/viewer/schemes/ActionSchemes.h"

#include <QCoreApplication>

namespace {
// What the host does before its application object exists.
const bool kPrepared = [] {
    dorvilex::viewer::registerActionSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    dorvilex::core::applyWebEngineSwitches();
    return true;
}();
}  // namespace
