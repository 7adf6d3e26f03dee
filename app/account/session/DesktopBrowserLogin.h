#pragma once

#include "app/account/session/UserProfile.h"
#include "app/core/base/Scheduler.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;

namespace dorvilex::core {
class ConnectionGuard;
class PreferencesStore;
}  // namespace dorvilex::core

namespace dorvilex::account {

class AuthService;

// The web site's base address: a setting beside the backend's. Preference
// "web_site_base_url", environment DORVILEX_WEBSITE_URL; without either, the
// backend's base address (the local backend serves the pages itself).
struct WebSiteConfig {
    static constexpr char kKey[] = "web_site_base_url";
    static constexpr char kEnv[] = "DORVILEX_WEBSITE_URL";
    static QString baseUrl(const core::PreferencesStore& prefs);
    static QUrl page(const core::PreferencesStore& prefs, const QString& path);
};

// Opens an address in the system browser; false when it cannot. Tests put
// their own in place.
using UrlOpener = std::function<bool(const QUrl&)>;
UrlOpener& externalUrlOpener();
// Only http(s) addresses are handed to the browser.
bool openExternalUrl(const QUrl& url);

// 32 characters from [a-zA-Z0-9], drawn with the system's secure generator.
QString makeSignInState();

// What the callback server answers to the bytes a connection sent so far
// (taking the request it answers from their front): nothing yet (`status` 0,
// the request is not whole), or a status (200; 400 for what is no request;
// 403 for a request to another host than this server's own names on `port`)
// with the code when the request is this run's callback.
struct DesktopCallbackVerdict {
    int status = 0;
    std::optional<QString> code;
};
DesktopCallbackVerdict judgeDesktopCallback(QByteArray& received, const QString& state, quint16 port);

// One browser sign-in: a loopback server for the callback, the browser sent
// to the web site, a one-time code exchanged with the backend. It ends exactly
// once, with its result, or never when cancelled (a closed dialog), and the
// server is closed before it ends. Only a request on "/done" with this run's
// state and a code completes it; any other request gets the refusal page and
// the run goes on waiting. The callback server reads requests as every server
// of ours does (the shared parser, `core::ConnectionGuard`'s bounds and
// time-outs, only its own loopback Host names).
//
// Before the browser opens, the backend is asked for the pairing code the
// page will ask for; `codeShown` gets it to show (not at all from a backend
// that has none).
class DesktopBrowserLogin : public QObject {
    Q_OBJECT
public:
    static constexpr core::Milliseconds kWait{300'000};
    using Done = std::function<void(const AuthResult&)>;

    DesktopBrowserLogin(AuthService& auth, QString provider, core::Scheduler& clock,
                        QObject* parent = nullptr);
    ~DesktopBrowserLogin() override;

    void start(Done done, std::function<void(const QString& code)> codeShown = {});
    // Ends the run without a result: the server closes, a later code is never exchanged.
    void cancel();

    bool isRunning() const { return m_running; }
    quint16 port() const;
    const QString& state() const { return m_state; }

private:
    void openBrowser();
    bool onRequest(QTcpSocket* socket, QByteArray& received);
    void gotCode(std::optional<QString> code);
    void finish(const AuthResult& result);
    void closeServers();

    AuthService& m_auth;
    QString m_provider;
    core::Scheduler& m_clock;
    QString m_state;
    Done m_done;
    QTcpServer* m_server4 = nullptr;
    QTcpServer* m_server6 = nullptr;
    std::unique_ptr<core::ConnectionGuard> m_guard;
    std::function<void(const QString&)> m_codeShown;
    core::ScopedTimer m_timer;
    bool m_running = false;
    bool m_waitEnded = false;
};

// The page answered on the callback port.
QByteArray desktopCallbackPage(bool codeFound);

}  // namespace dorvilex::account
