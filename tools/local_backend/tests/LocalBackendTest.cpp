/*
 * Runs a LocalBackend inside the test process and checks it from outside over loopback HTTP, and
 * from inside through its own database. The fixture starts a backend on a temporary folder before
 * each test; a test can start it again on the same folder to see what outlives the process state.
 * Requests go through HttpClient, or through raw sockets where the exact bytes, the Host header or
 * the source address matter. Time is a number the tests move by hand, so delays, lifetimes and
 * rate windows pass without waiting. Settings such as the clocks and the hashing cost take effect
 * at the next startBackend().
 */
#include "tools/local_backend/LocalBackend.h"

#include "app/core/backend/HttpClient.h"
#include "app/core/backend/tests/BackendTestSupport.h"
#include "app/core/http_server/testsupport/RawHttpClient.h"
#include "tests/support/SourcePaths.h"
#include "tools/local_backend/tests/SignInLoad.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <memory>

namespace dorvilex::tools {
namespace {

using Json = nlohmann::ordered_json;
using core::HttpClient;
using core::HttpRequest;
using core::HttpResponse;
using testing::ScopedEnv;
using testing::sendAndWait;

// A whole answer cut at its first blank line. The head keeps the status line and headers without
// the closing separator, and status stays 0 when no status line could be read, so a comparison
// with a real status fails.
struct Raw {
    int status = 0;
    QByteArray head;
    QByteArray body;
};

// One hand-written request, for what HttpClient never sends (foreign Host headers, multipart).
Raw rawRequest(quint16 port, const QByteArray& request)
{
    // Checks here are EXPECT and not ASSERT because the function returns a value, and ASSERT needs
    // a void one. After a failed connection it therefore goes on and returns a Raw with status 0.
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    EXPECT_TRUE(socket.waitForConnected(5000));
    socket.write(request);
    QByteArray all;
    QEventLoop loop;
    // The bytes are gathered until the server closes the connection, with no look at
    // Content-Length. An answer on a connection left open is still returned, but only after the
    // ten seconds of the timer below.
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] { all += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    // The loop is the timer's context object, so a timer still pending when the function returns
    // dies with the loop and cannot fire into a destroyed one.
    QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
    loop.exec();
    // Takes what is still in the socket's buffer when the disconnection ends the loop before
    // another readyRead.
    all += socket.readAll();
    Raw raw;
    const qsizetype end = all.indexOf("\r\n\r\n");
    raw.head = all.left(end);
    raw.body = all.mid(end + 4);
    // The second word of the status line: "HTTP/1.1 302 Found" gives 302. With an empty head,
    // value(1) is an empty array and toInt() makes it 0.
    raw.status = raw.head.split(' ').value(1).toInt();
    return raw;
}

class LocalBackendTest : public ::testing::Test {
protected:
    void SetUp() override { startBackend(); }

    // Builds a backend from the fixture's fields, so a second call is a restart on the same
    // folder. SetUp() has already run it once: a test that sets wallMs, fastKdf or connectionClock
    // must call it again, or the running backend keeps its old options. A failed ASSERT in here
    // leaves only this method, and the test goes on.
    void startBackend()
    {
        // The old backend goes before the new one is made, so that its port and its database file
        // are released before they are taken again.
        backend.reset();
        LocalBackendOptions options;
        options.dataDir = dataDir.path();
        options.assetRoot = dorvilex::testing::sourceAssets();
        options.crashReportApiKey = "0123456789abcdef";
        options.fastKdf = fastKdf;
        // The lambda reads wallMs at each call, so moving the value later needs no restart.
        // Whether there is a hand-moved clock at all is decided here, once per start.
        if (wallMs)
            options.clockMs = [this] { return *wallMs; };
        options.scheduler = connectionClock;
        backend = std::make_unique<LocalBackend>(options);
        QString error;
        ASSERT_TRUE(backend->start(port, &error)) << error.toStdString();
        // The first start passes 0 and learns here which port it got. A restart then passes that
        // same port, so addresses a test has already built stay right.
        port = backend->port();
        env.reset();  // restores the old value before the new one is saved
        env = std::make_unique<ScopedEnv>("DORVILEX_BACKEND_URL", backend->baseUrl().toUtf8());
    }

    // Sends one JSON request and waits for its answer. The path has no host, since startBackend()
    // has put the base URL in the environment. An empty token sends no Authorization header, which
    // is how the tests act as a signed-out client.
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

    // Parsing with exceptions off: a body that is not JSON gives a discarded value instead of a
    // parse error thrown in the middle of a test.
    static Json json(const HttpResponse& r) { return Json::parse(r.body.toStdString(), nullptr, false); }

    // Makes an account and returns the whole answer. Registering also opens a session, so callers
    // take a token straight from ["data"]["token"] without a separate sign-in.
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

    // The code the application shows for the browser sign-in it started with `state`.
    QByteArray startPairing(const QString& state)
    {
        const HttpResponse r
            = call("POST", "/api/v1/auth/desktop/start", Json{{"state", state.toStdString()}});
        EXPECT_EQ(r.status, 200) << r.body.toStdString();
        // An answer without a code gives an empty string, which then fails in the caller's own
        // check.
        return QByteArray::fromStdString(json(r)["data"].value("code", std::string()));
    }

