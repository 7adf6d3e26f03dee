#pragma once

#include "tests/support/LoopUntil.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

namespace dorvilex::testing {

// Runs the event loop until `condition` holds or `timeoutMs` of real time passed.
template <typename Condition>
bool spinUntil(Condition condition, int timeoutMs = 5'000)
{
    return loopUntil(condition, timeoutMs, 5);
}

// Lets the loopback deliver what was written and the server react to it.
inline void settle(int ms = 40)
{
    spinUntil([] { return false; }, ms);
}

// One client connection driven a step at a time, for the servers' time-out
// and cap tests (the server runs on the same thread, often on a manual clock).
class RawHttpClient {
public:
    // `from` binds the client's own end first (127.0.0.2, say).
    explicit RawHttpClient(quint16 port, const QHostAddress& to = QHostAddress::LocalHost,
                           const QHostAddress& from = QHostAddress())
    {
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { m_received += m_socket.readAll(); });
        QObject::connect(&m_socket, &QTcpSocket::disconnected, [this] { m_closed = true; });
        QObject::connect(&m_socket, &QTcpSocket::errorOccurred, [this](QAbstractSocket::SocketError e) {
            if (e == QAbstractSocket::RemoteHostClosedError)
                m_closed = true;
        });
        if (!from.isNull())
            m_socket.bind(from);
        m_socket.connectToHost(to, port);
        spinUntil([this] { return m_socket.state() == QAbstractSocket::ConnectedState || m_closed; });
    }

    bool connected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    QHostAddress localAddress() const { return m_socket.localAddress(); }
    void send(const QByteArray& bytes)
    {
        m_socket.write(bytes);
        m_socket.flush();
        settle();
    }
    // True once the server closed the connection.
    bool waitClosed(int timeoutMs = 2'000)
    {
        return spinUntil([this] { return m_closed; }, timeoutMs);
    }
    bool waitAnswer(int timeoutMs = 5'000)
    {
        return spinUntil([this] { return m_received.contains("\r\n\r\n"); }, timeoutMs);
    }
    bool closed() const { return m_closed; }
    void close() { m_socket.disconnectFromHost(); }
    const QByteArray& received() const { return m_received; }
    // The status code of the answer, 0 without one.
    int status() const { return m_received.left(m_received.indexOf("\r\n")).split(' ').value(1).toInt(); }
    QByteArray body() const
    {
        const qsizetype end = m_received.indexOf("\r\n\r\n");
        return end < 0 ? QByteArray() : m_received.mid(end + 4);
    }

private:
    QByteArray m_received;
    bool m_closed = false;
    QTcpSocket m_socket;  // last, so that it goes first and its signals find the rest
};

}  // namespace dorvilex::testing
