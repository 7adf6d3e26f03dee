#pragma once

#include "app/core/base/Scheduler.h"
#include "app/viewer/server/AssetBundle.h"
#include "app/viewer/server/HttpServer.h"

#include <QString>

#include <memory>

namespace dorvilex::viewer {

// The operator panel page alone, or the panel manual with the panel beside it.
class PanelServer {
public:
    enum class Kind { operatorPanel, manual };

    static std::unique_ptr<PanelServer> start(Kind kind, const AssetBundle& assets, core::Scheduler& clock,
                                              QString* error);
    int port() const { return m_http->port(); }
    QString panelUrl() const;
    QString manualUrl() const;
    void close() { m_http->close(); }
    void handle(const HttpRequest& request, HttpResponder& out);

    // The panel page with an import map after its first "<head>" that maps
    // "three" to this server's local module; nothing when the page would
    // load code from elsewhere.
    static std::optional<QString> panelWithImportMap(const QString& page, int port);
    // A file of assets/panel/ by its suffix (".js", ".png", ".css"); false
    // when the caller must answer 404.
    bool servePanelAsset(const QString& path, HttpResponder& out) const;

private:
    PanelServer(Kind kind, const AssetBundle& assets) : m_kind(kind), m_assets(assets) {}
    Kind m_kind;
    AssetBundle m_assets;
    std::unique_ptr<HttpServer> m_http;
    QString m_panel;
    QString m_manual;
};

}  // namespace dorvilex::viewer
