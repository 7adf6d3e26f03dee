#pragma once

#include "app/account/session/AuthService.h"
#include "app/account/session/TokenStore.h"
#include "app/core/backend/HttpClient.h"
#include "app/core/backend/tests/BackendTestSupport.h"
#include "app/projects/cloud/CloudProjectService.h"
#include "tests/support/TestServices.h"

#include <memory>

namespace dorvilex::testing {

// A cloud service over an account whose token the test sets, on a manual
// network clock (time-outs are the test's), talking to the backend named by
// pointAt().
struct CloudOverAccount {
    CloudOverAccount()
    {
        account::AuthService::Dependencies deps;
        deps.http = &http;
        deps.tokens = &tokens;
        deps.prefs = &ts.services().preferences;
        auth = std::make_unique<account::AuthService>(netClock, ts.reporter, deps);
        cloud = std::make_unique<projects::CloudProjectService>(http, *auth, ts.services());
    }

    void pointAt(const QString& baseUrl)
    {
        env.reset();
        env = std::make_unique<ScopedEnv>("DORVILEX_BACKEND_URL", baseUrl.toUtf8());
    }

    TestServices ts;
    core::ManualScheduler netClock;
    core::HttpClient http{netClock};
    account::MemoryTokenStore tokens;
    std::unique_ptr<account::AuthService> auth;
    std::unique_ptr<projects::CloudProjectService> cloud;
    std::unique_ptr<ScopedEnv> env;
};

}  // namespace dorvilex::testing
