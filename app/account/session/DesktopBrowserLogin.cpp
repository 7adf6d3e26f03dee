#include "app/account/session/DesktopBrowserLogin.h"

#include "app/account/session/AuthService.h"
#include "app/core/backend/BackendConfig.h"
#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/http_server/ConnectionGuard.h"
#include "app/core/http_server/HttpRequestParser.h"
#include "app/core/i18n/LocalizationProvider.h"

#include <QHostAddress>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace dorvilex::account {

QString WebSiteConfig::baseUrl(const core::PreferencesStore& prefs)
{
    QString url = qEnvironmentVariable(kEnv).trimmed();
    if (url.isEmpty())
        url = prefs.getString(QString::fromLatin1(kKey)).value_or(QString()).trimmed();
    if (url.isEmpty())
        url = core::BackendConfig::baseUrl();
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

QUrl WebSiteConfig::page(const core::PreferencesStore& prefs, const QString& path)
{
    const QString base = baseUrl(prefs);
    return base.isEmpty() ? QUrl() : QUrl(base + path, QUrl::StrictMode);
}

UrlOpener& externalUrlOpener()
{
    // The screens put the system browser here; a headless process has none.
    static UrlOpener opener;
    return opener;
}

bool openExternalUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return false;
    return externalUrlOpener() && externalUrlOpener()(url);
}

QString makeSignInState()
{
    static const QString alphabet
        = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    QString state;
    state.reserve(32);
    QRandomGenerator* secure = QRandomGenerator::system();
    for (int i = 0; i < 32; ++i)
        state += alphabet.at(static_cast<qsizetype>(secure->bounded(static_cast<quint32>(alphabet.size()))));
    return state;
}

QByteArray desktopCallbackPage(bool codeFound)
{
    const QString heading
        = core::tr(codeFound ? QStringLiteral("ui.dsl_browserOk") : QStringLiteral("ui.dsl_browserKo"));
    const QString text = core::tr(QStringLiteral("ui.dsl_browserClose"));
    return (QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>Dorvilex</title></head>"
                           "<body style=\"font-family:system-ui;padding:40px;text-align:center\"><h2>")
            + heading.toHtmlEscaped() + QStringLiteral("</h2><p>") + text.toHtmlEscaped()
            + QStringLiteral("</p>"))
        .toUtf8();
}

DesktopBrowserLogin::DesktopBrowserLogin(AuthService& auth, QString provider, core::Scheduler& clock,
                                         QObject* parent)
    : QObject(parent), m_auth(auth), m_provider(std::move(provider)), m_clock(clock)
{
}

DesktopBrowserLogin::~DesktopBrowserLogin()
{
    closeServers();
    if (m_guard)
        m_guard->closeAll();
}

quint16 DesktopBrowserLogin::port() const { return m_server4 ? m_server4->serverPort() : 0; }

void DesktopBrowserLogin::start(Done done, std::function<void(const QString&)> codeShown)
{
    m_done = std::move(done);
    m_codeShown = std::move(codeShown);
    m_running = true;
    m_waitEnded = false;
    m_state = makeSignInState();
    m_guard = std::make_unique<core::ConnectionGuard>(
        m_clock, core::ConnectionGuard::Limits{},
        [this](QTcpSocket* socket, QByteArray& received) { return onRequest(socket, received); });
    m_server4 = new QTcpServer(this);
    if (!m_server4->listen(QHostAddress::LocalHost, 0)) {
        core::debugLog(("Login desktop social: " + m_server4->errorString()).toStdString());
        finish(AuthResult::failure(QStringLiteral("error"), core::tr(QStringLiteral("ui.svc_errorRetry"))));
        return;
    }
    m_guard->watch(m_server4);
    m_server6 = new QTcpServer(this);
    if (m_server6->listen(QHostAddress::LocalHostIPv6, m_server4->serverPort())) {
        m_guard->watch(m_server6);
    } else {
        delete m_server6;
        m_server6 = nullptr;
    }
    QPointer<DesktopBrowserLogin> self(this);
    m_auth.startDesktopPairing(m_state, [self](std::optional<QString> code) {
        if (!self || !self->m_running)
            return;
        if (code && self->m_codeShown)
            self->m_codeShown(*code);
        self->openBrowser();
    });
}

