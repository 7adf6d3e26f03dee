/*
 * Plays the browser's part in the desktop sign-in: a hook in place of the link opener records the
 * address, and raw sockets then send requests to the run's callback server on the loopback. A run
 * leads from start, with its port, state and pairing code, through the opened page to a callback
 * carrying that state and a code, which is exchanged for a session. The tests follow this path
 * against the local backend, then check which requests leave a run going and what else ends it.
 * One table feeds the judging function directly, without sockets.
 */
#include "app/account/session/DesktopBrowserLogin.h"

#include "app/account/session/tests/AccountTestSupport.h"
#include "app/core/http_server/ConnectionGuard.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace dorvilex::account {
namespace {

using testing::waitUntil;

// One request as a browser sends it; the whole answer.
QByteArray browserGet(quint16 port, const QByteArray& target, const QByteArray& extra = {})
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    // An empty result means that nobody accepted the connection. Several tests rely on this to
    // show that the callback server is closed.
    if (!socket.waitForConnected(3000))
        return {};
    // The extra text is placed before the closing blank line, so each header in it has to bring
    // its own line end.
    socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n" + extra
                 + "\r\n");
    QByteArray all;
    // Running an event loop while waiting lets the other objects on this thread go on handling
    // their events. It ends when the server closes the connection, or after ten seconds.
    QEventLoop loop;
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] { all += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
    loop.exec();
    return all + socket.readAll();
}

// Adds to the account fixture a replaced link opener, which records the address instead of
// starting a browser, and the helpers that start a run and speak to its server.
class DesktopBrowserLoginTest : public ::testing::Test, public testing::AccountFixture {
protected:
    void SetUp() override
    {
        // The opener is shared by the whole process and the replacement refers to this fixture, so
        // the former one is kept here and put back in TearDown.
        previous = externalUrlOpener();
        externalUrlOpener() = [this](const QUrl& url) {
            opened = url;
            return browserWorks;
        };
    }
    void TearDown() override { externalUrlOpener() = previous; }

    // Gives what is known once the browser was sent: still empty when the page was opened and the
    // run is waiting for its callback.
    std::optional<AuthResult> run(DesktopBrowserLogin& login)
    {
        std::optional<AuthResult> result;
        begin(login, result);
        return result;
    }

    // Starts the run and waits for the browser to be sent (after the pairing
    // code is asked for) or for the run's end.
    void begin(DesktopBrowserLogin& login, std::optional<AuthResult>& result)
    {
        // An address left from an earlier run would end the wait below at once.
        opened.reset();
        login.start([&result](const AuthResult& r) { result = r; },
                    [this](const QString& code) { shownCode = code; });
        waitUntil([&] { return opened.has_value() || result.has_value(); });
    }

    // A hand-written request to the callback server; the whole answer.
    QByteArray rawCallback(quint16 callbackPort, const QByteArray& request)
    {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), callbackPort);
        if (!socket.waitForConnected(3000))
            return {};
        socket.write(request);
        QByteArray all;
        // Reading comes before the look at the state, so each pass collects what has arrived; the
        // server's closing of the connection marks the end of the answer.
        waitUntil([&] {
            all += socket.readAll();
            return socket.state() != QAbstractSocket::ConnectedState;
        });
        return all + socket.readAll();
    }

    UrlOpener previous;
    std::optional<QUrl> opened;
    std::optional<QString> shownCode;
    // This is what the replaced opener returns; false plays a desktop where no browser could be
    // opened.
    bool browserWorks = true;
    // Base classes are built before members, so newService already finds the fixture's stores and
    // backend ready.
    std::unique_ptr<AuthService> auth = newService();
};

