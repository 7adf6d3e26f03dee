#include "tools/local_backend/LocalBackend.h"

#include "app/core/backend/HttpClient.h"
#include "app/core/backend/tests/BackendTestSupport.h"
#include "app/core/http_server/testsupport/RawHttpClient.h"
#include "tests/support/SourcePaths.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace dorvilex::tools {
namespace {

using Json = nlohmann::ordered_json;
using core::HttpClient;
using core::HttpRequest;
using core::HttpResponse;
using testing::ScopedEnv;
using testing::sendAndWait;

struct Raw {
    int status = 0;
    QByteArray head;
    QByteArray body;
};

// One hand-written request, for what HttpClient never sends (foreign Host headers, multipart).
Raw rawRequest(quint16 port, const QByteArray& request)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    EXPECT_TRUE(socket.waitForConnected(5000));
    socket.write(request);
    QByteArray all;
    QEventLoop loop;
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] { all += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
    loop.exec();
    all += socket.readAll();
    Raw raw;
    const qsizetype end = all.indexOf("\r\n\r\n");
    raw.head = all.left(end);
    raw.body = all.mid(end + 4);
    raw.status = raw.head.split(' ').value(1).toInt();
    return raw;
}

class LocalBackendTest : public ::testing::Test {
protected:
    void SetUp() override { startBackend(); }

    void startBackend()
    {
        backend.reset();
        LocalBackendOptions options;
        options.dataDir = dataDir.path();
        options.assetRoot = dorvilex::testing::sourceAssets();
        options.crashReportApiKey = "0123456789abcdef";
        options.fastKdf = true;
        if (wallMs)
            options.clockMs = [this] { return *wallMs; };
        options.scheduler = connectionClock;
        backend = std::make_unique<LocalBackend>(options);
        QString error;
        ASSERT_TRUE(backend->start(port, &error)) << error.toStdString();
        port = backend->port();
        env.reset();  // restores the old value before the new one is saved
        env = std::make_unique<ScopedEnv>("DORVILEX_BACKEND_URL", backend->baseUrl().toUtf8());
    }

    HttpResponse call(QByteArray method, QString path, std::optional<Json> body = std::nullopt,
                      QByteArray token = {})
    {
        HttpRequest request;
        request.method = std::move(method);
        request.url = std::move(path);
        request.jsonBody = std::move(body);
        request.headers = {{"Accept", "application/json"}};
        if (!token.isEmpty())
            request.headers.append({"Authorization", "Bearer " + token});
        return sendAndWait(client, request);
    }

    static Json json(const HttpResponse& r) { return Json::parse(r.body.toStdString(), nullptr, false); }

    Json registerUser(const QString& email, const QString& password = QStringLiteral("segreta123"))
    {
        const HttpResponse r = call("POST", "/api/v1/auth/register",
                                    Json{{"first_name", "Anna"},
                                         {"last_name", "Verdi"},
                                         {"email", email.toStdString()},
                                         {"password", password.toStdString()},
                                         {"password_confirmation", password.toStdString()},
                                         {"customer_type", "private"},
                                         {"app_language", "it"}});
        EXPECT_EQ(r.status, 201) << r.body.toStdString();
        return json(r);
    }

    HttpResponse login(const char* email, const char* password)
    {
        return call("POST", "/api/v1/auth/login", Json{{"email", email}, {"password", password}});
    }

    // A request of a client bound to `from` (any loopback address), written by hand.
    dorvilex::testing::RawHttpClient& rawFrom(const QHostAddress& from, const QByteArray& method,
                                              const QByteArray& path, const Json& body)
    {
        const QHostAddress to = from.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress::LocalHostIPv6
                                                                                 : QHostAddress::LocalHost;
        raws.push_back(std::make_unique<dorvilex::testing::RawHttpClient>(port, to, from));
        EXPECT_EQ(raws.back()->localAddress(), from) << "the client speaks from the address asked for";
        const QByteArray json = QByteArray::fromStdString(body.dump());
        const QByteArray host = to == QHostAddress::LocalHost ? "127.0.0.1" : "[::1]";
        raws.back()->send(method + " " + path + " HTTP/1.1\r\nHost: " + host + ":" + QByteArray::number(port)
                          + "\r\nContent-Type: application/json\r\nContent-Length: "
                          + QByteArray::number(json.size()) + "\r\n\r\n" + json);
        EXPECT_TRUE(raws.back()->waitAnswer()) << from.toString().toStdString();
        return *raws.back();
    }

