/*
 * Serves an HTTP API and a few web pages on the loopback addresses, with its state in a database
 * and files under one data directory. Received bytes come in through onReceived(), which either
 * collects the request in memory or spools a large body to a file, then calls respond(), which
 * checks the Host header and lets dispatch() pick a handler. A handler returns a Reply that is
 * complete, or one whose answer comes later: password hashing runs on a pool, and its second half
 * touches the database once the result is back. Sign-in delays, request limits and the set of
 * running sign-ins are shared by the API and the pages, so both draw on the same counts. start()
 * has to succeed before anything is served, and stop() comes before another start().
 */
#include "tools/local_backend/LocalBackend.h"

#include "app/core/base/Log.h"
#include "app/core/http_server/HttpRequestParser.h"
#include "tools/local_backend/MultipartParts.h"
#include "tools/local_backend/SupportEndpoints.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>

#include <sodium.h>
#include <sys/socket.h>

#include <algorithm>
#include <thread>

namespace dorvilex::tools {
namespace {

using Json = LocalBackend::Json;

// The order matters: userWhere() reads the row by position, so password_hash must stay at index 4,
// needs_email at 9 and created_at at 10. A column added in the middle shifts every index after it
// there.
constexpr const char* kUserColumns
    = "id, email, first_name, last_name, password_hash, customer_type, email_verified_at, "
      "newsletter_subscribed, locale, needs_email, created_at";

// 32 random bytes become 43 characters of the URL-safe Base64 alphabet (256 bits at 6 per
// character, padding left off), so the result fits a header, a query string or a file name without
// escaping. It comes from libsodium, which start() initialises first.
QString randomToken()
{
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Tokens and one-time codes are kept only as this hash.
QString tokenHash(const QString& token)
{
    // The same token gives the same 64 hex characters, which is what lets a query find a session,
    // pairing or code with a plain "hash = ?". The clear token cannot be read back from the table,
    // so it has to be handed out when it is made.
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// SQL NULL becomes JSON null and not an empty string, so a client can tell "no address yet" from
// an address that is empty.
Json jsonText(const QVariant& v) { return v.isNull() ? Json(nullptr) : Json(v.toString().toStdString()); }

// Reads a text field without ever throwing: a value that is no object, a missing key and a value
// of another type (a number, say) all give an empty string. Handlers therefore need a single
// isEmpty() test for a field that is absent or malformed.
QString str(const Json& object, const char* key)
{
    if (!object.is_object())
        return {};
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

bool plausibleEmail(const QString& email)
{
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    return at > 0 && email.count(QLatin1Char('@')) == 1 && email.indexOf(QLatin1Char('.'), at) > at + 1
           && !email.endsWith(QLatin1Char('.')) && !email.contains(QLatin1Char(' ')) && email.size() <= 254;
}

// Form encoding writes a space as "+", which QUrlQuery leaves alone. The replacement comes before
// any percent-decoding, so a real plus, sent as "%2B", survives: "a+b%2Bc" ends up as "a b+c".
QUrlQuery formOf(const QByteArray& body)
{
    QByteArray plus = body;
    plus.replace('+', "%20");
    return QUrlQuery(QString::fromUtf8(plus));
}

// A missing field gives an empty string, and of a repeated one the first value counts.
QString formValue(const QUrlQuery& form, const QString& key)
{
    return form.queryItemValue(key, QUrl::FullyDecoded);
}

// One field of a multipart form. The data is copied out of the request body, so a Part stays valid
// when the body goes away.
struct Part {
    QString name;
    QString fileName;
    QByteArray data;
};

// multipart/form-data parts; empty when the body is not one.
std::vector<Part> multipartParts(const WireRequest& request)
{
    std::vector<Part> parts;
    const QByteArray type = request.header("content-type");
    const qsizetype b = type.indexOf("boundary=");
    if (!type.startsWith("multipart/form-data") || b < 0)
        return parts;
    // The boundary runs to the next ";" and may be quoted: both boundary=abc and boundary="abc";
    // x=y give abc. The 9 is the length of "boundary=".
    QByteArray boundary = type.mid(b + 9).split(';').value(0).trimmed();
    if (boundary.startsWith('"') && boundary.endsWith('"') && boundary.size() >= 2)
        boundary = boundary.mid(1, boundary.size() - 2);
    // With an empty boundary the delimiter would be just "--", which ordinary file data can
    // contain.
    if (boundary.isEmpty())
        return parts;
    const QByteArray delimiter = "--" + boundary;
    const QByteArray& body = request.body;
    // The first delimiter is searched without a line break before it, because it may open the
    // body. At the top of each pass pos stands on the first byte of a delimiter.
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        // The closing delimiter is the one followed by "--"; nothing after it is a part.
        if (body.mid(pos, 2) == "--")
            break;
        pos += 2;  // CRLF
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", pos);
        // The line break before a delimiter belongs to the delimiter, not to the data, so it is
        // part of what is searched for. A part with no delimiter after it was cut short: the loop
        // ends and that part is left out, while those already gathered are returned.
        const qsizetype next = body.indexOf("\r\n" + delimiter, pos);
        if (headerEnd < 0 || next < 0 || headerEnd > next)
            break;
        Part part;
        for (const QByteArray& line : body.mid(pos, headerEnd - pos).split('\n')) {
            if (!line.toLower().startsWith("content-disposition"))
                continue;
            // The character class in front of "name" keeps the pattern from matching inside
            // filename="...", where the letter before "name" is an "e". Both patterns are static,
            // so they are compiled once and not for each header line.
            static const QRegularExpression nameRe(QStringLiteral("[; ]name=\"([^\"]*)\""));
            static const QRegularExpression fileRe(QStringLiteral("filename=\"([^\"]*)\""));
            const QString text = QString::fromUtf8(line);
            part.name = nameRe.match(text).captured(1);
            part.fileName = fileRe.match(text).captured(1);
        }
        // The 4 skips the blank line that ends the headers. With headerEnd at 100 and next at 150
        // the data starts at 104 and is 46 bytes long.
        part.data = body.mid(headerEnd + 4, next - headerEnd - 4);
        parts.push_back(std::move(part));
        // Steps over the line break only, which puts pos back on the delimiter as the loop
        // expects.
        pos = next + 2;
    }
    return parts;
}

// PDF, JPEG and PNG by their first bytes, not by the name the client gave.
QString documentExtension(const QByteArray& data)
{
    if (data.startsWith("%PDF-"))
        return QStringLiteral("pdf");
    if (data.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("jpg");
    if (data.startsWith("\x89PNG\r\n\x1A\n"))
        return QStringLiteral("png");
    // Empty means a type that is not accepted; roleDocument() refuses the upload on it. Otherwise
    // the result doubles as the extension of the stored file.
    return {};
}

// Escapes <, >, & and the double quote, so the result can stand in element text and in an
// attribute as long as that attribute is in double quotes, as those of the forms below are.
QString html(const QString& text) { return text.toHtmlEscaped(); }

// The largest body each route takes, known from the head alone, so that more
// is refused before it is read.
qsizetype bodyLimitFor(const QByteArray& method, const QByteArray& path)
{
    // A limit above kMaxBodyBytes also tells onReceived() that the route may take a large upload,
    // which brings in the early Host check and the spool file. A new route with large bodies
    // therefore has to be listed here, or it is held to the general limit.
    if (method != "POST")
        return 64 * 1024;
    if (path == "/api/v1/crash-report")
        return LocalBackend::kMaxCrashReportBytes;
    if (path == "/api/v1/analytics/events")
        return LocalBackend::kMaxEventBatchBytes;
    if (path == "/api/v1/support/tickets"
        || (path.startsWith("/api/v1/support/tickets/") && path.endsWith("/reply")))
        return SupportEndpoints::kMaxPostBytes;
    if (path == "/api/v1/step/analyze")
        return LocalBackend::kMaxStepRequestBytes;
    return LocalBackend::kMaxBodyBytes;
}

// The size of the pool that runs the password hashes, and so the number of them in memory at one
// time.
int hashThreads()
{
    // Two to four: each Argon2id takes 64 MB, and the machine is shared.
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // With 4 cores the quotient is 1 and is raised to 2, 12 cores give 3, and 32 give 8, cut to 4.
    // hardware_concurrency() may return 0 when the count is unknown, which also ends at 2.
    return std::clamp(cores / 4, 2, 4);
}

// Six digits, easy to read off one screen and type into another.
QString pairingCode()
{
    // The width of 6 with "0" as fill keeps leading zeros: a drawn 4821 is shown as "004821". The
    // number is uniform over 0 to 999999. desktopStart() stores its hash as text, so those zeros
    // count when the code is typed back.
    return QStringLiteral("%1").arg(randombytes_uniform(1'000'000), 6, 10, QLatin1Char('0'));
}

}  // namespace

// The options are moved into m_options first and read from there afterwards. m_texts is built from
// m_options, and members are initialised in the order the class declares them, so m_options must
// stay declared before m_texts.
LocalBackend::LocalBackend(LocalBackendOptions options, QObject* parent)
    : QObject(parent),
      m_options(std::move(options)),
      m_texts(m_options.assetRoot),
      m_accountFailures(FailureBackoff::Rules{kAccountFreeFailures, kAccountFirstDelayMs, kAccountMaxDelayMs,
                                              kThrottleWindowMs}),
      m_clientRequests(kClientRequestLimit, kThrottleWindowMs),
      m_crashReports(kCrashReportsPerWindow, kThrottleWindowMs),
      m_eventBatches(kEventBatchesPerWindow, kThrottleWindowMs),
      m_comments(kCommentsPerWindow, kThrottleWindowMs),
      m_hashes(std::make_unique<HashPool>(hashThreads(), kHashQueueCapacity))
{
    // A scheduler passed in is used but not owned; without one the backend makes its own and keeps
    // it in a member, because the guard and the STEP service are both built on it.
    if (!m_options.scheduler)
        m_ownClock = std::make_unique<core::QtScheduler>();
    core::Scheduler& clock = m_options.scheduler ? *m_options.scheduler : *m_ownClock;
    // A STEP analysis answers within its worker's time limit: the answer may
    // wait that long to begin.
    core::ConnectionGuard::Limits limits;
    // Only ever lengthens the guard's default. With a worker limit of 60 s an answer may take 70 s
    // to begin, the extra ten leaving time for the worker's own time-out to be reported.
    limits.answerStallTimeout
        = std::max(limits.answerStallTimeout, m_options.step.timeLimit + std::chrono::milliseconds(10'000));
    // The guard hands over what has arrived so far. The callback returns true once the request has
    // been dealt with and false while more bytes are needed.
    m_guard = std::make_unique<core::ConnectionGuard>(
        clock, limits,
        [this](QTcpSocket* socket, QByteArray& received) { return onReceived(socket, received); });
    m_step = std::make_unique<StepAnalysisService>(clock, m_options.step);
    // The support endpoints get the time through nowMs(), so a clock given in the options rules
    // their time stamps as well.
    m_support = std::make_unique<SupportEndpoints>([this] { return nowMs(); });
}

// Connections are closed here, while the members still exist: a socket that is destroyed in the
// middle of an upload calls dropSpool(), which uses m_spools.
LocalBackend::~LocalBackend() { stop(); }

// Milliseconds since the epoch, from the clock in the options when there is one. Expiry times,
// limits and delays here all come from this function, so they can be compared with each other.
std::int64_t LocalBackend::nowMs() const
{
    return m_options.clockMs ? m_options.clockMs() : QDateTime::currentMSecsSinceEpoch();
}

QString LocalBackend::nowIso() const
{
    // UTC with milliseconds has a fixed width, so comparing two of these strings as text orders
    // them by time. trimTelemetry() relies on that.
    return QDateTime::fromMSecsSinceEpoch(nowMs(), Qt::UTC).toString(Qt::ISODateWithMs);
}

// Returns false and, if error is not null, says why. Port 0 lets the system choose a port, which
// port() then reports. After stop() it can be called again: the open database, the dummy hash and
// the staff key are kept. m_server4 is overwritten without a look at its old value, so a running
// backend has to be stopped first.
bool LocalBackend::start(quint16 port, QString* error)
{
    // Comes before everything that draws a token or hashes a password. A result of 1 means it was
    // already initialised, which is fine; only a negative one is a failure.
    if (sodium_init() < 0) {
        if (error)
            *error = QStringLiteral("libsodium did not initialise");
        return false;
    }
    // Bodies of uploads cut short by a stop of the service are of no use.
    const QString spool = m_options.dataDir + QStringLiteral("/spool");
    // Cleared before it is created again below, so each start begins with an empty spool
    // directory.
    QDir(spool).removeRecursively();
    // Uploads wait there, for this user's eyes only.
    if (!QDir().mkpath(m_options.dataDir + QStringLiteral("/documents")) || !QDir().mkpath(spool)
        || !QFile::setPermissions(spool,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        if (error)
            *error = QStringLiteral("cannot create ") + m_options.dataDir;
        return false;
    }
    if (!m_db.isOpen() && !m_db.open(m_options.dataDir + QStringLiteral("/backend.db"), error))
        return false;
    if (!m_support->open(m_options.dataDir, error))
        return false;
    // Only housekeeping: authenticated() checks the expiry itself, so a session that has run out
    // is refused even while its row is still there.
    m_db.exec("DELETE FROM sessions WHERE expires_at <= ?", {QVariant::fromValue<qlonglong>(nowMs())});
    // login() and the account deletion page check a password against this hash when there is no
    // account to check. It is made with the same fastKdf setting as real hashes, so that check
    // costs the same, and from a random token that is kept nowhere. It is computed on the calling
    // thread, so the first start waits for one hash.
    if (m_dummyHash.isEmpty())
        m_dummyHash = hashPassword(randomToken(), m_options.fastKdf);
    // Drawn once per object, so a stop and a start leave the staff's key as it was.
    if (m_staffKey.isEmpty())
        m_staffKey = randomToken().toLatin1();
    m_server4 = new QTcpServer(this);
    // Room for a crowd of clients to wait their turn in the kernel's queue
    // rather than have their connections dropped and retried a second later.
    m_server4->setListenBacklogSize(kListenBacklog);
    // The listener is deleted on failure, and m_server4 goes back to null, because port() takes a
    // non-null pointer to mean that the service is listening.
    if (!m_server4->listen(QHostAddress::LocalHost, port)) {
        if (error)
            *error = m_server4->errorString();
        delete m_server4;
        m_server4 = nullptr;
        return false;
    }
    m_guard->watch(m_server4);
    // The second listener takes the port the first one really got, which matters when port 0 was
    // asked for, so that "localhost" works whether it resolves to IPv4 or IPv6. The backlog has to
    // be set before listen(). A failure here is no error: the service then runs on IPv4 alone and
    // listensOnIpv6() says so.
    m_server6 = new QTcpServer(this);
    m_server6->setListenBacklogSize(kListenBacklog);
    if (m_server6->listen(QHostAddress::LocalHostIPv6, m_server4->serverPort())) {
        m_guard->watch(m_server6);
    } else {
        delete m_server6;
        m_server6 = nullptr;
    }
    return true;
}

// The listeners go first, so no new connection comes in while the open ones are closed. It can be
// called twice, or without a start, as deleting a null pointer does nothing. The database stays
// open.
void LocalBackend::stop()
{
    delete m_server4;
    m_server4 = nullptr;
    delete m_server6;
    m_server6 = nullptr;
    m_guard->closeAll();
}

// 0 while the service is not listening. respond() and onReceived() compare the Host header against
// this value, so it must be the real port and not the one asked for.
quint16 LocalBackend::port() const { return m_server4 ? m_server4->serverPort() : 0; }

QString LocalBackend::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

bool LocalBackend::listensOnIpv6() const { return m_server6 != nullptr; }

// Called again with more data until it returns true. It looks at the head as soon as that is
// complete and chooses between three ways: refuse a large upload for a foreign host, spool it to a
// file, or wait in memory for the whole request.
bool LocalBackend::onReceived(QTcpSocket* socket, QByteArray& received)
{
    // From the moment a spool exists, everything this socket sends is body. It must not reach the
    // head parser again, because the head was already cut off and moved into the spool.
    if (auto spool = m_spools.find(socket); spool != m_spools.end())
        return spoolMore(socket, *spool->second, received);
    Call call;
    core::HttpRequestHead head;
    qsizetype bodyStart = 0;
    // Holds until the head is complete; then the limit of the route replaces it.
    qsizetype limit = kMaxBodyBytes;
    if (core::parseHttpRequestHead(received, kMaxWireHeadBytes, head, &bodyStart)
        == core::HeadParse::complete) {
        limit = bodyLimitFor(head.method, head.rawPath);
        bool lengthOk = false;
        const qint64 length = head.header("content-length").toLongLong(&lengthOk);
        // A large upload goes to a file as it arrives, not into memory.
        // Another site's page gets nothing written for it, on disk or in memory.
        if (limit > kMaxBodyBytes && !isOwnLoopbackHost(head.header("host"), port())) {
            // respond() repeats the Host check, so passing "complete" here leads to its 403 answer
            // before any of the body has been waited for.
            call.request = wireRequestOf(std::move(head));
            respond(socket, call, WireParse::complete);
            return true;
        }
        // The declared length has to be known beforehand, since spoolMore() counts towards it; a
        // body with a transfer encoding has no such length. Small bodies stay in memory, and a
        // length over the limit goes to takeWireRequest() below, which is given the same limit.
        if (limit > kMaxBodyBytes && lengthOk && length > kSpoolAboveBytes && length <= limit
            && !head.headers.count("transfer-encoding")) {
            auto spool = std::make_unique<Spool>();
            spool->file = std::make_unique<QFile>(m_options.dataDir + QStringLiteral("/spool/")
                                                  + randomToken().left(32) + QStringLiteral(".body"));
            // NewOnly refuses an existing file, so an upload never writes into another one's body.
            // If the file cannot be opened, nothing has been taken from received yet, and the
            // request goes on through memory.
            if (spool->file->open(QIODevice::ReadWrite | QIODevice::NewOnly,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
                spool->head = std::move(head);
                spool->length = length;
                // Removes the head, so received now begins with the first byte of the body; what
                // came along with the head is written by the spoolMore() call below.
                received.remove(0, bodyStart);
                // Taken before the pointer is moved into the map. The Spool itself stays at its
                // place on the heap, so the reference remains good after the move.
                Spool& kept = *spool;
                m_spools.emplace(socket, std::move(spool));
                // A client that goes before the end takes its file with it.
                connect(socket, &QObject::destroyed, this, [this, socket] { dropSpool(socket); });
                return spoolMore(socket, kept, received);
            }
        }
    }
    // Gets received uncut, head included, and is given the route's limit if the head was complete.
    const WireParse parsed = takeWireRequest(received, limit, call.request);
    if (parsed == WireParse::incomplete)
        return false;
    respond(socket, call, parsed);
    return true;
}

// Adds what has arrived to the file and answers once the declared length is reached. Its result
// means the same as that of onReceived(): false asks for more, true says the request is finished.
bool LocalBackend::spoolMore(QTcpSocket* socket, Spool& spool, QByteArray& received)
{
    // The file's size serves as the count of bytes received so far. With a length of 5,000,000,
    // 4,999,000 in the file and 3,000 arriving, 1,000 are written and the other 2,000 dropped.
    const qint64 missing = spool.length - spool.file->size();
    const QByteArray part = received.left(missing);  // what follows the body is not read
    received.clear();
    // A short write, from a full disk for example, is answered as too large. That branch of
    // respond() needs neither the head nor the body, so an empty Call will do, and it suits a
    // client that is still sending.
    if (spool.file->write(part) != part.size()) {
        Call call;
        respond(socket, call, WireParse::tooLarge);
        dropSpool(socket);
        return true;
    }
    if (spool.file->size() < spool.length)
        return false;
    // Bytes still in QFile's buffer would be missing from the mapping, so they are written out
    // first.
    spool.file->flush();
    uchar* mapped = spool.file->map(0, spool.length);
    Call call;
    call.request = wireRequestOf(std::move(spool.head));
    // The body is a view of the mapped file, not a copy, and is valid only while the file stays
    // mapped. A handler that kept the Call for later would need its own copy of the bytes.
    call.request.body = mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), spool.length)
                               : QByteArray();
    // Uploads are answered at once (no hashing), so the body's view is
    // never kept past this call.
    respond(socket, call, mapped ? WireParse::complete : WireParse::tooLarge);
    // The view is let go before dropSpool() destroys the QFile, which also removes the mapping
    // behind it.
    call.request.body.clear();
    dropSpool(socket);
    return true;
}

// Runs after the answer and again when the socket is destroyed, so finding nothing is normal. The
// socket serves only as a key and is never dereferenced, since it is already being destroyed in
// the second case. An entry left behind would make a later socket at the same address look like
// one in the middle of an upload.
void LocalBackend::dropSpool(QTcpSocket* socket)
{
    const auto it = m_spools.find(socket);
    if (it == m_spools.end())
        return;
    it->second->file->remove();
    m_spools.erase(it);
}

// Turns the outcome of parsing into a Reply and chooses how it is sent: through a callback, after
// work on the hash pool, with the connection kept half open for a client still sending, or at
// once.
void LocalBackend::respond(QTcpSocket* socket, Call& call, WireParse parsed)
{
    // Set before any branch, because failure() translates its message into call.language.
    // dispatch() may replace it with a language named in the JSON body.
    call.language = SiteTexts::languageFromHeader(call.request.header("accept-language"));
    Reply reply;
    if (parsed == WireParse::bad) {
        reply = failure(call, 400, "bad_request", QStringLiteral("srv_badRequest"));
    } else if (parsed == WireParse::tooLarge) {
        reply = failure(call, 413, "too_large", QStringLiteral("srv_tooLarge"));
    } else if (!isOwnLoopbackHost(call.request.header("host"), port())) {
        // Refuses pages of other sites that reach this port through a name they control.
        reply = failure(call, 403, "bad_host", QStringLiteral("srv_badRequest"));
    } else {
        // The key of the limits per client. It is filled in only for requests that reach a
        // handler; the refusals above use neither it nor the socket.
        call.client = clientKey(socket->peerAddress());
        call.socket = socket;
        reply = dispatch(call);
    }
    if (reply.async) {
        // The QPointer turns null when the socket is destroyed, so an answer that comes after the
        // client has gone is dropped and not written to freed memory. answerLater() does the same.
        QPointer<QTcpSocket> target(socket);
        reply.async([this, target](const Reply& later) {
            if (target && target->state() == QAbstractSocket::ConnectedState)
                answer(target, later);
        });
    } else if (reply.later)
        answerLater(socket, call, reply);
    else if (parsed == WireParse::tooLarge)
        answerStillSending(socket, reply);
    else
        answer(socket, reply);
}

void LocalBackend::answerStillSending(QTcpSocket* socket, const Reply& reply)
{
    // The client is still sending the body refused unread. Closing now would
    // reset the connection under it and lose the answer ("no connection"
    // instead of "too large"): only our direction is closed, once the answer
    // is out, and what still arrives is read and dropped (the connection
    // guard does) until the client closes or the guard's time-out does.
    socket->write(frameReply(reply.status, reply.contentType, reply.body, reply.headers));
    QPointer<QTcpSocket> target(socket);
    // bytesWritten is emitted for each piece that goes out, so the lambda acts only when nothing
    // is left to send; shutting down earlier would cut the answer off. SHUT_WR ends our direction
    // alone, and the socket can still read.
    auto halfClose = [target] {
        if (target && target->bytesToWrite() == 0 && target->socketDescriptor() >= 0)
            ::shutdown(static_cast<int>(target->socketDescriptor()), SHUT_WR);
    };
    // Tries to send the answer now. If that empties the buffer, no further signal is to be
    // expected and the half-close is done directly; otherwise the signal brings it about.
    socket->flush();
    if (socket->bytesToWrite() == 0)
        halfClose();
    else
        connect(socket, &QTcpSocket::bytesWritten, this, halfClose);
}

void LocalBackend::answer(QTcpSocket* socket, const Reply& reply)
{
    socket->write(frameReply(reply.status, reply.contentType, reply.body, reply.headers, reply.withBody));
    // Qt closes the connection only after the pending bytes are written, so the answer is not cut
    // off. Each connection carries one request.
    socket->disconnectFromHost();
}

// Hands the work to the pool and finishes the request when the result comes back, or answers 503
// when the pool does not take it.
void LocalBackend::answerLater(QTcpSocket* socket, const Call& call, const Reply& pending)
{
    // Shared, because the work is submitted from it now while the completion callback needs then
    // and holdKey after this function has returned.
    const std::shared_ptr<Deferred> later = pending.later;
    QPointer<QTcpSocket> target(socket);
    const bool queued = m_hashes->submit(later->work, this, [this, target, later](const QVariant& result) {
        // Released before then() runs, so that from here on the recorded failures decide the wait,
        // not the running attempt. Removing an empty key does nothing.
        m_signInsRunning.remove(later->holdKey);
        // What it changes holds even when the client is gone by now.
        const Reply reply = later->then(result);
        if (target && target->state() == QAbstractSocket::ConnectedState)
            answer(target, reply);
    });
    if (queued) {
        // The key is held only once the job is accepted. Holding it for a refused job would leave
        // it in the set with no callback to remove it, and the account would be told to wait on
        // every attempt.
        if (!later->holdKey.isEmpty())
            m_signInsRunning.insert(later->holdKey);
        return;
    }
    answer(socket, busy(call));
}

LocalBackend::Reply LocalBackend::busy(const Call& call)
{
    Reply reply = failure(call, 503, "busy", QStringLiteral("srv_busy"));
    // One to three seconds, drawn: clients told at once come back spread out,
    // not all in the same second.
    reply.headers.append({QByteArray("Retry-After"), QByteArray::number(1 + randombytes_uniform(3))});
    return reply;
}

// Nothing runs here: the Reply only carries the two halves until answerLater() submits them. The
// work runs on the pool, so it should use only what it captured, while then may use the database
// and the members. An empty holdKey means the job blocks no other attempt.
LocalBackend::Reply LocalBackend::hashing(std::function<QVariant()> work,
                                          std::function<Reply(const QVariant&)> then, QString holdKey)
{
    Reply reply;
    reply.later = std::make_shared<Deferred>(Deferred{std::move(work), std::move(then), std::move(holdKey)});
    return reply;
}

// Applies next to the final answer, whether that exists already or is still to be computed.
// registerPage() uses it to turn the JSON answer of registerAccount() into a page without caring
// which of the two it got.
LocalBackend::Reply LocalBackend::followedBy(Reply reply, std::function<Reply(Reply)> next)
{
    if (!reply.later)
        return next(std::move(reply));
    // The old function is moved out before the member is replaced. If the new one called
    // reply.later->then instead, it would call itself without end.
    auto then = std::move(reply.later->then);
    reply.later->then = [then = std::move(then), next = std::move(next)](const QVariant& result) {
        return next(then(result));
    };
    return reply;
}

// Parses a JSON body, settles the language, then tries the groups of routes in turn. A known path
// with the wrong method gets the same 404 as an unknown path.
LocalBackend::Reply LocalBackend::dispatch(Call& call)
{
    const WireRequest& r = call.request;
    const QString& path = r.path;
    // The prefix test also accepts "application/json; charset=utf-8". An empty body leaves
    // call.json unset, and handlers read that as an object without fields.
    if (r.header("content-type").startsWith("application/json") && !r.body.isEmpty()) {
        // The last argument turns exceptions off, so malformed input gives a discarded value that
        // is answered with 400.
        auto parsed = Json::parse(r.body.constData(), r.body.constData() + r.body.size(), nullptr, false);
        if (parsed.is_discarded())
            return failure(call, 400, "bad_request", QStringLiteral("srv_badRequest"));
        call.json = std::move(parsed);
        // A supported app_language wins over locale, and either wins over the Accept-Language
        // header. If app_language is unknown, locale still gets its turn.
        for (const char* key : {"app_language", "locale"}) {
            const QString language = SiteTexts::supported(str(*call.json, key));
            if (!language.isEmpty()) {
                call.language = language;
                break;
            }
        }
    }
    const QByteArray& m = r.method;
    // A route of a method and a path (the rest after its prefix, for the
    // account's) to the handler that answers it.
    struct Route {
        const char* method;
        const char* path;
        Reply (LocalBackend::*handle)(Call&);
    };
    static const Route kAccountRoutes[] = {
        {"POST", "login", &LocalBackend::login},
        {"POST", "register", &LocalBackend::registerAccount},
        {"POST", "forgot-password", &LocalBackend::forgotPassword},
        {"POST", "resend-verification", &LocalBackend::resendVerification},
        {"POST", "logout", &LocalBackend::logout},
        {"GET", "user", &LocalBackend::profile},
        {"GET", "profile", &LocalBackend::profile},
        {"POST", "email", &LocalBackend::changeEmail},
        {"POST", "set-password", &LocalBackend::setPassword},
        {"DELETE", "account", &LocalBackend::deleteAccount},
        {"POST", "google", &LocalBackend::providerToken},
        {"POST", "apple", &LocalBackend::providerToken},
        {"POST", "desktop/exchange", &LocalBackend::desktopExchange},
        {"POST", "desktop/start", &LocalBackend::desktopStart},
        {"POST", "student-document", &LocalBackend::roleDocument},
        {"GET", "student-document", &LocalBackend::roleDocumentStatus},
    };
    static const Route kServiceRoutes[] = {
        {"POST", "/api/v1/analytics/events", &LocalBackend::analyticsEvents},
        {"POST", "/api/v1/app/check-update", &LocalBackend::checkUpdate},
        {"POST", "/api/v1/crash-report", &LocalBackend::crashReport},
        {"POST", "/api/custom-control/notify-me", &LocalBackend::dialectWaitlist},
        {"POST", "/api/v1/step/analyze", &LocalBackend::stepAnalyze},
    };
    static const QString auth = QStringLiteral("/api/v1/auth/");
    if (path.startsWith(auth)) {
        const QString op = path.mid(auth.size());
        // An unmatched operation falls through to the tests below, which do not fit its prefix,
        // and so ends in the 404.
        for (const Route& route : kAccountRoutes)
            if (m == route.method && op == QLatin1String(route.path))
                return (this->*route.handle)(call);
    }
    static const QString support = QStringLiteral("/api/v1/support/");
    if (path.startsWith(support)) {
        // Signing in is optional here: without a valid session the endpoints receive no user id
        // and decide for themselves. The "- 1" keeps the slash, so "/api/v1/support/tickets" is
        // passed on as "/tickets".
        const auto user = authenticated(call);
        return m_support->handle({r, call.json, path.mid(support.size() - 1),
                                  user ? std::optional<qint64>(user->id) : std::nullopt, call.client});
    }
    static const QString staff = QStringLiteral("/api/v1/staff/");
    if (m == "POST" && path.startsWith(staff))
        return staffReply(call, path.mid(staff.size()));
    static const QString cloud = QStringLiteral("/api/v1/cloud/projects");
    // The slash in the test keeps a longer name, such as ".../projectsold", from matching. The + 1
    // drops that slash: ".../projects/12/gcode" gives "12/gcode". For the bare path the position
    // lies past the end, which mid() answers with an empty string. The tutorials below work the
    // same way.
    if (path == cloud || path.startsWith(cloud + QLatin1Char('/')))
        return cloudProjects(call, path.mid(cloud.size() + 1));
    static const QString tutorialsPath = QStringLiteral("/api/v1/tutorials");
    if (path == tutorialsPath || path.startsWith(tutorialsPath + QLatin1Char('/')))
        return tutorials(call, path.mid(tutorialsPath.size() + 1));
    for (const Route& route : kServiceRoutes)
        if (m == route.method && path == QLatin1String(route.path))
            return (this->*route.handle)(call);
    static const QString desktop = QStringLiteral("/auth/desktop/");
    if ((m == "GET" || m == "POST") && path.startsWith(desktop)) {
        const QString provider = path.mid(desktop.size());
        // Only these two names go on to desktopPage(), and that is why desktopForm() can put the
        // provider into the form's address without escaping it.
        if (provider == QLatin1String("google") || provider == QLatin1String("apple"))
            return desktopPage(call, provider);
    }
    if ((m == "GET" || m == "POST") && path == QLatin1String("/register"))
        return registerPage(call);
    if ((m == "GET" || m == "POST") && path == QLatin1String("/elimina-account"))
        return deleteAccountPage(call);
    return failure(call, 404, "not_found", QStringLiteral("srv_notFound"));
}

// ---------------------------------------------------------------- helpers

LocalBackend::Reply LocalBackend::failure(const Call& call, int status, const char* error,
                                          const QString& messageKey, std::optional<Json> fieldErrors)
{
    Json body = {{"status", "error"}, {"error", error}, {"message", t(call, messageKey).toStdString()}};
    if (fieldErrors)
        body["errors"] = std::move(*fieldErrors);
    Reply reply;
    reply.status = status;
    reply.body = QByteArray::fromStdString(body.dump());
    return reply;
}

LocalBackend::Reply LocalBackend::unauthenticated(const Call& call)
{
    return failure(call, 401, "unauthenticated", QStringLiteral("srv_unauthenticated"));
}

// 0 means the attempt may go ahead. Login, password change, desktop page and deletion page build
// the same key, "account:" and the lower-case address, so a failure in one of them delays the next
// try in all four.
std::int64_t LocalBackend::signInWaitMs(const QString& accountKey)
{
    // An attempt still being checked counts as a failure to come: one at a
    // time, or a guesser would send its tries in parallel past the delay.
    if (m_signInsRunning.contains(accountKey))
        return kAccountFirstDelayMs;
    return m_accountFailures.waitMs(accountKey, nowMs());
}

void LocalBackend::signInFailed(const Call&, const QString& accountKey)
{
    m_accountFailures.recordFailure(accountKey, nowMs());
}

LocalBackend::Reply LocalBackend::tooManyAttempts(const Call& call, std::int64_t waitMs)
{
    Reply reply = failure(call, 429, "too_many_attempts", QStringLiteral("srv_tooMany"));
    // Rounded up to whole seconds, so a client that obeys does not return too early: 1 ms and 1000
    // ms both give 1, and 1001 ms gives 2.
    reply.headers.append({"Retry-After", QByteArray::number((waitMs + 999) / 1000)});
    return reply;
}

// Checks the limit and counts the request in one step, so it belongs once in a request's path. A
// refused request is not counted, so trying again while waiting does not lengthen the wait. An
// empty result means go on.
std::optional<LocalBackend::Reply> LocalBackend::requestRefused(const Call& call)
{
    const std::int64_t now = nowMs();
    if (const std::int64_t wait = m_clientRequests.retryAfterMs(call.client, now); wait > 0)
        return tooManyAttempts(call, wait);
    m_clientRequests.record(call.client, now);
    return std::nullopt;
}

static LocalBackend::Reply jsonReply(int status, const Json& body)
{
    LocalBackend::Reply reply;
    reply.status = status;
    reply.body = QByteArray::fromStdString(body.dump());
    return reply;
}

// The text it returns holds the algorithm, the cost and the salt along with the hash, so one
// column is enough to verify it later. Empty means the hash could not be computed, for want of
// memory for instance. It is static and uses no members, which lets the pool run it.
QString LocalBackend::hashPassword(const QString& password, bool fast)
{
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // The fast setting uses the smallest cost libsodium allows. Since the cost is written into the
    // hash, hashes of both kinds can be verified side by side.
    const unsigned long long ops = fast ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = fast ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str_alg(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()), ops, mem,
                              crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return {};
    return QString::fromLatin1(out);
}

// An empty hash, which is how an account without a password appears, matches nothing, not even an
// empty password.
bool LocalBackend::verifyPassword(const QString& hash, const QString& password)
{
    const QByteArray h = hash.toLatin1();
    const QByteArray p = password.toUtf8();
    return !h.isEmpty()
           && crypto_pwhash_str_verify(h.constData(), p.constData(),
                                       static_cast<unsigned long long>(p.size()))
                  == 0;
}

// The condition becomes part of the SQL text, so it must be a literal from the code with a single
// "?"; whatever comes from a request goes in through value, which is bound. No match gives an
// empty result.
std::optional<LocalBackend::User> LocalBackend::userWhere(const char* condition, const QVariant& value)
{
    const QByteArray sql = QByteArray("SELECT ") + kUserColumns + " FROM users WHERE " + condition;
    const auto row = m_db.queryOne(sql.constData(), {value});
    if (!row)
        return std::nullopt;
    const DbRow& c = *row;
    User user;
    user.id = c[0].toLongLong();
    user.email = c[1].toString();
    user.passwordHash = c[4].toString();
    // NULL and an empty text both count as no password; accounts made on the desktop page are
    // inserted without one.
    user.hasPassword = !c[4].isNull() && !user.passwordHash.isEmpty();
    // Sent to the client as it stands, so the password hash must stay out of it. Fields with no
    // column here, such as phone and company, are sent as null.
    user.json = {{"id", user.id},
                 {"first_name", c[2].toString().toStdString()},
                 {"last_name", c[3].toString().toStdString()},
                 {"email", jsonText(c[1])},
                 {"phone", nullptr},
                 {"company", nullptr},
                 {"customer_type", c[5].toString().toStdString()},
                 {"email_verified_at", jsonText(c[6])},
                 {"newsletter_subscribed", c[7].toLongLong() != 0},
                 {"locale", jsonText(c[8])},
                 {"created_at", c[10].toString().toStdString()},
                 {"avatar_url", nullptr},
                 {"has_password", user.hasPassword},
                 {"needs_email", c[9].toLongLong() != 0}};
    return user;
}

// Gives the user behind the bearer token, or nothing when the header is missing, the token is
// unknown or has expired, or the user's row is gone. Handlers that need a user answer 401 on that.
std::optional<LocalBackend::User> LocalBackend::authenticated(const Call& call)
{
    const QByteArray header = call.request.header("authorization");
    if (!header.startsWith("Bearer "))
        return std::nullopt;
    const QString token = QString::fromLatin1(header.mid(7).trimmed());
    if (token.isEmpty())
        return std::nullopt;
    const auto row = m_db.queryOne("SELECT user_id FROM sessions WHERE token_hash = ? AND expires_at > ?",
                                   {tokenHash(token), QVariant::fromValue<qlonglong>(nowMs())});
    if (!row)
        return std::nullopt;
    return userWhere("id = ?", (*row)[0]);
}

// The clear token exists only in the return value, as the table gets its hash. The expiry is fixed
// here and authenticated() only reads it, so using a session does not prolong it.
QString LocalBackend::issueSession(qint64 userId)
{
    const QString token = randomToken();
    const qlonglong now = nowMs();
    m_db.exec("DELETE FROM sessions WHERE expires_at <= ?", {now});
    m_db.exec("INSERT INTO sessions (token_hash, user_id, created_at, expires_at) VALUES (?, ?, ?, ?)",
              {tokenHash(token), userId, now, now + kSessionLifetimeMs});
    return token;
}

LocalBackend::Reply LocalBackend::signedIn(const Call& call, const User& user, int status,
                                           const QString& messageKey)
{
    const QString token = issueSession(user.id);
    return jsonReply(status, {{"status", "success"},
                              {"message", t(call, messageKey).toStdString()},
                              {"data",
                               {{"user", user.json},
                                {"token", token.toStdString()},
                                {"email_verified", !user.json["email_verified_at"].is_null()}}}});
}

// The files come first, because their names are found only in the role_documents rows that are
// deleted further down. The users row goes last, after the rows that refer to it.
void LocalBackend::deleteUser(qint64 userId)
{
    for (const DbRow& row : m_db.query("SELECT stored_name FROM role_documents WHERE user_id = ?", {userId}))
        QFile::remove(m_options.dataDir + QStringLiteral("/documents/") + row[0].toString());
    // What the user wrote goes with the account: support tickets with their
    // attachments, tutorial comments, reactions and views.
    m_support->deleteUserData(userId);
    // Comes before the deletions from the tutorial tables, which need those tables to exist.
    ensureTutorialTables();
    // Viewers are kept under a text key, "user:42" for user 42, so this table cannot join the loop
    // below, which binds the number.
    const QString viewer = QStringLiteral("user:%1").arg(userId);
    m_db.exec("DELETE FROM tutorial_viewers WHERE viewer = ?", {viewer});
    for (const char* sql :
         {"DELETE FROM tutorial_comments WHERE user_id = ?",
          "DELETE FROM tutorial_reactions WHERE user_id = ?", "DELETE FROM sessions WHERE user_id = ?",
          "DELETE FROM desktop_codes WHERE user_id = ?", "DELETE FROM role_documents WHERE user_id = ?",
          "DELETE FROM dialect_waitlist WHERE user_id = ?", "DELETE FROM cloud_projects WHERE user_id = ?",
          "DELETE FROM users WHERE id = ?"})
        m_db.exec(sql, {userId});
}

// ---------------------------------------------------------------- account API

LocalBackend::Reply LocalBackend::login(Call& call)
{
    const Json body = call.json.value_or(Json::object());
    const QString email = str(body, "email").trimmed().toLower();
    const QString password = str(body, "password");
    const QString accountKey = QStringLiteral("account:") + email;
    if (const std::int64_t wait = signInWaitMs(accountKey); wait > 0)
        return tooManyAttempts(call, wait);
    // A full pool is said before anything else is done for the attempt.
    if (m_hashes->held() >= m_hashes->capacity())
        return busy(call);
    const auto user = email.isEmpty() ? std::nullopt : userWhere("email = ?", email);
    if (user && !user->hasPassword)
        return failure(call, 401, "password_not_set", QStringLiteral("srv_passwordNotSet"));
    // An unknown address costs the same hash as a known one.
    const QString hash = user ? user->passwordHash : m_dummyHash;
    // 0 stands for "no such account" and is carried into the second half, where even a password
    // that verified would be refused for it.
    const qint64 userId = user ? user->id : 0;
    // The first lambda holds copies of two strings and nothing else, since it runs on the pool.
    // The second one copies the whole Call, because the one passed in belongs to onReceived() and
    // is gone when the result arrives.
    return hashing([hash, password] { return QVariant(verifyPassword(hash, password)); },
                   [this, call, accountKey, userId](const QVariant& verified) {
                       // Read again: the account may have gone or changed while it was checked.
                       const auto now = userId ? userWhere("id = ?", userId) : std::nullopt;
                       if (!verified.toBool() || !now) {
                           signInFailed(call, accountKey);
                           return failure(call, 401, "invalid_credentials",
                                          QStringLiteral("srv_badCredentials"));
                       }
                       // A correct password wipes the failures counted so far, so the next mistake
                       // starts again from the free tries.
                       m_accountFailures.reset(accountKey);
                       return signedIn(call, *now, 200, QStringLiteral("srv_welcome"));
                   },
                   accountKey);
}

LocalBackend::Reply LocalBackend::registerAccount(Call& call)
{
    const Json body = call.json.value_or(Json::object());
    // Counted before the fields are checked, so a registration with mistakes in it uses up part of
    // the client's allowance too.
    if (auto refused = requestRefused(call))
        return *refused;
    const QString first = str(body, "first_name").trimmed();
    const QString last = str(body, "last_name").trimmed();
    const QString email = str(body, "email").trimmed().toLower();
    const QString password = str(body, "password");
    const QString confirmation = str(body, "password_confirmation");
    QString type = str(body, "customer_type");
    if (type.isEmpty())
        type = QStringLiteral("private");
    // Maps each field to a list of messages. push_back() turns the null made by errors[field] into
    // an array. The else-if chains below give at most one message per field, the first that
    // applies.
    Json errors = Json::object();
    auto add = [&](const char* field, const char* key) {
        errors[field].push_back(t(call, QString::fromLatin1(key)).toStdString());
    };
    if (first.isEmpty())
        add("first_name", "srv_required");
    if (last.isEmpty())
        add("last_name", "srv_required");
    if (email.isEmpty())
        add("email", "srv_required");
    else if (!plausibleEmail(email))
        add("email", "srv_emailInvalid");
    else if (userWhere("email = ?", email))
        add("email", "srv_emailTaken");
    // size() counts UTF-16 units and not bytes, so eight accented letters are long enough.
    if (password.size() < 8)
        add("password", "srv_passwordMin8");
    else if (password != confirmation)
        add("password", "srv_passwordsDiffer");
    if (type != QLatin1String("private") && type != QLatin1String("student")
        && type != QLatin1String("teacher"))
        add("customer_type", "srv_customerType");
    if (!errors.empty())
        return failure(call, 422, "validation_error", QStringLiteral("srv_validation"), errors);
    const bool newsletter = body.is_object() && body.value("newsletter_subscribed", false) == true;
    // Copied into a local, because the lambda for the pool must not reach into this object.
    const bool fast = m_options.fastKdf;
    return hashing(
        [password, fast] { return QVariant(hashPassword(password, fast)); },
        [this, call, email, first, last, type, newsletter](const QVariant& result) {
            const QString hash = result.toString();
            if (hash.isEmpty())
                return failure(call, 500, "error", QStringLiteral("srv_badRequest"));
            // The address may have been taken by another registration while this one hashed.
            if (userWhere("email = ?", email))
                return failure(call, 422, "validation_error", QStringLiteral("srv_validation"),
                               Json{{"email", {t(call, QStringLiteral("srv_emailTaken")).toStdString()}}});
            // A failed insert, such as one that breaks a constraint of the table, is answered with
            // 500 and starts no session.
            if (!m_db.exec("INSERT INTO users (email, first_name, last_name, password_hash, customer_type, "
                           "newsletter_subscribed, locale, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                           {email, first, last, hash, type, newsletter, call.language, nowIso()}))
                return failure(call, 500, "error", QStringLiteral("srv_badRequest"));
            const auto user = userWhere("id = ?", m_db.lastInsertId());
            return signedIn(call, *user, 201, QStringLiteral("srv_registered"));
        });
}

LocalBackend::Reply LocalBackend::forgotPassword(Call& call)
{
    // Counted whether or not the address has an account, so the limit shows no more than the
    // answer does.
    if (auto refused = requestRefused(call))
        return *refused;
    const QString email = str(call.json.value_or(Json::object()), "email").trimmed().toLower();
    if (email.isEmpty())
        return failure(call, 422, "validation_error", QStringLiteral("srv_required"));
    const auto user = userWhere("email = ?", email);
    // Recorded only: no mail leaves this machine. The answer is the same for
    // unknown addresses, so it tells nobody which addresses have accounts.
    m_db.exec("INSERT INTO password_reset_requests (email, user_id, requested_at) VALUES (?, ?, ?)",
              {email, user ? QVariant(user->id) : QVariant(), nowIso()});
    return jsonReply(200, {{"status", "success"},
                           {"message", t(call, QStringLiteral("srv_resetRecorded")).toStdString()}});
}

LocalBackend::Reply LocalBackend::resendVerification(Call& call)
{
    const auto user = authenticated(call);
    if (!user)
        return unauthenticated(call);
    // As with a password reset, the request leaves a row and nothing is sent.
    m_db.exec("INSERT INTO verification_requests (user_id, requested_at) VALUES (?, ?)",
              {user->id, nowIso()});
    return jsonReply(200, {{"status", "success"},
                           {"message", t(call, QStringLiteral("srv_verificationRecorded")).toStdString()}});
}

// Needs no valid session: the row is deleted by the token's hash, and an unknown, expired or
// missing token gets the same 200. Logging out twice is therefore no error.
LocalBackend::Reply LocalBackend::logout(Call& call)
{
    const QByteArray header = call.request.header("authorization");
    if (header.startsWith("Bearer "))
        m_db.exec("DELETE FROM sessions WHERE token_hash = ?",
                  {tokenHash(QString::fromLatin1(header.mid(7).trimmed()))});
    return jsonReply(
        200, {{"status", "success"}, {"message", t(call, QStringLiteral("srv_loggedOut")).toStdString()}});
}

LocalBackend::Reply LocalBackend::profile(Call& call)
{
    const auto user = authenticated(call);
    if (!user)
        return unauthenticated(call);
    return jsonReply(200, {{"status", "success"}, {"data", {{"user", user->json}}}});
}

// Sets an address for an account that has none or is marked needs_email; with a settled address it
// answers 409. These errors carry their word under "code", where failure() uses "error".
LocalBackend::Reply LocalBackend::changeEmail(Call& call)
{
    const auto user = authenticated(call);
    if (!user)
        return unauthenticated(call);
    const QString email = str(call.json.value_or(Json::object()), "email").trimmed().toLower();
    auto coded = [&](int status, const char* code, const char* key) {
        return jsonReply(status, {{"status", "error"},
                                  {"code", code},
                                  {"message", t(call, QString::fromLatin1(key)).toStdString()}});
    };
    if (!plausibleEmail(email))
        return coded(422, "email_not_acceptable", "srv_emailInvalid");
    if (!user->email.isEmpty() && !user->json["needs_email"].get<bool>())
        return coded(409, "email_already_set", "srv_emailAlreadySet");
    // A match on the caller's own row is no conflict; only another account with the address is.
    const auto other = userWhere("email = ?", email);
    if (other && other->id != user->id)
        return coded(409, "email_taken", "srv_emailTaken");
    m_db.exec("UPDATE users SET email = ?, needs_email = 0 WHERE id = ?", {email, user->id});
    return jsonReply(200, {{"status", "success"},
                           {"message", t(call, QStringLiteral("srv_emailChanged")).toStdString()},
                           {"data", {{"email", email.toStdString()}}}});
}

// Sets a first password or changes an existing one. Both cost a hash on the pool; a change first
// verifies the old password there, in the same job.
LocalBackend::Reply LocalBackend::setPassword(Call& call)
{
    const auto user = authenticated(call);
    if (!user)
        return unauthenticated(call);
    const Json body = call.json.value_or(Json::object());
    const QString password = str(body, "password");
    if (password.size() < 8)
        return failure(call, 422, "validation_error", QStringLiteral("srv_passwordMin8"),
                       Json{{"password", {t(call, QStringLiteral("srv_passwordMin8")).toStdString()}}});
    if (password != str(body, "password_confirmation"))
        return failure(call, 422, "validation_error", QStringLiteral("srv_passwordsDiffer"),
                       Json{{"password", {t(call, QStringLiteral("srv_passwordsDiffer")).toStdString()}}});
    // Changing a password asks for the one it replaces: a session left open
    // on another computer must not be enough to take the account. An account
    // that has none yet (made through a provider) sets its first one.
    const QString current = str(body, "current_password");
    const bool changing = user->hasPassword;
    if (changing && current.isEmpty())
        return failure(call, 422, "validation_error", QStringLiteral("srv_currentPasswordRequired"),
                       Json{{"current_password",
                             {t(call, QStringLiteral("srv_currentPasswordRequired")).toStdString()}}});
    const QString accountKey = QStringLiteral("account:") + user->email.toLower();
    // The wait applies only to a change. Setting a first password involves no old one to try out,
    // so failed sign-ins do not hold it up.
    if (const std::int64_t wait = signInWaitMs(accountKey); changing && wait > 0)
        return tooManyAttempts(call, wait);
    const QString oldHash = user->passwordHash;
    const bool fast = m_options.fastKdf;
    // The hash of the session that makes this request, kept so that the deletion below can spare
    // it.
    const QString session
        = tokenHash(QString::fromLatin1(call.request.header("authorization").mid(7).trimmed()));
    return hashing(
        [changing, oldHash, current, password, fast] {
            // The result has three forms: a null variant for a wrong current password, an empty
            // text when hashing failed, and otherwise the new hash. The second half tests them in
            // that order.
            if (changing && !verifyPassword(oldHash, current))
                return QVariant();
            return QVariant(hashPassword(password, fast));
        },
        [this, call, accountKey, changing, userId = user->id, session](const QVariant& result) {
            if (result.isNull()) {
                // A wrong current password counts like a failed sign-in, so this route offers no
                // extra tries beside the login.
                signInFailed(call, accountKey);
                return failure(call, 422, "invalid_current_password",
                               QStringLiteral("srv_currentPasswordWrong"),
                               Json{{"current_password",
                                     {t(call, QStringLiteral("srv_currentPasswordWrong")).toStdString()}}});
            }
            if (result.toString().isEmpty())
                return failure(call, 500, "error", QStringLiteral("srv_badRequest"));
            m_accountFailures.reset(accountKey);
            // One transaction, so the new password and the end of the other sessions take effect
            // together.
            m_db.exec("BEGIN IMMEDIATE");
            m_db.exec("UPDATE users SET password_hash = ? WHERE id = ?", {result.toString(), userId});
            // Every other session ends: whoever knew the old password is out.
            m_db.exec("DELETE FROM sessions WHERE user_id = ? AND token_hash <> ?", {userId, session});
            // Must be read right after the DELETE, since a later statement that changes rows would
            // replace the count.
            const int ended = m_db.changes();
            m_db.exec("COMMIT");
            // An account that had no password is still told "changed" when other sessions were
            // ended by it, so the message fits what happened.
            const QString key = changing || ended > 0 ? QStringLiteral("srv_passwordChanged")
                                                      : QStringLiteral("srv_passwordSet");
            return jsonReply(200, {{"status", "success"},
                                   {"message", t(call, key).toStdString()},
                                   {"data", {{"other_sessions_ended", ended}}}});
        },
        changing ? accountKey : QString());
}

LocalBackend::Reply LocalBackend::deleteAccount(Call& call)
{
    const auto user = authenticated(call);
    if (!user)
        return unauthenticated(call);
    // The sessions go with the account, so the token used for this request stops working at once.
    deleteUser(user->id);
    return jsonReply(200, {{"status", "success"},
                           {"message", t(call, QStringLiteral("srv_accountDeleted")).toStdString()}});
}

LocalBackend::Reply LocalBackend::providerToken(Call& call)
{
    // Google and Apple tokens cannot be checked on this machine; their
    // accounts sign in through the browser pages below instead.
    return failure(call, 401, "provider_unavailable", QStringLiteral("srv_providerUnavailable"));
}

// The last step of the desktop sign-in: the code that desktopGranted() put into the redirect is
// traded for a session token. Every failure gives the same 401, whether the code is missing,
// unknown, expired or already used.
LocalBackend::Reply LocalBackend::desktopExchange(Call& call)
{
    const QString code = str(call.json.value_or(Json::object()), "code");
    auto invalid = [&] {
        return jsonReply(401, {{"status", "error"},
                               {"code", "invalid_code"},
                               {"message", t(call, QStringLiteral("srv_codeInvalid")).toStdString()}});
    };
    if (code.isEmpty())
        return invalid();
    const QString hash = tokenHash(code);
    // Read before the DELETE below, which would take the user id with it.
    const auto row = m_db.queryOne("SELECT user_id FROM desktop_codes WHERE code_hash = ? AND expires_at > ?",
                                   {hash, QVariant::fromValue<qlonglong>(nowMs())});
    // One use only, whether it was still valid or not.
    m_db.exec("DELETE FROM desktop_codes WHERE code_hash = ?", {hash});
    if (!row)
        return invalid();
    const auto user = userWhere("id = ?", (*row)[0]);
    if (!user)
        return invalid();
    const QString token = issueSession(user->id);
    return jsonReply(
        200, {{"status", "success"}, {"data", {{"user", user->json}, {"token", token.toStdString()}}}});
}

// Takes an uploaded document and, if a role was named, sets the account's customer_type to it. Its
// answers have a shape of their own, with "success" and the text repeated under
// "student_document".
LocalBackend::Reply LocalBackend::roleDocument(Call& call)
{
    const auto user = authenticated(call);
    if (!user)
        return unauthenticated(call);
    auto refused = [&](int status, const char* key) {
        const std::string text = t(call, QString::fromLatin1(key)).toStdString();
        return jsonReply(status,
                         {{"success", false}, {"message", text}, {"errors", {{"student_document", {text}}}}});
    };
    QString role;
    // Points into parts, so that vector has to live, unchanged, as long as file is used. If a
    // field is repeated, the last one counts.
    const Part* file = nullptr;
    const std::vector<Part> parts = multipartParts(call.request);
    for (const Part& part : parts) {
        if (part.name == QLatin1String("role"))
            role = QString::fromUtf8(part.data).trimmed();
        else if (part.name == QLatin1String("student_document"))
            file = &part;
    }
    if (!file || file->data.isEmpty())
        return refused(422, "srv_docMissing");
    if (file->data.size() > kMaxDocumentBytes)
        return refused(422, "srv_docTooBig");
    const QString extension = documentExtension(file->data);
    if (extension.isEmpty())
        return refused(422, "srv_docType");
    // An unknown role counts as "student", while no role at all stays empty: it is stored as NULL
    // and leaves customer_type as it was.
    if (!role.isEmpty() && role != QLatin1String("student") && role != QLatin1String("teacher"))
        role = QStringLiteral("student");
    // The stored name is ours; the client's file name never becomes a path.
    const QString stored = QStringLiteral("%1-%2.%3").arg(user->id).arg(randomToken().left(16), extension);
    QFile out(m_options.dataDir + QStringLiteral("/documents/") + stored);
    // A short write counts as a failure, and no row is inserted for it. The row follows only after
    // the file is written and closed.
    if (!out.open(QIODevice::WriteOnly) || out.write(file->data) != file->data.size())
        return refused(500, "srv_badRequest");
    out.close();
    m_db.exec(
        "INSERT INTO role_documents (user_id, role, stored_name, size, uploaded_at) VALUES (?, ?, ?, ?, ?)",
        {user->id, role.isEmpty() ? QVariant() : QVariant(role), stored,
         QVariant::fromValue<qlonglong>(file->data.size()), nowIso()});
    if (!role.isEmpty())
        m_db.exec("UPDATE users SET customer_type = ? WHERE id = ?", {role, user->id});
    return jsonReply(
        200, {{"success", true}, {"message", t(call, QStringLiteral("srv_docReceived")).toStdString()}});
}

LocalBackend::Reply LocalBackend::roleDocumentStatus(Call& call)
{
    const auto user = authenticated(call);
    if (!user)
        return unauthenticated(call);
    // The upload with the highest id speaks for the account. roleDocument() does not name the
    // status column in its INSERT, so a new row has the column's default.
    const auto row = m_db.queryOne(
        "SELECT status FROM role_documents WHERE user_id = ? ORDER BY id DESC LIMIT 1", {user->id});
    return jsonReply(200, {{"status", row ? (*row)[0].toString().toStdString() : std::string("none")}});
}

// ---------------------------------------------------------------- cloud space

namespace {

// cloudItem() reads these by position, from id at 0 to updated_at at 8. The content column is left
// out, so a list does not load the programs themselves.
const char kCloudColumns[] = "id, name, description, machine_type, kind, brand, size, created_at, updated_at";

Json cloudItem(const DbRow& row)
{
    return {{"id", row[0].toLongLong()},
            {"name", row[1].toString().toStdString()},
            {"description", row[2].toString().toStdString()},
            {"created_at", row[7].toString().toStdString()},
            {"updated_at", row[8].toString().toStdString()},
            {"thumbnail_url", nullptr},
            {"gcode_url", nullptr},
            {"gcode_size", row[6].toLongLong()},
            {"machine_type", row[3].toString().toStdString()},
            {"brand", row[5].isNull() ? Json() : Json(row[5].toString().toStdString())},
            {"kind", row[4].toString().toStdString()},
            {"is_official", false}};
}

}  // namespace

// Everything here needs a signed-in user. An empty rest is the collection, which can be listed or
// added to; anything else names one item.
LocalBackend::Reply LocalBackend::cloudProjects(Call& call, const QString& rest)
{
    const auto user = authenticated(call);
    if (!user)
        return unauthenticated(call);
    const QByteArray& m = call.request.method;
    if (rest.isEmpty()) {
        if (m == "GET")
            return cloudList(call, user->id);
        if (m == "POST")
            return cloudCreate(call, user->id);
        return failure(call, 404, "not_found", QStringLiteral("srv_notFound"));
    }
    // "<id>" or "<id>/gcode", and only the user's own items.
    const QStringList parts = rest.split(QLatin1Char('/'));
    bool ok = false;
    // A part that is no number leaves ok false, and the answer is 404 without a query.
    const qlonglong id = parts.value(0).toLongLong(&ok);
    // The user id is part of the condition, so another user's item looks just like one that does
    // not exist.
    const auto row = ok ? m_db.queryOne("SELECT content FROM cloud_projects WHERE id = ? AND user_id = ?",
                                        {id, user->id})
                        : std::nullopt;
    if (!row)
        return failure(call, 404, "not_found", QStringLiteral("srv_notFound"));
    if (parts.size() == 2 && parts[1] == QLatin1String("gcode") && m == "GET") {
        Reply reply;
        reply.contentType = "text/plain; charset=utf-8";
        reply.body = (*row)[0].toString().toUtf8();
        return reply;
    }
    if (parts.size() == 1 && m == "DELETE") {
        m_db.exec("DELETE FROM cloud_projects WHERE id = ? AND user_id = ?", {id, user->id});
        Reply reply;
        // 204 means there is no body, so the content type is taken away as well.
        reply.status = 204;
        reply.contentType.clear();
        return reply;
    }
    return failure(call, 404, "not_found", QStringLiteral("srv_notFound"));
}

LocalBackend::Reply LocalBackend::cloudList(Call& call, qint64 userId)
{
    // The filter is bound twice below: the first test lets every row through when the text is
    // empty, the second compares it. The id in the ordering settles ties between items updated in
    // the same millisecond.
    const QString machine
        = QUrlQuery(call.request.query).queryItemValue(QStringLiteral("machine_type"), QUrl::FullyDecoded);
    const std::string sql = std::string("SELECT ") + kCloudColumns
                            + " FROM cloud_projects WHERE user_id = ? AND (? = '' OR machine_type = ?)"
                              " ORDER BY updated_at DESC, id DESC";
    Json items = Json::array();
    for (const DbRow& row : m_db.query(sql.c_str(), {userId, machine, machine}))
        items.push_back(cloudItem(row));
    // Counts all of the user's items and not just the filtered ones, because it is shown next to
    // the limit that cloudCreate() applies to the total.
    const auto used = m_db.queryOne("SELECT COUNT(*) FROM cloud_projects WHERE user_id = ?", {userId});
    return jsonReply(200,
                     {{"data", items},
                      {"meta", {{"limit", kCloudItemLimit}, {"used", used ? (*used)[0].toLongLong() : 0}}}});
}

// Expects a "gcode" part and a name. The part called "gcode" is kept as a pointer into parts; all
// others become trimmed text fields, the last one winning when a name is repeated.
LocalBackend::Reply LocalBackend::cloudCreate(Call& call, qint64 userId)
{
    QHash<QString, QString> fields;
    const Part* file = nullptr;
    const std::vector<Part> parts = multipartParts(call.request);
    for (const Part& part : parts) {
        if (part.name == QLatin1String("gcode"))
            file = &part;
        else
            fields.insert(part.name, QString::fromUtf8(part.data).trimmed());
    }
    const QString name = fields.value(QStringLiteral("name"));
    if (!file || name.isEmpty())
        return failure(call, 422, "validation_error", QStringLiteral("srv_required"));
    if (file->data.size() > kMaxCloudItemBytes)
        return failure(call, 413, "too_large", QStringLiteral("srv_tooLarge"));
    const auto used = m_db.queryOne("SELECT COUNT(*) FROM cloud_projects WHERE user_id = ?", {userId});
    // The item is added only while the count is below the limit: with a limit of 50, the fiftieth
    // goes in and the fifty-first is refused.
    if (used && (*used)[0].toLongLong() >= kCloudItemLimit)
        return failure(call, 403, "cloud_full", QStringLiteral("srv_cloudFull"));
    // Anything but "project" or "drawing", a missing kind included, is filed as "program".
    QString kind = fields.value(QStringLiteral("kind"));
    if (kind != QLatin1String("project") && kind != QLatin1String("drawing"))
        kind = QStringLiteral("program");
    QString machine = fields.value(QStringLiteral("machine_type"));
    if (machine.isEmpty())
        machine = QStringLiteral("lathe");
    const QString brand = fields.value(QStringLiteral("brand"));
    const QString now = nowIso();
    // Overlong texts are shortened without an error, the name to 200 characters and the
    // description to 2000. The size is the number of bytes uploaded, while the content is stored
    // as text decoded from UTF-8.
    if (!m_db.exec(
            "INSERT INTO cloud_projects (user_id, name, description, machine_type, kind, brand, content, "
            "size, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {userId, name.left(200), fields.value(QStringLiteral("description")).left(2000), machine.left(32),
             kind, brand.isEmpty() ? QVariant() : QVariant(brand.left(64)), QString::fromUtf8(file->data),
             QVariant::fromValue<qlonglong>(file->data.size()), now, now}))
        return failure(call, 500, "error", QStringLiteral("srv_badRequest"));
    // Reads the new row back, so the answer has the same form as an item in the list.
    const std::string sql = std::string("SELECT ") + kCloudColumns + " FROM cloud_projects WHERE id = ?";
    const auto row = m_db.queryOne(sql.c_str(), {m_db.lastInsertId()});
    return jsonReply(201, {{"data", row ? cloudItem(*row) : Json::object()}});
}

// ---------------------------------------------------------------- other services

LocalBackend::Reply LocalBackend::analyticsEvents(Call& call)
{
    // The shape and the number of events are checked before the limit, so a batch refused for
    // either is not counted against the client. The limit counts batches, not the events in them.
    if (!call.json || !call.json->is_array())
        return failure(call, 400, "bad_request", QStringLiteral("srv_badRequest"));
    if (call.json->size() > static_cast<std::size_t>(kMaxEventsPerBatch))
        return failure(call, 413, "too_large", QStringLiteral("srv_tooLarge"));
    if (const std::int64_t wait = m_eventBatches.retryAfterMs(call.client, nowMs()); wait > 0)
        return tooManyAttempts(call, wait);
    m_eventBatches.record(call.client, nowMs());
    int accepted = 0;
    const QString received = nowIso();
    // One transaction for the batch, so its many rows cost a single commit.
    m_db.exec("BEGIN");
    for (const Json& event : *call.json) {
        const QString type = str(event, "event_type");
        // An event without a type is skipped and not counted, so ten events of which two lack one
        // give "accepted": 8. Elements that are no objects drop out here too, since str() gives an
        // empty text for them.
        if (type.isEmpty())
            continue;
        // The payload is stored as JSON text whatever its type; a missing one becomes an empty
        // object.
        const auto payload = event.find("payload");
        m_db.exec("INSERT INTO analytics_events (device_id, event_type, occurred_at, payload, received_at) "
                  "VALUES (?, ?, ?, ?, ?)",
                  {str(event, "device_id"), type, str(event, "occurred_at"),
                   QString::fromStdString(payload != event.end() ? payload->dump() : std::string("{}")),
                   received});
        ++accepted;
    }
    m_db.exec("COMMIT");
    // Trimmed after the commit, so the new rows are part of what is counted.
    trimTelemetry("analytics_events", "length(payload) + length(event_type) + length(ifnull(device_id, ''))",
                  kEventsKept, kEventStoreBytes);
    return jsonReply(200, {{"status", "success"}, {"accepted", accepted}});
}

LocalBackend::Reply LocalBackend::checkUpdate(Call& call)
{
    // This machine's service never offers a download: the build in use is the latest it knows.
    const Json body = call.json.value_or(Json::object());
    Json answer = {{"update_available", false}, {"latest_version", nullptr}, {"latest_version_code", nullptr},
                   {"download_url", nullptr},   {"store_url", nullptr},      {"release_notes", nullptr},
                   {"features", Json::object()}};
    // The client's own version is sent back as the latest, and only if it has the expected type;
    // otherwise the null from above stays.
    if (body.is_object() && body.contains("version_name") && body["version_name"].is_string())
        answer["latest_version"] = body["version_name"];
    if (body.is_object() && body.contains("version_code") && body["version_code"].is_number_integer())
        answer["latest_version_code"] = body["version_code"];
    return jsonReply(200, answer);
}

LocalBackend::Reply LocalBackend::crashReport(Call& call)
{
    // The key is asked for only when one is configured. The check comes before the limit, so a
    // request with a wrong key does not use up the client's reports.
    if (!m_options.crashReportApiKey.isEmpty()) {
        const QByteArray key = call.request.header("x-api-key");
        // The lengths are compared first, because sodium_memcmp() reads the same number of bytes
        // from both sides. Its running time does not depend on where they differ.
        if (key.size() != m_options.crashReportApiKey.size()
            || sodium_memcmp(key.constData(), m_options.crashReportApiKey.constData(),
                             static_cast<size_t>(key.size()))
                   != 0)
            return failure(call, 401, "invalid_api_key", QStringLiteral("srv_unauthenticated"));
    }
    if (!call.json || !call.json->is_object())
        return failure(call, 400, "bad_request", QStringLiteral("srv_badRequest"));
    if (const std::int64_t wait = m_crashReports.retryAfterMs(call.client, nowMs()); wait > 0)
        return tooManyAttempts(call, wait);
    m_crashReports.record(call.client, nowMs());
    m_db.exec("INSERT INTO crash_reports (report, received_at) VALUES (?, ?)",
              {QString::fromStdString(call.json->dump()), nowIso()});
    trimTelemetry("crash_reports", "length(report)", kCrashReportsKept, kCrashReportStoreBytes);
    return jsonReply(201, {{"status", "success"}, {"ok", true}});
}

// Brings a table back within three bounds: age, number of rows and total size. Its callers run it
// after each insert or batch, so the tables stay near their limits without a timer. Table name and
// size expression become SQL text, while the values are bound.
void LocalBackend::trimTelemetry(const char* table, const char* sizeExpr, int keep, qint64 maxBytes)
{
    // Oldest first: past their age, past the count kept, then while the rest
    // is over its bytes. The names come from this file, never from a request.
    const QString oldest
        = QDateTime::fromMSecsSinceEpoch(nowMs() - kTelemetryMaxAgeMs, Qt::UTC).toString(Qt::ISODateWithMs);
    const QByteArray t(table);
    // Compares text, which works because received_at was written by nowIso() in the same
    // fixed-width form.
    m_db.exec(QByteArray("DELETE FROM " + t + " WHERE received_at < ?").constData(), {oldest});
    // OFFSET keep finds the newest row that is one too many: with keep at 1000 it is the 1001st
    // from the top, and it goes with everything older. With fewer rows the inner query gives NULL,
    // the comparison is never true, and nothing is deleted.
    m_db.exec(QByteArray("DELETE FROM " + t + " WHERE id <= (SELECT id FROM " + t
                         + " ORDER BY id DESC LIMIT 1 OFFSET ?)")
                  .constData(),
              {keep});
    const auto total = m_db.queryOne(
        QByteArray("SELECT ifnull(SUM(" + QByteArray(sizeExpr) + "), 0) FROM " + t).constData());
    qint64 excess = total ? (*total)[0].toLongLong() - maxBytes : 0;
    // The total decides whether the running sum below is needed at all, which spares that work in
    // the usual case.
    if (excess <= 0)
        return;
    // The newest rows whose running total stays within the cap are kept.
    m_db.exec(QByteArray("DELETE FROM " + t + " WHERE id IN (SELECT id FROM (SELECT id, SUM(" + sizeExpr
                         + ") OVER (ORDER BY id DESC) AS running FROM " + t + ") WHERE running > ?)")
                  .constData(),
              {QVariant::fromValue<qlonglong>(maxBytes)});
}

// Records that a signed-in user is waiting for a control. The name may have up to 200 characters
// and the machine must be one of two; locale and app_version are optional and are cut to length.
LocalBackend::Reply LocalBackend::dialectWaitlist(Call& call)
{
    const auto user = authenticated(call);
    if (!user)
        return unauthenticated(call);
    const Json body = call.json.value_or(Json::object());
    const QString control = str(body, "control_name").trimmed();
    const QString machine = str(body, "machine_type");
    if (control.isEmpty() || control.size() > 200
        || (machine != QLatin1String("lathe") && machine != QLatin1String("milling")))
        return failure(call, 422, "validation_error", QStringLiteral("srv_validation"));
    m_db.exec(
        "INSERT OR REPLACE INTO dialect_waitlist (user_id, control_name, machine_type, locale, app_version, "
        "joined_at) VALUES (?, ?, ?, ?, ?, ?)",
        {user->id, control, machine, str(body, "locale").left(16), str(body, "app_version").left(64),
         nowIso()});
    return jsonReply(200, {{"status", "success"}});
}

// ---------------------------------------------------------------- web pages

LocalBackend::Reply LocalBackend::page(const Call& call, int status, const QString& titleKey,
                                       const QString& bodyHtml)
{
    const QString title = html(t(call, titleKey));
    // All the values are given to one arg() call, which fills the places in a single pass. With
    // chained calls a "%1" typed by a user into a field would be taken for a place to fill.
    const QString text
        = QStringLiteral(
              "<!doctype html><html lang=\"%1\" dir=\"%2\"><head><meta charset=\"utf-8\">"
              "<meta name=\"viewport\" content=\"width=device-width\"><title>Dorvilex · %3</title>"
              "<style>body{font-family:system-ui;max-width:420px;margin:48px auto;padding:0 20px;"
              "color:#1f2937}h1{font-size:22px}label{display:block;margin:12px 0 4px;font-size:13px}"
              "input{width:100%;box-sizing:border-box;padding:9px;border:1px solid #9ca3af;"
              "border-radius:8px}button{margin-top:18px;width:100%;padding:11px;border:0;"
              "border-radius:8px;background:#1d4ed8;color:#fff;font-size:15px}.err{color:#b91c1c}"
              ".note{color:#4b5563;font-size:13px}</style></head><body><h1>%3</h1>%4</body></html>")
              .arg(call.language,
                   call.language == QLatin1String("ar") ? QStringLiteral("rtl") : QStringLiteral("ltr"),
                   title, bodyHtml);
    Reply reply;
    reply.status = status;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = text.toUtf8();
    // The policy allows inline styles and no scripts, so a page that needs one also needs a change
    // here. "no-store" keeps pages with typed-in data out of the browser's cache.
    reply.headers
        = {{"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'"},
           {"X-Frame-Options", "DENY"},
           {"Cache-Control", "no-store"}};
    return reply;
}

// The browser's part of the desktop sign-in. desktopStart() must have stored a pairing for the
// state first; GET then shows the form, and POST accepts either the password of an account that
// has one, or the code the application displays. Success goes on to desktopGranted().
LocalBackend::Reply LocalBackend::desktopPage(Call& call, const QString& provider)
{
    const bool post = call.request.method == "POST";
    // Port and state come in the address at first and then as hidden fields of the form, so they
    // are read from wherever this request carries its values.
    const QUrlQuery params = post ? formOf(call.request.body) : QUrlQuery(call.request.query);
    bool portOk = false;
    const int callbackPort = formValue(params, QStringLiteral("port")).toInt(&portOk);
    const QString state = formValue(params, QStringLiteral("state"));
    // The pattern admits letters and digits, which is why desktopForm() can write the state into
    // the page unescaped. desktopStart() uses the same one, and the two have to agree or a started
    // sign-in would find no page.
    static const QRegularExpression stateRe(QStringLiteral("^[A-Za-z0-9]{16,128}$"));
    const std::int64_t now = nowMs();
    // Has to come before the lookup: the query below does not test the expiry itself.
    m_db.exec("DELETE FROM desktop_pairings WHERE expires_at <= ?", {QVariant::fromValue<qlonglong>(now)});
    // Only a sign-in the application started (and still waits for) has a page.
    const auto pairing = stateRe.match(state).hasMatch()
                             ? m_db.queryOne("SELECT code_hash FROM desktop_pairings WHERE state_hash = ?",
                                             {tokenHash(state)})
                             : std::nullopt;
    if (!portOk || callbackPort < 1 || callbackPort > 65535 || !pairing)
        return page(
            call, 400, QStringLiteral("site_desktopTitle"),
            QStringLiteral("<p class=\"err\">%1</p>").arg(html(t(call, QStringLiteral("site_badLink")))));
    if (!post)
        return desktopForm(call, provider, callbackPort, state, {});

    const QString email = formValue(params, QStringLiteral("email")).trimmed().toLower();
    const QString accountKey = QStringLiteral("account:") + email;
    // Uses the same counter as the login, so an account that must wait there must wait here too.
    if (signInWaitMs(accountKey) > 0)
        return desktopForm(call, provider, callbackPort, state, t(call, QStringLiteral("srv_tooMany")));
    if (!plausibleEmail(email))
        return desktopForm(call, provider, callbackPort, state, t(call, QStringLiteral("srv_emailInvalid")));
    const auto user = userWhere("email = ?", email);
    if (user && user->hasPassword) {
        // The account's own password proves it here.
        const QString hash = user->passwordHash;
        const QString password = formValue(params, QStringLiteral("password"));
        // A wrong password counts against the account and leaves the pairing alone, so the user
        // can try again on the same page until the pairing expires.
        return hashing([hash, password] { return QVariant(verifyPassword(hash, password)); },
                       [this, call, provider, callbackPort, state, accountKey,
                        userId = user->id](const QVariant& verified) {
                           if (!verified.toBool()) {
                               signInFailed(call, accountKey);
                               return desktopForm(call, provider, callbackPort, state,
                                                  t(call, QStringLiteral("srv_badCredentials")));
                           }
                           m_accountFailures.reset(accountKey);
                           return desktopGranted(call, userId, callbackPort, state);
                       },
                       accountKey);
    }
    // Otherwise the code the application shows: whoever types it sits at the
    // application that asked. A few wrong codes end the pairing.
    const QString code = formValue(params, QStringLiteral("code")).remove(QLatin1Char(' '));
    if (code.isEmpty() || tokenHash(code) != (*pairing)[0].toString()) {
        // Counts the wrong code, then removes the pairing if the limit is reached. With a limit of
        // 5 the fifth wrong code still gets the form back, but the next request finds no pairing
        // and gets the page for a bad link.
        m_db.exec("UPDATE desktop_pairings SET attempts = attempts + 1 WHERE state_hash = ?",
                  {tokenHash(state)});
        m_db.exec("DELETE FROM desktop_pairings WHERE state_hash = ? AND attempts >= ?",
                  {tokenHash(state), kDesktopPairingAttempts});
        return desktopForm(call, provider, callbackPort, state, t(call, QStringLiteral("site_codeWrong")));
    }
    // An account that exists but has no password is let in by the code alone; an unknown address
    // gets a new account below.
    qint64 userId = user ? user->id : 0;
    if (!user) {
        // The limit per client is applied only where an account is about to be created, after the
        // code has proved right.
        if (requestRefused(call))
            return desktopForm(call, provider, callbackPort, state, t(call, QStringLiteral("srv_tooMany")));
        // An address typed on this page is not a verified one: the account is
        // made unverified, as a registration is.
        m_db.exec(
            "INSERT INTO users (email, first_name, last_name, customer_type, locale, provider, created_at) "
            "VALUES (?, ?, ?, 'private', ?, ?, ?)",
            {email, formValue(params, QStringLiteral("first_name")).trimmed().left(100),
             formValue(params, QStringLiteral("last_name")).trimmed().left(100), call.language, provider,
             nowIso()});
        // Read straight after the INSERT, before another one can change it.
        userId = m_db.lastInsertId();
    }
    return desktopGranted(call, userId, callbackPort, state);
}

LocalBackend::Reply LocalBackend::desktopGranted(const Call& call, qint64 userId, int callbackPort,
                                                 const QString& state)
{
    // Ends the pairing and sends the browser back to the application with a one-time code.
    const std::int64_t now = nowMs();
    // The pairing is used once; a second post of the page finds none.
    m_db.exec("DELETE FROM desktop_pairings WHERE state_hash = ?", {tokenHash(state)});
    // The number of rows deleted is the test for single use. Two posts of the same page can both
    // have their password checked, but only the first finds the pairing; the second gets the page
    // for a bad link.
    if (m_db.changes() == 0)
        return page(
            call, 400, QStringLiteral("site_desktopTitle"),
            QStringLiteral("<p class=\"err\">%1</p>").arg(html(t(call, QStringLiteral("site_badLink")))));
    // A new, long token, not the six digits shown by the application. Its hash is stored, and the
    // clear text travels only in the redirect.
    const QString code = randomToken();
    m_db.exec("DELETE FROM desktop_codes WHERE expires_at <= ?", {QVariant::fromValue<qlonglong>(now)});
    m_db.exec("INSERT INTO desktop_codes (code_hash, user_id, expires_at) VALUES (?, ?, ?)",
              {tokenHash(code), userId, QVariant::fromValue<qlonglong>(now + kDesktopCodeLifetimeMs)});
    QUrl back(QStringLiteral("http://127.0.0.1/done"));
    // The host is fixed to loopback and only the port comes from the request, so the code cannot
    // be sent to another machine.
    back.setPort(callbackPort);
    QUrlQuery q;
    // Returned with the code so that the application can match the answer to the sign-in it
    // started.
    q.addQueryItem(QStringLiteral("state"), state);
    q.addQueryItem(QStringLiteral("code"), code);
    back.setQuery(q);
    Reply reply;
    reply.status = 302;
    reply.contentType = "text/plain; charset=utf-8";
    reply.headers = {{"Location", back.toEncoded()}, {"Cache-Control", "no-store"}};
    return reply;
}

LocalBackend::Reply LocalBackend::desktopForm(const Call& call, const QString& provider, int callbackPort,
                                              const QString& state, const QString& error)
{
    // What was typed is put back after a failed post: address and names, but neither the password
    // nor the code.
    const QUrlQuery params
        = call.request.method == "POST" ? formOf(call.request.body) : QUrlQuery(call.request.query);
    const QString email = formValue(params, QStringLiteral("email")).trimmed().toLower();
    const QString first = formValue(params, QStringLiteral("first_name")).trimmed();
    const QString last = formValue(params, QStringLiteral("last_name")).trimmed();
    const QString providerName
        = provider == QLatin1String("google") ? QStringLiteral("Google") : QStringLiteral("Apple");
    const QString titleKey = QStringLiteral("site_desktopTitle");
    QString form = QStringLiteral("<p class=\"note\">%1</p>")
                       .arg(html(t(call, QStringLiteral("site_desktopIntro"))
                                     .replace(QStringLiteral("{provider}"), providerName)));
    if (!error.isEmpty())
        form += QStringLiteral("<p class=\"err\">%1</p>").arg(html(error));
    // The three values that go in unescaped are a provider limited by dispatch(), a number, and a
    // state that passed the pattern in desktopPage().
    form += QStringLiteral("<form method=\"post\" action=\"/auth/desktop/%1\">"
                           "<input type=\"hidden\" name=\"port\" value=\"%2\"><input type=\"hidden\" "
                           "name=\"state\" value=\"%3\">"
                           "<label>%4</label><input name=\"email\" type=\"email\" required value=\"%5\">"
                           "<label>%6</label><input name=\"first_name\" value=\"%7\">"
                           "<label>%8</label><input name=\"last_name\" value=\"%9\">")
                .arg(provider, QString::number(callbackPort), state,
                     html(t(call, QStringLiteral("site_email"))), html(email),
                     html(t(call, QStringLiteral("site_firstName"))), html(first),
                     html(t(call, QStringLiteral("site_lastName"))), html(last));
    form += QStringLiteral("<label>%1</label><input name=\"code\" inputmode=\"numeric\" autocomplete=\"off\">"
                           "<p class=\"note\">%2</p>")
                .arg(html(t(call, QStringLiteral("site_code"))),
                     html(t(call, QStringLiteral("site_codeHint"))));
    form += QStringLiteral(
                "<label>%1</label><input name=\"password\" type=\"password\"><p class=\"note\">%2</p>"
                "<button type=\"submit\">%3</button></form>")
                .arg(html(t(call, QStringLiteral("site_password"))),
                     html(t(call, QStringLiteral("site_passwordHint"))),
                     html(t(call, QStringLiteral("site_continue"))));
    QString title = t(call, titleKey);
    Reply reply = page(call, error.isEmpty() ? 200 : 422, titleKey, form);
    reply.body.replace(html(title).toUtf8(),
                       html(title.replace(QStringLiteral("{provider}"), providerName)).toUtf8());
    return reply;
}

// The first step of the desktop sign-in. The application sends a state of its own and gets six
// digits to show; the user then types them into desktopPage(). Both are stored as hashes, so the
// clear code is found only in this answer.
LocalBackend::Reply LocalBackend::desktopStart(Call& call)
{
    const QString state = str(call.json.value_or(Json::object()), "state");
    static const QRegularExpression stateRe(QStringLiteral("^[A-Za-z0-9]{16,128}$"));
    if (!stateRe.match(state).hasMatch())
        return failure(call, 422, "validation_error", QStringLiteral("srv_badRequest"));
    const qlonglong now = nowMs();
    // Cleared before the count, so pairings that have run out do not take up places.
    m_db.exec("DELETE FROM desktop_pairings WHERE expires_at <= ?", {now});
    const auto live = m_db.queryOne("SELECT COUNT(*) FROM desktop_pairings");
    // Caps the pairings waiting at one time across all clients. A client turned away is told to
    // come back in a minute.
    if (live && (*live)[0].toLongLong() >= kMaxDesktopPairings) {
        Reply busy = failure(call, 503, "busy", QStringLiteral("srv_busy"));
        busy.headers.append({QByteArray("Retry-After"), QByteArray("60")});
        return busy;
    }
    const QString code = pairingCode();
    // attempts starts at 0 and is raised by desktopPage() for each wrong code. The life of the
    // pairing is kept in milliseconds here and reported to the application in seconds.
    m_db.exec("INSERT OR REPLACE INTO desktop_pairings (state_hash, code_hash, expires_at, attempts) "
              "VALUES (?, ?, ?, 0)",
              {tokenHash(state), tokenHash(code), now + kDesktopPairingLifetimeMs});
    return jsonReply(
        200, {{"status", "success"},
              {"data", {{"code", code.toStdString()}, {"expires_in", kDesktopPairingLifetimeMs / 1000}}}});
}

LocalBackend::Reply LocalBackend::staffReply(Call& call, const QString& rest)
{
    // "tickets/<number>/reply", for the support staff: their key, drawn at
    // start, compared in constant time.
    const QByteArray key = call.request.header("x-staff-key");
    // Checked before the path, so without the key every staff address gives the same 401. The
    // lengths must match before sodium_memcmp() may run, and an empty m_staffKey, as before the
    // first start(), lets nobody in.
    if (key.size() != m_staffKey.size() || m_staffKey.isEmpty()
        || sodium_memcmp(key.constData(), m_staffKey.constData(), static_cast<size_t>(key.size())) != 0)
        return failure(call, 401, "unauthenticated", QStringLiteral("srv_unauthenticated"));
    const QStringList parts = rest.split(QLatin1Char('/'));
    const QString message = str(call.json.value_or(Json::object()), "message").trimmed();
    QString status = str(call.json.value_or(Json::object()), "status");
    // A reply without a status sets the ticket to "in_attesa"; any other value has to be in the
    // list below.
    if (status.isEmpty())
        status = QStringLiteral("in_attesa");
    static const QStringList statuses = {QStringLiteral("aperto"), QStringLiteral("in_attesa"),
                                         QStringLiteral("risolto"), QStringLiteral("chiuso")};
    if (parts.size() != 3 || parts[0] != QLatin1String("tickets") || parts[2] != QLatin1String("reply"))
        return failure(call, 404, "not_found", QStringLiteral("srv_notFound"));
    if (message.isEmpty() || message.size() > 20'000 || !statuses.contains(status))
        return failure(call, 422, "validation_error", QStringLiteral("srv_validation"));
    const QString number = QUrl::fromPercentEncoding(parts[1].toUtf8());
    // False is answered as an unknown ticket, with a word of its own, so staff can tell it from a
    // mistyped path.
    if (!m_support->postStaffReply(number, message, status))
        return failure(call, 404, "ticket_not_found", QStringLiteral("srv_notFound"));
    return jsonReply(200, {{"status", "success"}});
}

// Turns the posted form into the JSON that registerAccount() expects, so page and API share one
// set of rules. The form has no customer type and no newsletter box, so these take their defaults,
// "private" and false.
LocalBackend::Reply LocalBackend::registerPage(Call& call)
{
    if (call.request.method != "POST")
        return registerForm(call, {});
    const QUrlQuery form = formOf(call.request.body);
    Json body
        = {{"first_name", formValue(form, QStringLiteral("first_name")).toStdString()},
           {"last_name", formValue(form, QStringLiteral("last_name")).toStdString()},
           {"email", formValue(form, QStringLiteral("email")).toStdString()},
           {"password", formValue(form, QStringLiteral("password")).toStdString()},
           {"password_confirmation", formValue(form, QStringLiteral("password_confirmation")).toStdString()}};
    call.json = body;
    // registerAccount() may refuse at once or only after hashing; followedBy() makes a page of the
    // answer in both cases.
    return followedBy(registerAccount(call), [this, call](Reply result) {
        const QString titleKey = QStringLiteral("site_registerTitle");
        const auto answer = Json::parse(result.body.toStdString(), nullptr, false);
        if (result.status == 201) {
            // The page signs nobody in: the new user signs in from the application.
            if (answer.is_object() && answer["data"].is_object())
                m_db.exec("DELETE FROM sessions WHERE token_hash = ?",
                          {tokenHash(QString::fromStdString(answer["data"].value("token", std::string())))});
            return page(call, 201, titleKey,
                        QStringLiteral("<p>%1</p>").arg(html(t(call, QStringLiteral("site_registered")))));
        }
        QStringList lines;
        if (answer.is_object() && answer.contains("errors") && answer["errors"].is_object())
            for (const auto& [field, list] : answer["errors"].items())
                for (const auto& line : list)
                    if (line.is_string())
                        lines << QString::fromStdString(line.get<std::string>());
        // Refusals without a list of fields, such as too many requests, still carry a general
        // message, and that is shown.
        if (lines.isEmpty() && answer.is_object())
            lines << str(answer, "message");
        return registerForm(call, lines.join(QLatin1Char('\n')));
    });
}

LocalBackend::Reply LocalBackend::registerForm(const Call& call, const QString& error)
{
    const QString titleKey = QStringLiteral("site_registerTitle");
    // On the first visit there is nothing to put back, so the fields are empty. After an error the
    // names and the address return, while the passwords have to be typed again.
    const QUrlQuery form = call.request.method == "POST" ? formOf(call.request.body) : QUrlQuery();
    QString bodyHtml;
    // Escaped first and only then broken into lines; the other way round the "<br>" tags would be
    // escaped and shown as text.
    if (!error.isEmpty())
        bodyHtml += QStringLiteral("<p class=\"err\">%1</p>")
                        .arg(html(error).replace(QLatin1Char('\n'), QStringLiteral("<br>")));
    bodyHtml += QStringLiteral("<form method=\"post\" action=\"/register\">"
                               "<label>%1</label><input name=\"first_name\" required value=\"%2\">"
                               "<label>%3</label><input name=\"last_name\" required value=\"%4\">"
                               "<label>%5</label><input name=\"email\" type=\"email\" required value=\"%6\">")
                    .arg(html(t(call, QStringLiteral("site_firstName"))),
                         html(formValue(form, QStringLiteral("first_name"))),
                         html(t(call, QStringLiteral("site_lastName"))),
                         html(formValue(form, QStringLiteral("last_name"))),
                         html(t(call, QStringLiteral("site_email"))),
                         html(formValue(form, QStringLiteral("email"))));
    bodyHtml += QStringLiteral(
                    "<label>%1</label><input name=\"password\" type=\"password\" required minlength=\"8\">"
                    "<label>%2</label><input name=\"password_confirmation\" type=\"password\" required>"
                    "<button type=\"submit\">%3</button></form>")
                    .arg(html(t(call, QStringLiteral("site_password"))),
                         html(t(call, QStringLiteral("site_confirmPassword"))),
                         html(t(call, QStringLiteral("site_create"))));
    return page(call, error.isEmpty() ? 200 : 422, titleKey, bodyHtml);
}

// Deletes an account from the browser, with address and password instead of a session. It shares
// the delay for failed attempts and the hold on running ones with the login.
LocalBackend::Reply LocalBackend::deleteAccountPage(Call& call)
{
    if (call.request.method != "POST")
        return deleteAccountForm(call, {});
    const QUrlQuery form = formOf(call.request.body);
    const QString email = formValue(form, QStringLiteral("email")).trimmed().toLower();
    const QString accountKey = QStringLiteral("account:") + email;
    if (signInWaitMs(accountKey) > 0)
        return deleteAccountForm(call, t(call, QStringLiteral("srv_tooMany")));
    const auto user = email.isEmpty() ? std::nullopt : userWhere("email = ?", email);
    // An account without a password is treated like an unknown address: the dummy hash is checked,
    // userId stays 0, and the answer is the one for wrong credentials. All three cases thus cost a
    // hash and look the same.
    const QString hash = user && user->hasPassword ? user->passwordHash : m_dummyHash;
    const qint64 userId = user && user->hasPassword ? user->id : 0;
    const QString password = formValue(form, QStringLiteral("password"));
    return hashing(
        [hash, password] { return QVariant(verifyPassword(hash, password)); },
        [this, call, accountKey, userId](const QVariant& verified) {
            if (!verified.toBool() || userId == 0) {
                signInFailed(call, accountKey);
                return deleteAccountForm(call, t(call, QStringLiteral("srv_badCredentials")));
            }
            m_accountFailures.reset(accountKey);
            // Takes the sessions along with everything else, so the application is signed out as
            // well.
            deleteUser(userId);
            return page(call, 200, QStringLiteral("site_deleteTitle"),
                        QStringLiteral("<p>%1</p>").arg(html(t(call, QStringLiteral("srv_accountDeleted")))));
        },
        accountKey);
}

LocalBackend::Reply LocalBackend::deleteAccountForm(const Call& call, const QString& error)
{
    QString bodyHtml
        = QStringLiteral("<p class=\"note\">%1</p>").arg(html(t(call, QStringLiteral("site_deleteIntro"))));
    if (!error.isEmpty())
        bodyHtml += QStringLiteral("<p class=\"err\">%1</p>").arg(html(error));
    bodyHtml += QStringLiteral("<form method=\"post\" action=\"/elimina-account\"><label>%1</label>"
                               "<input name=\"email\" type=\"email\" required><label>%2</label>"
                               "<input name=\"password\" type=\"password\" required><button "
                               "type=\"submit\">%3</button></form>")
                    .arg(html(t(call, QStringLiteral("site_email"))),
                         html(t(call, QStringLiteral("site_password"))),
                         html(t(call, QStringLiteral("site_deleteButton"))));
    // A failed attempt answers 401 where the other forms use 422, because what went wrong here is
    // the proof of identity, or the wait after earlier failures.
    return page(call, error.isEmpty() ? 200 : 401, QStringLiteral("site_deleteTitle"), bodyHtml);
}

}  // namespace dorvilex::tools
