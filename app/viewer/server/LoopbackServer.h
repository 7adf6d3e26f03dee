#pragma once

#include "app/viewer/server/HttpServer.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace dorvilex::viewer {

// Where the loopback servers' connection failures go: a warning for socket,
// OS and HTTP errors, an error report for anything else. The application
// installs the crash reporter's; without one only the debug line is written.
struct ServerErrorReporter {
    std::function<void(const QString& message)> warning;
    std::function<void(const QString& message, const QString& stack)> error;
};
void setServerErrorReporter(ServerErrorReporter reporter);

// The HTTP server of one page, on 127.0.0.1 and, where IPv6 loopback works,
// on ::1 at the same port. Each socket accepts only its own Host value
// ("127.0.0.1:port" or "[::1]:port").
class LoopbackServer {
public:
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // The port the system chooses unless `preferredPort` can be had on both
    // families (or on IPv4 where IPv6 loopback does not work). Null with
    // `error` set when no IPv4 loopback server can be bound at all. The
    // connections' time-outs run on `clock`.
    static std::unique_ptr<LoopbackServer> bind(core::Scheduler& clock, int preferredPort = 0,
                                                QString* error = nullptr);
    static std::unique_ptr<LoopbackServer> bindPreferred(core::Scheduler& clock, int port);
    static bool ipv6Available();

    int port() const { return m_port; }
    QString baseUrl() const;
    int socketCount() const { return static_cast<int>(m_servers.size()); }
    // Open connections over every socket.
    int openConnections() const;

    void listen(HttpServer::Handler handler, const QString& label = QStringLiteral("viewer 3D"));
    // Closes every socket at once, cutting open connections. Qt closes a
    // listening socket synchronously, so a new bind never has to wait.
    void close();
    bool closed() const { return m_servers.empty(); }

    // The one error handler of every loopback server.
    static void onServerError(const QString& label, const QString& error, bool connectionError,
                              const QString& stack = QString());

private:
    LoopbackServer() = default;
    std::vector<std::unique_ptr<HttpServer>> m_servers;
    int m_port = 0;
};

}  // namespace dorvilex::viewer
