#include "app/core/backend/HttpClient.h"

#include "app/core/backend/BackendConfig.h"
#include "app/core/crash/ReportRateLimiter.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>

#include <map>

namespace dorvilex::core {
namespace {

QString tagged(const char* type, const QString& text)
{
    return QString::fromLatin1(type) + QStringLiteral(": ") + text;
}

// QtNetwork's failures in the words the crash reporter recognises.
std::pair<HttpFailure, QString> classify(QNetworkReply::NetworkError code, const QString& text,
                                         const QUrl& url)
{
    using E = QNetworkReply::NetworkError;
    switch (code) {
    case E::ConnectionRefusedError:
        return {HttpFailure::connection,
                tagged(networkErrorType::socket, QStringLiteral("Connection refused"))};
    case E::HostNotFoundError:
        return {HttpFailure::connection,
                tagged(networkErrorType::socket, QStringLiteral("Failed host lookup: '%1'").arg(url.host()))};
    case E::RemoteHostClosedError:
        return {HttpFailure::protocol,
                tagged(networkErrorType::http,
                       QStringLiteral("Connection closed before full header was received"))};
    case E::SslHandshakeFailedError:
        return {HttpFailure::tls, tagged(networkErrorType::handshake, text)};
    case E::TimeoutError:
        return {HttpFailure::timeout, tagged(networkErrorType::timeout, text)};
    case E::TemporaryNetworkFailureError:
    case E::NetworkSessionFailedError:
    case E::UnknownNetworkError:
        return {HttpFailure::connection,
                tagged(networkErrorType::socket, QStringLiteral("Network is unreachable"))};
    default:
        return {HttpFailure::protocol, tagged(networkErrorType::client, text)};
    }
}

HttpResponse failed(const QUrl& url, HttpFailure failure, QString error)
{
    HttpResponse r;
    r.url = url;
    r.failure = failure;
    r.error = std::move(error);
    return r;
}

}  // namespace

std::optional<QByteArray> HttpResponse::header(const QByteArray& name) const
{
    const QByteArray lower = name.toLower();
    for (const auto& [key, value] : headers) {
        if (key == lower)
            return value;
    }
    return std::nullopt;
}

QString HttpResponse::bodyText() const
{
    static const QRegularExpression charsetRe(QStringLiteral(R"(charset\s*=\s*"?([A-Za-z0-9._:-]+))"),
                                              QRegularExpression::CaseInsensitiveOption);
    const auto type = header("content-type");
    if (type) {
        const auto m = charsetRe.match(QString::fromLatin1(*type));
        if (m.hasMatch()) {
            QStringDecoder decoder(m.captured(1).toLatin1().constData());
            if (decoder.isValid())
                return decoder.decode(body);
        }
    }
    return QString::fromUtf8(body);
}

struct HttpClient::Impl {
    Scheduler& clock;
    QNetworkAccessManager manager;
    struct Call {
        QPointer<QNetworkReply> reply;
        Done done;
        Scheduler::TimerId timer = 0;
        Milliseconds timeout{0};
        bool timedOut = false;
    };
    std::map<quint64, Call> calls;
    quint64 nextId = 1;

    explicit Impl(Scheduler& c) : clock(c) {}

