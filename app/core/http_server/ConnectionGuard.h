#pragma once

#include "app/core/base/Scheduler.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace dorvilex::core {

// Keeps the connections of a server's listening sockets within bounds, so that
// no client holds one for ever:
// - at most `maxOpen` are open at once; the others wait in the listen queue
//   and are taken, in order, as open ones close;
// - a request must arrive whole within `requestTimeout` of the connection
//   opening, with no pause longer than `idleTimeout` (a client sending a byte
//   a second is cut at the first limit, a silent one at the second);
// - an answer must make progress at least every `answerStallTimeout`.
// A connection over a time-out is closed: with "408 Request Timeout" when
// part of a request had arrived, without a word when nothing had.
class ConnectionGuard : public QObject {
public:
    struct Limits {
        int maxOpen = 32;
        Milliseconds idleTimeout{5'000};
        Milliseconds requestTimeout{10'000};
        Milliseconds answerStallTimeout{30'000};
    };
    // Gets everything the connection sent so far, at every arrival; answers
    // true once the request is whole (the guard then reads no more from it,
    // and the answer begins). It may write and close the socket.
    using Reader = std::function<bool(QTcpSocket* socket, QByteArray& received)>;

    ConnectionGuard(Scheduler& clock, Limits limits, Reader reader, QObject* parent = nullptr);
    ~ConnectionGuard() override;
    ConnectionGuard(const ConnectionGuard&) = delete;
    ConnectionGuard& operator=(const ConnectionGuard&) = delete;

    // Serves the connections of `server` (several servers share one cap). The
    // guard owns the sockets it takes: each is deleted once it disconnects.
    void watch(QTcpServer* server);
    // Cuts every open connection at once. Close the servers first, or their
    // waiting connections take the freed places.
    void closeAll();
    int openCount() const { return static_cast<int>(m_open.size()); }

private:
    enum class Phase { reading, answering, closing };
    struct Connection {
        QPointer<QTcpSocket> socket;
        Phase phase = Phase::reading;
        QByteArray received;
        bool anyByte = false;
        ScopedTimer pause;  // idle while reading, stall while answering, the last grace while closing
        ScopedTimer deadline;
    };

    void takePending();
    void onReadable(QTcpSocket* socket);
    void onWritten(QTcpSocket* socket);
    void expire(QTcpSocket* socket);
    // Ends the connection's entry and deletes its socket later.
    void release(QTcpSocket* socket);
    // Ends the entry of a socket already being destroyed.
    void forget(QTcpSocket* socket);
    void armPause(Connection& c, Milliseconds after);

    Scheduler& m_clock;
    Limits m_limits;
    Reader m_reader;
    std::vector<QPointer<QTcpServer>> m_servers;
    std::unordered_map<QTcpSocket*, std::shared_ptr<Connection>> m_open;
};

}  // namespace dorvilex::core
