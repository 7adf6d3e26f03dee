#pragma once

// A stand-in for the backend's STEP route on loopback, for the client's and
// the flow's tests.

#include "app/core/backend/tests/BackendTestSupport.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace dorvilex::cad::testing {

// Takes one request at a time; answers it with the canned status and body
// once the whole body is in (or never, or with half a body).
class StandIn {
public:
    enum class Mode { answer, silent, halfBody };

    StandIn()
    {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                ++connections;
                socket = s;
                // Each connection is one request, answered the same way.
                received.clear();
                answered = false;
                QObject::connect(s, &QTcpSocket::readyRead, [this, s] { read(s); });
                QObject::connect(s, &QTcpSocket::disconnected, [this] { closedByClient = true; });
            }
        });
        env = std::make_unique<dorvilex::testing::ScopedEnv>(
            "DORVILEX_BACKEND_URL", "http://127.0.0.1:" + QByteArray::number(server.serverPort()));
    }

    void read(QTcpSocket* s)
    {
        received += s->readAll();
        const qsizetype end = received.indexOf("\r\n\r\n");
        if (end < 0 || answered)
            return;
        const QByteArray head = received.left(end).toLower();
        const qsizetype at = head.indexOf("content-length: ");
        const qint64 length = at < 0 ? 0 : head.mid(at + 16, head.indexOf("\r\n", at) - at - 16).toLongLong();
        if (received.size() - end - 4 < length)
            return;
        answered = true;
        if (mode == Mode::silent)
            return;
        const QByteArray reply = "HTTP/1.1 " + QByteArray::number(status)
                                 + " X\r\nContent-Type: application/json\r\nContent-Length: "
                                 + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
        if (mode == Mode::halfBody) {
            s->write(reply + body.left(body.size() / 2));
            return;
        }
        s->write(reply + body);
        s->disconnectFromHost();
    }

    void reset(int newStatus, QByteArray newBody)
    {
        status = newStatus;
        body = std::move(newBody);
        received.clear();
        answered = false;
    }

    QTcpServer server;
    QPointer<QTcpSocket> socket;
    Mode mode = Mode::answer;
    int status = 200;
    QByteArray body;
    QByteArray received;
    bool answered = false;
    bool closedByClient = false;
    int connections = 0;
    std::unique_ptr<dorvilex::testing::ScopedEnv> env;
};

}  // namespace dorvilex::cad::testing