    void finish(quint64 id);
    void deliverLater(Done done, HttpResponse response)
    {
        // Answers always arrive asynchronously, whatever went wrong.
        QTimer::singleShot(0, &manager,
                           [done = std::move(done), response = std::move(response)] { done(response); });
    }
};

void HttpClient::Impl::finish(quint64 id)
{
    auto it = calls.find(id);
    if (it == calls.end())
        return;
    Call call = std::move(it->second);
    calls.erase(it);
    clock.cancel(call.timer);
    QNetworkReply* reply = call.reply;
    if (!reply)
        return;
    reply->deleteLater();
    HttpResponse response;
    response.url = reply->request().url();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (call.timedOut) {
        response
            = failed(response.url, HttpFailure::timeout,
                     tagged(networkErrorType::timeout,
                            QStringLiteral("Future not completed after %1 ms").arg(call.timeout.count())));
    } else if (status.isValid() && status.toInt() > 0) {
        // 4xx and 5xx are answers, not failures: the caller reads the status.
        response.status = status.toInt();
        response.body = reply->readAll();
        for (const auto& [name, value] : reply->rawHeaderPairs())
            response.headers.append({name.toLower(), value});
    } else {
        auto [failure, text] = classify(reply->error(), reply->errorString(), response.url);
        response.failure = failure;
        response.error = text;
    }
    call.done(response);
}

HttpClient::HttpClient(Scheduler& clock) : d(std::make_unique<Impl>(clock))
{
    // Our own time-out decides; QtNetwork must not cut a call earlier.
    d->manager.setTransferTimeout(0);
}

HttpClient::~HttpClient()
{
    for (auto& [id, call] : d->calls) {
        d->clock.cancel(call.timer);
        if (call.reply) {
            call.reply->disconnect();
            call.reply->abort();
            call.reply->deleteLater();
        }
    }
    d->calls.clear();
}

int HttpClient::pending() const { return static_cast<int>(d->calls.size()); }

HttpClient::CallId HttpClient::send(HttpRequest request, Done done)
{
    if (m_gate && !m_gate()) {
        d->deliverLater(
            std::move(done),
            failed(QUrl(request.url), HttpFailure::withheld,
                   tagged(networkErrorType::client,
                          QStringLiteral("richiesta trattenuta fino all'accettazione dei consensi"))));
        return 0;
    }
    QUrl url;
    if (request.url.startsWith(QLatin1Char('/'))) {
        url = BackendConfig::endpoint(request.url);
        if (!url.isValid()) {
            d->deliverLater(std::move(done),
                            failed(QUrl(request.url), HttpFailure::notConfigured,
                                   tagged(networkErrorType::client,
                                          QStringLiteral("indirizzo del backend non configurato (%1)")
                                              .arg(QLatin1String(BackendConfig::kBaseUrlKey)))));
            return 0;
        }
    } else {
        url = QUrl(request.url, QUrl::StrictMode);
    }
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        d->deliverLater(
            std::move(done),
            failed(url, HttpFailure::protocol,
                   tagged(networkErrorType::client, QStringLiteral("indirizzo non valido: ") + request.url)));
        return 0;
    }

    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setRawHeader("Accept", "application/json");
    QByteArray payload;
    if (request.jsonBody) {
        req.setRawHeader("Content-Type", "application/json; charset=utf-8");
        // dump() throws on a text that is not UTF-8; a client's stray bytes become U+FFFD instead.
        payload = QByteArray::fromStdString(
            request.jsonBody->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    } else if (!request.rawContentType.isEmpty()) {
        req.setRawHeader("Content-Type", request.rawContentType);
        payload = request.rawBody;
    }
    if (request.withSessionToken && m_token) {
        const std::optional<QString> token = m_token();
        if (token && !token->isEmpty()) {
            if (!mayCarrySecrets(url)) {
                d->deliverLater(
                    std::move(done),
                    failed(url, HttpFailure::insecureSecret,
                           tagged(networkErrorType::client,
                                  QStringLiteral("token di sessione non inviato a un indirizzo non https: ")
                                      + url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery))));
                return 0;
            }
            req.setRawHeader("Authorization", "Bearer " + token->toUtf8());
        }
    }
    for (const auto& [name, value] : request.headers)
        req.setRawHeader(name, value);
    // QtNetwork copies every header onto a redirect: a token or an API key must
    // not follow one to another origin.
    if (req.hasRawHeader("Authorization") || req.hasRawHeader("X-API-Key"))
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);

    QNetworkReply* reply = request.multipart
                               ? d->manager.sendCustomRequest(req, request.method, request.multipart.get())
                               : d->manager.sendCustomRequest(req, request.method, payload);
    if (request.multipart) {
        // The form and its devices live as long as the reply reads from them.
        QObject::connect(reply, &QObject::destroyed, [keep = request.multipart] {});
    }
    if (request.onUploadProgress)
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply, request.onUploadProgress);
    const quint64 id = d->nextId++;
    Impl::Call call;
    call.reply = reply;
    call.done = std::move(done);
    call.timeout = request.timeout;
    Impl* impl = d.get();
    call.timer = d->clock.singleShot(request.timeout, [impl, id] {
        auto it = impl->calls.find(id);
        if (it == impl->calls.end() || !it->second.reply)
            return;
        it->second.timedOut = true;
        it->second.reply->abort();  // finished() follows and delivers the time-out
    });
    d->calls.emplace(id, std::move(call));
    QObject::connect(reply, &QNetworkReply::finished, &d->manager, [impl, id] { impl->finish(id); });
    return id;
}

void HttpClient::cancel(CallId id)
{
    auto it = d->calls.find(id);
    if (it == d->calls.end())
        return;
    Impl::Call call = std::move(it->second);
    d->calls.erase(it);
    d->clock.cancel(call.timer);
    if (call.reply) {
        // Its finished() finds no call any more; disconnecting every signal
        // would also cut the reply from the network thread the abort must reach.
        QObject::disconnect(call.reply, &QNetworkReply::uploadProgress, nullptr, nullptr);
        call.reply->abort();
        call.reply->deleteLater();
    }
}

HttpClient& backendHttp()
{
    // Never released: a network manager destroyed after the application object
    // at process exit can crash, and reports may still be in flight until then.
    static HttpClient* client = new HttpClient(defaultScheduler());
    return *client;
}

}  // namespace dorvilex::core
