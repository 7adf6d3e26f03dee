#include "app/viewer/server/HttpServer.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

namespace dorvilex::viewer {

namespace {
constexpr qint64 kPiece = 64 * 1024;
constexpr qint64 kHighWater = 256 * 1024;
}  // namespace

QByteArray statusText(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

HttpResponder::HttpResponder(QTcpSocket* socket) : m_socket(socket)
{
    connect(socket, &QTcpSocket::bytesWritten, this, [this] { pump(); });
    connect(socket, &QTcpSocket::disconnected, this, [this] {
        if (!m_finished)
            finish(QStringLiteral("connessione chiusa dal client"));
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (!m_finished && m_socket)
            finish(m_socket->errorString());
    });
}

HttpResponder::~HttpResponder() = default;

void HttpResponder::writeHead(int status, const HttpHeaders& headers, qint64 length)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + statusText(status) + "\r\n";
    for (const auto& [k, v] : headers)
        head += k + ": " + v + "\r\n";
    if (length >= 0 && status != 304 && status != 204)
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    head += "Connection: close\r\n\r\n";
    m_socket->write(head);
}

void HttpResponder::send(int status, const HttpHeaders& headers, const QByteArray& body)
{
    if (m_answered || !m_socket) {
        m_answered = true;
        finish(QStringLiteral("connessione assente"));
        return;
    }
    m_answered = true;
    writeHead(status, headers, body.size());
    if (!body.isEmpty())
        m_socket->write(body);
    m_flushing = true;
    pump();
}

void HttpResponder::streamFile(int status, const HttpHeaders& headers, const QString& path, qint64 size)
{
    if (m_answered || !m_socket) {
        m_answered = true;
        finish(QStringLiteral("connessione assente"));
        return;
    }
    m_answered = true;
    m_file = std::make_unique<QFile>(path);
    if (!m_file->open(QIODevice::ReadOnly)) {
        writeHead(500, {}, 0);
        m_flushing = true;
        m_socket->disconnectFromHost();
        finish(m_file->errorString());
        return;
    }
    m_left = size;
    writeHead(status, headers, size);
    pump();
}

void HttpResponder::pump()
{
    if (m_finished || !m_socket)
        return;
    while (m_file && m_left > 0 && m_socket->bytesToWrite() < kHighWater) {
        const QByteArray piece = m_file->read(std::min(kPiece, m_left));
        if (piece.isEmpty()) {
            // The file became shorter than its announced length.
            m_socket->abort();
            finish(QStringLiteral("file accorciato durante l'invio"));
            return;
        }
        m_left -= piece.size();
        m_socket->write(piece);
    }
    if (m_left > 0)
        return;
    m_flushing = true;
    if (m_socket->bytesToWrite() == 0) {
        m_file.reset();
        QPointer<QTcpSocket> socket = m_socket;
        finish(std::nullopt);
        if (socket)
            socket->disconnectFromHost();
    }
}

void HttpResponder::finish(std::optional<QString> error)
{
    if (m_finished)
        return;
    m_finished = true;
    m_file.reset();
    if (error && m_socket)
        m_socket->abort();
    if (auto done = std::move(m_done))
        done(std::move(error));
}

HttpServer::HttpServer(core::Scheduler& clock)
    : m_server(new QTcpServer(this)),
      m_guard(clock, core::ConnectionGuard::Limits{},
              [this](QTcpSocket* socket, const QByteArray& received) { return onReceived(socket, received); })
{
    m_guard.watch(m_server);
}

HttpServer::~HttpServer() { close(); }

bool HttpServer::listen(const QHostAddress& address, quint16 port, QString* error)
{
    if (!m_server->listen(address, port)) {
        if (error)
            *error = m_server->errorString();
        return false;
    }
    const QByteArray p = QByteArray::number(m_server->serverPort());
    if (m_allowedHosts.empty()) {
        if (address.protocol() == QAbstractSocket::IPv6Protocol)
            m_allowedHosts = {"[" + address.toString().toLatin1() + "]:" + p};
        else
            m_allowedHosts = {address.toString().toLatin1() + ":" + p};
    }
    return true;
}

quint16 HttpServer::port() const { return m_server->serverPort(); }

QHostAddress HttpServer::address() const { return m_server->serverAddress(); }

void HttpServer::close()
{
    m_server->close();
    m_guard.closeAll();
}

RequestVerdict HttpServer::judge(const QByteArray& received, const std::vector<QByteArray>& allowedHosts)
{
    RequestVerdict verdict;
    switch (core::parseHttpRequestHead(received, kMaxHeaderBytes, verdict.request)) {
    case core::HeadParse::incomplete:
        return verdict;
    case core::HeadParse::tooLarge:
        verdict.kind = RequestVerdict::Kind::refuse;
        verdict.status = 431;
        return verdict;
    case core::HeadParse::bad:
        verdict.kind = RequestVerdict::Kind::refuse;
        verdict.status = 400;
        return verdict;
    case core::HeadParse::complete:
        break;
    }
    const QByteArray host = verdict.request.header("host").trimmed().toLower();
    verdict.kind = RequestVerdict::Kind::refuse;
    if (std::find(allowedHosts.begin(), allowedHosts.end(), host) == allowedHosts.end())
        verdict.status = 403;
    else if (verdict.request.method != "GET")
        verdict.status = 405;
    else
        verdict.kind = RequestVerdict::Kind::dispatch;
    return verdict;
}

bool HttpServer::onReceived(QTcpSocket* socket, const QByteArray& received)
{
    RequestVerdict verdict = judge(received, m_allowedHosts);
    switch (verdict.kind) {
    case RequestVerdict::Kind::waitForMore:
        return false;
    case RequestVerdict::Kind::refuse:
        socket->write("HTTP/1.1 " + QByteArray::number(verdict.status) + ' ' + statusText(verdict.status)
                      + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return true;
    case RequestVerdict::Kind::dispatch:
        break;
    }
    dispatch(socket, std::move(verdict.request));
    return true;
}

void HttpServer::dispatch(QTcpSocket* socket, HttpRequest request)
{
    auto* responder = new HttpResponder(socket);
    responder->setParent(socket);
    if (!m_handler) {
        responder->send(404, {});
        return;
    }
    try {
        m_handler(request, *responder);
    } catch (const std::exception& e) {
        if (m_errors)
            m_errors(QString::fromUtf8(e.what()), false);
        if (!responder->answered())
            responder->send(500, {});
    } catch (...) {
        if (m_errors)
            m_errors(QStringLiteral("eccezione sconosciuta"), false);
        if (!responder->answered())
            responder->send(500, {});
    }
}

}  // namespace dorvilex::viewer
