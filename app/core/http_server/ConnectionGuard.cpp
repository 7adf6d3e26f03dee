#include "app/core/http_server/ConnectionGuard.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace dorvilex::core {

ConnectionGuard::ConnectionGuard(Scheduler& clock, Limits limits, Reader reader, QObject* parent)
    : QObject(parent), m_clock(clock), m_limits(limits), m_reader(std::move(reader))
{
}

ConnectionGuard::~ConnectionGuard()
{
    for (const auto& server : m_servers)
        if (server)
            disconnect(server, nullptr, this, nullptr);
    m_servers.clear();
    closeAll();
}

void ConnectionGuard::watch(QTcpServer* server)
{
    m_servers.emplace_back(server);
    connect(server, &QTcpServer::newConnection, this, &ConnectionGuard::takePending);
    takePending();
}

void ConnectionGuard::closeAll()
{
    std::vector<QPointer<QTcpSocket>> sockets;
    for (const auto& [socket, c] : m_open)
        sockets.push_back(c->socket);
    for (const auto& s : sockets) {
        if (s) {
            s->abort();
            release(s);
        }
    }
    m_open.clear();
}

void ConnectionGuard::takePending()
{
    for (const auto& server : m_servers) {
        while (server && openCount() < m_limits.maxOpen && server->hasPendingConnections()) {
            QTcpSocket* socket = server->nextPendingConnection();
            if (!socket)
                break;
            auto c = std::make_shared<Connection>();
            c->socket = socket;
            m_open.emplace(socket, c);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
            connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { onWritten(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] { release(socket); });
            connect(socket, &QObject::destroyed, this, [this, socket] { forget(socket); });
            c->deadline = ScopedTimer(
                m_clock, m_clock.singleShot(m_limits.requestTimeout, [this, socket] { expire(socket); }));
            armPause(*c, m_limits.idleTimeout);
            // A connection that waited its turn may have sent its request, or
            // gone, before anyone listened to its signals.
            if (socket->state() != QAbstractSocket::ConnectedState)
                release(socket);
            else if (socket->bytesAvailable() > 0)
                onReadable(socket);
        }
    }
}

void ConnectionGuard::armPause(Connection& c, Milliseconds after)
{
    QTcpSocket* socket = c.socket;
    c.pause = ScopedTimer(m_clock, m_clock.singleShot(after, [this, socket] { expire(socket); }));
}

void ConnectionGuard::onReadable(QTcpSocket* socket)
{
    auto it = m_open.find(socket);
    if (it == m_open.end()) {
        socket->readAll();
        return;
    }
    // Held here: the reader may close the socket, which releases the entry.
    std::shared_ptr<Connection> c = it->second;
    const QByteArray bytes = socket->readAll();
    if (c->phase != Phase::reading || bytes.isEmpty())
        return;  // one request per connection; what follows it is not read
    c->received += bytes;
    c->anyByte = true;
    armPause(*c, m_limits.idleTimeout);
    if (!m_reader(socket, c->received))
        return;
    c->received.clear();
    c->deadline.cancel();
    if (c->phase == Phase::reading) {
        c->phase = Phase::answering;
        if (m_open.count(socket))
            armPause(*c, m_limits.answerStallTimeout);
        else
            c->pause.cancel();
    }
}

void ConnectionGuard::onWritten(QTcpSocket* socket)
{
    auto it = m_open.find(socket);
    if (it != m_open.end() && it->second->phase == Phase::answering)
        armPause(*it->second, m_limits.answerStallTimeout);
}

void ConnectionGuard::expire(QTcpSocket* socket)
{
    auto it = m_open.find(socket);
    if (it == m_open.end())
        return;
    std::shared_ptr<Connection> c = it->second;
    if (!c->socket) {
        forget(socket);
        return;
    }
    if (c->phase != Phase::reading) {
        // A stalled answer, or a client that did not take even the 408.
        c->socket->abort();
        release(socket);
        return;
    }
    c->phase = Phase::closing;
    c->deadline.cancel();
    c->received.clear();
    if (c->anyByte)
        socket->write("HTTP/1.1 408 Request Timeout\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    armPause(*c, m_limits.idleTimeout);
    socket->disconnectFromHost();
}

void ConnectionGuard::release(QTcpSocket* socket)
{
    if (!m_open.count(socket))
        return;
    disconnect(socket, nullptr, this, nullptr);
    socket->deleteLater();
    forget(socket);
}

void ConnectionGuard::forget(QTcpSocket* socket)
{
    if (m_open.erase(socket) > 0)
        takePending();
}

}  // namespace dorvilex::core
