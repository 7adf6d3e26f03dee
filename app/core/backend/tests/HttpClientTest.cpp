#include "app/core/backend/HttpClient.h"
#include "app/core/backend/BackendConfig.h"
#include "app/core/backend/CrashReportTransport.h"
#include "app/core/backend/JsonBody.h"
#include "app/core/crash/ReportRateLimiter.h"

#include "app/core/backend/tests/BackendTestSupport.h"
#include "app/core/backend/tests/PointedStandIn.h"
#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"
#include "tests/support/ScopedPreferencesFile.h"
#include "tools/backend_standin/BackendStandIn.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dorvilex::core;
using dorvilex::testing::PointedStandIn;
using dorvilex::testing::ScopedEnv;
using dorvilex::testing::sendAndWait;
using dorvilex::tools::StandInReply;
using dorvilex::tools::StandInRequest;
using Json = nlohmann::ordered_json;

namespace {

struct HttpFixture : ::testing::Test, dorvilex::testing::ScopedPreferencesFile {
    PointedStandIn standIn;
    HttpClient client{defaultScheduler()};
    std::optional<QString> token;

    void SetUp() override
    {
        ASSERT_TRUE(standIn.start());
        client.setSessionTokenProvider([this] { return token; });
    }
};

HttpRequest get(const QString& path, Milliseconds timeout = Milliseconds(5000))
{
    HttpRequest r;
    r.url = path;
    r.timeout = timeout;
    return r;
}

}  // namespace

TEST_F(HttpFixture, AnswersOfEveryStatusAreRecordsNotFailures)
{
    struct Case {
        int status;
        QByteArray body;
        bool success;
    };
    const Case cases[] = {
        {200, R"({"ok":true})", true},
        {201, "", true},
        {401, R"({"error":"unauthorized"})", false},
        {404, R"({"error":"missing"})", false},
        {500, "<html>boom</html>", false},
        {503, "", false},
    };
    for (const Case& c : cases) {
        const QString path = QString("/api/v1/status/%1").arg(c.status);
        standIn.route("GET", path, [c](const StandInRequest&) {
            StandInReply reply;
            reply.status = c.status;
            reply.body = c.body;
            return reply;
        });
        const HttpResponse r = sendAndWait(client, get(path));
        EXPECT_TRUE(r.hasAnswer()) << c.status << " " << r.error.toStdString();
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.isSuccess(), c.success) << c.status;
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.header("Content-Type"), QByteArray("application/json"));
        EXPECT_EQ(r.url.toString(), standIn.baseUrl() + path);
    }
}

