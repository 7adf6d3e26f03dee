#pragma once

#include "app/account/session/AuthService.h"
#include "app/core/backend/HttpClient.h"
#include "app/core/backend/tests/BackendTestSupport.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/crash/CrashReporting.h"
#include "tests/support/SourcePaths.h"
#include "tools/local_backend/LocalBackend.h"

#include <QTemporaryDir>

#include <memory>

namespace dorvilex::testing {

// The local backend on a free loopback port, and an account service talking
// to it with its own preferences and an in-memory credential store.
class AccountFixture {
public:
    AccountFixture() { startBackend(); }

    void startBackend()
    {
        backend.reset();
        tools::LocalBackendOptions options;
        options.dataDir = backendDir.path();
        options.assetRoot = dorvilex::testing::sourceAssets();
        options.fastKdf = true;
        backend = std::make_unique<tools::LocalBackend>(options);
        backend->start(port);
        port = backend->port();
        env.reset();  // restores the old value before the new one is saved
        env = std::make_unique<ScopedEnv>("DORVILEX_BACKEND_URL", backend->baseUrl().toUtf8());
    }

    // A new application run: fresh service over the same preferences and credential store.
    std::unique_ptr<account::AuthService> newService()
    {
        account::AuthService::Dependencies deps;
        deps.http = &http;
        deps.tokens = &tokens;
        deps.prefs = &prefs;
        deps.deviceFields = [] { return account::Json{{"platform", "linux"}, {"app_language", "it"}}; };
        return std::make_unique<account::AuthService>(core::defaultScheduler(), reporter, deps);
    }

    template <typename Call>
    account::AuthResult wait(Call call)
    {
        std::optional<account::AuthResult> out;
        call([&](const account::AuthResult& r) { out = r; });
        waitUntil([&] { return out.has_value(); }, 30'000);
        return out.value_or(account::AuthResult::failure("test", "no answer"));
    }

    QTemporaryDir backendDir;
    QTemporaryDir prefsDir;
    quint16 port = 0;
    std::unique_ptr<tools::LocalBackend> backend;
    std::unique_ptr<ScopedEnv> env;
    core::HttpClient http{core::defaultScheduler()};
    account::MemoryTokenStore tokens;
    core::CrashReporting reporter{core::defaultScheduler()};
    core::PreferencesStore prefs{prefsDir.path() + "/prefs.json", core::defaultScheduler()};
};

}  // namespace dorvilex::testing
