#include "app/core/webview/WebEngineSwitches.h"
#include "tests/support/MachineViewers.h"

#include <QCoreApplication>

namespace {
// What the host does before its application object exists.
const bool kPrepared = [] {
    dorvilex::testing::registerMachineViewers();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    dorvilex::core::applyWebEngineSwitches();
    return true;
}();
}  // namespace