    // Set before startBackend(): a wall clock and a connection clock that move only when told.
    std::optional<std::int64_t> wallMs;
    core::ManualScheduler* connectionClock = nullptr;
    core::ManualScheduler manualClock;  // before the backend, whose timers run on it
    std::vector<std::unique_ptr<dorvilex::testing::RawHttpClient>> raws;
    QTemporaryDir dataDir;
    quint16 port = 0;
    std::unique_ptr<LocalBackend> backend;
    std::unique_ptr<ScopedEnv> env;
    HttpClient client{dorvilex::core::defaultScheduler()};
};

TEST_F(LocalBackendTest, AccountLifecycleSurvivesARestartAndEndsWithTheDeletion)
{
    const Json reg = registerUser(QStringLiteral("Anna.Verdi@Example.org"));
    EXPECT_EQ(reg["status"], "success");
    EXPECT_EQ(reg["data"]["user"]["email"], "anna.verdi@example.org");
    EXPECT_EQ(reg["data"]["user"]["has_password"], true);

    HttpResponse r = call("POST", "/api/v1/auth/login",
                          Json{{"email", " anna.verdi@example.org "}, {"password", "segreta123"}});
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    const QByteArray token = QByteArray::fromStdString(json(r)["data"]["token"].get<std::string>());
    EXPECT_EQ(QByteArray::fromBase64(token, QByteArray::Base64UrlEncoding).size(), 32) << "256-bit token";

    startBackend();  // the same data folder, a new process's worth of state
    r = call("GET", "/api/v1/auth/user", std::nullopt, token);
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    EXPECT_EQ(json(r)["data"]["user"]["first_name"], "Anna");

    // An account whose provider withheld its address gets one through "email".
    r = call("POST", "/api/v1/auth/email", Json{{"email", "anna@new.example.org"}}, token);
    EXPECT_EQ(r.status, 409);
    EXPECT_EQ(json(r)["code"], "email_already_set");
    backend->database().exec("UPDATE users SET email = NULL, needs_email = 1");
    r = call("POST", "/api/v1/auth/email", Json{{"email", "nope"}}, token);
    EXPECT_EQ(json(r)["code"], "email_not_acceptable");
    r = call("POST", "/api/v1/auth/email", Json{{"email", " Anna@New.example.org "}}, token);
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    EXPECT_EQ(json(r)["data"]["email"], "anna@new.example.org");

    r = call("POST", "/api/v1/auth/set-password",
             Json{{"password", "nuova-password"}, {"password_confirmation", "nuova-password"}}, token);
    EXPECT_EQ(r.status, 200);
    r = call("POST", "/api/v1/auth/login",
             Json{{"email", "anna@new.example.org"}, {"password", "nuova-password"}});
    EXPECT_EQ(r.status, 200) << "the new address and password sign in";

    r = call("POST", "/api/v1/auth/logout", std::nullopt, token);
    EXPECT_EQ(r.status, 200);
    r = call("GET", "/api/v1/auth/user", std::nullopt, token);
    EXPECT_EQ(r.status, 401);
    EXPECT_EQ(json(r)["error"], "unauthenticated");

    r = call("POST", "/api/v1/auth/login",
             Json{{"email", "anna@new.example.org"}, {"password", "nuova-password"}});
    const QByteArray second = QByteArray::fromStdString(json(r)["data"]["token"].get<std::string>());
    r = call("DELETE", "/api/v1/auth/account", std::nullopt, second);
    EXPECT_EQ(r.status, 200);
    r = call("POST", "/api/v1/auth/login",
             Json{{"email", "anna@new.example.org"}, {"password", "nuova-password"}});
    EXPECT_EQ(r.status, 401);
    EXPECT_EQ(backend->database().queryOne("SELECT COUNT(*) FROM users")->at(0).toInt(), 0);
}

