/*
 * Builds the sketch page and serves it on a loopback port. start() works in a fixed order: read
 * the page, fill in its addresses, bind, check the finished text, and only then listen; when one
 * of these steps fails before listening it returns null and the half-built object goes with it.
 * After that handle() answers from m_page, from the clipper file or from the assets, and changes
 * nothing in the object.
 */
#include "app/cad/sketcher_view/SketchPageServer.h"

#include "app/viewer/server/ViewerPageServer.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace dorvilex::cad {

namespace {

const QByteArray kHtml = "text/html; charset=utf-8";
const QByteArray kJs = "application/javascript";
const QByteArray kNoStore = "no-store";

}  // namespace

std::unique_ptr<SketchPageServer> SketchPageServer::start(const viewer::AssetBundle& assets,
                                                          core::Scheduler& clock, QString* error,
                                                          QString clipperScript)
{
    std::unique_ptr<SketchPageServer> s(new SketchPageServer(assets));
    const auto text = assets.readText(QStringLiteral("assets/web/cad_cam_sketcher.html"), error);
    if (!text)
        return nullptr;
    // Addresses from the page's own root, so the page works alike on
    // 127.0.0.1 and on [::1] and never asks another origin for code.
    QString page = *text;
    page.replace(QStringLiteral("THREE_BASE_URL_PLACEHOLDER"), QStringLiteral("/three"));
    page.replace(QStringLiteral("CAD_CORE_URL_PLACEHOLDER"), QStringLiteral("/cad"));
    s->m_loopback = viewer::LoopbackServer::bind(clock, 0, error);
    if (!s->m_loopback)
        return nullptr;
    // The check takes the port, which is known only after bind(), and has to see the text with its
    // placeholders already replaced.
    if (viewer::ViewerPageServer::loadsRemoteCode(page, s->port())) {
        if (error)
            *error = QStringLiteral(
                "pagina rifiutata: carica codice da un indirizzo esterno (cad_cam_sketcher.html)");
        return nullptr;
    }
    s->m_page = page;
    // With three.js at /pkg/three, absolutePath() gives /pkg, and the default becomes
    // /pkg/clipper-lib/clipper.js.
    s->m_clipper = clipperScript.isEmpty() ? QFileInfo(assets.threeRoot()).absolutePath()
                                                 + QStringLiteral("/clipper-lib/clipper.js")
                                           : clipperScript;
    // The handler keeps a plain pointer: the object stays at its address when the unique_ptr
    // passes to the caller, and it owns the loopback server the handler is given to.
    const SketchPageServer* raw = s.get();
    s->m_loopback->listen(
        [raw](const viewer::HttpRequest& r, viewer::HttpResponder& out) { raw->handle(r, out); },
        QStringLiteral("cadcam"));
    return s;
}

bool SketchPageServer::ownsUrl(const QString& url) const
{
    const QUrl u(url);
    if (u.scheme() != QLatin1String("http") || u.port() != port())
        return false;
    // QUrl gives an IPv6 host without its brackets. The name localhost is not accepted.
    return u.host() == QLatin1String("127.0.0.1") || u.host() == QLatin1String("::1");
}

void SketchPageServer::handle(const viewer::HttpRequest& request, viewer::HttpResponder& out) const
{
    // Decoded before the tests below, so "%2e%2e" is met as ".." too.
    const QString path = QUrl::fromPercentEncoding(request.rawPath);
    if (path == QLatin1String("/") || path == QLatin1String("/index.html")) {
        out.send(200, {{"Content-Type", kHtml}, {"Cache-Control", kNoStore}}, m_page.toUtf8());
        return;
    }
    if (path.contains(QLatin1String("..")) || path.contains(QLatin1Char('\\')) || path.contains(QChar(0))) {
        out.send(404, {});
        return;
    }
    std::optional<QByteArray> data;
    // Must stand before the "/cad/" branch, which takes only .mjs names and would leave this one
    // at 404.
    if (path == QLatin1String("/cad/clipper.js")) {
        QFile f(m_clipper);
        if (f.open(QIODevice::ReadOnly))
            data = f.readAll();
    } else if (path.startsWith(QLatin1String("/cad/"))) {
        const QString rest = path.mid(5);
        if (viewer::isSafeRelativePath(rest) && rest.endsWith(QLatin1String(".mjs")))
            data = m_assets.read(QStringLiteral("assets/web/js/") + rest);
    } else if (path.startsWith(QLatin1String("/three/"))) {
        const QString rest = path.mid(7);
        if (viewer::isSafeRelativePath(rest))
            data = m_assets.read(QStringLiteral("assets/web/three/") + rest);
    }
    if (!data) {
        out.send(404, {});
        return;
    }
    out.send(200, {{"Content-Type", kJs}, {"Cache-Control", kNoStore}}, *data);
}

}  // namespace dorvilex::cad
