#pragma once

#include "app/account/session/AuthService.h"
#include "app/core/backend/HttpClient.h"
#include "app/projects/cloud/CloudProjectService.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <memory>

namespace dorvilex::testing {

// A test's own services with the account service and the cloud projects
// client a screen's cloud actions call, both over one HTTP client on a clock
// of their own and an in-memory credential store. The backend they talk to
// is the test's to start.
struct CloudClientsFixture : ::testing::Test {
    CloudClientsFixture()
    {
        account::AuthService::Dependencies deps;
        deps.http = &http;
        deps.tokens = &tokens;
        deps.prefs = &ts.services().preferences;
        auth = std::make_unique<account::AuthService>(netClock, ts.reporter, deps);
        cloud = std::make_unique<projects::CloudProjectService>(http, *auth, ts.services());
    }

    TestServices ts;
    core::ManualScheduler netClock;
    core::HttpClient http{netClock};
    account::MemoryTokenStore tokens;
    std::unique_ptr<account::AuthService> auth;
    std::unique_ptr<projects::CloudProjectService> cloud;
};

}  // namespace dorvilex::testing
