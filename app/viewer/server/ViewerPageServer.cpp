#include "app/viewer/server/ViewerPageServer.h"

#include "app/core/base/Log.h"

#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrl>

namespace dorvilex::viewer {

namespace {

const QByteArray kGltf = "model/gltf-binary";
const QByteArray kDayCache = "public, max-age=86400";

}  // namespace

QString ViewerPageServer::fillPlaceholders(QString page, int port)
{
    const QString base = QStringLiteral("http://127.0.0.1:") + QString::number(port);
    page.replace(QStringLiteral("MODEL_URL_PLACEHOLDER"), base + QStringLiteral("/model.glb"));
    page.replace(QStringLiteral("THREE_BASE_URL_PLACEHOLDER"), base + QStringLiteral("/three"));
    return page;
}

bool ViewerPageServer::loadsRemoteCode(const QString& page, int port)
{
    const QString own = QStringLiteral("127.0.0.1:") + QString::number(port);
    static const QRegularExpression absolute(QStringLiteral("(?i)\\b(?:https?|wss?)://([^/\"'\\s)>]*)"));
    for (auto it = absolute.globalMatch(page); it.hasNext();)
        if (it.next().captured(1) != own)
            return true;
    static const QRegularExpression relative(
        QStringLiteral("(?i)(?:src|href|from|import)\\s*[=(]?\\s*[\"']\\s*//"));
    return relative.match(page).hasMatch();
}

ViewerPageServer::~ViewerPageServer()
{
    m_alive.reset();
    if (m_server)
        m_server->close();
}

std::unique_ptr<ViewerPageServer> ViewerPageServer::start(const MachinePage& info, const AssetBundle& assets,
                                                          core::Scheduler& clock, QString* error)
{
    std::unique_ptr<ViewerPageServer> s(new ViewerPageServer(info, assets, clock));
    s->m_server = LoopbackServer::bind(clock, info.preferredPort, error);
    if (!s->m_server)
        return nullptr;
    const auto text = assets.readText(info.pageAsset, error);
    if (!text)
        return nullptr;
    s->m_page = fillPlaceholders(*text, s->port());
    if (loadsRemoteCode(s->m_page, s->port())) {
        if (error)
            *error = QStringLiteral("pagina rifiutata: carica codice da un indirizzo esterno (")
                     + info.pageAsset + QLatin1Char(')');
        return nullptr;
    }
    s->m_modelFile = assets.fileOf(info.modelAsset);
    ViewerPageServer* raw = s.get();
    s->m_server->listen([raw](const HttpRequest& r, HttpResponder& out) { raw->handle(r, out); });
    return s;
}

void ViewerPageServer::serveModel(const HttpRequest& request, HttpResponder& out, std::int64_t& bytes)
{
    const QString key = m_info.modelAsset;
    HttpHeaders headers{{"Content-Type", kGltf}};
    if (m_info.cachedModel)
        headers.emplace_back("Cache-Control", kDayCache);
    if (m_modelFile) {
        const QFileInfo info(*m_modelFile);
        if (info.exists()) {
            const qint64 size = info.size();
            if (m_info.cachedModel) {
                const QByteArray tag = '"' + QByteArray::number(size) + '-'
                                       + QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + '"';
                headers.emplace_back("ETag", tag);
                if (request.header("if-none-match") == tag) {
                    out.send(304, headers);
                    return;
                }
            }
            bytes = size;
            out.streamFile(200, headers, *m_modelFile, size);
            return;
        }
    }
    QString why;
    auto data = m_assets.read(key, &why);
    if (!data && m_info.workScreen) {
        core::debugLog(
            ("⚠️ [" + m_info.logTag + "] " + key + " non caricabile (" + why + ") → uso " + key)
                .toStdString());
        data = m_assets.read(key, &why);
    }
    if (!data)
        throw std::runtime_error(why.toStdString());
    if (m_info.logsModelServed)
        core::debugLog(
            ("[" + m_info.logTag + "] servo " + key + " (" + QString::number(data->size() / 1048576) + " MB)")
                .toStdString());
    bytes = data->size();
    out.send(200, headers, *data);
}

void ViewerPageServer::handle(const HttpRequest& request, HttpResponder& out)
{
    // Percent-decoded before any test, so "%2e%2e" is seen as "..".
    const QString path = QUrl::fromPercentEncoding(request.rawPath);
    if (m_info.workScreen && path == QLatin1String("/__sonda")) {
        out.send(204, {});
        return;
    }
    const std::int64_t arrived = m_clock.monotonicMs();
    std::int64_t bytes = 0;
    bool failed = false;
    std::weak_ptr<int> alive = m_alive;
    auto record = [this, alive, path, arrived](std::int64_t served, bool ko) {
        if (!alive.expired() && m_info.workScreen && m_recorder)
            m_recorder(path, m_clock.monotonicMs() - arrived, served, ko);
    };
    auto notFound = [&] {
        failed = true;
        out.send(404, {});
    };
    try {
        const bool unsafe = path.contains(QLatin1String("..")) || path.contains(QLatin1Char('\\'))
                            || path.contains(QChar(0)) || path.startsWith(QLatin1String("//"));
        if (unsafe) {
            notFound();
        } else if (path == QLatin1String("/model.glb")) {
            serveModel(request, out, bytes);
        } else if (path == QLatin1String("/") || path == QLatin1String("/index.html")) {
            out.send(200, {{"Content-Type", "text/html; charset=utf-8"}}, m_page.toUtf8());
        } else if (m_info.toolModelRoute && path == QLatin1String("/punte_base.glb")) {
            QString why;
            const auto data = m_assets.read(QStringLiteral("assets/models/punte_base.glb"), &why);
            if (!data) {
                if (m_info.cachedModel)
                    notFound();
                else
                    throw std::runtime_error(why.toStdString());
            } else {
                HttpHeaders h{{"Content-Type", kGltf}};
                if (m_info.cachedModel)
                    h.emplace_back("Cache-Control", kDayCache);
                out.send(200, h, *data);
            }
        } else if (path.startsWith(QLatin1String("/three/"))) {
            const QString rest = path.mid(7);
            const auto data = isSafeRelativePath(rest)
                                  ? m_assets.read(QStringLiteral("assets/web/three/") + rest)
                                  : std::optional<QByteArray>();
            if (!data) {
                notFound();
            } else {
                QByteArray type = "application/octet-stream";
                if (path.endsWith(QLatin1String(".wasm")))
                    type = "application/wasm";
                else if (m_info.cachedModel && path.endsWith(QLatin1String(".css")))
                    type = "text/css";
                else if (path.endsWith(QLatin1String(".js")))
                    type = "application/javascript";
                out.send(200, {{"Content-Type", type}}, *data);
            }
        } else if (path.startsWith(QLatin1String("/js/"))) {
            // The pages' own modules, beside them in the asset bundle.
            const QString rest = path.mid(4);
            const auto data = isSafeRelativePath(rest) && rest.endsWith(QLatin1String(".mjs"))
                                  ? m_assets.read(QStringLiteral("assets/web/js/") + rest)
                                  : std::optional<QByteArray>();
            if (!data)
                notFound();
            else
                out.send(200, {{"Content-Type", "application/javascript"}}, *data);
        } else {
            notFound();
        }
    } catch (const std::exception& e) {
        if (m_info.recordsServerErrors)
            record(0, true);
        if (!out.answered())
            out.send(500, {});
        LoopbackServer::onServerError(QStringLiteral("viewer 3D"), QString::fromUtf8(e.what()), false);
        return;
    }
    out.onDone([record, bytes, failed](std::optional<QString> error) {
        if (!error) {
            record(bytes, failed);
            return;
        }
        record(bytes, true);
        LoopbackServer::onServerError(QStringLiteral("viewer 3D"), *error, true);
    });
}

void probeLoopbackServer(const QString& baseUrl, core::Scheduler& clock, std::function<void(bool)> done)
{
    const QUrl url(baseUrl);
    if (!url.isValid() || url.host().isEmpty() || url.port() <= 0) {
        done(false);
        return;
    }
    auto* socket = new QTcpSocket;
    auto finished = std::make_shared<bool>(false);
    auto timer = std::make_shared<core::Scheduler::TimerId>(0);
    QPointer<QTcpSocket> guard(socket);
    auto finish = [socket, guard, finished, timer, &clock, done](bool alive) {
        if (*finished)
            return;
        *finished = true;
        clock.cancel(*timer);
        if (guard) {
            guard->abort();
            socket->deleteLater();
        }
        done(alive);
    };
    *timer = clock.singleShot(core::Milliseconds(2000), [finish] { finish(false); });
    QObject::connect(socket, &QTcpSocket::connected, socket, [=, &clock] {
        clock.cancel(*timer);
        *timer = clock.singleShot(core::Milliseconds(3000), [finish] { finish(false); });
        const QByteArray host = url.host().contains(QLatin1Char(':'))
                                    ? "[" + url.host().toLatin1() + "]:" + QByteArray::number(url.port())
                                    : url.host().toLatin1() + ":" + QByteArray::number(url.port());
        socket->write("GET /__sonda HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n");
    });
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [=] {
        *buffer += socket->readAll();
        const int eol = buffer->indexOf("\r\n");
        if (eol < 0)
            return;
        const QList<QByteArray> parts = buffer->left(eol).split(' ');
        bool ok = false;
        const int status = parts.value(1).toInt(&ok);
        finish(ok && status < 500);
    });
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket,
                     [=](QAbstractSocket::SocketError) { finish(false); });
    socket->connectToHost(url.host(), static_cast<quint16>(url.port()));
}

}  // namespace dorvilex::viewer
