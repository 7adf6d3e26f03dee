#include "app/viewer/server/PanelServers.h"

#include "app/viewer/server/LoopbackServer.h"
#include "app/viewer/server/ViewerPageServer.h"

#include <QUrl>

namespace dorvilex::viewer {

namespace {

const QByteArray kHtml = "text/html; charset=utf-8";
const QByteArray kJs = "application/javascript";
const QByteArray kDayCache = "public, max-age=86400";

QString base(int port) { return QStringLiteral("http://127.0.0.1:") + QString::number(port); }

std::unique_ptr<HttpServer> bindLocal(core::Scheduler& clock, const QString& label, QString* error)
{
    auto http = std::make_unique<HttpServer>(clock);
    if (!http->listen(QHostAddress::LocalHost, 0, error))
        return nullptr;
    http->setErrorSink(
        [label](const QString& e, bool connection) { LoopbackServer::onServerError(label, e, connection); });
    return http;
}

bool unsafe(const QString& path)
{
    return path.contains(QLatin1String("..")) || path.contains(QLatin1Char('\\')) || path.contains(QChar(0));
}

}  // namespace

std::unique_ptr<PanelServer> PanelServer::start(Kind kind, const AssetBundle& assets, core::Scheduler& clock,
                                                QString* error)
{
    std::unique_ptr<PanelServer> s(new PanelServer(kind, assets));
    const auto panel = assets.readText(QStringLiteral("assets/panel/pannello_operatore.html"), error);
    if (!panel)
        return nullptr;
    s->m_panel = *panel;
    if (kind == Kind::manual) {
        const auto manual = assets.readText(QStringLiteral("assets/panel/manuale_pannello.html"), error);
        if (!manual)
            return nullptr;
        s->m_manual = *manual;
    }
    s->m_http = bindLocal(clock, QStringLiteral("pannello"), error);
    if (!s->m_http)
        return nullptr;
    if (!panelWithImportMap(s->m_panel, s->port())
        || (kind == Kind::manual && ViewerPageServer::loadsRemoteCode(s->m_manual, s->port()))) {
        if (error)
            *error = QStringLiteral("pagina rifiutata: carica codice da un indirizzo esterno (pannello)");
        return nullptr;
    }
    PanelServer* raw = s.get();
    s->m_http->setHandler([raw](const HttpRequest& r, HttpResponder& out) { raw->handle(r, out); });
    return s;
}

QString PanelServer::panelUrl() const { return base(port()) + QLatin1Char('/'); }

QString PanelServer::manualUrl() const { return base(port()) + QStringLiteral("/manuale.html"); }

std::optional<QString> PanelServer::panelWithImportMap(const QString& page, int port)
{
    QString out = page;
    const int head = out.indexOf(QStringLiteral("<head>"));
    if (head >= 0) {
        const QString map = QStringLiteral("<head>\n<script type=\"importmap\">{\"imports\":{\"three\":\"")
                            + base(port) + QStringLiteral("/build/three.module.js\"}}</script>");
        out.replace(head, 6, map);
    }
    if (ViewerPageServer::loadsRemoteCode(out, port))
        return std::nullopt;
    return out;
}

bool PanelServer::servePanelAsset(const QString& path, HttpResponder& out) const
{
    const QString rest = path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
    if (!isSafeRelativePath(rest))
        return false;
    QByteArray type;
    if (rest.endsWith(QLatin1String(".js")))
        type = kJs;
    else if (rest.endsWith(QLatin1String(".png")))
        type = "image/png";
    else if (rest.endsWith(QLatin1String(".css")))
        type = "text/css";
    else
        return false;
    const auto data = m_assets.read(QStringLiteral("assets/panel/") + rest);
    if (!data)
        return false;
    out.send(200, {{"Content-Type", type}, {"Cache-Control", kDayCache}}, *data);
    return true;
}

void PanelServer::handle(const HttpRequest& request, HttpResponder& out)
{
    const QString path = QUrl::fromPercentEncoding(request.rawPath);
    if (path == QLatin1String("/") || path == QLatin1String("/index.html")) {
        // Checked at start; the map is built from the unchanged page each time.
        out.send(200, {{"Content-Type", kHtml}},
                 panelWithImportMap(m_panel, port()).value_or(QString()).toUtf8());
        return;
    }
    if (m_kind == Kind::manual && path == QLatin1String("/manuale.html")) {
        out.send(200, {{"Content-Type", kHtml}}, m_manual.toUtf8());
        return;
    }
    if (unsafe(path)) {
        out.send(404, {});
        return;
    }
    // The module imports its core part beside it, so both come from the package.
    for (const char* file : {"three.module.js", "three.core.js"}) {
        if (!path.endsWith(QLatin1String(file)))
            continue;
        const auto data = m_assets.read(QStringLiteral("assets/web/three/") + QString::fromLatin1(file));
        if (!data)
            out.send(404, {});
        else
            out.send(200, {{"Content-Type", kJs}, {"Cache-Control", kDayCache}}, *data);
        return;
    }
    if (!servePanelAsset(path, out))
        out.send(404, {});
}

}  // namespace dorvilex::viewer
