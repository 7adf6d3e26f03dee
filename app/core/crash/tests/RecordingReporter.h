#pragma once

#include "app/core/base/PreferencesStore.h"
#include "app/core/crash/CrashReporting.h"
#include "tests/support/ClockedAppPreferences.h"

#include <gtest/gtest.h>

#include <vector>

namespace dorvilex::testing {

// A ready crash reporter on a manual clock and its own preferences, whose
// reports are kept in `sent` instead of being posted.
struct RecordingReporterFixture : ::testing::Test, ClockedAppPreferences {
    using Json = core::CrashReporting::Json;

    core::CrashReporting reporter{clock};
    std::vector<Json> sent;

    void SetUp() override
    {
        reporter.setTransport([this](const Json& report, core::Milliseconds, auto done) {
            sent.push_back(report);
            done(std::nullopt);
        });
        reporter.setContext({"1+1", "linux", "os"});
    }
};

}  // namespace dorvilex::testing
