#include "app/core/webview/WebEngineSwitches.h"
#include "app/viewer/schemes/ActionSchemes.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {
// What the host does before its application object exists.
const bool kPrepared = [] {
    dorvilex::viewer::registerActionSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    dorvilex::core::applyWebEngineSwitches();
    return true;
}();

// What the host does once its application object exists, before the first web view.
struct SoftwareGlCompositing : ::testing::Environment {
    void SetUp() override { dorvilex::core::composeWebViewsOnTheCpuWithSoftwareOpenGl(); }
};
[[maybe_unused]] ::testing::Environment* const kCompositing
    = ::testing::AddGlobalTestEnvironment(new SoftwareGlCompositing);
}  // namespace