void DesktopBrowserLogin::openBrowser()
{
    QUrl url = WebSiteConfig::page(m_auth.prefs(), QStringLiteral("/auth/desktop/") + m_provider);
    if (url.isValid()) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("port"), QString::number(port()));
        query.addQueryItem(QStringLiteral("state"), m_state);
        url.setQuery(query);
    }
    if (!url.isValid() || !openExternalUrl(url)) {
        finish(AuthResult::failure(QStringLiteral("browser"), core::tr(QStringLiteral("ui.dsl_noBrowser"))));
        return;
    }
    m_timer = core::ScopedTimer(m_clock, m_clock.singleShot(kWait, [this] { gotCode(std::nullopt); }));
}

void DesktopBrowserLogin::cancel()
{
    m_running = false;
    m_done = nullptr;
    m_codeShown = nullptr;
    m_timer.cancel();
    closeServers();
}

void DesktopBrowserLogin::closeServers()
{
    // The guard keeps the connections already taken until they are answered.
    for (QTcpServer** s : {&m_server4, &m_server6}) {
        if (*s) {
            (*s)->close();
            (*s)->deleteLater();
            *s = nullptr;
        }
    }
}

DesktopCallbackVerdict judgeDesktopCallback(QByteArray& received, const QString& state, quint16 port)
{
    DesktopCallbackVerdict verdict;
    core::HttpRequestHead head;
    QByteArray body;
    const core::RequestParse parsed = core::takeHttpRequest(received, {16 * 1024, 0}, head, body);
    if (parsed == core::RequestParse::incomplete)
        return verdict;
    verdict.status = 200;
    if (parsed != core::RequestParse::complete) {
        verdict.status = 400;
    } else if (!core::isOwnLoopbackHost(head.header("host"), port)) {
        verdict.status = 403;
    } else if (head.method == "GET") {
        const QUrlQuery query(QString::fromLatin1(head.query));
        const QString given = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
        const QString value = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
        if (head.rawPath == "/done" && given == state && !value.isEmpty())
            verdict.code = value;
    }
    return verdict;
}

bool DesktopBrowserLogin::onRequest(QTcpSocket* socket, QByteArray& received)
{
    const DesktopCallbackVerdict verdict = judgeDesktopCallback(received, m_state, socket->localPort());
    if (verdict.status == 0)
        return false;
    const int status = verdict.status;
    const std::optional<QString>& code = verdict.code;
    const QByteArray page = desktopCallbackPage(code.has_value());
    socket->write("HTTP/1.1 " + QByteArray::number(status)
                  + (status == 200   ? " OK"
                     : status == 400 ? " Bad Request"
                                     : " Forbidden")
                  + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                  + QByteArray::number(page.size())
                  + "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + page);
    socket->disconnectFromHost();
    // A stray request (the page icon, an old tab, another state) gets the
    // refusal page and leaves this run waiting for its own callback.
    if (code) {
        QPointer<DesktopBrowserLogin> self(this);
        QTimer::singleShot(0, this, [self, code] {
            if (self)
                self->gotCode(code);
        });
    }
    return true;
}

void DesktopBrowserLogin::gotCode(std::optional<QString> code)
{
    if (m_waitEnded || !m_running)
        return;
    m_waitEnded = true;
    m_timer.cancel();
    if (!code) {
        finish(AuthResult::failure(QStringLiteral("timeout"), core::tr(QStringLiteral("ui.dsl_timeout"))));
        return;
    }
    QPointer<DesktopBrowserLogin> self(this);
    m_auth.exchangeDesktopCode(*code, [self](const AuthResult& result) {
        if (self && self->m_running)
            self->finish(result);
    });
}

void DesktopBrowserLogin::finish(const AuthResult& result)
{
    closeServers();
    m_timer.cancel();
    m_running = false;
    Done done = std::move(m_done);
    m_done = nullptr;
    if (done)
        QTimer::singleShot(0, this, [done, result] { done(result); });
}

}  // namespace dorvilex::account
