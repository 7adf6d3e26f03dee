#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/Scheduler.h"
#include "app/viewer/server/AssetBundle.h"
#include "app/viewer/server/LoopbackServer.h"

#include <QString>

#include <memory>

namespace dorvilex::cad {

// The CAD-CAM sketch page on 127.0.0.1 (and ::1 at the same port), each
// socket taking only its own Host: the page with its addresses filled in,
// its scripts under "/cad/", the polygon engine as "/cad/clipper.js" and
// three.js under "/three/".
class SketchPageServer {
public:
    // `clipperScript` is the polygon engine's file; empty: beside three.js's
    // package ("clipper-lib/clipper.js").
    static std::unique_ptr<SketchPageServer> start(const viewer::AssetBundle& assets, core::Scheduler& clock,
                                                   QString* error, QString clipperScript = QString());
    int port() const { return m_loopback->port(); }
    QString pageUrl() const { return m_loopback->baseUrl() + QLatin1Char('/'); }
    // Whether an address is this server's page or one of its files, on either family.
    bool ownsUrl(const QString& url) const;
    void close() { m_loopback->close(); }

private:
    SketchPageServer(const viewer::AssetBundle& assets) : m_assets(assets) {}
    void handle(const viewer::HttpRequest& request, viewer::HttpResponder& out) const;

    viewer::AssetBundle m_assets;
    QString m_clipper;
    QString m_page;
    std::unique_ptr<viewer::LoopbackServer> m_loopback;
};

}  // namespace dorvilex::cad
