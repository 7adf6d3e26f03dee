#pragma once

#include "app/core/backend/HttpClient.h"
#include "app/core/backend/tests/BackendTestSupport.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace dorvilex::tools {

// The session token of a new account, Anna Verdi's, a private customer with
// `email`, registered through `http`; empty, and the test failed, when the
// backend refused it.
inline QByteArray signUp(core::HttpClient& http, const char* email)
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
    const core::HttpResponse r = testing::sendAndWait(http, request);
    EXPECT_EQ(r.status, 201) << r.body.toStdString() << r.error.toStdString();
    const auto answer = nlohmann::ordered_json::parse(r.body.toStdString(), nullptr, false);
    if (r.status != 201 || !answer.contains("data") || !answer["data"].contains("token"))
        return {};
    return QByteArray::fromStdString(answer["data"]["token"].get<std::string>());
}

}  // namespace dorvilex::tools