TEST_F(DesktopBrowserLoginTest, TheWebSiteAddressIsASettingOfTheGivenStore)
{
    const QString backendUrl = backend->baseUrl();
    struct Case {
        const char* env;
        const char* stored;
        QString expected;
    } cases[] = {
        {"", "", backendUrl},  // neither: the local backend serves the pages
        {"", "https://site.example.org//", "https://site.example.org"},
        {"https://env.example.org/", "https://site.example.org", "https://env.example.org"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        testing::ScopedEnv env(WebSiteConfig::kEnv, c.env);
        prefs.setString(WebSiteConfig::kKey, c.stored);
        EXPECT_EQ(WebSiteConfig::baseUrl(prefs), c.expected);
    }
    prefs.setString(WebSiteConfig::kKey, "https://site.example.org");
    EXPECT_EQ(WebSiteConfig::page(prefs, "/register"), QUrl("https://site.example.org/register"));
    // The browser sign-in opens the site of its service's store.
    DesktopBrowserLogin login(*auth, "google", core::defaultScheduler());
    run(login);
    ASSERT_TRUE(opened.has_value());
    // The query is left out of the comparison because it carries the port and the state, which
    // differ from run to run.
    EXPECT_EQ(opened->toString(QUrl::RemoveQuery), "https://site.example.org/auth/desktop/google");
    // No callback will come in this test, so the run is ended by hand.
    login.cancel();
}

TEST_F(DesktopBrowserLoginTest, TheBackendsPageSignsInThroughTheCallback)
{
    DesktopBrowserLogin login(*auth, "google", dorvilex::core::defaultScheduler());
    std::optional<AuthResult> result;
    begin(login, result);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->path(), "/auth/desktop/google");
    ASSERT_TRUE(shownCode.has_value()) << "the application shows the code the page asks for";
    EXPECT_TRUE(QRegularExpression("^[0-9]{6}$").match(*shownCode).hasMatch());
    const QUrlQuery query(*opened);
    // The page sends the browser back to this port, so it has to be the one the callback server
    // listens on.
    EXPECT_EQ(query.queryItemValue("port").toInt(), login.port());
    const QString state = query.queryItemValue("state");
    EXPECT_EQ(state.size(), 32);
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9]{32}$").match(state).hasMatch());

    // The user fills the local page; it redirects the browser to the loopback.
    const QByteArray form
        = "email=web%40example.org&first_name=Sara&last_name=Neri&port=" + QByteArray::number(login.port())
          + "&state=" + state.toLatin1() + "&code=" + shownCode->toLatin1();
    // This port is the backend's, taken from the fixture; login.port() is the callback server's.
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", port);
    ASSERT_TRUE(socket.waitForConnected(3000));
    socket.write("POST /auth/desktop/google HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
                 + "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                 + QByteArray::number(form.size()) + "\r\n\r\n" + form);
    QByteArray answer;
    // The blank line after the headers is enough, since the redirect's target is in a header and
    // the body is not needed.
    waitUntil([&] {
        answer += socket.readAll();
        return answer.contains("\r\n\r\n");
    });
    const qsizetype at = answer.indexOf("Location: ");
    ASSERT_GE(at, 0) << answer.toStdString();
    // "Location: " is ten characters long. With it at position 40 and the line end at 90, the
    // address starts at 50 and is 90 - 40 - 10 = 40 characters long.
    const QUrl back(QString::fromLatin1(answer.mid(at + 10, answer.indexOf("\r\n", at) - at - 10)));
    // Scheme and host are cut off, as a request line carries only the path and the query.
    const QByteArray page
        = browserGet(login.port(), back.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority));
    EXPECT_TRUE(page.contains("ui.dsl_browserOk"));

    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->success) << result->message.value_or("").toStdString();
    EXPECT_EQ(result->user->email, "web@example.org");
    // The account came into being through the web page, so it has no password of its own.
    EXPECT_FALSE(result->user->hasPassword);
    EXPECT_TRUE(tokens.value().has_value());
    EXPECT_TRUE(browserGet(login.port(), "/done").isEmpty()) << "the server is closed";
}

TEST_F(DesktopBrowserLoginTest, StrayRequestsGetTheRefusalPageAndOnlyTheRightStateCompletesTheRun)
{
    DesktopBrowserLogin login(*auth, "apple", dorvilex::core::defaultScheduler());
    std::optional<AuthResult> result;
    begin(login, result);
    // %S stands for the run's own state, known only after the start. The rows are a wrong state
    // with a code, the right state without a code, the right state with an empty one, and two
    // other paths, one of them with everything else right.
    const std::vector<QByteArray> strays
        = {"/done?state=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA&code=c1", "/done?state=%S",
           "/done?state=%S&code=", "/favicon.ico", "/other?state=%S&code=c2"};
    for (QByteArray target : strays) {
        target.replace("%S", login.state().toLatin1());
        const QByteArray page = browserGet(login.port(), target);
        EXPECT_TRUE(page.contains("ui.dsl_browserKo")) << target.toStdString();
        // The condition is never true, so this simply lets 50 ms pass, time in which a run ended
        // by mistake would report its result.
        waitUntil([] { return false; }, 50);
        EXPECT_FALSE(result.has_value()) << target.toStdString() << ": the run goes on";
    }
    // The run's own callback still completes it: here with a code the backend never issued.
    const QByteArray page
        = browserGet(login.port(), "/done?state=" + login.state().toLatin1() + "&code=unknown");
    // The browser gets the good page although the code is worthless: the page confirms that the
    // callback arrived, and the exchange decides the result.
    EXPECT_TRUE(page.contains("ui.dsl_browserOk"));
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->error, "invalid_code");
    EXPECT_FALSE(tokens.value().has_value());
}

