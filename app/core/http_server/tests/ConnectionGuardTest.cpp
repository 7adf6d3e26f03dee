#include "app/core/http_server/ConnectionGuard.h"

#include "app/core/http_server/testsupport/RawHttpClient.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace dorvilex::core;
using dorvilex::testing::RawHttpClient;
using dorvilex::testing::settle;

namespace {

// A server that answers a whole head at once, or holds the answer back.
struct GuardedServer {
    explicit GuardedServer(ConnectionGuard::Limits limits = {})
        : guard(clock, limits, [this](QTcpSocket* socket, QByteArray& received) {
              if (!received.contains("\r\n\r\n"))
                  return false;
              ++requests;
              if (!hold) {
                  socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
                  socket->disconnectFromHost();
              }
              return true;
          })
    {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
        guard.watch(&server);
    }
    quint16 port() const { return server.serverPort(); }
    void advance(int ms)
    {
        clock.advance(Milliseconds(ms));
        settle();
    }

    ManualScheduler clock;
    QTcpServer server;
    bool hold = false;
    int requests = 0;
    ConnectionGuard guard;
};

}  // namespace

TEST(ConnectionGuard, ASilentConnectionIsClosedWithoutAWordAfterTheIdleTime)
{
    GuardedServer s;
    RawHttpClient client(s.port());
    ASSERT_TRUE(client.connected());
    settle();
    EXPECT_EQ(s.guard.openCount(), 1);
    s.advance(4'999);
    EXPECT_FALSE(client.closed());
    s.advance(1);
    EXPECT_TRUE(client.waitClosed());
    EXPECT_TRUE(client.received().isEmpty()) << "nothing was asked, nothing is answered";
    EXPECT_EQ(s.guard.openCount(), 0);
}

TEST(ConnectionGuard, ASlowLorisIsCutAtTheRequestDeadlineWithA408)
{
    GuardedServer s;
    RawHttpClient client(s.port());
    ASSERT_TRUE(client.connected());
    const QByteArray request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    // A byte a second: the pause never reaches the idle time.
    for (int second = 0; second < 9; ++second) {
        client.send(request.mid(second, 1));
        s.advance(1'000);
        ASSERT_FALSE(client.closed()) << "still within the deadline at " << second + 1 << " s";
    }
    client.send(request.mid(9, 1));
    s.advance(1'000);
    ASSERT_TRUE(client.waitClosed());
    EXPECT_EQ(client.status(), 408);
    EXPECT_EQ(s.requests, 0);
    EXPECT_EQ(s.guard.openCount(), 0);
}

TEST(ConnectionGuard, ConnectionsBeyondTheCapWaitTheirTurnAndAreServedWhenOneCloses)
{
    ConnectionGuard::Limits limits;
    limits.maxOpen = 2;
    GuardedServer s(limits);
    RawHttpClient idle1(s.port());
    RawHttpClient idle2(s.port());
    settle();
    ASSERT_EQ(s.guard.openCount(), 2);
    RawHttpClient third(s.port());
    ASSERT_TRUE(third.connected()) << "queued by the system, not refused";
    third.send("GET / HTTP/1.1\r\n\r\n");
    EXPECT_FALSE(third.waitAnswer(200)) << "not taken while two are open";
    EXPECT_EQ(s.guard.openCount(), 2);

    idle1.close();
    ASSERT_TRUE(third.waitAnswer());
    EXPECT_EQ(third.status(), 200);
    EXPECT_EQ(s.requests, 1);

    // The silent ones go at their idle time and free their places too.
    RawHttpClient fourth(s.port());
    fourth.send("GET / HTTP/1.1\r\n\r\n");
    s.advance(5'000);
    EXPECT_TRUE(idle2.waitClosed());
    ASSERT_TRUE(fourth.waitAnswer());
    EXPECT_EQ(fourth.status(), 200);
}

TEST(ConnectionGuard, AWholeRequestOutlivesTheRequestDeadlineButNotAStalledAnswer)
{
    GuardedServer s;
    s.hold = true;
    RawHttpClient client(s.port());
    client.send("GET / HTTP/1.1\r\n\r\n");
    ASSERT_EQ(s.requests, 1);
    s.advance(29'999);
    EXPECT_FALSE(client.closed()) << "the answer is the handler's: neither time-out of the request applies";
    s.advance(1);
    EXPECT_TRUE(client.waitClosed());
    EXPECT_TRUE(client.received().isEmpty());
    EXPECT_EQ(s.guard.openCount(), 0);
}

TEST(ConnectionGuard, WhatFollowsTheRequestIsNotReadAndClosingCutsEveryConnection)
{
    GuardedServer s;
    s.hold = true;
    RawHttpClient client(s.port());
    client.send("GET / HTTP/1.1\r\n\r\nGET /again HTTP/1.1\r\n\r\n");
    client.send("GET /more HTTP/1.1\r\n\r\n");
    EXPECT_EQ(s.requests, 1);
    RawHttpClient other(s.port());
    settle();
    EXPECT_EQ(s.guard.openCount(), 2);
    s.server.close();
    s.guard.closeAll();
    EXPECT_EQ(s.guard.openCount(), 0);
    EXPECT_TRUE(client.waitClosed());
    EXPECT_TRUE(other.waitClosed());
}
