/*
 * Runs one STEP upload, from the checks on the local file to the classified answer. analyze()
 * stores the callback in m_done, turns down what needs no network, then sends a multipart form
 * through the shared HTTP client; stepResultOf() maps the response to an analysis or an error
 * code. A set m_done marks a call as running, and finish() is the one place that runs and clears
 * it. Local failures are posted to the event loop, so the calling thread must be running one.
 */
#include "app/cad/step/StepUploadClient.h"

#include "app/core/backend/JsonBody.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QTimer>

namespace dorvilex::cad {

namespace {

using Json = nlohmann::ordered_json;

StepImportException error(QString code, std::optional<int> status = std::nullopt,
                          std::optional<QString> message = std::nullopt)
{
    StepImportException e;
    e.code = std::move(code);
    e.httpStatus = status;
    e.message = std::move(message);
    return e;
}

// An absent key and a value that is not a string both give an empty text, so callers need a single
// isEmpty() check.
QString trimmedText(const Json& body, const char* key)
{
    const auto it = body.find(key);
    if (it == body.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>()).trimmed();
}

// "message", else "messaggio", else "error": the first that is a text not blank.
std::optional<QString> serverMessage(const std::optional<Json>& body)
{
    if (!body)
        return std::nullopt;
    const char* first = body->contains("message") ? "message" : "messaggio";
    for (const char* key : {first, "error"}) {
        const QString text = trimmedText(*body, key);
        // Trimming only decides whether the text is blank; the message is returned as received,
        // outer spaces included.
        if (!text.isEmpty())
            return QString::fromStdString((*body)[key].get<std::string>());
    }
    return std::nullopt;
}

QString serverCode(const std::optional<Json>& body)
{
    if (!body || !body->contains("code"))
        return {};
    const Json& code = (*body)["code"];
    // A code that is not a string is kept as its JSON text, so the number 42 becomes "42" and can
    // still be compared or appended to "server_".
    return code.is_string() ? QString::fromStdString(code.get<std::string>())
                            : QString::fromStdString(code.dump());
}

void addText(QHttpMultiPart& form, const QString& name, const QByteArray& value)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QByteArray("form-data; name=\"") + name.toUtf8() + '"');
    part.setBody(value);
    form.append(part);
}

// The file's own name in the form's header: quotes and line breaks escaped
// as browsers send them.
QByteArray headerFileName(const QString& path)
{
    QByteArray name = QFileInfo(path).fileName().toUtf8();
    name.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return name;
}

}  // namespace

StepUploadClient::StepUploadClient(Sources sources)
    : m_sources(std::move(sources)), m_context(std::make_unique<QObject>())
{
}

// The pending HTTP callback holds a bare `this`, so the call is cancelled before the members go.
// `done` is not run here; deferred failures are dropped along with m_context.
StepUploadClient::~StepUploadClient()
{
    if (m_call)
        m_sources.http.cancel(m_call);
}

void StepUploadClient::finish(Result result)
{
    m_call = 0;
    // The callback leaves the member before it runs. Inside it busy() is already false, and a new
    // analyze() may store its own callback without this one clearing it afterwards.
    Done done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(std::move(result));
}

void StepUploadClient::cancel()
{
    // With no call running this does nothing. Otherwise `done` runs before cancel() returns,
    // unlike the other endings; a local failure still queued then finds m_done empty and stays
    // silent.
    if (!m_done)
        return;
    if (m_call)
        m_sources.http.cancel(m_call);
    finish(error(QStringLiteral("cancelled")));
}

