#pragma once

#include "app/core/base/Scheduler.h"
#include "app/viewer/server/AssetBundle.h"
#include "app/viewer/server/LoopbackServer.h"
#include "app/viewer/server/MachineViewers.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace dorvilex::viewer {

// One request as the statistics see it.
using RequestRecorder
    = std::function<void(const QString& path, std::int64_t elapsedMs, std::int64_t bytes, bool failed)>;

// A machine's page, model and three.js files on its own loopback server.
class ViewerPageServer {
public:
    // Binds, prepares the page (placeholders filled) and listens. Null with
    // `error` set when no server can be bound, the page asset cannot be read,
    // or the page would load code from anywhere but this server.
    static std::unique_ptr<ViewerPageServer> start(const MachinePage& page, const AssetBundle& assets,
                                                   core::Scheduler& clock, QString* error);

    ~ViewerPageServer();
    ViewerPageServer(const ViewerPageServer&) = delete;
    ViewerPageServer& operator=(const ViewerPageServer&) = delete;

    LoopbackServer& server() { return *m_server; }
    int port() const { return m_server->port(); }
    const QString& pageText() const { return m_page; }
    void setRecorder(RequestRecorder recorder) { m_recorder = std::move(recorder); }
    void close() { m_server->close(); }

    void handle(const HttpRequest& request, HttpResponder& responder);

    // The page asset with both placeholders replaced for `port`.
    static QString fillPlaceholders(QString page, int port);
    // True when the page refers to a script, style or module outside
    // http://127.0.0.1:<port>/ (a public address or a protocol-relative one).
    static bool loadsRemoteCode(const QString& page, int port);

private:
    ViewerPageServer(MachinePage info, const AssetBundle& assets, core::Scheduler& clock)
        : m_info(std::move(info)), m_assets(assets), m_clock(clock)
    {
    }
    void serveModel(const HttpRequest& request, HttpResponder& responder, std::int64_t& bytes);

    const MachinePage m_info;
    AssetBundle m_assets;
    core::Scheduler& m_clock;
    std::unique_ptr<LoopbackServer> m_server;
    QString m_page;
    std::optional<QString> m_modelFile;
    RequestRecorder m_recorder;
    // Answers that end while the server is being destroyed find this expired.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// True when a server answers GET <base>/__sonda with a status below 500
// within 2 s to connect and 3 s to answer; never throws.
void probeLoopbackServer(const QString& baseUrl, core::Scheduler& clock, std::function<void(bool)> done);

}  // namespace dorvilex::viewer
