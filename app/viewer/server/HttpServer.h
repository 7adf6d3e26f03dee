#pragma once

#include "app/core/base/Scheduler.h"
#include "app/core/http_server/ConnectionGuard.h"
#include "app/core/http_server/HttpRequestParser.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QFile;

namespace dorvilex::viewer {

using HttpRequest = core::HttpRequestHead;

using HttpHeaders = std::vector<std::pair<QByteArray, QByteArray>>;
// Nothing when the answer went out whole, else what went wrong.
using AnswerDone = std::function<void(std::optional<QString> error)>;

// One request's answer. The connection closes after it ("Connection: close"):
// the pages ask for a handful of files, and no state then outlives a request.
class HttpResponder : public QObject {
    Q_OBJECT
public:
    explicit HttpResponder(QTcpSocket* socket);
    ~HttpResponder() override;

    void send(int status, const HttpHeaders& headers, const QByteArray& body = {});
    // The file's bytes in pieces as the socket drains: never read whole.
    void streamFile(int status, const HttpHeaders& headers, const QString& path, qint64 size);
    // Runs once, when the answer is complete or failed.
    void onDone(AnswerDone done) { m_done = std::move(done); }
    bool answered() const { return m_answered; }

private:
    void writeHead(int status, const HttpHeaders& headers, qint64 length);
    void pump();
    void finish(std::optional<QString> error);

    QPointer<QTcpSocket> m_socket;
    std::unique_ptr<QFile> m_file;
    qint64 m_left = 0;
    bool m_answered = false;
    bool m_finished = false;
    bool m_flushing = false;
    AnswerDone m_done;
};

// What a server does with the bytes a connection sent so far.
struct RequestVerdict {
    enum class Kind { waitForMore, refuse, dispatch };
    Kind kind = Kind::waitForMore;
    int status = 0;  // refuse: 400, 403, 405 or 431
    HttpRequest request;  // dispatch
};

// A minimal HTTP/1.1 server on one address: GET requests, one per
// connection. Requests whose Host is not this server's own loopback address
// and port are refused before any handler sees them, so a web page elsewhere
// cannot reach the application through a rebinding name. Connections are
// bounded in number and time (`core::ConnectionGuard`, on `clock`).
class HttpServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const HttpRequest&, HttpResponder&)>;
    using ErrorSink = std::function<void(const QString& error, bool connectionError)>;
    static constexpr int kMaxHeaderBytes = 16 * 1024;

    explicit HttpServer(core::Scheduler& clock);
    ~HttpServer() override;

    // The verdict on `received` (everything a connection sent so far); what
    // follows the head is never looked at. `allowedHosts` in lower case.
    static RequestVerdict judge(const QByteArray& received, const std::vector<QByteArray>& allowedHosts);

    // False with `error` set when the address or port cannot be had.
    bool listen(const QHostAddress& address, quint16 port, QString* error);
    quint16 port() const;
    QHostAddress address() const;
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    void setErrorSink(ErrorSink sink) { m_errors = std::move(sink); }
    // The Host values accepted; by default this server's own address and port.
    void setAllowedHosts(std::vector<QByteArray> hosts) { m_allowedHosts = std::move(hosts); }
    // Stops listening and cuts every open connection.
    void close();
    int openConnections() const { return m_guard.openCount(); }

private:
    bool onReceived(QTcpSocket* socket, const QByteArray& received);
    void dispatch(QTcpSocket* socket, HttpRequest request);

    QTcpServer* m_server;
    Handler m_handler;
    ErrorSink m_errors;
    std::vector<QByteArray> m_allowedHosts;
    core::ConnectionGuard m_guard;
};

QByteArray statusText(int status);

}  // namespace dorvilex::viewer