TEST_F(DesktopBrowserLoginTest, TheCallbackServerChecksTheHostAndBoundsItsConnectionsInTime)
{
    // Time stands still on this clock until the test moves it, so no limit can run out during the
    // first checks.
    core::ManualScheduler clock;
    DesktopBrowserLogin login(*auth, "google", clock);
    std::optional<AuthResult> result;
    begin(login, result);
    const quint16 p = login.port();
    const QByteArray done = "GET /done?state=" + login.state().toLatin1() + "&code=c HTTP/1.1\r\n";
    const QByteArray own = "Host: 127.0.0.1:" + QByteArray::number(p) + "\r\n";
    struct Case {
        const char* what;
        QByteArray request;
        const char* statusLine;
    };
    // The first three requests carry the right state and a code, so the Host line alone is the
    // reason for their refusal. Even the server's own name is refused when it is given twice.
    const Case refused[] = {
        {"another site's name", done + "Host: evil.example:" + QByteArray::number(p) + "\r\n\r\n",
         "HTTP/1.1 403"},
        {"no Host", done + "\r\n", "HTTP/1.1 403"},
        {"a repeated Host", done + own + own + "\r\n", "HTTP/1.1 400"},
        {"not HTTP", "GET /done\r\n\r\n", "HTTP/1.1 400"},
    };
    for (const Case& c : refused) {
        const QByteArray answer = rawCallback(p, c.request);
        EXPECT_TRUE(answer.startsWith(c.statusLine)) << c.what << ": " << answer.left(40).toStdString();
        waitUntil([] { return false; }, 30);
        EXPECT_FALSE(result.has_value()) << c.what << ": the run goes on";
    }
    // A client that starts a request and stops is cut by the guard's time-out.
    QTcpSocket slow;
    slow.connectToHost(QStringLiteral("127.0.0.1"), p);
    ASSERT_TRUE(slow.waitForConnected(3000));
    slow.write("GET /done HTTP/1.1\r\n");
    // Gives the server time to take the connection and the unfinished request before the clock
    // jumps.
    waitUntil([] { return false; }, 50);
    // The limit is read from the guard's defaults, so the test follows if they change.
    clock.advance(core::ConnectionGuard::Limits().idleTimeout);
    QByteArray cut;
    ASSERT_TRUE(waitUntil([&] {
        cut += slow.readAll();
        return slow.state() != QAbstractSocket::ConnectedState;
    }));
    EXPECT_TRUE((cut + slow.readAll()).startsWith("HTTP/1.1 408")) << cut.toStdString();
    EXPECT_FALSE(result.has_value());
    // Its own callback with its own Host still ends the run.
    EXPECT_TRUE(rawCallback(p, done + own + "\r\n").startsWith("HTTP/1.1 200"));
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
}

