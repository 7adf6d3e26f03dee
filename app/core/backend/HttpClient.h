#pragma once

#include "app/core/base/Scheduler.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>

class QHttpMultiPart;
class QNetworkAccessManager;

namespace dorvilex::core {

// Why a call brought no HTTP answer. Every kind but `none` is carried in
// HttpResponse::error as a text led by one of the network failure type names
// (ReportRateLimiter.h), so the crash reporter never reports it.
enum class HttpFailure {
    none,
    timeout,  // no answer within the call's time-out
    connection,  // refused, reset, unreachable, host not found
    tls,  // handshake or certificate
    protocol,  // the peer spoke no valid HTTP, or closed early
    notConfigured,  // no backend base address set
    insecureSecret,  // the session token would have gone to a non-https address
    withheld,  // the send gate holds every call back (no consent to send anything yet)
};

struct HttpRequest {
    using Json = nlohmann::ordered_json;

    QByteArray method = "GET";
    // An absolute address, or a path ("/api/v1/…") under the backend's base address.
    QString url;
    std::optional<Json> jsonBody;
    // Without a JSON body: these bytes as they stand (a multipart form) with
    // this Content-Type, when one is given.
    QByteArray rawBody;
    QByteArray rawContentType;
    // A multipart form streamed from its parts' devices (a large file read as
    // it is sent, never held whole in memory); it goes instead of the bodies
    // above and sets its own Content-Type. Kept until the call's reply is gone.
    std::shared_ptr<QHttpMultiPart> multipart;
    // Bytes of the body sent so far, and their total, as the upload goes.
    std::function<void(qint64 sent, qint64 total)> onUploadProgress;
    // Extra headers; a header given here replaces the default one of that name.
    QList<QPair<QByteArray, QByteArray>> headers;
    // Adds "Authorization: Bearer <token>" when the user is signed in.
    bool withSessionToken = false;
    // The whole call, from sending to the last byte of the answer. Backend
    // calls use 10 to 60 s, an upload up to 90.
    Milliseconds timeout{15'000};
};

struct HttpResponse {
    QUrl url;
    int status = 0;  // 0 when there was no HTTP answer
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;  // names in lower case
    HttpFailure failure = HttpFailure::none;
    QString error;  // empty when an HTTP answer arrived

    bool hasAnswer() const { return failure == HttpFailure::none; }
    bool isSuccess() const { return hasAnswer() && status >= 200 && status < 300; }
    // The value of a header (case-insensitive name), or nothing.
    std::optional<QByteArray> header(const QByteArray& name) const;
    // The body decoded with the charset of "Content-Type" (UTF-8 when none or unknown).
    QString bodyText() const;
};

// The HTTP layer of every backend client: JSON bodies, per-call time-outs,
// answers as records instead of exceptions. One instance per thread that uses
// it (QNetworkAccessManager is not thread-safe); the application's lives on
// the UI thread.
class HttpClient {
public:
    using Done = std::function<void(const HttpResponse&)>;
    using TokenProvider = std::function<std::optional<QString>()>;
    using CallId = quint64;

    explicit HttpClient(Scheduler& clock);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // `done` runs exactly once, later on this thread's event loop (never
    // inside send). Calls still in flight when the client goes away are
    // aborted and their `done` is not called. The id names the call for cancel().
    CallId send(HttpRequest request, Done done);
    // Aborts a call in flight; its `done` is not called. Nothing for a call
    // that already ended.
    void cancel(CallId id);

    // The session token of the signed-in user (the account service sets it).
    void setSessionTokenProvider(TokenProvider provider) { m_token = std::move(provider); }
    // While the gate answers false no call leaves the machine: each fails as `withheld`.
    void setSendGate(std::function<bool()> gate) { m_gate = std::move(gate); }

    // Number of calls in flight.
    int pending() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    TokenProvider m_token;
    std::function<bool()> m_gate;
};

// The application's client, on the UI thread, created on first use.
HttpClient& backendHttp();

}  // namespace dorvilex::core
