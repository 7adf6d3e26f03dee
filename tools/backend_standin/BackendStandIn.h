#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace dorvilex::tools {

// A request as the stand-in received it.
struct StandInRequest {
    QByteArray method;
    QString path;  // without the query
    QString query;
    QHash<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;

    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    // The body as JSON, or nothing when it is not JSON.
    std::optional<nlohmann::ordered_json> json() const;
};

struct StandInReply {
    int status = 200;
    QByteArray contentType = "application/json";  // empty: no Content-Type header
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    bool hold = false;  // never answer (time-out tests); the connection stays open
    bool dropConnection = false;  // close without any answer

    static StandInReply json(int status, const nlohmann::ordered_json& body);
};

// A small HTTP/1.1 server on 127.0.0.1 that plays the backend in tests: it
// records every request and answers each route with a handler. Adding an
// endpoint is one call of route(); the routes the application already uses
// are registered by the constructor (see BackendStandIn.cpp).
class BackendStandIn : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<StandInReply(const StandInRequest&)>;

    explicit BackendStandIn(QObject* parent = nullptr);
    ~BackendStandIn() override;

    // Listens on 127.0.0.1 on a free port; false when it cannot.
    bool start();
    quint16 port() const;
    // "http://127.0.0.1:<port>"
    QString baseUrl() const;

    // Replaces the handler of (method, path); the path has no query.
    void route(const QByteArray& method, const QString& path, Handler handler);

    const std::vector<StandInRequest>& requests() const { return m_requests; }
    std::vector<StandInRequest> requestsTo(const QString& path) const;
    void clearRequests() { m_requests.clear(); }

    // Runs the event loop until `count` requests reached `path` or `timeoutMs` passed.
    bool waitForRequests(const QString& path, std::size_t count, int timeoutMs = 10'000);

signals:
    void requestReceived(const QString& path);

private:
    void onConnection();
    void onReadable(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const StandInRequest& request);
    void registerDefaultRoutes();

    QTcpServer* m_server;
    std::map<std::pair<QByteArray, QString>, Handler> m_routes;
    std::vector<StandInRequest> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

}  // namespace dorvilex::tools