TEST_F(LocalBackendTest, StoresOnlyAnArgon2idHashOfThePasswordAndAHashOfTheToken)
{
    const Json reg = registerUser(QStringLiteral("hash@example.org"), QStringLiteral("chiaro-in-memoria"));
    const std::string token = reg["data"]["token"].get<std::string>();
    const QString stored = backend->database().queryOne("SELECT password_hash FROM users")->at(0).toString();
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("chiaro-in-memoria")));
    const auto sessions = backend->database().query("SELECT token_hash FROM sessions");
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_NE(sessions[0][0].toString().toStdString(), token);
    EXPECT_EQ(sessions[0][0].toString().size(), 64) << "a SHA-256 in hex";
    // The whole file holds the token nowhere.
    backend.reset();
    QFile db(dataDir.path() + "/backend.db");
    ASSERT_TRUE(db.open(QIODevice::ReadOnly));
    QByteArray all = db.readAll();
    QFile wal(dataDir.path() + "/backend.db-wal");
    if (wal.open(QIODevice::ReadOnly))
        all += wal.readAll();
    EXPECT_FALSE(all.contains(QByteArray::fromStdString(token)));
    EXPECT_FALSE(all.contains("chiaro-in-memoria"));
}

TEST_F(LocalBackendTest, RegistrationRefusalsCarryFieldErrors)
{
    registerUser(QStringLiteral("taken@example.org"));
    const HttpResponse r = call("POST", "/api/v1/auth/register",
                                Json{{"first_name", "  "},
                                     {"last_name", "Rossi"},
                                     {"email", "taken@example.org"},
                                     {"password", "corta"},
                                     {"password_confirmation", "corta"},
                                     {"customer_type", "admin"}});
    EXPECT_EQ(r.status, 422);
    const Json body = json(r);
    EXPECT_EQ(body["error"], "validation_error");
    for (const char* field : {"first_name", "email", "password", "customer_type"})
        EXPECT_TRUE(body["errors"].contains(field)) << field;
    EXPECT_FALSE(body["errors"].contains("last_name"));
}

