#include "app/account/session/DesktopBrowserLogin.h"

#include "app/account/session/tests/AccountTestSupport.h"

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
    if (!socket.waitForConnected(3000))
        return {};
    socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n" + extra
                 + "\r\n");
    QByteArray all;
    QEventLoop loop;
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] { all += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
    loop.exec();
    return all + socket.readAll();
}

class DesktopBrowserLoginTest : public ::testing::Test, public testing::AccountFixture {
protected:
    void SetUp() override
    {
        previous = externalUrlOpener();
        externalUrlOpener() = [this](const QUrl& url) {
            opened = url;
            return browserWorks;
        };
    }
    void TearDown() override { externalUrlOpener() = previous; }

    std::optional<AuthResult> run(DesktopBrowserLogin& login)
    {
        std::optional<AuthResult> result;
        login.start([&](const AuthResult& r) { result = r; });
        return result;
    }

    UrlOpener previous;
    std::optional<QUrl> opened;
    bool browserWorks = true;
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
    EXPECT_EQ(opened->toString(QUrl::RemoveQuery), "https://site.example.org/auth/desktop/google");
    login.cancel();
}

TEST_F(DesktopBrowserLoginTest, TheBackendsPageSignsInThroughTheCallback)
{
    DesktopBrowserLogin login(*auth, "google", dorvilex::core::defaultScheduler());
    std::optional<AuthResult> result;
    login.start([&](const AuthResult& r) { result = r; });
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->path(), "/auth/desktop/google");
    const QUrlQuery query(*opened);
    EXPECT_EQ(query.queryItemValue("port").toInt(), login.port());
    const QString state = query.queryItemValue("state");
    EXPECT_EQ(state.size(), 32);
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9]{32}$").match(state).hasMatch());

    // The user fills the local page; it redirects the browser to the loopback.
    const QByteArray form = "email=web%40example.org&first_name=Sara&last_name=Neri&port="
                            + QByteArray::number(login.port()) + "&state=" + state.toLatin1();
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", port);
    ASSERT_TRUE(socket.waitForConnected(3000));
    socket.write("POST /auth/desktop/google HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
                 + "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                 + QByteArray::number(form.size()) + "\r\n\r\n" + form);
    QByteArray answer;
    waitUntil([&] {
        answer += socket.readAll();
        return answer.contains("\r\n\r\n");
    });
    const qsizetype at = answer.indexOf("Location: ");
    ASSERT_GE(at, 0) << answer.toStdString();
    const QUrl back(QString::fromLatin1(answer.mid(at + 10, answer.indexOf("\r\n", at) - at - 10)));
    const QByteArray page
        = browserGet(login.port(), back.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority));
    EXPECT_TRUE(page.contains("ui.dsl_browserOk"));

    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->success) << result->message.value_or("").toStdString();
    EXPECT_EQ(result->user->email, "web@example.org");
    EXPECT_FALSE(result->user->hasPassword);
    EXPECT_TRUE(tokens.value().has_value());
    EXPECT_TRUE(browserGet(login.port(), "/done").isEmpty()) << "the server is closed";
}

TEST_F(DesktopBrowserLoginTest, StrayRequestsGetTheRefusalPageAndOnlyTheRightStateCompletesTheRun)
{
    DesktopBrowserLogin login(*auth, "apple", dorvilex::core::defaultScheduler());
    std::optional<AuthResult> result;
    login.start([&](const AuthResult& r) { result = r; });
    const std::vector<QByteArray> strays
        = {"/done?state=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA&code=c1", "/done?state=%S",
           "/done?state=%S&code=", "/favicon.ico", "/other?state=%S&code=c2"};
    for (QByteArray target : strays) {
        target.replace("%S", login.state().toLatin1());
        const QByteArray page = browserGet(login.port(), target);
        EXPECT_TRUE(page.contains("ui.dsl_browserKo")) << target.toStdString();
        waitUntil([] { return false; }, 50);
        EXPECT_FALSE(result.has_value()) << target.toStdString() << ": the run goes on";
    }
    // The run's own callback still completes it: here with a code the backend never issued.
    const QByteArray page
        = browserGet(login.port(), "/done?state=" + login.state().toLatin1() + "&code=unknown");
    EXPECT_TRUE(page.contains("ui.dsl_browserOk"));
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->error, "invalid_code");
    EXPECT_FALSE(tokens.value().has_value());
}

