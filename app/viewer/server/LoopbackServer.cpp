#include "app/viewer/server/LoopbackServer.h"

#include "app/core/base/Log.h"

#include <QTcpServer>

namespace dorvilex::viewer {

namespace {
ServerErrorReporter& reporterSlot()
{
    static ServerErrorReporter reporter;
    return reporter;
}

std::unique_ptr<HttpServer> listenOn(core::Scheduler& clock, const QHostAddress& address, int port,
                                     QString* error)
{
    auto server = std::make_unique<HttpServer>(clock);
    if (!server->listen(address, static_cast<quint16>(port), error))
        return nullptr;
    return server;
}
}  // namespace

void setServerErrorReporter(ServerErrorReporter reporter) { reporterSlot() = std::move(reporter); }

LoopbackServer::~LoopbackServer() { close(); }

bool LoopbackServer::ipv6Available()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHostIPv6, 0);
}

int LoopbackServer::openConnections() const
{
    int open = 0;
    for (const auto& s : m_servers)
        open += s->openConnections();
    return open;
}

std::unique_ptr<LoopbackServer> LoopbackServer::bindPreferred(core::Scheduler& clock, int port)
{
    QString error;
    auto v4 = listenOn(clock, QHostAddress::LocalHost, port, &error);
    if (!v4)
        return nullptr;
    std::unique_ptr<LoopbackServer> result(new LoopbackServer);
    result->m_port = v4->port();
    auto v6 = listenOn(clock, QHostAddress::LocalHostIPv6, port, &error);
    if (!v6 && ipv6Available()) {
        // The port is someone else's on ::1: take another one for both families.
        v4->close();
        return nullptr;
    }
    result->m_servers.push_back(std::move(v4));
    if (v6)
        result->m_servers.push_back(std::move(v6));
    return result;
}

std::unique_ptr<LoopbackServer> LoopbackServer::bind(core::Scheduler& clock, int preferredPort,
                                                     QString* error)
{
    if (preferredPort > 0)
        if (auto s = bindPreferred(clock, preferredPort))
            return s;
    QString why;
    auto v4 = listenOn(clock, QHostAddress::LocalHost, 0, &why);
    if (!v4) {
        if (error)
            *error = why;
        return nullptr;
    }
    std::unique_ptr<LoopbackServer> result(new LoopbackServer);
    result->m_port = v4->port();
    auto v6 = listenOn(clock, QHostAddress::LocalHostIPv6, result->m_port, &why);
    result->m_servers.push_back(std::move(v4));
    if (v6)
        result->m_servers.push_back(std::move(v6));
    return result;
}

QString LoopbackServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(m_port);
}

void LoopbackServer::listen(HttpServer::Handler handler, const QString& label)
{
    for (auto& s : m_servers) {
        s->setHandler(handler);
        s->setErrorSink([label](const QString& error, bool connectionError) {
            onServerError(label, error, connectionError);
        });
    }
}

void LoopbackServer::close()
{
    for (auto& s : m_servers)
        s->close();
    m_servers.clear();
}

void LoopbackServer::onServerError(const QString& label, const QString& error, bool connectionError,
                                   const QString& stack)
{
    const QString quoted = QLatin1Char('"') + label + QLatin1Char('"');
    const ServerErrorReporter& r = reporterSlot();
    if (connectionError) {
        core::debugLog(("🔌 server locale " + quoted + ": connessione caduta (" + error + ")").toStdString());
        if (r.warning)
            r.warning(QStringLiteral("server locale ") + quoted + QStringLiteral(": ") + error);
        return;
    }
    if (r.error)
        r.error(QStringLiteral("[server locale ") + quoted + QStringLiteral("] ") + error, stack);
}

}  // namespace dorvilex::viewer