TEST_F(LocalBackendTest, WrongPasswordsSlowTheirAccountDownWithAGrowingDelayInsteadOfLockingIt)
{
    wallMs = 1'700'000'000'000;
    startBackend();
    registerUser(QStringLiteral("rate@example.org"));
    registerUser(QStringLiteral("other@example.org"));
    struct Step {
        std::int64_t afterMs;  // wall time moved before the attempt
        const char* password;
        int status;
        const char* retryAfter;  // on 429
    };
    const Step steps[] = {
        {0, "sbagliata", 401, ""},  // three free failures
        {0, "sbagliata", 401, ""},       {0, "sbagliata", 401, ""},
        {0, "sbagliata", 401, ""},  // the fourth: 1 s before the next attempt
        {0, "segreta123", 429, "1"},  // even the right password waits, but only that long
        {999, "segreta123", 429, "1"},   {1, "sbagliata", 401, ""},  // the fifth: 2 s
        {1'999, "sbagliata", 429, "1"},  {1, "sbagliata", 401, ""},  // the sixth: 4 s
        {3'000, "segreta123", 429, "1"}, {1'000, "segreta123", 200, ""},  // a success clears the account
        {0, "sbagliata", 401, ""},       {0, "sbagliata", 401, ""},
    };
    for (const Step& step : steps) {
        *wallMs += step.afterMs;
        const HttpResponse r = login("rate@example.org", step.password);
        ASSERT_EQ(r.status, step.status) << step.password << " after " << step.afterMs << " ms";
        if (r.status == 429) {
            EXPECT_EQ(json(r)["error"], "too_many_attempts");
            EXPECT_EQ(r.header("retry-after").value_or(""), step.retryAfter);
        }
    }
    // The delay stops growing at a minute: the owner is slowed, never shut out.
    for (int i = 0; i < 12; ++i) {
        *wallMs += 60'000;
        EXPECT_EQ(login("rate@example.org", "sbagliata").status, 401) << i;
    }
    HttpResponse r = login("rate@example.org", "segreta123");
    EXPECT_EQ(r.status, 429);
    EXPECT_EQ(r.header("retry-after").value_or(""), "60");
    EXPECT_EQ(login("other@example.org", "segreta123").status, 200) << "another account is not slowed";
    *wallMs += 60'000;
    EXPECT_EQ(login("rate@example.org", "segreta123").status, 200);
}

TEST_F(LocalBackendTest, OnlyFailuresCountTowardTheClientLimitAndTheLoopbackRangeIsOneClient)
{
    wallMs = 1'700'000'000'000;
    startBackend();
    registerUser(QStringLiteral("many@example.org"));
    // Successful sign-ins never count: far more than the limit, and a registration after them.
    for (int i = 0; i < LocalBackend::kClientFailureLimit + 10; ++i)
        ASSERT_EQ(login("many@example.org", "segreta123").status, 200) << i;
    registerUser(QStringLiteral("after@example.org"));

    // Failures spread over accounts, so that no account is slowed: the client is refused at 30.
    for (int i = 0; i < LocalBackend::kClientFailureLimit; ++i) {
        const std::string email = "nobody" + std::to_string(i) + "@example.org";
        ASSERT_EQ(login(email.c_str(), "x").status, 401) << i;
    }
    EXPECT_EQ(login("many@example.org", "segreta123").status, 429);
    // Other loopback addresses are the same client, not a way around the limit.
    std::vector<QHostAddress> others
        = {QHostAddress(QStringLiteral("127.0.0.2")), QHostAddress(QStringLiteral("127.45.6.7"))};
    if (backend->listensOnIpv6())
        others.push_back(QHostAddress::LocalHostIPv6);
    for (const QHostAddress& from : others) {
        auto& raw = rawFrom(from, "POST", "/api/v1/auth/login",
                            Json{{"email", "many@example.org"}, {"password", "segreta123"}});
        EXPECT_EQ(raw.status(), 429) << from.toString().toStdString();
    }
    // The window moves on: the oldest failures leave it.
    *wallMs += LocalBackend::kThrottleWindowMs;
    EXPECT_EQ(login("many@example.org", "segreta123").status, 200);
}

TEST_F(LocalBackendTest, SilentOrSlowClientsAreDroppedAndConnectionsOverTheCapWait)
{
    connectionClock = &manualClock;
    startBackend();
    core::ManualScheduler& clock = manualClock;
    const QByteArray request
        = "GET /api/v1/nothing HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n\r\n";
    dorvilex::testing::RawHttpClient silent(port);
    dorvilex::testing::RawHttpClient slow(port);
    for (int second = 0; second < 10; ++second) {
        slow.send(request.mid(second, 1));
        clock.advance(core::Milliseconds(1'000));
        dorvilex::testing::settle();
        EXPECT_EQ(silent.closed(), second >= 4) << second + 1 << " s";
    }
    ASSERT_TRUE(slow.waitClosed());
    EXPECT_EQ(slow.status(), 408);
    EXPECT_TRUE(silent.received().isEmpty());

    std::vector<std::unique_ptr<dorvilex::testing::RawHttpClient>> idle;
    for (int i = 0; i < core::ConnectionGuard::Limits().maxOpen; ++i)
        idle.push_back(std::make_unique<dorvilex::testing::RawHttpClient>(port));
    dorvilex::testing::RawHttpClient extra(port);
    extra.send(request);
    EXPECT_FALSE(extra.waitAnswer(300)) << "waits while the cap is reached";
    idle.front()->close();
    ASSERT_TRUE(extra.waitAnswer());
    EXPECT_EQ(extra.status(), 404);
}

TEST_F(LocalBackendTest, AProviderAccountWithoutPasswordIsToldSo)
{
    const QString state = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEF");
    const QByteArray form
        = "email=nopass%40example.org&first_name=Luca&last_name=Bianchi&port=5555&state=" + state.toLatin1();
    const Raw page
        = rawRequest(port, "POST /auth/desktop/google HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
                               + "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                               + QByteArray::number(form.size()) + "\r\n\r\n" + form);
    ASSERT_EQ(page.status, 302);
    const HttpResponse r = call("POST", "/api/v1/auth/login",
                                Json{{"email", "nopass@example.org"}, {"password", "qualsiasi"}});
    EXPECT_EQ(r.status, 401);
    EXPECT_EQ(json(r)["error"], "password_not_set");
}

TEST_F(LocalBackendTest, BrowserSignInPageRedirectsToTheLoopbackWithAOneTimeCode)
{
    const QString state = QStringLiteral("ZYXWVUTSRQPONMLKJIHGFEDCBA012345");
    const QByteArray host = "Host: 127.0.0.1:" + QByteArray::number(port) + "\r\n";
    Raw bad
        = rawRequest(port, "GET /auth/desktop/google?port=5555&state=sh%27rt HTTP/1.1\r\n" + host + "\r\n");
    EXPECT_EQ(bad.status, 400);
    const Raw form = rawRequest(port, "GET /auth/desktop/apple?port=5555&state=" + state.toLatin1()
                                          + " HTTP/1.1\r\n" + host + "Accept-Language: ar\r\n\r\n");
    EXPECT_EQ(form.status, 200);
    EXPECT_TRUE(form.body.contains("dir=\"rtl\""));

    const QByteArray body
        = "email=web%40example.org&first_name=Sara&last_name=Neri&port=5555&state=" + state.toLatin1();
    const Raw redirect
        = rawRequest(port, "POST /auth/desktop/apple HTTP/1.1\r\n" + host
                               + "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                               + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    ASSERT_EQ(redirect.status, 302);
    QByteArray location;
    for (const QByteArray& line : redirect.head.split('\n'))
        if (line.toLower().startsWith("location:"))
            location = line.mid(9).trimmed();
    const QUrl url(QString::fromLatin1(location));
    EXPECT_EQ(url.host(), "127.0.0.1");
    EXPECT_EQ(url.port(), 5555);
    EXPECT_EQ(url.path(), "/done");
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("state"), state);
    const QString code = query.queryItemValue("code");
    ASSERT_FALSE(code.isEmpty());

    HttpResponse r = call("POST", "/api/v1/auth/desktop/exchange", Json{{"code", code.toStdString()}});
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    EXPECT_EQ(json(r)["data"]["user"]["email"], "web@example.org");
    EXPECT_EQ(json(r)["data"]["user"]["has_password"], false);
    r = call("POST", "/api/v1/auth/desktop/exchange", Json{{"code", code.toStdString()}});
    EXPECT_EQ(r.status, 401) << "a code works once";
    EXPECT_EQ(json(r)["code"], "invalid_code");
}

TEST_F(LocalBackendTest, AnswersOnlyItsOwnHostNamesAndUnknownPathsIn404FailureShape)
{
    const Raw foreign = rawRequest(port, "GET /api/v1/auth/user HTTP/1.1\r\nHost: evil.example:80\r\n\r\n");
    EXPECT_EQ(foreign.status, 403);
    const HttpResponse missing = call("GET", "/api/v1/nothing-here");
    EXPECT_EQ(missing.status, 404);
    const Json body = json(missing);
    EXPECT_EQ(body["status"], "error");
    EXPECT_EQ(body["error"], "not_found");
    EXPECT_TRUE(body["message"].is_string());
}

TEST_F(LocalBackendTest, ServicesOfTheOtherClients)
{
    const Json reg = registerUser(QStringLiteral("svc@example.org"));
    const QByteArray token = QByteArray::fromStdString(reg["data"]["token"].get<std::string>());
    struct Case {
        const char* what;
        QByteArray method;
        QString path;
        std::optional<Json> body;
        QList<QPair<QByteArray, QByteArray>> headers;
        int status;
    };
    const Json event = {{"device_id", "d1"},
                        {"event_type", "action"},
                        {"occurred_at", "2026-01-01T00:00:00.000Z"},
                        {"payload", {{"a", 1}}}};
    const std::vector<Case> cases = {
        {"analytics batch", "POST", "/api/v1/analytics/events", Json::array({event, event}), {}, 200},
        {"analytics not an array", "POST", "/api/v1/analytics/events", Json{{"a", 1}}, {}, 400},
        {"update check",
         "POST",
         "/api/v1/app/check-update",
         Json{{"version_name", "1.2.3"}, {"version_code", 7}},
         {},
         200},
        {"crash report with key",
         "POST",
         "/api/v1/crash-report",
         Json{{"level", "error"}},
         {{"X-API-Key", "0123456789abcdef"}},
         201},
        {"crash report wrong key",
         "POST",
         "/api/v1/crash-report",
         Json{{"level", "error"}},
         {{"X-API-Key", "0123456789abcdeX"}},
         401},
        {"waiting list",
         "POST",
         "/api/custom-control/notify-me",
         Json{{"control_name", "TNC 640"},
              {"machine_type", "milling"},
              {"locale", "de"},
              {"app_version", "1.0.0+1"}},
         {{"Authorization", "Bearer " + token}},
         200},
        {"waiting list signed out",
         "POST",
         "/api/custom-control/notify-me",
         Json{{"control_name", "TNC 640"}, {"machine_type", "milling"}},
         {},
         401},
        {"waiting list bad machine",
         "POST",
         "/api/custom-control/notify-me",
         Json{{"control_name", "TNC 640"}, {"machine_type", "laser"}},
         {{"Authorization", "Bearer " + token}},
         422},
    };
    for (const Case& c : cases) {
        HttpRequest request;
        request.method = c.method;
        request.url = c.path;
        request.jsonBody = c.body;
        request.headers = c.headers;
        const HttpResponse r = sendAndWait(client, request);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body.toStdString();
    }
    EXPECT_EQ(backend->database().queryOne("SELECT COUNT(*) FROM analytics_events")->at(0).toInt(), 2);
    EXPECT_EQ(backend->database().queryOne("SELECT COUNT(*) FROM crash_reports")->at(0).toInt(), 1);
    EXPECT_EQ(backend->database().queryOne("SELECT control_name FROM dialect_waitlist")->at(0).toString(),
              "TNC 640");
    const Json update = json(call("POST", "/api/v1/app/check-update", Json{{"version_name", "1.2.3"}}));
    EXPECT_EQ(update["update_available"], false);
    EXPECT_TRUE(update["features"].is_object());
}

TEST_F(LocalBackendTest, RoleDocumentsAreCheckedBySizeAndContent)
{
    const Json reg = registerUser(QStringLiteral("doc@example.org"));
    const QByteArray token = QByteArray::fromStdString(reg["data"]["token"].get<std::string>());
    auto upload = [&](const QByteArray& content, const QByteArray& fileName) {
        const QByteArray b = "XbOuNdArY";
        QByteArray body = "--" + b + "\r\nContent-Disposition: form-data; name=\"role\"\r\n\r\nteacher\r\n--"
                          + b + "\r\nContent-Disposition: form-data; name=\"student_document\"; filename=\""
                          + fileName + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + content
                          + "\r\n--" + b + "--\r\n";
        return rawRequest(port, "POST /api/v1/auth/student-document HTTP/1.1\r\nHost: 127.0.0.1:"
                                    + QByteArray::number(port) + "\r\nAuthorization: Bearer " + token
                                    + "\r\nContent-Type: multipart/form-data; boundary=" + b
                                    + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n"
                                    + body);
    };
    Raw ok = upload("%PDF-1.4 tessera", "../../etc/passwd.pdf");
    EXPECT_EQ(ok.status, 200) << ok.body.toStdString();
    EXPECT_EQ(Json::parse(ok.body.toStdString())["success"], true);
    const QString stored
        = backend->database().queryOne("SELECT stored_name FROM role_documents")->at(0).toString();
    EXPECT_FALSE(stored.contains(QStringLiteral("passwd")));
    EXPECT_TRUE(QFile::exists(dataDir.path() + "/documents/" + stored));

    Raw notPdf = upload("MZ executable", "x.pdf");
    EXPECT_EQ(notPdf.status, 422);
    EXPECT_TRUE(Json::parse(notPdf.body.toStdString())["errors"]["student_document"].is_array());
    Raw big = upload("%PDF-" + QByteArray(LocalBackend::kMaxDocumentBytes, 'x'), "big.pdf");
    EXPECT_EQ(big.status, 422);
}

}  // namespace
}  // namespace dorvilex::tools