// The callback server reads requests with the parser of every other server
// and answers only its own names; only this run's callback carries a code.
TEST(DesktopCallback, OnlyAGetToThisServersNameWithThisRunsStateCarriesTheCode)
{
    const QString state = QStringLiteral("AbCdEfGhIjKlMnOpQrStUvWxYz012345");
    using Kind = DesktopCallbackVerdict::Kind;
    struct Case {
        QByteArray request;
        Kind kind;
        int status;
        std::optional<QString> code;
    };
    const QByteArray done = "GET /done?state=AbCdEfGhIjKlMnOpQrStUvWxYz012345&code=c%2B1 HTTP/1.1\r\n";
    const Case cases[] = {
        {done + "Host: 127.0.0.1:5000\r\n\r\n", Kind::answer, 0, QStringLiteral("c+1")},
        {done + "Host: LOCALHOST:5000\r\n\r\n", Kind::answer, 0, QStringLiteral("c+1")},
        {done + "Host: [::1]:5000\r\n\r\n", Kind::answer, 0, QStringLiteral("c+1")},
        {done + "Host: 127.0.0.1:5000\r\n", Kind::waitForMore, 0, std::nullopt},
        {done + "Host: evil.example:5000\r\n\r\n", Kind::refuse, 403, std::nullopt},
        {done + "Host: 127.0.0.1:5001\r\n\r\n", Kind::refuse, 403, std::nullopt},
        {done + "\r\n", Kind::refuse, 403, std::nullopt},
        {"POST /done?state=AbCdEfGhIjKlMnOpQrStUvWxYz012345&code=c HTTP/1.1\r\nHost: 127.0.0.1:5000\r\n\r\n",
         Kind::refuse, 405, std::nullopt},
        {"GARBAGE\r\n\r\n", Kind::refuse, 400, std::nullopt},
        {"GET /done?state=" + QByteArray(20'000, 'A') + " HTTP/1.1\r\n", Kind::refuse, 431, std::nullopt},
        {"GET /done?state=wrong&code=c HTTP/1.1\r\nHost: 127.0.0.1:5000\r\n\r\n", Kind::answer, 0,
         std::nullopt},
        {"GET /elsewhere?state=AbCdEfGhIjKlMnOpQrStUvWxYz012345&code=c HTTP/1.1\r\nHost: "
         "127.0.0.1:5000\r\n\r\n",
         Kind::answer, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.left(120).toStdString());
        const DesktopCallbackVerdict v = judgeDesktopCallback(c.request, state, 5000);
        EXPECT_EQ(v.kind, c.kind);
        EXPECT_EQ(v.status, c.status);
        EXPECT_EQ(v.code, c.code);
    }
    // No state (a run not started) completes nothing.
    EXPECT_FALSE(
        judgeDesktopCallback("GET /done?state=&code=c HTTP/1.1\r\nHost: 127.0.0.1:5000\r\n\r\n", {}, 5000)
            .code.has_value());
}

TEST_F(DesktopBrowserLoginTest, ARequestForAnotherHostIsRefusedAndTheRunGoesOn)
{
    DesktopBrowserLogin login(*auth, "google", dorvilex::core::defaultScheduler());
    std::optional<AuthResult> result;
    login.start([&](const AuthResult& r) { result = r; });
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), login.port());
    ASSERT_TRUE(socket.waitForConnected(3000));
    socket.write("GET /done?state=" + login.state().toLatin1()
                 + "&code=abc HTTP/1.1\r\nHost: attacker.example\r\n\r\n");
    QByteArray all;
    ASSERT_TRUE(waitUntil([&] {
        all += socket.readAll();
        return all.contains("\r\n\r\n");
    }));
    EXPECT_TRUE(all.startsWith("HTTP/1.1 403 ")) << all.toStdString();
    waitUntil([] { return false; }, 100);
    EXPECT_FALSE(result.has_value()) << "the run waits for its own callback";
    login.cancel();
}

TEST_F(DesktopBrowserLoginTest, NoBrowserTimeOutAndCancel)
{
    browserWorks = false;
    {
        DesktopBrowserLogin login(*auth, "google", dorvilex::core::defaultScheduler());
        std::optional<AuthResult> result;
        login.start([&](const AuthResult& r) { result = r; });
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
        EXPECT_EQ(result->error, "browser");
        EXPECT_EQ(result->message, "ui.dsl_noBrowser");
    }
    browserWorks = true;
    {
        core::ManualScheduler clock;
        DesktopBrowserLogin login(*auth, "google", clock);
        std::optional<AuthResult> result;
        login.start([&](const AuthResult& r) { result = r; });
        const quint16 callbackPort = login.port();
        clock.advance(DesktopBrowserLogin::kWait);
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
        EXPECT_EQ(result->error, "timeout");
        EXPECT_TRUE(browserGet(callbackPort, "/done").isEmpty()) << "a late callback finds nobody listening";
    }
    {
        DesktopBrowserLogin login(*auth, "google", dorvilex::core::defaultScheduler());
        bool called = false;
        login.start([&](const AuthResult&) { called = true; });
        const quint16 callbackPort = login.port();
        const QString state = login.state();
        login.cancel();
        EXPECT_TRUE(browserGet(callbackPort, "/done?state=" + state.toLatin1() + "&code=x").isEmpty());
        waitUntil([] { return false; }, 200);
        EXPECT_FALSE(called) << "a cancelled sign-in never ends with a session";
    }
}

TEST_F(DesktopBrowserLoginTest, AConnectionFailureDuringTheExchangeIsANetworkError)
{
    DesktopBrowserLogin login(*auth, "google", dorvilex::core::defaultScheduler());
    std::optional<AuthResult> result;
    login.start([&](const AuthResult& r) { result = r; });
    testing::ScopedEnv closed("DORVILEX_BACKEND_URL", "http://127.0.0.1:1");
    browserGet(login.port(), "/done?state=" + login.state().toLatin1() + "&code=abc");
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->error, "network_error");
    EXPECT_EQ(result->message, "ui.svc_noInternet");
}

}  // namespace
}  // namespace dorvilex::account