// What the callback server answers, by request: only a whole GET to this
// server's own name with this run's state and a code carries the code.
TEST(DesktopCallback, OnlyAGetToThisServersNameWithThisRunsStateCarriesTheCode)
{
    const QString state = QStringLiteral("AbCdEfGhIjKlMnOpQrStUvWxYz012345");
    struct Case {
        QByteArray request;
        int status;
        std::optional<QString> code;
    };
    // The code is percent-encoded: "c%2B1" has to come out as "c+1".
    const QByteArray done = "GET /done?state=AbCdEfGhIjKlMnOpQrStUvWxYz012345&code=c%2B1 HTTP/1.1\r\n";
    // Status 0 means the headers are not complete and more has to be read. The overlong request is
    // incomplete too but gets 400, so its size is judged first. A 200 without a code is an answer
    // that does not complete the run: another method, a wrong state, an empty code or another
    // path.
    const Case cases[] = {
        {done + "Host: 127.0.0.1:5000\r\n\r\n", 200, QStringLiteral("c+1")},
        {done + "Host: localhost:5000\r\n\r\n", 200, QStringLiteral("c+1")},
        {done + "Host: [::1]:5000\r\n\r\n", 200, QStringLiteral("c+1")},
        {done + "Host: 127.0.0.1:5000\r\n", 0, std::nullopt},
        {done + "Host: evil.example:5000\r\n\r\n", 403, std::nullopt},
        {done + "Host: 127.0.0.1:5001\r\n\r\n", 403, std::nullopt},
        {done + "\r\n", 403, std::nullopt},
        {done + "Host: 127.0.0.1:5000\r\nHost: evil.example\r\n\r\n", 400, std::nullopt},
        {"POST /done?state=AbCdEfGhIjKlMnOpQrStUvWxYz012345&code=c HTTP/1.1\r\nHost: 127.0.0.1:5000\r\n\r\n",
         200, std::nullopt},
        {"GARBAGE\r\n\r\n", 400, std::nullopt},
        {"GET /done?state=" + QByteArray(20'000, 'A') + " HTTP/1.1\r\n", 400, std::nullopt},
        {"GET /done?state=wrong&code=c HTTP/1.1\r\nHost: 127.0.0.1:5000\r\n\r\n", 200, std::nullopt},
        {"GET /done?state=AbCdEfGhIjKlMnOpQrStUvWxYz012345&code= HTTP/1.1\r\nHost: 127.0.0.1:5000\r\n\r\n",
         200, std::nullopt},
        {"GET /elsewhere?state=AbCdEfGhIjKlMnOpQrStUvWxYz012345&code=c HTTP/1.1\r\nHost: "
         "127.0.0.1:5000\r\n\r\n",
         200, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.left(120).toStdString());
        QByteArray received = c.request;
        const DesktopCallbackVerdict v = judgeDesktopCallback(received, state, 5000);
        EXPECT_EQ(v.status, c.status);
        EXPECT_EQ(v.code, c.code);
    }
}

TEST_F(DesktopBrowserLoginTest, NoBrowserTimeOutAndCancel)
{
    browserWorks = false;
    {
        DesktopBrowserLogin login(*auth, "google", dorvilex::core::defaultScheduler());
        std::optional<AuthResult> result;
        begin(login, result);
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
        EXPECT_EQ(result->error, "browser");
        EXPECT_EQ(result->message, "ui.dsl_noBrowser");
    }
    browserWorks = true;
    {
        core::ManualScheduler clock;
        DesktopBrowserLogin login(*auth, "google", clock);
        std::optional<AuthResult> result;
        begin(login, result);
        // The port is noted while the run is alive, because it is needed after the end.
        const quint16 callbackPort = login.port();
        // Moving the clock by the run's whole waiting time ends it at once, without a real wait.
        clock.advance(DesktopBrowserLogin::kWait);
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
        EXPECT_EQ(result->error, "timeout");
        EXPECT_TRUE(browserGet(callbackPort, "/done").isEmpty()) << "a late callback finds nobody listening";
    }
    {
        DesktopBrowserLogin login(*auth, "google", dorvilex::core::defaultScheduler());
        bool called = false;
        // The second callback, for the pairing code, can be left out.
        login.start([&](const AuthResult&) { called = true; });
        const quint16 callbackPort = login.port();
        const QString state = login.state();
        login.cancel();
        EXPECT_TRUE(browserGet(callbackPort, "/done?state=" + state.toLatin1() + "&code=x").isEmpty());
        // The wait gives a result that was already on its way the chance to show up before the
        // flag is read.
        waitUntil([] { return false; }, 200);
        EXPECT_FALSE(called) << "a cancelled sign-in never ends with a session";
    }
}

TEST_F(DesktopBrowserLoginTest, AConnectionFailureDuringTheExchangeIsANetworkError)
{
    DesktopBrowserLogin login(*auth, "google", dorvilex::core::defaultScheduler());
    std::optional<AuthResult> result;
    begin(login, result);
    // The backend address is closed only after the page was opened, so the start succeeds and the
    // failure falls on the exchange of the code.
    testing::ScopedEnv closed("DORVILEX_BACKEND_URL", "http://127.0.0.1:1");
    browserGet(login.port(), "/done?state=" + login.state().toLatin1() + "&code=abc");
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->error, "network_error");
    EXPECT_EQ(result->message, "ui.svc_noInternet");
}

}  // namespace
}  // namespace dorvilex::account