    // The form must come already percent-encoded, with "%40" for the at sign, because the bytes
    // are sent as they stand and their count becomes the Content-Length.
    Raw postForm(const QByteArray& path, const QByteArray& form)
    {
        return rawRequest(port,
                          "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
                              + "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                              + QByteArray::number(form.size()) + "\r\n\r\n" + form);
    }

    HttpResponse login(const char* email, const char* password)
    {
        return call("POST", "/api/v1/auth/login", Json{{"email", email}, {"password", password}});
    }

    // A request of a client bound to `from` (any loopback address), written by hand.
    dorvilex::testing::RawHttpClient& rawFrom(const QHostAddress& from, const QByteArray& method,
                                              const QByteArray& path, const Json& body)
    {
        // The target must be of the same family as the source address: a socket bound to an IPv6
        // address cannot connect to 127.0.0.1. The Host header below follows the same choice, with
        // brackets for IPv6.
        const QHostAddress to = from.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress::LocalHostIPv6
                                                                                 : QHostAddress::LocalHost;
        // The client is kept in the fixture, so its connection stays open after the call. Each one
        // is held by pointer, so the reference returned stays valid when a later call makes the
        // vector grow.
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
    bool fastKdf = true;
    // Null except in the test of silent and slow connections, which points it at manualClock
    // before restarting.
    core::ManualScheduler* connectionClock = nullptr;
    core::ManualScheduler manualClock;  // before the backend, whose timers run on it
    std::vector<std::unique_ptr<dorvilex::testing::RawHttpClient>> raws;
    // Declared before the backend and so destroyed after it: the folder is removed once the
    // database in it is closed.
    QTemporaryDir dataDir;
    quint16 port = 0;
    std::unique_ptr<LocalBackend> backend;
    std::unique_ptr<ScopedEnv> env;
    HttpClient client{dorvilex::core::defaultScheduler()};
};

// Follows one account through registration, restart, change of address and password, sign-out and
// deletion. Each step uses the state the one before it left, so the order matters.
TEST_F(LocalBackendTest, AccountLifecycleSurvivesARestartAndEndsWithTheDeletion)
{
    const Json reg = registerUser(QStringLiteral("Anna.Verdi@Example.org"));
    EXPECT_EQ(reg["status"], "success");
    EXPECT_EQ(reg["data"]["user"]["email"], "anna.verdi@example.org");
    EXPECT_EQ(reg["data"]["user"]["has_password"], true);

    // The address was registered with capitals and is sent here in lower case with spaces around
    // it. Both must come down to the same stored form for the sign-in to find the account.
    HttpResponse r = call("POST", "/api/v1/auth/login",
                          Json{{"email", " anna.verdi@example.org "}, {"password", "segreta123"}});
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    const QByteArray token = QByteArray::fromStdString(json(r)["data"]["token"].get<std::string>());
    // 32 bytes make 43 characters of unpadded Base64url. The decoded size is checked, so padding
    // would not change the result.
    EXPECT_EQ(QByteArray::fromBase64(token, QByteArray::Base64UrlEncoding).size(), 32) << "256-bit token";

    // The token taken above must still work afterwards, which shows that sessions are read back
    // from the data folder and not held in memory alone.
    startBackend();  // the same data folder, a new process's worth of state
    r = call("GET", "/api/v1/auth/user", std::nullopt, token);
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    EXPECT_EQ(json(r)["data"]["user"]["first_name"], "Anna");

    // An account whose provider withheld its address gets one through "email".
    r = call("POST", "/api/v1/auth/email", Json{{"email", "anna@new.example.org"}}, token);
    EXPECT_EQ(r.status, 409);
    EXPECT_EQ(json(r)["code"], "email_already_set");
    // Puts the account by hand in the state of one whose provider gave no address, since
    // registration cannot make an account without one.
    backend->database().exec("UPDATE users SET email = NULL, needs_email = 1");
    r = call("POST", "/api/v1/auth/email", Json{{"email", "nope"}}, token);
    EXPECT_EQ(json(r)["code"], "email_not_acceptable");
    r = call("POST", "/api/v1/auth/email", Json{{"email", " Anna@New.example.org "}}, token);
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    EXPECT_EQ(json(r)["data"]["email"], "anna@new.example.org");

    r = call("POST", "/api/v1/auth/set-password",
             Json{{"current_password", "segreta123"},
                  {"password", "nuova-password"},
                  {"password_confirmation", "nuova-password"}},
             token);
    EXPECT_EQ(r.status, 200) << r.body.toStdString();
    r = call("POST", "/api/v1/auth/login",
             Json{{"email", "anna@new.example.org"}, {"password", "nuova-password"}});
    EXPECT_EQ(r.status, 200) << "the new address and password sign in";

    r = call("POST", "/api/v1/auth/logout", std::nullopt, token);
    EXPECT_EQ(r.status, 200);
    r = call("GET", "/api/v1/auth/user", std::nullopt, token);
    EXPECT_EQ(r.status, 401);
    EXPECT_EQ(json(r)["error"], "unauthenticated");

    // The first token ended with the sign-out above, so the deletion needs a new session.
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

// Looks for the secrets first in the columns meant to hold their hashes, then in the raw bytes of
// the database files, where a copy in another table, or left in a freed page, would show up too.
TEST_F(LocalBackendTest, StoresOnlyAnArgon2idHashOfThePasswordAndAHashOfTheToken)
{
    const Json reg = registerUser(QStringLiteral("hash@example.org"), QStringLiteral("chiaro-in-memoria"));
    const std::string token = reg["data"]["token"].get<std::string>();
    const QString stored = backend->database().queryOne("SELECT password_hash FROM users")->at(0).toString();
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("chiaro-in-memoria")));
    const auto sessions = backend->database().query("SELECT token_hash FROM sessions");
    // The one session is that of the registration itself. The row count is asserted because the
    // next lines index the row.
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_NE(sessions[0][0].toString().toStdString(), token);
    EXPECT_EQ(sessions[0][0].toString().size(), 64) << "a SHA-256 in hex";
    // The whole file holds the token nowhere.
    backend.reset();
    QFile db(dataDir.path() + "/backend.db");
    ASSERT_TRUE(db.open(QIODevice::ReadOnly));
    QByteArray all = db.readAll();
    // SQLite normally removes the write-ahead log when the last connection closes, so a missing
    // file is no failure. If one is left, recent writes may be there and not in the main file, and
    // it has to be searched as well.
    QFile wal(dataDir.path() + "/backend.db-wal");
    if (wal.open(QIODevice::ReadOnly))
        all += wal.readAll();
    EXPECT_FALSE(all.contains(QByteArray::fromStdString(token)));
    EXPECT_FALSE(all.contains("chiaro-in-memoria"));
}

// Four fields are wrong at once, and a single answer must name them all: a first name of spaces
// only, an address in use, a password of five letters and an unknown customer type. The
// confirmation equals the password, so the error is about the password itself. The good last name
// must not be listed.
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
    // Traced on the clock: three failures cost nothing and the fourth, at 0 ms, opens a wait of
    // 1000 ms. At 999 ms the answer is still 429 with "1", the last millisecond rounded up to a
    // second; at 1000 ms the attempt is checked again. Attempts refused during the wait do not
    // lengthen it, or that one would be refused too.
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
        // A 401 means the password was really checked and a 429 that the attempt was turned away
        // before that, so the status alone tells which of the two happened.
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
    // The two failures that close the table and the twelve of the loop make fourteen. Doubling
    // from 1 s at the fourth would give 64 s at the tenth, so an answer of exactly 60 shows the
    // cap at work. No time has passed since the last failure, so the whole wait is left.
    HttpResponse r = login("rate@example.org", "segreta123");
    EXPECT_EQ(r.status, 429);
    EXPECT_EQ(r.header("retry-after").value_or(""), "60");
    EXPECT_EQ(login("other@example.org", "segreta123").status, 200) << "another account is not slowed";
    *wallMs += 60'000;
    EXPECT_EQ(login("rate@example.org", "segreta123").status, 200);
}

TEST_F(LocalBackendTest, OneUsersWrongPasswordsNeverLockAnotherAccountOut)
{
    wallMs = 1'700'000'000'000;
    startBackend();
    registerUser(QStringLiteral("guesser@example.org"));
    registerUser(QStringLiteral("owner@example.org"));
    // Forty real failures on one account (each past the delay, so each is
    // checked), and thirty on unknown addresses from every loopback address.
    for (int i = 0; i < 40; ++i) {
        *wallMs += LocalBackend::kAccountMaxDelayMs;
        ASSERT_EQ(login("guesser@example.org", "sbagliata").status, 401) << i;
    }
    // Other addresses of the loopback network stand for other clients on the same machine. The
    // IPv6 one is added only where the backend listens on it, as a machine may have no IPv6.
    std::vector<QHostAddress> others
        = {QHostAddress(QStringLiteral("127.0.0.2")), QHostAddress(QStringLiteral("127.45.6.7"))};
    if (backend->listensOnIpv6())
        others.push_back(QHostAddress::LocalHostIPv6);
    for (int i = 0; i < 30; ++i) {
        const std::string email = "nobody" + std::to_string(i) + "@example.org";
        // With three addresses each sends ten of the thirty failures, with two fifteen. The wall
        // clock stands still meanwhile, so failures counted by address or over the whole server
        // would still weigh on the owner's sign-ins that follow.
        auto& raw = rawFrom(others[static_cast<std::size_t>(i) % others.size()], "POST", "/api/v1/auth/login",
                            Json{{"email", email}, {"password", "x"}});
        ASSERT_EQ(raw.status(), 401) << i;
    }
    // The other account signs in at once, from any loopback address.
    EXPECT_EQ(login("owner@example.org", "segreta123").status, 200);
    for (const QHostAddress& from : others) {
        auto& raw = rawFrom(from, "POST", "/api/v1/auth/login",
                            Json{{"email", "owner@example.org"}, {"password", "segreta123"}});
        EXPECT_EQ(raw.status(), 200) << from.toString().toStdString();
    }
    // The account guessed at is still slowed, and only it.
    EXPECT_EQ(login("guesser@example.org", "segreta123").status, 429);
    *wallMs += LocalBackend::kAccountMaxDelayMs;
    // One full maximum delay after the last failure is enough for the right password, even after
    // forty wrong ones.
    EXPECT_EQ(login("guesser@example.org", "segreta123").status, 200);
}

// Two sessions of one account are watched: `here`, from the registration, makes the change, and
// `elsewhere`, from a sign-in, must survive the refused attempts and end with the accepted one.
TEST_F(LocalBackendTest, APasswordChangeAsksForTheCurrentOneAndEndsEveryOtherSession)
{
    const Json reg = registerUser(QStringLiteral("cambio@example.org"));
    const QByteArray here = QByteArray::fromStdString(reg["data"]["token"].get<std::string>());
    HttpResponse r = login("cambio@example.org", "segreta123");
    const QByteArray elsewhere = QByteArray::fromStdString(json(r)["data"]["token"].get<std::string>());
    const Json change = {{"password", "nuova-password"}, {"password_confirmation", "nuova-password"}};

    struct Case {
        const char* what;
        // None leaves the field out of the body altogether, which is a different case from sending
        // a wrong value: the two give different error codes.
        std::optional<std::string> current;
        int status;
        const char* error;
    };
    const Case refused[] = {
        {"no current password", std::nullopt, 422, "validation_error"},
        {"a wrong current password", "sbagliata", 422, "invalid_current_password"},
    };
    for (const Case& c : refused) {
        Json body = change;
        if (c.current)
            body["current_password"] = *c.current;
        r = call("POST", "/api/v1/auth/set-password", body, here);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(json(r)["error"], c.error) << c.what;
        EXPECT_TRUE(json(r)["errors"].contains("current_password")) << c.what;
        // The other session is the witness: it would be refused here if an attempt had ended
        // sessions before checking the current password.
        EXPECT_EQ(call("GET", "/api/v1/auth/user", std::nullopt, elsewhere).status, 200)
            << c.what << ": nothing changed";
    }

    Json body = change;
    body["current_password"] = "segreta123";
    // The account was registered with "it"; this field goes with the English message checked
    // below.
    body["app_language"] = "en";
    r = call("POST", "/api/v1/auth/set-password", body, here);
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    EXPECT_EQ(json(r)["message"], "Password changed. All your other sessions have been signed out.");
    // Only `elsewhere` is counted, since the session that asked for the change is kept.
    EXPECT_EQ(json(r)["data"]["other_sessions_ended"], 1);
    EXPECT_EQ(call("GET", "/api/v1/auth/user", std::nullopt, elsewhere).status, 401)
        << "the other session ended";
    EXPECT_EQ(call("GET", "/api/v1/auth/user", std::nullopt, here).status, 200) << "this one goes on";
    EXPECT_EQ(login("cambio@example.org", "segreta123").status, 401);
    EXPECT_EQ(login("cambio@example.org", "nuova-password").status, 200);

    // An account that never had a password sets its first one without it.
    backend->database().exec("UPDATE users SET password_hash = NULL");
    // The body is `change`, with no current password: the same body was refused with 422 while the
    // account had one. The session still works because clearing the hash in the database touches
    // no session.
    r = call("POST", "/api/v1/auth/set-password", change, here);
    EXPECT_EQ(r.status, 200) << r.body.toStdString();
}

TEST_F(LocalBackendTest, SessionsPastTheirLifeArePurged)
{
    wallMs = 1'700'000'000'000;
    startBackend();
    const Json reg = registerUser(QStringLiteral("vecchia@example.org"));
    const QByteArray token = QByteArray::fromStdString(reg["data"]["token"].get<std::string>());
    // The lambda goes through the fixture's pointer at each call, so it counts in the new backend
    // after the restart below.
    auto sessions
        = [&] { return backend->database().queryOne("SELECT COUNT(*) FROM sessions")->at(0).toInt(); };
    ASSERT_EQ(sessions(), 1);
    *wallMs += LocalBackend::kSessionLifetimeMs;
    // The clock stands exactly at the end of the lifetime, not past it, so this also fixes the
    // boundary: a session is already refused at that millisecond.
    EXPECT_EQ(call("GET", "/api/v1/auth/user", std::nullopt, token).status, 401) << "past its life";
    startBackend();
    EXPECT_EQ(sessions(), 0) << "gone from the file at the next start, not only refused";
}

TEST_F(LocalBackendTest, SignInsHashOffTheServersThreadAndAFullQueueIsToldBusy)
{
    // Real hashing cost, and accounts made straight in the database with one
    // hash of it, so that only the sign-ins pay.
    fastKdf = false;
    startBackend();
    // The buffer has the size libsodium fixes for its hash strings, ending zero included. The
    // string carries its own salt and cost, so one hash can serve all the accounts as long as they
    // share the password.
    char hash[crypto_pwhash_STRBYTES];
    ASSERT_EQ(crypto_pwhash_str_alg(hash, "segreta123", 10, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                    crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13),
              0);
    constexpr int kClients = 200;
    // One transaction for all the rows, so that SQLite commits to disk once and not two hundred
    // times.
    backend->database().exec("BEGIN");
    for (int i = 0; i < kClients; ++i)
        backend->database().exec("INSERT INTO users (email, password_hash, created_at) VALUES (?, ?, ?)",
                                 {QStringLiteral("load%1@example.org").arg(i), QString::fromLatin1(hash),
                                  QStringLiteral("2026-01-01T00:00:00.000Z")});
    backend->database().exec("COMMIT");

    // The lister's session, straight in the database too.
    const QByteArray listerToken = "lister-token-of-this-test";
    backend->database().exec(
        "INSERT INTO users (id, email, created_at) VALUES (9999, 'lister@example.org', '2026-01-01')");
    // The table holds the SHA-256 of a token in hex, so the row is made the same way and the plain
    // token is what the lister sends. The lifetime is set from the real clock, one hour on,
    // because this test leaves wallMs empty.
    backend->database().exec(
        "INSERT INTO sessions (token_hash, user_id, created_at, expires_at) VALUES (?, 9999, 0, ?)",
        {QString::fromLatin1(QCryptographicHash::hash(listerToken, QCryptographicHash::Sha256).toHex()),
         QVariant::fromValue<qlonglong>(QDateTime::currentMSecsSinceEpoch() + 3'600'000)});

    // The load is given a port and a number of clients but no addresses or password, so the rows
    // inserted above must match those it signs in with.
    SignInLoadResult load = runSignInLoad(port, kClients, std::chrono::seconds(60), listerToken);
    EXPECT_EQ(load.lost, 0) << "every request got a whole answer";
    EXPECT_EQ(load.signedIn, kClients) << "each client got in, after at most a few busy answers";
    EXPECT_GT(load.busy, 0) << "the queue is bounded: some were told to come back";
    EXPECT_TRUE(load.busyCarriedRetryAfter);
    // Too few samples would make the percentile meaningless, and an empty list would make the
    // index below invalid.
    ASSERT_GE(load.listLatenciesMs.size(), 20u);
    std::sort(load.listLatenciesMs.begin(), load.listLatenciesMs.end());
    // The index rounds down and stays below the size: 20 samples give 19, the slowest of them, and
    // 200 give 198, the second slowest.
    const double p99 = load.listLatenciesMs[(load.listLatenciesMs.size() * 99) / 100];
    // The lists are served while the sign-ins hash. Hashing on the server's own thread would hold
    // each list back behind the hashes waiting before it.
    EXPECT_LT(p99, 100.0) << "the lister's p99 over " << load.listLatenciesMs.size() << " requests";
    std::printf("[ load ] %d sign-ins, %d busy answers, %zu lists, list p99 %.1f ms, max %.1f ms, %.1f s\n",
                load.signedIn, load.busy, load.listLatenciesMs.size(), p99, load.listLatenciesMs.back(),
                load.seconds);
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
    // One client says nothing; the other sends one byte a second, and after ten steps has sent
    // just "GET /api/v", so its request is never complete. settle() after each step of the clock
    // lets the sockets see what the timers did.
    for (int second = 0; second < 10; ++second) {
        slow.send(request.mid(second, 1));
        clock.advance(core::Milliseconds(1'000));
        dorvilex::testing::settle();
        // The silent client must still be open after four seconds and closed after five, as index
        // 4 is the fifth second.
        EXPECT_EQ(silent.closed(), second >= 4) << second + 1 << " s";
    }
    // Sending a byte each second keeps the slow client past the five seconds of the silent one,
    // but does not put its end off for good. It is told 408, while the silent one gets no byte at
    // all.
    ASSERT_TRUE(slow.waitClosed());
    EXPECT_EQ(slow.status(), 408);
    EXPECT_TRUE(silent.received().isEmpty());

    std::vector<std::unique_ptr<dorvilex::testing::RawHttpClient>> idle;
    // Fills the server to the guard's default limit with clients that send nothing. The manual
    // clock no longer moves, so none of them is dropped for its silence and the places stay taken.
    for (int i = 0; i < core::ConnectionGuard::Limits().maxOpen; ++i)
        idle.push_back(std::make_unique<dorvilex::testing::RawHttpClient>(port));
    dorvilex::testing::RawHttpClient extra(port);
    extra.send(request);
    // The extra client can connect and send, so only the missing answer shows that it waits. The
    // 300 ms are real time, unlike the server's timers.
    EXPECT_FALSE(extra.waitAnswer(300)) << "waits while the cap is reached";
    idle.front()->close();
    ASSERT_TRUE(extra.waitAnswer());
    // The path is of no route, so 404 is the normal answer: the request was read whole and served
    // once a place came free.
    EXPECT_EQ(extra.status(), 404);
}

TEST_F(LocalBackendTest, AProviderAccountWithoutPasswordIsToldSo)
{
    const QString state = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEF");
    // The pairing is started while the form is put together, because the page takes a new address
    // only with the code shown for that same state.
    const QByteArray form = "email=nopass%40example.org&first_name=Luca&last_name=Bianchi&port=5555&state="
                            + state.toLatin1() + "&code=" + startPairing(state);
    const Raw page
        = rawRequest(port, "POST /auth/desktop/google HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
                               + "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                               + QByteArray::number(form.size()) + "\r\n\r\n" + form);
    ASSERT_EQ(page.status, 302);
    const HttpResponse r = call("POST", "/api/v1/auth/login",
                                Json{{"email", "nopass@example.org"}, {"password", "qualsiasi"}});
    // The status is that of a wrong password, but the error code differs, so a client can send the
    // user to the provider instead of asking again.
    EXPECT_EQ(r.status, 401);
    EXPECT_EQ(json(r)["error"], "password_not_set");
}

TEST_F(LocalBackendTest, BrowserSignInPageRedirectsToTheLoopbackWithAOneTimeCode)
{
    const QString state = QStringLiteral("ZYXWVUTSRQPONMLKJIHGFEDCBA012345");
    const QByteArray host = "Host: 127.0.0.1:" + QByteArray::number(port) + "\r\n";
    // The state decodes to sh'rt, short and with a quote in it, and must be refused before any
    // page is made from it.
    Raw bad
        = rawRequest(port, "GET /auth/desktop/google?port=5555&state=sh%27rt HTTP/1.1\r\n" + host + "\r\n");
    EXPECT_EQ(bad.status, 400);
    const QByteArray pairing = startPairing(state);
    // The pairing has to exist before its page is asked for. Arabic is requested because it is
    // written right to left, which shows in the markup whatever the wording of the page.
    const Raw form = rawRequest(port, "GET /auth/desktop/apple?port=5555&state=" + state.toLatin1()
                                          + " HTTP/1.1\r\n" + host + "Accept-Language: ar\r\n\r\n");
    EXPECT_EQ(form.status, 200);
    EXPECT_TRUE(form.body.contains("dir=\"rtl\""));

    const QByteArray body = "email=web%40example.org&first_name=Sara&last_name=Neri&port=5555&state="
                            + state.toLatin1() + "&code=" + pairing;
    const Raw redirect
        = rawRequest(port, "POST /auth/desktop/apple HTTP/1.1\r\n" + host
                               + "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                               + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    ASSERT_EQ(redirect.status, 302);
    QByteArray location;
    // Header names have no fixed case, so the comparison is made in lower case while the value is
    // cut from the original line. 9 is the length of "location:", and trimmed() also removes the
    // carriage return left by splitting at the line feed.
    for (const QByteArray& line : redirect.head.split('\n'))
        if (line.toLower().startsWith("location:"))
            location = line.mid(9).trimmed();
    const QUrl url(QString::fromLatin1(location));
    EXPECT_EQ(url.host(), "127.0.0.1");
    EXPECT_EQ(url.port(), 5555);
    EXPECT_EQ(url.path(), "/done");
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("state"), state);
    // This code is not the pairing code typed in the form: it travels in the redirect, and the
    // application exchanges it for a session.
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

TEST_F(LocalBackendTest, TheBrowserSignInPageRefusesAnAddressAlone)
{
    registerUser(QStringLiteral("withpass@example.org"));
    const QString state = QStringLiteral("PairingStateOfThisTest0123456789");
    // Adds the fields of one attempt to a fixed port and state, so that all the attempts made
    // through it belong to the same pairing.
    auto attempt = [&](const QByteArray& fields) {
        return postForm("/auth/desktop/google", "port=5555&state=" + state.toLatin1() + "&" + fields);
    };
    auto users = [&] { return backend->database().queryOne("SELECT COUNT(*) FROM users")->at(0).toInt(); };

    // A sign-in the application never started has no page at all.
    EXPECT_EQ(attempt("email=new%40example.org").status, 400);
    const QByteArray code = startPairing(state);
    ASSERT_EQ(code.size(), 6);
    struct Case {
        const char* what;
        QByteArray fields;
    };
    // Four refusals stay below the limit of guesses, so the pairing is still alive for the right
    // code afterwards. The wrong code has seven characters and can never equal a six-character
    // one, whatever code was drawn.
    const Case refused[] = {
        {"a new address alone", "email=new%40example.org&first_name=Eva"},
        {"a new address and a wrong code", "email=new%40example.org&code=000000x"},
        {"an account with a password, by the code alone", "email=withpass%40example.org&code=" + code},
        {"an account with a password, a wrong password", "email=withpass%40example.org&password=nope1234"},
    };
    for (const Case& c : refused) {
        const Raw page = attempt(c.fields);
        EXPECT_EQ(page.status, 422) << c.what;
        EXPECT_TRUE(page.body.contains("class=\"err\"")) << c.what;
    }
    // The one user is the account registered at the start.
    EXPECT_EQ(users(), 1) << "no account made from an address";

    // The code the application shows proves the new address's owner sits at it;
    // the account is made, but not as a verified address.
    const Raw granted = attempt("email=new%40example.org&code=" + code);
    ASSERT_EQ(granted.status, 302) << granted.body.toStdString();
    EXPECT_TRUE(backend->database()
                    .queryOne("SELECT email_verified_at FROM users WHERE email = 'new@example.org'")
                    ->at(0)
                    .isNull());
    // 400 and not 422: a used pairing answers like one that was never started, even with the right
    // code.
    EXPECT_EQ(attempt("email=new%40example.org&code=" + code).status, 400) << "the pairing is used once";

    // Wrong codes end a pairing: five guesses, then even the right code is too late.
    const QString other = QStringLiteral("AnotherPairingState0123456789AB");
    const QByteArray second = startPairing(other);
    // The guesses are "10", "11" and so on, two characters long, so none can hit the real code by
    // chance. Each is answered 422, the last one included; the pairing is found closed at the next
    // request.
    for (int i = 0; i < LocalBackend::kDesktopPairingAttempts; ++i)
        EXPECT_EQ(postForm("/auth/desktop/google", "port=5555&state=" + other.toLatin1()
                                                       + "&email=x%40example.org&code=1"
                                                       + QByteArray::number(i))
                      .status,
                  422);
    EXPECT_EQ(postForm("/auth/desktop/google",
                       "port=5555&state=" + other.toLatin1() + "&email=x%40example.org&code=" + second)
                  .status,
              400);

    // The account's own password works without the code.
    const QString third = QStringLiteral("ThirdPairingState0123456789ABCD");
    startPairing(third);
    // The code started for this pairing is left out on purpose: the same account was refused above
    // with the code alone, and its password is what opens it.
    EXPECT_EQ(postForm("/auth/desktop/apple", "port=5555&state=" + third.toLatin1()
                                                  + "&email=withpass%40example.org&password=segreta123")
                  .status,
              302);
}

TEST_F(LocalBackendTest, CrashReportsAndAnalyticsAreBoundedInSizeRateCountAgeAndBytes)
{
    wallMs = 1'700'000'000'000;
    startBackend();
    auto crash = [&](const Json& report) {
        HttpRequest request;
        request.method = "POST";
        request.url = QStringLiteral("/api/v1/crash-report");
        request.jsonBody = report;
        request.headers = {{"X-API-Key", "0123456789abcdef"}};
        return sendAndWait(client, request).status;
    };
    // The joined text is a temporary that lives until the end of the whole expression, so the
    // pointer from c_str() stays valid during the query.
    auto count = [&](const char* table) {
        return backend->database()
            .queryOne((std::string("SELECT COUNT(*) FROM ") + table).c_str())
            ->at(0)
            .toInt();
    };
    const std::string filler(200 * 1024, 'x');
    // Over its cap, a report or a batch is refused from its head alone: no byte of it is awaited.
    for (const QByteArray path : {"/api/v1/crash-report", "/api/v1/analytics/events"}) {
        // Each path has its own limit, and the length declared below is one byte over it.
        const qsizetype cap
            = path.contains("crash") ? LocalBackend::kMaxCrashReportBytes : LocalBackend::kMaxEventBatchBytes;
        // No body follows the head. A server that waited for it would leave rawRequest() to its
        // ten-second limit and a status of 0. There is no API key either, so the size is refused
        // before the key is looked at.
        const Raw refused
            = rawRequest(port, "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
                                   + "\r\nContent-Type: application/json\r\nContent-Length: "
                                   + QByteArray::number(cap + 1) + "\r\n\r\n");
        EXPECT_EQ(refused.status, 413) << path.constData();
    }
    // The oversized report above takes no place in the window: the full number is still accepted
    // after it.
    for (int i = 0; i < LocalBackend::kCrashReportsPerWindow; ++i)
        ASSERT_EQ(crash(Json{{"n", i}}), 201) << i;
    EXPECT_EQ(crash(Json{{"n", "one more"}}), 429) << "the rate per client";
    EXPECT_EQ(count("crash_reports"), LocalBackend::kCrashReportsPerWindow);

    // Reports past their age go at the next one.
    backend->database().exec("UPDATE crash_reports SET received_at = '2020-01-01T00:00:00.000Z'");
    *wallMs += LocalBackend::kThrottleWindowMs;
    ASSERT_EQ(crash(Json{{"n", "fresh"}}), 201);
    // The old rows are deleted when a new report arrives, with no timer or restart needed. The one
    // left is the report just sent.
    EXPECT_EQ(count("crash_reports"), 1);

    // Count and bytes: 200 KiB reports, twenty per window, until the store is full.
    for (int round = 0; round < 5; ++round) {
        *wallMs += LocalBackend::kThrottleWindowMs;
        // Five rounds of twenty reports of 200 KiB come to about 19.5 MiB. The clock moves on by a
        // window before each round, so the rate limit never stops them and only the limits of the
        // store act.
        for (int i = 0; i < LocalBackend::kCrashReportsPerWindow; ++i)
            ASSERT_EQ(crash(Json{{"round", round}, {"stack", filler}}), 201);
    }
    const qint64 stored
        = backend->database().queryOne("SELECT SUM(length(report)) FROM crash_reports")->at(0).toLongLong();
    EXPECT_LE(stored, LocalBackend::kCrashReportStoreBytes);
    // The lower bound allows room for two reports, each taken as 210 KiB with its JSON around the
    // filler. Dropping more than is needed to make place would fall below it.
    EXPECT_GT(stored, LocalBackend::kCrashReportStoreBytes - 2 * 210 * 1024)
        << "the store is used, not emptied";
    EXPECT_LT(count("crash_reports"), 100);
    EXPECT_TRUE(backend->database()
                    .queryOne("SELECT report FROM crash_reports ORDER BY id DESC LIMIT 1")
                    ->at(0)
                    .toString()
                    .contains(QStringLiteral("\"round\":4")))
        << "the newest are kept";

    // Analytics: events per batch and bytes per batch, batches per client.
    const Json event = {{"device_id", "d"}, {"event_type", "screen_view"}, {"payload", Json::object()}};
    auto batch = [&](std::size_t events, const std::string& pad = {}) {
        Json list = Json::array();
        for (std::size_t i = 0; i < events; ++i)
            list.push_back(pad.empty() ? event : Json{{"event_type", "x"}, {"payload", {{"pad", pad}}}});
        return call("POST", "/api/v1/analytics/events", list).status;
    };
    // One event too many refuses the whole batch. The clock then moves on by a window, so the
    // count of accepted batches below starts fresh whether or not this one was counted.
    EXPECT_EQ(batch(LocalBackend::kMaxEventsPerBatch + 1), 413);
    *wallMs += LocalBackend::kThrottleWindowMs;
    for (int i = 0; i < LocalBackend::kEventBatchesPerWindow; ++i)
        ASSERT_EQ(batch(LocalBackend::kMaxEventsPerBatch), 200) << i;
    EXPECT_EQ(batch(1), 429);
    // Equality holds only while a window of full batches carries at least kEventsKept events.
    // Whoever changes one of these constants must keep that so, or the table never reaches its
    // limit here.
    EXPECT_EQ(count("analytics_events"), LocalBackend::kEventsKept) << "the count kept";
}

TEST_F(LocalBackendTest, TheSupportStaffAnswersATicketWithTheKeyOfThisRunOnly)
{
    const QByteArray form
        = "--B\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nAnna\r\n"
          "--B\r\nContent-Disposition: form-data; name=\"email\"\r\n\r\nanna@example.org\r\n"
          "--B\r\nContent-Disposition: form-data; name=\"reason\"\r\n\r\nproblems\r\n"
          "--B\r\nContent-Disposition: form-data; name=\"message\"\r\n\r\nIl mandrino vibra a 3000 giri\r\n"
          "--B--\r\n";
    HttpRequest post;
    post.method = "POST";
    post.url = QStringLiteral("/api/v1/support/tickets");
    post.rawBody = form;
    // The boundary must be the "B" used in the form above, since it is what the body is split by.
    post.rawContentType = "multipart/form-data; boundary=B";
    const HttpResponse created = sendAndWait(client, post);
    ASSERT_EQ(created.status, 201) << created.body.toStdString();
    const std::string number = json(created)["ticket_number"].get<std::string>();

    // Sends a reply to a ticket with the given key and returns the status. An empty key leaves the
    // header out, so a missing key and a wrong one can be tried apart.
    auto staff = [&](const QByteArray& key, const std::string& ticket) {
        HttpRequest request;
        request.method = "POST";
        request.url = QString::fromStdString("/api/v1/staff/tickets/" + ticket + "/reply");
        request.jsonBody = Json{{"message", "Controlli il serraggio della pinza."}};
        if (!key.isEmpty())
            request.headers = {{"X-Staff-Key", key}};
        return sendAndWait(client, request).status;
    };
    EXPECT_GE(backend->staffKey().size(), 40);
    EXPECT_EQ(staff({}, number), 401);
    QByteArray wrong = backend->staffKey();
    // Changes one character to one that surely differs: an 'A' becomes 'B', anything else becomes
    // 'A'. The length stays right, so only the content can be refused.
    wrong[0] = wrong[0] == 'A' ? 'B' : 'A';
    EXPECT_EQ(staff(wrong, number), 401);
    // The right key gets past the 401 and learns that the ticket does not exist.
    EXPECT_EQ(staff(backend->staffKey(), "DVX-NOSUCHONE"), 404);
    EXPECT_EQ(staff(backend->staffKey(), number), 200);

    // The innermost pairs make one object and the braces around them an array with that object as
    // its only element: the request can ask about several tickets at once.
    const HttpResponse unread
        = call("POST", "/api/v1/support/tickets/unread",
               Json{{"tickets", {{{"number", number}, {"email", "anna@example.org"}}}}});
    // The staff's reply is the one unread message; the customer's own opening message does not
    // count.
    EXPECT_EQ(json(unread)["total"], 1) << unread.body.toStdString();
    const HttpResponse view
        = call("POST", QString::fromStdString("/api/v1/support/tickets/" + number + "/view"),
               Json{{"email", "anna@example.org"}});
    const Json messages = json(view)["ticket"]["messages"];
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1]["is_staff_reply"], true);
    EXPECT_EQ(json(view)["ticket"]["status"], "in_attesa");

    // A copy, because the restart destroys the backend the key is read from.
    const QByteArray before = backend->staffKey();
    startBackend();
    EXPECT_NE(backend->staffKey(), before) << "a new key at every start";
    EXPECT_EQ(staff(before, number), 401);
}

TEST_F(LocalBackendTest, TutorialViewsCountOncePerUserAndCommentsAreBoundedAndTheirAuthorsOwn)
{
    // Two accounts are needed all through: one to reach a limit or own a comment, the other to
    // show that it is not touched by that.
    const QByteArray anna = QByteArray::fromStdString(
        registerUser(QStringLiteral("anna@example.org"))["data"]["token"].get<std::string>());
    const QByteArray bruno = QByteArray::fromStdString(
        registerUser(QStringLiteral("bruno@example.org"))["data"]["token"].get<std::string>());
    auto views = [&](const QByteArray& token) {
        return json(call("POST", "/api/v1/tutorials/1/view", Json::object(), token))["views_count"]
            .get<int>();
    };
    // However often each plays it: one view per user, and one for this machine signed out.
    EXPECT_EQ(views(anna), 1);
    EXPECT_EQ(views(anna), 1);
    EXPECT_EQ(views(bruno), 2);
    // An empty token is a signed-out client. It adds one view to those of the two users, and a
    // second time none.
    EXPECT_EQ(views({}), 3);
    EXPECT_EQ(views({}), 3);

    auto comment = [&](const QByteArray& token, int i) {
        return call("POST", "/api/v1/tutorials/1/comments",
                    Json{{"body", "Ottimo, grazie " + std::to_string(i)}}, token);
    };
    for (int i = 0; i < LocalBackend::kCommentsPerWindow; ++i)
        ASSERT_EQ(comment(anna, i).status, 201) << i;
    // The window is full for this account, and the text differs from the earlier ones, so it is
    // the number of comments that is refused.
    EXPECT_EQ(comment(anna, 99).status, 429) << "the limit of this account";
    const HttpResponse own = comment(bruno, 0);
    ASSERT_EQ(own.status, 201) << "another account comments at once";
    const qint64 brunos = json(own)["id"].get<qint64>();
    // Anna commented first, so the lowest id is one of hers.
    const qint64 annas
        = backend->database().queryOne("SELECT MIN(id) FROM tutorial_comments")->at(0).toLongLong();

    auto remove = [&](qint64 id, const QByteArray& token) {
        return call("DELETE", QStringLiteral("/api/v1/tutorials/1/comments/%1").arg(id), std::nullopt, token)
            .status;
    };
    // 404 is also what a comment already deleted gives, as the last of these checks shows. Without
    // a session the answer is 401, before any ownership is looked at.
    EXPECT_EQ(remove(annas, bruno), 404) << "nobody deletes another's comment";
    EXPECT_EQ(remove(annas, {}), 401);
    EXPECT_EQ(remove(brunos, bruno), 204);
    EXPECT_EQ(remove(brunos, bruno), 404);

    // A deleted account takes its comments and reactions with it.
    ASSERT_EQ(call("POST", "/api/v1/tutorials/1/like", Json::object(), anna).status, 200);
    ASSERT_EQ(call("DELETE", "/api/v1/auth/account", std::nullopt, anna).status, 200);
    // Bruno's only comment was deleted above, so all the comments left were Anna's and the table
    // must be empty, not just shorter.
    EXPECT_EQ(backend->database().queryOne("SELECT COUNT(*) FROM tutorial_comments")->at(0).toInt(), 0);
    EXPECT_EQ(backend->database().queryOne("SELECT COUNT(*) FROM tutorial_reactions")->at(0).toInt(), 0);
}

TEST_F(LocalBackendTest, ARefusedUploadReachesTheClientAsItsStatusNotAsALostConnection)
{
    // The application still sending when the refusal comes: it must read the
    // 413, not a connection cut under it ("No Internet connection").
    for (const qsizetype size : {qsizetype(2 * 1024 * 1024), qsizetype(40 * 1024 * 1024)}) {
        HttpRequest request;
        request.method = "POST";
        request.url = QStringLiteral("/api/v1/crash-report");
        // The body is well-formed JSON at both sizes, so its size is what there is to refuse. At
        // 40 MiB the client cannot have handed everything to the network when the refusal arrives.
        request.rawBody = "{\"stack\":\"" + QByteArray(size, 'x') + "\"}";
        request.rawContentType = "application/json";
        const HttpResponse r = sendAndWait(client, request);
        EXPECT_EQ(r.status, 413) << size << " bytes: " << r.error.toStdString();
    }
}

TEST_F(LocalBackendTest, AnswersOnlyItsOwnHostNamesAndUnknownPathsIn404FailureShape)
{
    // The connection goes to the loopback address like the others; just the Host header names
    // another site, so the 403 rests on that header alone.
    const Raw foreign = rawRequest(port, "GET /api/v1/auth/user HTTP/1.1\r\nHost: evil.example:80\r\n\r\n");
    EXPECT_EQ(foreign.status, 403);
    const HttpResponse missing = call("GET", "/api/v1/nothing-here");
    EXPECT_EQ(missing.status, 404);
    const Json body = json(missing);
    EXPECT_EQ(body["status"], "error");
    EXPECT_EQ(body["error"], "not_found");
    EXPECT_TRUE(body["message"].is_string());
}

// One pass over the smaller services, with a good and a bad request for most of them. The rows
// counted at the end show that the refused requests stored nothing.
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
    // The wrong key has the same length as the right one and differs in its last character, so a
    // check of the length or of a prefix would let it through.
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
    // The request is built here and not with call(), because the cases bring headers of their own,
    // such as the API key.
    for (const Case& c : cases) {
        HttpRequest request;
        request.method = c.method;
        request.url = c.path;
        request.jsonBody = c.body;
        request.headers = c.headers;
        const HttpResponse r = sendAndWait(client, request);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body.toStdString();
    }
    // Two events from the one accepted batch; the body that was not an array added none. In the
    // same way just one crash report is stored, the one sent with the right key.
    EXPECT_EQ(backend->database().queryOne("SELECT COUNT(*) FROM analytics_events")->at(0).toInt(), 2);
    EXPECT_EQ(backend->database().queryOne("SELECT COUNT(*) FROM crash_reports")->at(0).toInt(), 1);
    EXPECT_EQ(backend->database().queryOne("SELECT control_name FROM dialect_waitlist")->at(0).toString(),
              "TNC 640");
    // The version code is left out here, unlike in the table above, and the answer must still be
    // complete.
    const Json update = json(call("POST", "/api/v1/app/check-update", Json{{"version_name", "1.2.3"}}));
    EXPECT_EQ(update["update_available"], false);
    EXPECT_TRUE(update["features"].is_object());
}

TEST_F(LocalBackendTest, RoleDocumentsAreCheckedBySizeAndContent)
{
    const Json reg = registerUser(QStringLiteral("doc@example.org"));
    const QByteArray token = QByteArray::fromStdString(reg["data"]["token"].get<std::string>());
    // Builds the multipart body by hand, with the role first and the file after it. The part is
    // declared as application/octet-stream whatever it holds, so the backend has to judge the file
    // by its bytes.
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
    // The name tries to climb out of the folder. The upload is accepted, but the file must be
    // stored under a name that keeps nothing of it, inside the documents folder.
    Raw ok = upload("%PDF-1.4 tessera", "../../etc/passwd.pdf");
    EXPECT_EQ(ok.status, 200) << ok.body.toStdString();
    EXPECT_EQ(Json::parse(ok.body.toStdString())["success"], true);
    const QString stored
        = backend->database().queryOne("SELECT stored_name FROM role_documents")->at(0).toString();
    EXPECT_FALSE(stored.contains(QStringLiteral("passwd")));
    EXPECT_TRUE(QFile::exists(dataDir.path() + "/documents/" + stored));

    // The extension says PDF and the first bytes do not: the content decides.
    Raw notPdf = upload("MZ executable", "x.pdf");
    EXPECT_EQ(notPdf.status, 422);
    EXPECT_TRUE(Json::parse(notPdf.body.toStdString())["errors"]["student_document"].is_array());
    // It starts like a real PDF and is five bytes over the limit, the length of "%PDF-", so size
    // is the only ground for refusal. The answer is the 422 of a bad field, not a 413.
    Raw big = upload("%PDF-" + QByteArray(LocalBackend::kMaxDocumentBytes, 'x'), "big.pdf");
    EXPECT_EQ(big.status, 422);
}

}  // namespace
}  // namespace dorvilex::tools
