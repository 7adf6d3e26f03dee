#pragma once

#include "app/core/backend/HttpClient.h"
#include "app/core/backend/tests/BackendTestSupport.h"
#include "tests/support/SourcePaths.h"
#include "tools/local_backend/LocalBackend.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace dorvilex::testing {

// The local backend as a test runs it: its data in `dataDir`, the texts from
// the source tree, and the quick key derivation so that sign-ups stay fast.
inline tools::LocalBackendOptions localBackendOptions(const QString& dataDir)
{
    tools::LocalBackendOptions options;
    options.dataDir = dataDir;
    options.assetRoot = sourceAssets();
    options.fastKdf = true;
    return options;
}

// Signs a private user up on the local backend `client` talks to and returns
// the session token; empty, and a failure of the test, when the backend says no.
inline QString registerLocalUser(core::HttpClient& client, const char* email)
{
    core::HttpRequest request;
    request.method = "POST";
    request.url = QStringLiteral("/api/v1/auth/register");
    request.jsonBody = nlohmann::ordered_json{{"first_name", "Anna"},
                                              {"last_name", "Verdi"},
                                              {"email", email},
                                              {"password", "segreta123"},
                                              {"password_confirmation", "segreta123"},
                                              {"customer_type", "private"}};
    const core::HttpResponse r = sendAndWait(client, request);
    EXPECT_EQ(r.status, 201) << r.body.toStdString();
    if (r.status != 201)
        return {};
    return QString::fromStdString(
        nlohmann::ordered_json::parse(r.body.toStdString())["data"]["token"].get<std::string>());
}

}  // namespace dorvilex::testing
