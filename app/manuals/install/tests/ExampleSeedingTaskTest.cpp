// The example files are a start-up task of their own: the start reports
// their outcome once, and never a missing service.

#include "app/manuals/install/ManualsInstall.h"

#include "app/core/base/Log.h"
#include "app/core/startup/StartupServices.h"
#include "app/viewer/lifecycle/ViewerContext.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TestServices.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace dorvilex;

TEST(ExampleSeedingTask, TheStartReportsTheCopiedFilesAndNoAbsentService)
{
    viewer::setViewerAssetRoots(dorvilex::testing::sourceAssets(), QString());
    dorvilex::testing::TestServices services;
    std::vector<std::string> lines;
    const core::ScopedLogSink sink([&](std::string_view line) { lines.emplace_back(line); });
    core::StartupServices startup;
    manuals::registerExampleSeeding(services, startup);
    bool finished = false;
    startup.run([&] { finished = true; });
    QElapsedTimer timer;
    timer.start();
    while (!finished && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(finished);
    const auto count = [&](const std::string& text) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_EQ(count("✅ File di esempio su disco"), 1);
    for (const std::string& l : lines)
        EXPECT_EQ(l.find("⚠️ File di esempio:"), std::string::npos) << l;
    EXPECT_TRUE(services.services().preferences.getInt("example_files_seed_v").has_value());
}
