#include "app/viewer/server/LoopbackServer.h"
#include "app/viewer/server/ViewerPageServer.h"
#include "app/viewer/server/tests/HttpClient.h"

#include "app/core/http_server/testsupport/RawHttpClient.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpServer>

using namespace dorvilex;
using namespace dorvilex::viewer;
using namespace dorvilex::viewer::testing;

namespace {

// A server on `clock` that answers every request with `status` and `body`;
// none when it cannot bind.
std::unique_ptr<LoopbackServer> serving(core::Scheduler& clock, int status, const QByteArray& body,
                                        QString* error = nullptr)
{
    auto s = LoopbackServer::bind(clock, 0, error);
    if (s)
        s->listen([status, body](const HttpRequest&, HttpResponder& out) { out.send(status, {}, body); });
    return s;
}

std::unique_ptr<LoopbackServer> servingStatus(int status, QString* error = nullptr)
{
    return serving(core::defaultScheduler(), status, "x", error);
}

bool probe(const QString& base)
{
    std::optional<bool> result;
    QEventLoop loop;
    probeLoopbackServer(base, core::defaultScheduler(), [&](bool alive) {
        result = alive;
        loop.quit();
    });
    if (!result)
        loop.exec();
    return result.value_or(false);
}

}  // namespace

TEST(LoopbackServer, SystemPortOnBothFamiliesWithTheSameHandler)
{
    auto s = servingStatus(200);
    ASSERT_TRUE(s);
    EXPECT_GT(s->port(), 0);
    EXPECT_EQ(s->baseUrl(), QStringLiteral("http://127.0.0.1:") + QString::number(s->port()));
    EXPECT_EQ(get(quint16(s->port()), "/").status, 200);
    if (s->socketCount() == 2) {
        const Answer v6 = rawRequest(
            quint16(s->port()), "GET / HTTP/1.1\r\nHost: [::1]:" + QByteArray::number(s->port()) + "\r\n\r\n",
            QHostAddress::LocalHostIPv6);
        EXPECT_EQ(v6.status, 200);
    }
}

TEST(LoopbackServer, ForeignHostValuesAreRefusedBeforeTheHandler)
{
    int handled = 0;
    auto s = LoopbackServer::bind(core::defaultScheduler());
    s->listen([&](const HttpRequest&, HttpResponder& out) {
        ++handled;
        out.send(200, {});
    });
    const QByteArray port = QByteArray::number(s->port());
    const QByteArray hosts[] = {"evil.example:" + port, "localhost:" + port, "127.0.0.1:1", "127.0.0.1", ""};
    for (const QByteArray& host : hosts) {
        const Answer a = rawRequest(quint16(s->port()), "GET / HTTP/1.1\r\nHost: " + host + "\r\n\r\n");
        EXPECT_EQ(a.status, 403) << host.constData();
    }
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(get(quint16(s->port()), "/").status, 200);
    EXPECT_EQ(handled, 1);
}

TEST(LoopbackServer, SilentAndSlowClientsAreDroppedOnTheClockWhileOthersAreServed)
{
    core::ManualScheduler clock;
    auto s = serving(clock, 200, "ok");
    ASSERT_TRUE(s);
    const quint16 port = quint16(s->port());
    dorvilex::testing::RawHttpClient silent(port);
    dorvilex::testing::RawHttpClient slow(port);
    const QByteArray request = "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n\r\n";
    for (int second = 0; second < 10; ++second) {
        slow.send(request.mid(second, 1));
        EXPECT_EQ(get(port, "/").status, 200) << "the server goes on serving at " << second << " s";
        clock.advance(core::Milliseconds(1'000));
        dorvilex::testing::settle();
        EXPECT_EQ(silent.closed(), second >= 4) << second + 1 << " s";
    }
    ASSERT_TRUE(slow.waitClosed()) << "a byte a second: cut at the request deadline";
    EXPECT_EQ(slow.status(), 408);
    EXPECT_TRUE(silent.received().isEmpty());
    EXPECT_EQ(s->openConnections(), 0);
}

TEST(LoopbackServer, ConnectionsOverTheCapWaitUntilPlacesAreFree)
{
    core::ManualScheduler clock;
    auto s = serving(clock, 200, "ok");
    ASSERT_TRUE(s);
    const quint16 port = quint16(s->port());
    const int cap = core::ConnectionGuard::Limits().maxOpen;
    std::vector<std::unique_ptr<dorvilex::testing::RawHttpClient>> idle;
    for (int i = 0; i < cap; ++i)
        idle.push_back(std::make_unique<dorvilex::testing::RawHttpClient>(port));
    ASSERT_TRUE(dorvilex::testing::spinUntil([&] { return s->openConnections() == cap; }));
    dorvilex::testing::RawHttpClient extra(port);
    extra.send("GET / HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n\r\n");
    EXPECT_FALSE(extra.waitAnswer(300));
    EXPECT_EQ(s->openConnections(), cap) << "never more than the cap";
    clock.advance(core::Milliseconds(5'000));
    ASSERT_TRUE(extra.waitAnswer()) << "served once the idle ones went";
    EXPECT_EQ(extra.status(), 200);
    EXPECT_EQ(extra.body(), "ok");
}

TEST(LoopbackServer, BusyPreferredPortGivesAnotherAndAClosedOneComesBack)
{
    auto first = LoopbackServer::bind(core::defaultScheduler());
    const int taken = first->port();
    auto second = LoopbackServer::bind(core::defaultScheduler(), taken);
    ASSERT_TRUE(second);
    EXPECT_NE(second->port(), taken);
    first->close();
    auto third = LoopbackServer::bind(core::defaultScheduler(), taken);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->port(), taken);
}

TEST(LoopbackServer, ProbeCountsAnyAnswerBelow500AsAlive)
{
    auto ok = servingStatus(204);
    auto missing = servingStatus(404);
    auto broken = servingStatus(503);
    EXPECT_TRUE(probe(ok->baseUrl()));
    EXPECT_TRUE(probe(missing->baseUrl()));
    EXPECT_FALSE(probe(broken->baseUrl()));
    const QString closed = ok->baseUrl();
    ok->close();
    EXPECT_FALSE(probe(closed));
    EXPECT_FALSE(probe(QStringLiteral("not a url")));
}

TEST(LoopbackServer, ProbeGivesUpOnAServerThatNeverAnswers)
{
    QTcpServer silent;  // accepts, never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    core::ManualScheduler clock;
    std::optional<bool> result;
    probeLoopbackServer(QStringLiteral("http://127.0.0.1:") + QString::number(silent.serverPort()), clock,
                        [&](bool alive) { result = alive; });
    for (int i = 0; i < 50 && !result; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        clock.advance(core::Milliseconds(200));
    }
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(*result);
}

TEST(LoopbackServer, ConnectionErrorsAreWarningsOtherErrorsReports)
{
    QStringList warnings, errors;
    setServerErrorReporter(
        {[&](const QString& m) { warnings << m; }, [&](const QString& m, const QString&) { errors << m; }});
    LoopbackServer::onServerError(QStringLiteral("viewer 3D"), QStringLiteral("broken pipe"), true);
    LoopbackServer::onServerError(QStringLiteral("cadcam"), QStringLiteral("bad state"), false);
    setServerErrorReporter({});
    EXPECT_EQ(warnings, QStringList{QStringLiteral("server locale \"viewer 3D\": broken pipe")});
    EXPECT_EQ(errors, QStringList{QStringLiteral("[server locale \"cadcam\"] bad state")});
}