void StepUploadClient::analyze(const QString& path, const std::optional<QString>& body, PhaseCallback onPhase,
                               Done done)
{
    m_done = std::move(done);
    // Posts the failure instead of delivering it, which keeps the promise that `done` never runs
    // inside analyze(). m_context is the receiver, so destroying the client discards the queued
    // delivery.
    const auto failLater = [this](StepImportException e) {
        QTimer::singleShot(0, m_context.get(), [this, e] {
            if (m_done)
                finish(e);
        });
    };
    const std::optional<QString> token = m_sources.token ? m_sources.token() : std::nullopt;
    if (!token || token->isEmpty())
        return failLater(error(QStringLiteral("not_authenticated")));
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return failLater(error(QStringLiteral("file_unreadable"), std::nullopt,
                               QStringLiteral("Cannot read the file: ") + path));
    // The limit itself is accepted: 31,457,280 bytes pass and 31,457,281 are refused. The error
    // has no HTTP status, which tells it apart from a 413 of the server, and its details carry
    // both figures for the dialog.
    if (info.size() > kMaxBytes) {
        StepImportException e = error(QStringLiteral("too_large"));
        e.details = Json{{"bytes", info.size()}, {"maxBytes", kMaxBytes}};
        return failLater(e);
    }
    // Comes after the checks, so a missing session, a missing file or an oversized one reports no
    // phase at all.
    if (onPhase)
        onPhase(StepImportPhase::uploading);

    // The request shares ownership of the form. The deleter uses deleteLater(), so the form is
    // destroyed from the event loop and not in the middle of whatever released the last reference.
    auto form = std::shared_ptr<QHttpMultiPart>(new QHttpMultiPart(QHttpMultiPart::FormDataType),
                                                [](QHttpMultiPart* m) { m->deleteLater(); });
    const Json fields = m_sources.deviceFields ? m_sources.deviceFields() : Json::object();
    if (fields.is_object()) {
        for (const auto& [key, value] : fields.items()) {
            if (value.is_null())
                continue;
            // Strings are sent bare, since dump() would wrap them in quotes; other values go as
            // their JSON text, for example true as "true".
            addText(*form, QString::fromStdString(key),
                    QByteArray::fromStdString(value.is_string() ? value.get<std::string>() : value.dump()));
        }
    }
    if (body && !body->isEmpty())
        addText(*form, QStringLiteral("body"), body->toUtf8());
    // The file is read as it is sent: never whole in memory.
    auto* file = new QFile(path, form.get());
    if (!file->open(QIODevice::ReadOnly))
        return failLater(error(QStringLiteral("file_unreadable"), std::nullopt, file->errorString()));
    QHttpPart filePart;
    filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QByteArray("form-data; name=\"file\"; filename=\"") + headerFileName(path) + '"');
    filePart.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
    filePart.setBodyDevice(file);
    form->append(filePart);

    core::HttpRequest request;
    request.method = "POST";
    request.url = QString::fromLatin1(kPath);
    request.multipart = form;
    request.headers = {{"Accept", "application/json"}};
    // The token goes through the client, which sends it only to https or loopback.
    request.withSessionToken = true;
    request.timeout = kTimeLimit;
    // Once the last byte is out, the wait is the analysis.
    auto analyzing = std::make_shared<bool>(false);
    request.onUploadProgress = [onPhase, analyzing](qint64 sent, qint64 total) {
        // An unknown or zero total proves nothing about the upload, so it is ignored. The shared
        // flag keeps the phase change to a single report even if further progress calls arrive
        // with sent equal to total.
        if (!*analyzing && total > 0 && sent >= total) {
            *analyzing = true;
            if (onPhase)
                onPhase(StepImportPhase::analyzing);
        }
    };
    core::CrashReporting* reporter = m_sources.reporter;
    m_call = m_sources.http.send(std::move(request), [this, reporter](const core::HttpResponse& response) {
        if (m_done)
            finish(stepResultOf(response, reporter));
    });
}

StepUploadClient::Result stepResultOf(const core::HttpResponse& response, core::CrashReporting* reporter)
{
    // Without an answer there is no status to read: a timeout gets its own code, and any other
    // failure is "network" with the transport's text if it has one.
    if (!response.hasAnswer()) {
        if (response.failure == core::HttpFailure::timeout)
            return error(QStringLiteral("timeout"));
        return error(QStringLiteral("network"), std::nullopt,
                     response.error.isEmpty() ? std::nullopt : std::optional<QString>(response.error));
    }
    std::optional<Json> body;
    if (reporter) {
        body = core::decodeJsonMap(response, *reporter);
    } else {
        // Parsing with exceptions off yields a discarded value for bad JSON; that is not an
        // object, so `body` stays empty just as it does for a valid array.
        Json parsed = Json::parse(response.body.constData(), response.body.constData() + response.body.size(),
                                  nullptr, false);
        if (parsed.is_object())
            body = std::move(parsed);
    }
    const int status = response.status;
    const std::optional<QString> message = serverMessage(body);
    const QString code = serverCode(body);
    const auto failed
        = [&](const QString& c) -> StepUploadClient::Result { return error(c, status, message); };
    // Shared by 200 and 422. A body that is no JSON object, or an object that does not read as an
    // analysis, ends as "bad_response"; only the second can add a server message.
    const auto analysis = [&]() -> StepUploadClient::Result {
        if (!body)
            return error(QStringLiteral("bad_response"), status);
        if (auto a = StepAnalysis::fromJson(*body))
            return *a;
        return failed(QStringLiteral("bad_response"));
    };
    switch (status) {
    case 200:
        return analysis();
    case 401:
        return failed(QStringLiteral("not_authenticated"));
    case 409:
        return failed(QStringLiteral("busy_user"));
    case 413:
        return failed(QStringLiteral("too_large"));
    case 415:
        return failed(QStringLiteral("not_step"));
    case 422:
        // A 422 with a verdict is a finished analysis and goes to the result dialogs. This test
        // must precede the codes, or the verdict would be lost to an error.
        if (body && body->contains("verdetto"))
            return analysis();
        if (code == QLatin1String("file_mancante"))
            return failed(QStringLiteral("file_missing"));
        if (code == QLatin1String("non_step"))
            return failed(QStringLiteral("not_step"));
        if (code == QLatin1String("troppo_grande"))
            return failed(QStringLiteral("too_complex"));
        // A code not mapped above stays visible behind the prefix, and a 422 without one is
        // "not_importable".
        return failed(code.isEmpty() ? QStringLiteral("not_importable") : QStringLiteral("server_") + code);
    case 429:
        return failed(QStringLiteral("busy_server"));
    case 500:
        // An absent code and "sonda_fallita" share one outcome; anything else keeps its name, so
        // "disco" gives "server_disco".
        return failed(code.isEmpty() || code == QLatin1String("sonda_fallita")
                          ? QStringLiteral("probe_failed")
                          : QStringLiteral("server_") + code);
    case 503:
        return failed(QStringLiteral("no_freecad"));
    case 504:
        return failed(QStringLiteral("timeout"));
    default:
        return failed(QStringLiteral("http_") + QString::number(status));
    }
}

}  // namespace dorvilex::cad
