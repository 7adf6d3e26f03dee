/*
 * Talks to the ticket endpoints of the support API and builds the multipart forms used for replies
 * and new requests. A call builds its request, hands it to the HTTP client and returns; the answer
 * then passes through decodeResponse, which settles success or failure, and through a small reader
 * that turns the JSON into records. Failures reach the callback as a SupportApiException, be they
 * of transport, of the backend or of the answer's shape. Attachment downloads take their own path,
 * because their success is raw bytes and not JSON.
 */
#include "app/support/tickets/SupportTicketService.h"

#include "app/core/backend/HttpClient.h"
#include "app/core/base/Log.h"

#include <QFile>
#include <QRandomGenerator>
#include <QUrl>

namespace dorvilex::support {
namespace {

using core::HttpFailure;
using core::HttpRequest;
using core::HttpResponse;

SupportApiException transportFailure(const HttpResponse& response)
{
    if (response.failure == HttpFailure::timeout)
        return {QStringLiteral("timeout"), QStringLiteral("Timeout"), std::nullopt};
    // There is no status code in either case, because no answer came; a caller can tell these from
    // a refusal by the code.
    return {QStringLiteral("network"), QStringLiteral("Nessuna connessione internet."), std::nullopt};
}

// The calls built on this send the user's address in the body, so it does not appear in the URL.
// The session token is asked for as well.
HttpRequest jsonRequest(const QString& path, Json body)
{
    HttpRequest request;
    request.method = "POST";
    request.url = path;
    request.jsonBody = std::move(body);
    request.withSessionToken = true;
    request.timeout = SupportTicketService::kTimeout;
    return request;
}

// Runs `read` on the decoded answer; a type error of the answer is a failure of the whole call.
template <typename T, typename Read>
void answer(const HttpResponse& response, const SupportTicketService::Done<T>& done, Read read)
{
    // Without a callback the answer is not even decoded, so a failure is not logged either.
    if (!done)
        return;
    SupportResult<Json> decoded = SupportTicketService::decodeResponse(response);
    if (!decoded) {
        done(SupportResult<T>::failure(decoded.error()));
        return;
    }
    // The records throw SupportTypeError for a wrong list or size, and nlohmann throws its own
    // exceptions for a wrong access. Both become "bad_response" with the HTTP status, so the
    // caller gets one failure and not a half-read result.
    try {
        done(read(*decoded));
    } catch (const SupportTypeError& e) {
        core::debugLog(std::string("SupportTicketService: ") + e.what());
        done(SupportResult<T>::failure(
            {QStringLiteral("bad_response"), QStringLiteral("Risposta non valida"), response.status}));
    } catch (const nlohmann::json::exception& e) {
        core::debugLog(std::string("SupportTicketService: ") + e.what());
        done(SupportResult<T>::failure(
            {QStringLiteral("bad_response"), QStringLiteral("Risposta non valida"), response.status}));
    }
}

SupportResult<SupportTicket> ticketOf(const Json& result, const QString& email)
{
    const auto it = result.find("ticket");
    std::optional<SupportTicket> ticket;
    if (it != result.end())
        ticket = SupportTicket::fromJson(*it, email);
    // An absent "ticket", one that is no object and one without a number all end here. The answer
    // was marked as a success, so the fault lies in its content.
    if (!ticket)
        return SupportResult<SupportTicket>::failure(
            {QStringLiteral("bad_response"), QStringLiteral("Risposta non valida"), std::nullopt});
    return std::move(*ticket);
}

}  // namespace

QString SupportTicketService::ticketPath(const QString& number, const QString& rest)
{
    // Encoding keeps the number within one path segment: "A/1" becomes "A%2F1". `rest` is appended
    // as it is, so it must already be fit for a URL.
    return QLatin1String(kBasePath) + QStringLiteral("/tickets/")
           + QString::fromLatin1(QUrl::toPercentEncoding(number)) + rest;
}

SupportResult<Json> SupportTicketService::decodeResponse(const HttpResponse& response)
{
    if (!response.hasAnswer())
        return SupportResult<Json>::failure(transportFailure(response));
    Json object = Json::object();
    if (!response.body.trimmed().isEmpty()) {
        // The last argument turns exceptions off: broken JSON gives a discarded value, which is no
        // object. An empty body, an HTML error page and a JSON array thus all leave the empty
        // object, and the lookups below need no further check.
        Json parsed = Json::parse(response.body.constData(), response.body.constData() + response.body.size(),
                                  nullptr, false);
        if (parsed.is_object())
            object = std::move(parsed);
    }
    const auto success = object.find("success");
    // Both signs are needed, a success status and "success": true. A 200 with "success": false is
    // a failure, and so is a 500 that claims success.
    if (response.isSuccess() && success != object.end() && success->is_boolean() && success->get<bool>())
        return object;
    const auto text = [&](const char* key) -> std::optional<QString> {
        const auto it = object.find(key);
        if (it == object.end() || it->is_null())
            return std::nullopt;
        return it->is_string() ? QString::fromStdString(it->get<std::string>())
                               : QString::fromStdString(it->dump());
    };
    SupportApiException failure;
    failure.statusCode = response.status;
    // The backend's own code goes first. Without one, 401 becomes "unauthenticated" and a 503, for
    // example, "http_503", so callers have a code to test.
    failure.code
        = text("error").value_or(response.status == 401 ? QStringLiteral("unauthenticated")
                                                        : QStringLiteral("http_%1").arg(response.status));
    failure.message = text("message").value_or(QStringLiteral("Errore del server (%1)").arg(response.status));
    core::debugLog(
        QStringLiteral("SupportTicketService: %1 %2").arg(failure.code, failure.message).toStdString());
    return SupportResult<Json>::failure(failure);
}

void SupportTicketService::fetchUnread(const std::vector<KnownTicket>& tickets,
                                       const std::map<QString, std::int64_t>& lastSeen, Done<int> done) const
{
    // Nothing to ask about, so no request is made and `done` gets 0 before this call returns.
    if (tickets.empty()) {
        if (done)
            done(0);
        return;
    }
    Json list = Json::array();
    for (const KnownTicket& t : tickets) {
        const auto seen = lastSeen.find(t.ticketNumber);
        // A ticket with no entry in `lastSeen` is sent with 0, below the positive ids of any
        // replies. The address is normalized to the form the other calls use.
        list.push_back({{"number", t.ticketNumber.toStdString()},
                        {"email", normalizedEmail(t.email).toStdString()},
                        {"last_seen_id", seen == lastSeen.end() ? 0 : seen->second}});
    }
    m_http.send(
        jsonRequest(QLatin1String(kBasePath) + QStringLiteral("/tickets/unread"), {{"tickets", list}}),
        [done = std::move(done)](const HttpResponse& r) {
            answer<int>(r, done, [](const Json& result) -> SupportResult<int> {
                const auto total = result.find("total");
                // An absent total means no unread replies, but one of another type fails the call
                // instead of passing for 0.
                if (total == result.end() || total->is_null())
                    return 0;
                if (!total->is_number())
                    throw SupportTypeError("\"total\" is not a number");
                // Read as a double because is_number() also lets fractions through; the cast drops
                // them, so 3.0 gives 3.
                return static_cast<int>(total->get<double>());
            });
        });
}

void SupportTicketService::fetchTicket(const QString& number, const QString& email,
                                       Done<SupportTicket> done) const
{
    // Normalized once for two uses: it is sent with the request and later stored in the ticket, so
    // the two cannot differ. The callback holds its own copy, as `email` may be gone by then.
    const QString address = normalizedEmail(email);
    m_http.send(jsonRequest(ticketPath(number, QStringLiteral("/view")), {{"email", address.toStdString()}}),
                [done = std::move(done), address](const HttpResponse& r) {
                    answer<SupportTicket>(r, done,
                                          [&](const Json& result) { return ticketOf(result, address); });
                });
}

void SupportTicketService::fetchMyTickets(const QString& email, Done<std::vector<SupportTicket>> done) const
{
    const QString address = normalizedEmail(email);
    HttpRequest request;
    // The address is not part of this request; the session token stands for the account, and
    // `email` only fills the field of each ticket returned.
    request.url = QLatin1String(kBasePath) + QStringLiteral("/my-tickets");
    request.withSessionToken = true;
    request.timeout = kTimeout;
    m_http.send(std::move(request), [done = std::move(done), address](const HttpResponse& r) {
        answer<std::vector<SupportTicket>>(
            r, done, [&](const Json& result) -> SupportResult<std::vector<SupportTicket>> {
                std::vector<SupportTicket> tickets;
                const auto list = result.find("tickets");
                // No list is an empty result and not an error. Within a list, an entry without a
                // ticket number is skipped and the others stay.
                if (list == result.end() || list->is_null())
                    return tickets;
                if (!list->is_array())
                    throw SupportTypeError("\"tickets\" is not a list");
                for (const Json& element : *list)
                    if (auto t = SupportTicket::fromJson(element, address))
                        tickets.push_back(std::move(*t));
                return tickets;
            });
    });
}

void SupportTicketService::markSeen(const QString& number, const QString& email, std::int64_t messageId,
                                    Done<bool> done) const
{
    m_http.send(jsonRequest(ticketPath(number, QStringLiteral("/seen")),
                            {{"email", normalizedEmail(email).toStdString()}, {"message_id", messageId}}),
                [done = std::move(done)](const HttpResponse& r) {
                    // Nothing is read from the body: the reader runs only after decodeResponse has
                    // found a success.
                    answer<bool>(r, done, [](const Json&) -> SupportResult<bool> { return true; });
                });
}

void SupportTicketService::reply(const QString& number, const QString& email, const QString& message,
                                 const QStringList& files, Done<SupportTicket> done) const
{
    const QString address = normalizedEmail(email);
    MultipartForm form;
    form.field("email", address);
    form.field("message", message.trimmed());
    for (qsizetype i = 0; i < files.size(); ++i) {
        // One unreadable file gives up the whole reply before anything is sent. The failure
        // carries the bare file name as its message, so the caller can say which file it was, and
        // `done` runs before reply() returns.
        if (!form.file("attachments[" + QByteArray::number(i) + "]", files[i])) {
            if (done)
                done(SupportResult<SupportTicket>::failure(
                    {QStringLiteral("file_unreadable"), attachmentFileName(files[i]), std::nullopt}));
            return;
        }
    }
    HttpRequest request;
    request.method = "POST";
    request.url = ticketPath(number, QStringLiteral("/reply"));
    // Taken after the loop, since body() adds the closing boundary; a file added later would not
    // be in the request.
    request.rawBody = form.body();
    request.rawContentType = form.contentType();
    request.withSessionToken = true;
    request.timeout = kTimeout;
    m_http.send(std::move(request), [done = std::move(done), address](const HttpResponse& r) {
        answer<SupportTicket>(r, done, [&](const Json& result) { return ticketOf(result, address); });
    });
}

void SupportTicketService::downloadAttachment(const QString& number, const QString& email,
                                              std::int64_t attachmentId, Done<QByteArray> done) const
{
    m_http.send(jsonRequest(ticketPath(number, QStringLiteral("/attachments/%1").arg(attachmentId)),
                            {{"email", normalizedEmail(email).toStdString()}}),
                [done = std::move(done)](const HttpResponse& r) {
                    // The shared answer() would treat file bytes as a broken answer, so the
                    // content type decides here. JSON with a success status still counts as a
                    // failure: decodeResponse gives the backend's error, and when it finds a
                    // success there is no file to hand over, so "bad_response" is reported.
                    if (!done)
                        return;
                    // The file itself on success; a JSON failure object otherwise.
                    if (r.isSuccess()
                        && !r.header("content-type").value_or(QByteArray()).startsWith("application/json"))
                        done(r.body);
                    else
                        done(SupportResult<QByteArray>::failure(
                            decodeResponse(r).ok()
                                ? SupportApiException{QStringLiteral("bad_response"),
                                                      QStringLiteral("Risposta non valida"), r.status}
                                : decodeResponse(r).error()));
                });
}

// The boundary must not occur inside any part. 64 random bits in hex make a clash with file
// content very unlikely, so the parts are not searched for it.
MultipartForm::MultipartForm()
    : m_boundary("dorvilex-" + QByteArray::number(QRandomGenerator::system()->generate64(), 16))
{
}

namespace {

// A name inside a quoted header parameter, as browsers write it: a quote and
// line breaks percent-encoded, so that a name with a quote arrives whole.
QByteArray headerSafe(const QString& text)
{
    QByteArray out;
    for (const char c : text.toUtf8()) {
        if (c == '"')
            out += "%22";
        else if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else
            out += c;
    }
    return out;
}

}  // namespace

void MultipartForm::field(const QByteArray& name, const QString& value)
{
    // The value needs no escaping, as only the boundary ends it. `name` goes into the quotes
    // unchanged, so it must hold no quote or line break. The closing line break puts the next
    // boundary on a line of its own.
    m_body += "--" + m_boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n"
              + value.toUtf8() + "\r\n";
}

bool MultipartForm::file(const QByteArray& name, const QString& path)
{
    QFile file(path);
    // Opened before the body is touched, so a failure leaves the form as it was.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    // The declared type comes from the extension, not from the content, and only the last path
    // component is sent as the name. The whole file is copied into the body, so a form takes at
    // least the memory of its files.
    m_body += "--" + m_boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"; filename=\""
              + headerSafe(attachmentFileName(path))
              + "\"\r\nContent-Type: " + attachmentContentType(path).toLatin1() + "\r\n\r\n" + data + "\r\n";
    return true;
}

// The final "--" goes onto a copy, so m_body stays open and more parts may follow before the next
// call.
QByteArray MultipartForm::body() const { return m_body + "--" + m_boundary + "--\r\n"; }

// Must go with the body of this same form: another form has another boundary, and the receiver
// could not split the parts.
QByteArray MultipartForm::contentType() const { return "multipart/form-data; boundary=" + m_boundary; }

}  // namespace dorvilex::support