TEST_F(HttpFixture, PostsJsonBodiesWithTheStandardHeaders)
{
    HttpRequest r;
    r.method = "POST";
    r.url = "/api/v1/echo";
    r.jsonBody = Json{{"b", 1}, {"a", 45.0}, {"text", "Ciao è"}};
    r.headers.append({QByteArray("X-Extra"), QByteArray("1")});
    sendAndWait(client, r);
    ASSERT_EQ(standIn.requests().size(), 1u);
    const StandInRequest& got = standIn.requests()[0];
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.path, "/api/v1/echo");
    EXPECT_EQ(got.header("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(got.header("accept"), "application/json");
    EXPECT_EQ(got.header("x-extra"), "1");
    EXPECT_EQ(got.body, QByteArray(R"({"b":1,"a":45.0,"text":"Ciao è"})"));
    EXPECT_TRUE(got.header("authorization").isEmpty());

    // Bytes that are not UTF-8 (a Latin-1 file name, say) must not make send() throw.
    HttpRequest latin1;
    latin1.method = "POST";
    latin1.url = "/api/v1/echo";
    latin1.jsonBody = Json{{"file", std::string("pi\xe8"
                                                "ce.nc")}};
    const HttpResponse answered = sendAndWait(client, latin1);
    EXPECT_TRUE(answered.hasAnswer()) << answered.error.toStdString();
    ASSERT_EQ(standIn.requests().size(), 2u);
    EXPECT_EQ(standIn.requests()[1].body, QByteArray("{\"file\":\"pi\xef\xbf\xbd"
                                                     "ce.nc\"}"));
}

TEST_F(HttpFixture, NetworkFailuresAreTaggedForTheCrashReporter)
{
    standIn.route("GET", "/hold", [](const StandInRequest&) {
        StandInReply reply;
        reply.hold = true;
        return reply;
    });
    standIn.route("GET", "/drop", [](const StandInRequest&) {
        StandInReply reply;
        reply.dropConnection = true;
        return reply;
    });
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    struct Case {
        const char* name;
        QString url;
        HttpFailure failure;
        const char* type;
    };
    const Case cases[] = {
        {"timeOut", "/hold", HttpFailure::timeout, networkErrorType::timeout},
        {"refused", QString("http://127.0.0.1:%1/x").arg(closedPort), HttpFailure::connection,
         networkErrorType::socket},
        {"dropped", "/drop", HttpFailure::protocol, networkErrorType::http},
        {"badScheme", "ftp://127.0.0.1/x", HttpFailure::protocol, networkErrorType::client},
    };
    for (const Case& c : cases) {
        QElapsedTimer timer;
        timer.start();
        const HttpResponse r = sendAndWait(client, get(c.url, Milliseconds(300)));
        EXPECT_EQ(r.failure, c.failure) << c.name << ": " << r.error.toStdString();
        EXPECT_EQ(r.status, 0) << c.name;
        EXPECT_FALSE(r.isSuccess()) << c.name;
        EXPECT_TRUE(r.error.startsWith(QLatin1String(c.type))) << c.name << ": " << r.error.toStdString();
        EXPECT_TRUE(isNetworkError(r.error)) << c.name;
        EXPECT_LT(timer.elapsed(), 5000) << c.name;
        if (c.failure == HttpFailure::timeout) {
            EXPECT_GE(timer.elapsed(), 290);
        }
    }
    EXPECT_EQ(client.pending(), 0);
}

TEST_F(HttpFixture, SessionTokenGoesOnlyToHttpsOrThisMachine)
{
    HttpRequest withToken = get("/api/v1/auth/user");
    withToken.withSessionToken = true;

    // Signed out: the call goes without the header.
    sendAndWait(client, withToken);
    ASSERT_EQ(standIn.requests().size(), 1u);
    EXPECT_FALSE(standIn.requests()[0].headers.contains("authorization"));

    token = "s3cr3t";
    sendAndWait(client, withToken);
    ASSERT_EQ(standIn.requests().size(), 2u);
    EXPECT_EQ(standIn.requests()[1].header("authorization"), "Bearer s3cr3t");

    // A plain-http base address elsewhere would put the token on the wire in clear.
    ScopedEnv remote(BackendConfig::kBaseUrlEnv, "http://backend.example.invalid");
    const HttpResponse refused = sendAndWait(client, withToken);
    EXPECT_EQ(refused.failure, HttpFailure::insecureSecret);
    EXPECT_FALSE(refused.error.contains("s3cr3t"));
    // Without the token the same address is only a lookup failure, not a refusal.
    const HttpResponse plain = sendAndWait(client, get("/api/v1/public", Milliseconds(3000)));
    EXPECT_NE(plain.failure, HttpFailure::insecureSecret);

    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://api.example.com/x", true}, {"http://127.0.0.1:8080/x", true},
        {"http://[::1]:8080/x", true},       {"http://localhost/x", true},
        {"http://api.example.com/x", false}, {"http://127.0.0.1.example.com/x", false},
        {"ftp://127.0.0.1/x", false},        {"not a url", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mayCarrySecrets(QUrl(c.url)), c.allowed) << c.url;
}

TEST_F(HttpFixture, BaseAddressIsASettingTheEnvironmentOverrides)
{
    standIn.releaseAddress();
    const HttpResponse none = sendAndWait(client, get("/api/v1/x"));
    EXPECT_EQ(none.failure, HttpFailure::notConfigured);
    EXPECT_TRUE(isNetworkError(none.error));

    store.setString("backend_base_url", standIn.baseUrl() + "/");
    EXPECT_EQ(BackendConfig::baseUrl(), standIn.baseUrl());
    EXPECT_TRUE(sendAndWait(client, get("/api/v1/x")).hasAnswer());

    ScopedEnv env(BackendConfig::kBaseUrlEnv, "https://env.example.com");
    EXPECT_EQ(BackendConfig::baseUrl(), "https://env.example.com");
    EXPECT_EQ(BackendConfig::endpoint("/api/v1/crash-report").toString(),
              "https://env.example.com/api/v1/crash-report");
}

TEST_F(HttpFixture, CrashReportsReachTheBackendWithTheKeyFromTheSetting)
{
    ManualScheduler clock;
    CrashReporting reporter(clock);
    reporter.setContext({"26.11.4+105", "linux", "os"});
    installCrashReportTransport(reporter, client);
    store.setString("crash_report_api_key", QString(64, 'a'));

    bool done = false;
    reporter.report("fatal", "boom", QString("frame"), [&] { done = true; });
    ASSERT_TRUE(standIn.waitForRequests("/api/v1/crash-report", 1));
    const StandInRequest got = standIn.requestsTo("/api/v1/crash-report")[0];
    EXPECT_EQ(got.header("x-api-key"), QByteArray(64, 'a'));
    EXPECT_EQ(got.header("accept"), "application/json");
    ASSERT_TRUE(got.json());
    EXPECT_EQ((*got.json())["message"], "boom");
    // The answer reaches the reporter after the stand-in saw the request.
    ASSERT_TRUE(dorvilex::testing::waitUntil([&] { return done; }));

    // A backend that fails is logged, never retried.
    std::vector<std::string> lines;
    ScopedLogSink sink([&](std::string_view l) { lines.emplace_back(l); });
    standIn.route("POST", "/api/v1/crash-report", [](const StandInRequest&) {
        return StandInReply::json(500, {{"error", "down"}});
    });
    done = false;
    reporter.report("fatal", "second", std::nullopt, [&] { done = true; });
    EXPECT_TRUE(dorvilex::testing::waitUntil([&] { return done; }));
    EXPECT_EQ(lines, std::vector<std::string>{"⚠️ CrashReporting send failed: HTTP 500"});
    EXPECT_EQ(standIn.requestsTo("/api/v1/crash-report").size(), 2u);
}

TEST_F(HttpFixture, SecretsNeverFollowARedirectToAnotherOrigin)
{
    // "localhost" is another origin than the stand-in's "127.0.0.1", on the same server.
    const QByteArray elsewhere = "http://localhost:" + QByteArray::number(standIn.port()) + "/elsewhere";
    for (const char* path : {"/api/v1/secret", "/api/v1/plain"}) {
        standIn.route("POST", path, [elsewhere](const StandInRequest&) {
            StandInReply reply;
            reply.status = 307;
            reply.headers.append({"Location", elsewhere});
            return reply;
        });
    }
    standIn.route("POST", "/elsewhere", [](const StandInRequest&) { return StandInReply::json(200, {}); });

    struct Case {
        const char* name;
        const char* path;
        bool apiKey;
        bool token;
        bool followed;
    };
    const Case cases[] = {
        {"apiKey", "/api/v1/secret", true, false, false},
        {"sessionToken", "/api/v1/secret", false, true, false},
        {"noSecret", "/api/v1/plain", false, false, true},
    };
    token = "s3cr3t";
    for (const Case& c : cases) {
        const std::size_t before = standIn.requestsTo("/elsewhere").size();
        HttpRequest r;
        r.method = "POST";
        r.url = c.path;
        r.jsonBody = Json::object();
        r.withSessionToken = c.token;
        if (c.apiKey)
            r.headers.append({QByteArray("X-API-Key"), QByteArray(64, 'a')});
        const HttpResponse got = sendAndWait(client, r);
        const auto followed = standIn.requestsTo("/elsewhere");
        EXPECT_EQ(followed.size() > before, c.followed) << c.name;
        if (c.followed) {
            EXPECT_EQ(got.status, 200) << c.name;
        } else {
            EXPECT_NE(got.status, 200) << c.name;
        }
        for (const StandInRequest& f : followed) {
            EXPECT_FALSE(f.headers.contains("x-api-key")) << c.name;
            EXPECT_FALSE(f.headers.contains("authorization")) << c.name;
        }
    }
}

TEST_F(HttpFixture, NonJsonAnswerOfTheBackendIsNoDataAndOneWarning)
{
    ManualScheduler clock;
    CrashReporting reporter(clock);
    reporter.setContext({"1+1", "linux", "os"});
    std::vector<Json> warnings;
    reporter.setTransport([&](const Json& r, Milliseconds, auto done) {
        warnings.push_back(r);
        done(std::nullopt);
    });
    standIn.route("GET", "/api/v1/app/check-update", [](const StandInRequest&) {
        StandInReply reply;
        reply.status = 502;
        reply.contentType = "text/html";
        reply.body = "<html>\n<body>  Bad   gateway </body>\n</html>";
        return reply;
    });
    standIn.route("GET", "/api/v1/tutorials", [](const StandInRequest&) {
        StandInReply reply;
        reply.contentType.clear();
        reply.body = "[1, 2]";
        return reply;
    });

    const HttpResponse page = sendAndWait(client, get("/api/v1/app/check-update"));
    EXPECT_EQ(page.status, 502);
    EXPECT_FALSE(decodeJsonMap(page, reporter));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0]["message"], "Risposta non JSON da " + standIn.baseUrl().toStdString()
                                          + "/api/v1/app/check-update — stato 502, tipo text/html, inizio: "
                                            "<html> <body> Bad gateway </body> </html>");
    // The same answer again within 600 s is only counted.
    EXPECT_FALSE(decodeJsonBody(sendAndWait(client, get("/api/v1/app/check-update")), reporter));
    EXPECT_EQ(warnings.size(), 1u);

    // A JSON array without a declared type is a value, but not a map.
    const HttpResponse list = sendAndWait(client, get("/api/v1/tutorials"));
    EXPECT_FALSE(list.header("content-type"));
    EXPECT_EQ(decodeJsonBody(list, reporter), Json::array({1, 2}));
    EXPECT_FALSE(decodeJsonMap(list, reporter));
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(HttpFixture, CallsInFlightEndWithTheirClient)
{
    standIn.route("GET", "/hold", [](const StandInRequest&) {
        StandInReply reply;
        reply.hold = true;
        return reply;
    });
    bool called = false;
    {
        HttpClient shortLived{defaultScheduler()};
        shortLived.send(get("/hold", Milliseconds(200)), [&](const HttpResponse&) { called = true; });
        ASSERT_TRUE(standIn.waitForRequests("/hold", 1));
        EXPECT_EQ(shortLived.pending(), 1);
    }
    dorvilex::testing::waitUntil([] { return false; }, 400);  // past the time-out
    EXPECT_FALSE(called);
}

TEST_F(HttpFixture, AClosedSendGateHoldsEveryCallBackUntilItOpens)
{
    standIn.route("GET", "/api/v1/ping",
                  [](const StandInRequest&) { return StandInReply::json(200, Json::object()); });
    bool open = false;
    client.setSendGate([&open] { return open; });
    // A path under the backend and an absolute address alike: nothing leaves the machine.
    for (const QString& url : {QString("/api/v1/ping"), standIn.baseUrl() + "/api/v1/ping"}) {
        const HttpResponse r = sendAndWait(client, get(url));
        EXPECT_EQ(r.failure, HttpFailure::withheld) << url.toStdString();
        EXPECT_FALSE(r.isSuccess());
        EXPECT_TRUE(isNetworkError(r.error)) << "never a crash report: " << r.error.toStdString();
    }
    EXPECT_TRUE(standIn.requestsTo("/api/v1/ping").empty());
    open = true;
    EXPECT_TRUE(sendAndWait(client, get("/api/v1/ping")).isSuccess());
    EXPECT_EQ(standIn.requestsTo("/api/v1/ping").size(), 1u);
}
