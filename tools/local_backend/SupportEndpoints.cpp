#include "tools/local_backend/SupportEndpoints.h"

#include "app/support/tickets/SupportRecords.h"
#include "tools/local_backend/MultipartParts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sodium.h>

namespace dorvilex::tools {
namespace {

using Json = SupportEndpoints::Json;

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS support_tickets (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  ticket_number TEXT NOT NULL UNIQUE,
  user_id INTEGER,
  email TEXT NOT NULL,
  name TEXT NOT NULL,
  reason TEXT NOT NULL,
  subject TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'aperto',
  device_info TEXT,
  created_at TEXT NOT NULL,
  last_message_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS support_tickets_user ON support_tickets(user_id);
CREATE TABLE IF NOT EXISTS support_messages (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  ticket_id INTEGER NOT NULL REFERENCES support_tickets(id) ON DELETE CASCADE,
  message TEXT NOT NULL,
  is_staff_reply INTEGER NOT NULL,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS support_attachments (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  message_id INTEGER NOT NULL REFERENCES support_messages(id) ON DELETE CASCADE,
  original_filename TEXT NOT NULL,
  mime_type TEXT NOT NULL,
  stored_name TEXT NOT NULL,
  file_size INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS support_seen (
  ticket_id INTEGER PRIMARY KEY REFERENCES support_tickets(id) ON DELETE CASCADE,
  last_seen_id INTEGER NOT NULL
);
)sql";

const char* const kReasons[] = {"account", "problems", "suggestions", "compliments", "other"};

SupportEndpoints::Reply jsonReply(int status, const Json& body)
{
    SupportEndpoints::Reply reply;
    reply.status = status;
    reply.body = QByteArray::fromStdString(body.dump(-1, ' ', false, Json::error_handler_t::replace));
    return reply;
}

SupportEndpoints::Reply failure(int status, const char* code, const char* message)
{
    return jsonReply(status, {{"success", false}, {"error", code}, {"message", message}});
}

QString text(const Json* object, const char* key)
{
    if (!object || !object->is_object())
        return {};
    const auto it = object->find(key);
    return it != object->end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                  : QString();
}

QString normalized(const QString& email) { return email.trimmed().toLower(); }

bool plausibleEmail(const QString& email)
{
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    return at > 0 && email.count(QLatin1Char('@')) == 1 && email.indexOf(QLatin1Char('.'), at) > at + 1
           && !email.endsWith(QLatin1Char('.')) && !email.contains(QLatin1Char(' ')) && email.size() <= 254;
}

QString randomText(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    randombytes_buf(raw.data(), static_cast<size_t>(raw.size()));
    return QString::fromLatin1(raw.toHex());
}

// Unguessable, so a number alone tells nothing: "DVX-" and ten characters.
QString newTicketNumber()
{
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString number = QStringLiteral("DVX-");
    for (int i = 0; i < 10; ++i)
        number += QLatin1Char(alphabet[randombytes_uniform(sizeof alphabet - 1)]);
    return number;
}

// Marks that reorder the text around them: "photo\u202Egnp.exe" would show as
// "photoexe.png".
bool isDirectionMark(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F
           || u == 0x061C;
}

// The name the user gave, for showing only: its last component, no control
// characters nor direction marks, at most 120 characters.
QString shownName(const QString& given)
{
    QString name
        = given.mid(std::max(given.lastIndexOf(QLatin1Char('/')), given.lastIndexOf(QLatin1Char('\\'))) + 1);
    name.erase(
        std::remove_if(name.begin(), name.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control || isDirectionMark(c); }),
        name.end());
    name = name.trimmed().left(120);
    return name.isEmpty() ? QStringLiteral("allegato") : name;
}

// Ticket numbers are one path segment: decoded, and only letters, digits and "-".
std::optional<QString> segment(const QString& raw)
{
    const QString decoded = QUrl::fromPercentEncoding(raw.toUtf8());
    if (decoded.isEmpty() || decoded.size() > 40)
        return std::nullopt;
    for (QChar c : decoded)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-'))
            return std::nullopt;
    return decoded;
}

}  // namespace

SupportEndpoints::SupportEndpoints(std::function<std::int64_t()> nowMs)
    : m_nowMs(std::move(nowMs)),
      m_posts(kPostLimit, kPostWindowMs),
      m_signedOutPosts(kSignedOutPostLimit, kPostWindowMs)
{
}

std::optional<SupportEndpoints::Reply> SupportEndpoints::postRefused(const QString& poster, bool signedIn)
{
    const std::int64_t now = m_nowMs();
    if (m_posts.isBlocked(poster, now)
        || (!signedIn && m_signedOutPosts.isBlocked(QStringLiteral("all"), now)))
        return failure(429, "rate_limit_exceeded", "Troppi messaggi");
    return std::nullopt;
}

void SupportEndpoints::recordPost(const QString& poster, bool signedIn)
{
    m_posts.record(poster, m_nowMs());
    if (!signedIn)
        m_signedOutPosts.record(QStringLiteral("all"), m_nowMs());
}

bool SupportEndpoints::open(const QString& dataDir, QString* error)
{
    m_attachmentDir = dataDir + QStringLiteral("/support_attachments");
    if (!QDir().mkpath(m_attachmentDir)) {
        if (error)
            *error = QStringLiteral("cannot create ") + m_attachmentDir;
        return false;
    }
    if (!m_db.isOpen() && !m_db.open(dataDir + QStringLiteral("/support.db"), error, kSchema))
        return false;
    settleAttachmentFiles();
    return true;
}

void SupportEndpoints::settleAttachmentFiles()
{
    // A post stops between its steps only when the service does: a file
    // still under its temporary name whose row was committed is moved into
    // place; any other file no row names is an orphan and goes.
    QDir dir(m_attachmentDir);
    for (const QString& file : dir.entryList(QDir::Files)) {
        const bool temporary = file.endsWith(QLatin1String(kPartSuffix));
        const QString stored = temporary ? file.chopped(static_cast<qsizetype>(qstrlen(kPartSuffix))) : file;
        const bool named
            = m_db.queryOne("SELECT 1 FROM support_attachments WHERE stored_name = ?", {stored}).has_value();
        if (named && temporary)
            dir.rename(file, stored);
        else if (!named)
            dir.remove(file);
    }
}

void SupportEndpoints::deleteUserData(qint64 userId)
{
    const auto files
        = m_db.query("SELECT a.stored_name FROM support_attachments a JOIN support_messages m ON "
                     "m.id = a.message_id JOIN support_tickets t ON t.id = m.ticket_id WHERE "
                     "t.user_id = ?",
                     {userId});
    // Messages, attachments' rows and seen marks go with their tickets.
    m_db.exec("DELETE FROM support_tickets WHERE user_id = ?", {userId});
    for (const DbRow& row : files)
        QFile::remove(m_attachmentDir + QLatin1Char('/') + QFileInfo(row[0].toString()).fileName());
    m_posts.reset(QStringLiteral("user:%1").arg(userId));
}

QString SupportEndpoints::posterKey(std::optional<qint64> userId, const QString& email)
{
    // Per account, or per address for a post without one: never per client,
    // since every program of this machine is the same loopback client.
    return userId ? QStringLiteral("user:%1").arg(*userId) : QStringLiteral("email:") + normalized(email);
}

QString SupportEndpoints::nowIso() const
{
    return QDateTime::fromMSecsSinceEpoch(m_nowMs(), Qt::UTC).toString(Qt::ISODateWithMs);
}

SupportEndpoints::Reply SupportEndpoints::handle(const Call& call)
{
    const QByteArray& m = call.request.method;
    const QStringList parts = call.path.split(QLatin1Char('/'));  // "", "tickets", ...
    if (parts.size() == 2 && parts[1] == QLatin1String("my-tickets") && m == "GET")
        return myTickets(call);
    if (parts.size() == 2 && parts[1] == QLatin1String("tickets") && m == "POST")
        return createTicket(call);
    if (parts.size() == 3 && parts[1] == QLatin1String("tickets") && parts[2] == QLatin1String("unread")
        && m == "POST")
        return unread(call);
    if (parts.size() < 4 || parts[1] != QLatin1String("tickets") || m != "POST")
        return failure(404, "not_found", "Risorsa non trovata");
    const std::optional<QString> number = segment(parts[2]);
    if (!number)
        return failure(404, "ticket_not_found", "Ticket non trovato");
    QString email = text(call.json ? &*call.json : nullptr, "email");
    const bool isReply = parts.size() == 4 && parts[3] == QLatin1String("reply");
    std::vector<FormPart> form;
    if (isReply) {
        form = parseMultipart(call.request.header("content-type"), call.request.body);
        for (const FormPart& p : form)
            if (p.name == QLatin1String("email") && p.fileName.isEmpty())
                email = QString::fromUtf8(p.data);
    }
    Reply refusal;
    const std::optional<Ticket> ticket = granted(*number, email, call.userId, &refusal);
    if (!ticket)
        return refusal;
    if (parts.size() == 4 && parts[3] == QLatin1String("view"))
        return view(call, *ticket);
    if (parts.size() == 4 && parts[3] == QLatin1String("seen"))
        return seen(call, *ticket);
    if (isReply)
        return reply(call, *ticket);
    if (parts.size() == 5 && parts[3] == QLatin1String("attachments")) {
        bool ok = false;
        const qint64 id = parts[4].toLongLong(&ok);
        if (ok)
            return attachment(*ticket, id);
    }
    return failure(404, "not_found", "Risorsa non trovata");
}

std::optional<SupportEndpoints::Ticket> SupportEndpoints::granted(const QString& number, const QString& email,
                                                                  std::optional<qint64> userId,
                                                                  Reply* refusal)
{
    const auto row = m_db.queryOne(
        "SELECT id, ticket_number, user_id, email FROM support_tickets WHERE ticket_number = ?", {number});
    // One answer for a missing ticket and for one of somebody else, so numbers cannot be probed.
    const Reply notFound = failure(404, "ticket_not_found", "Ticket non trovato");
    if (!row) {
        *refusal = notFound;
        return std::nullopt;
    }
    Ticket t{(*row)[0].toLongLong(), (*row)[1].toString(), std::nullopt, (*row)[3].toString()};
    if (!(*row)[2].isNull())
        t.userId = (*row)[2].toLongLong();
    if (t.userId) {
        if (!userId) {
            *refusal = failure(401, "unauthenticated", "Accedi per vedere questo ticket");
            return std::nullopt;
        }
        if (*userId != *t.userId) {
            *refusal = notFound;
            return std::nullopt;
        }
        return t;
    }
    if (normalized(email).isEmpty() || normalized(email) != normalized(t.email)) {
        *refusal = notFound;
        return std::nullopt;
    }
    return t;
}

std::optional<std::vector<SupportEndpoints::Upload>> SupportEndpoints::uploads(const Call& call,
                                                                               Reply* refusal)
{
    std::vector<Upload> files;
    qint64 incoming = 0;
    for (const FormPart& p : parseMultipart(call.request.header("content-type"), call.request.body)) {
        if (!p.name.startsWith(QLatin1String("attachments[")))
            continue;
        if (static_cast<int>(files.size()) == kMaxAttachments) {
            *refusal = failure(422, "too_many_attachments", "Al massimo 3 allegati");
            return std::nullopt;
        }
        // By its first bytes, as the application checks it again when it opens it.
        const std::optional<support::CheckedAttachmentType> kind = support::checkAttachmentType(p.data);
        if (!kind) {
            *refusal = failure(422, "attachment_type", "Tipo di allegato non ammesso");
            return std::nullopt;
        }
        const bool video = QByteArray(kind->mimeType).startsWith("video/");
        if (p.data.size() > (video ? kMaxVideoBytes : kMaxAttachmentBytes)) {
            *refusal = failure(413, "attachment_too_large", "Allegato troppo grande");
            return std::nullopt;
        }
        incoming += p.data.size();
        files.push_back({shownName(p.fileName), QString::fromLatin1(kind->mimeType),
                         QString::fromLatin1(kind->extension), p.data});
    }
    if (incoming > 0) {
        // The store of attachments is bounded as a whole, whoever sends.
        const auto kept = m_db.queryOne("SELECT ifnull(SUM(file_size), 0) FROM support_attachments");
        if (kept && (*kept)[0].toLongLong() + incoming > kMaxStoredAttachmentBytes) {
            *refusal = failure(507, "storage_full", "Spazio per gli allegati esaurito: riprova più tardi");
            return std::nullopt;
        }
    }
    return files;
}

bool SupportEndpoints::writeParts(const std::vector<Upload>& files, QStringList& stored)
{
    for (const Upload& f : files) {
        const QString name = randomText(16) + QLatin1Char('.') + f.extension;
        QFile out(m_attachmentDir + QLatin1Char('/') + name + QLatin1String(kPartSuffix));
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(f.data) != f.data.size()
            || !out.flush()) {
            out.remove();
            dropParts(stored);
            return false;
        }
        stored << name;
    }
    return true;
}

void SupportEndpoints::dropParts(QStringList& stored)
{
    for (const QString& name : std::as_const(stored))
        QFile::remove(m_attachmentDir + QLatin1Char('/') + name + QLatin1String(kPartSuffix));
    stored.clear();
}

void SupportEndpoints::placeParts(const QStringList& stored)
{
    for (const QString& name : stored) {
        const QString path = m_attachmentDir + QLatin1Char('/') + name;
        QFile::rename(path + QLatin1String(kPartSuffix), path);
    }
}

bool SupportEndpoints::storeMessage(qint64 ticketId, const QString& message, bool staff,
                                    const std::vector<Upload>& files, const QStringList& stored)
{
    const QString now = nowIso();
    if (!m_db.exec("INSERT INTO support_messages (ticket_id, message, is_staff_reply, created_at) VALUES (?, "
                   "?, ?, ?)",
                   {ticketId, message, staff ? 1 : 0, now}))
        return false;
    const qint64 messageId = m_db.lastInsertId();
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Upload& f = files[i];
        if (!m_db.exec(
                "INSERT INTO support_attachments (message_id, original_filename, mime_type, stored_name, "
                "file_size) VALUES (?, ?, ?, ?, ?)",
                {messageId, f.name, f.mimeType, stored[static_cast<qsizetype>(i)],
                 static_cast<qlonglong>(f.data.size())}))
            return false;
    }
    return m_db.exec("UPDATE support_tickets SET last_message_at = ? WHERE id = ?", {now, ticketId});
}

bool SupportEndpoints::inTransaction(const std::vector<Upload>& files,
                                     const std::function<bool(const QStringList&)>& rows)
{
    // The files first, under temporary names; then every row in one
    // transaction; only once it is committed do the files take their names.
    QStringList stored;
    if (!writeParts(files, stored))
        return false;
    if (!m_db.exec("BEGIN IMMEDIATE")) {
        dropParts(stored);
        return false;
    }
    if (!rows(stored) || !m_db.exec("COMMIT")) {
        m_db.exec("ROLLBACK");
        dropParts(stored);
        return false;
    }
    placeParts(stored);
    return true;
}

SupportEndpoints::Reply SupportEndpoints::createTicket(const Call& call)
{
    QString name, email, reason, message, device;
    for (const FormPart& p : parseMultipart(call.request.header("content-type"), call.request.body)) {
        if (!p.fileName.isEmpty())
            continue;
        const QString value = QString::fromUtf8(p.data).trimmed();
        if (p.name == QLatin1String("name"))
            name = value;
        else if (p.name == QLatin1String("email"))
            email = value;
        else if (p.name == QLatin1String("reason"))
            reason = value;
        else if (p.name == QLatin1String("message"))
            message = value;
        else if (p.name == QLatin1String("device_info"))
            device = value;
    }
    if (name.isEmpty() || message.size() < 10
        || std::find(std::begin(kReasons), std::end(kReasons), reason.toStdString()) == std::end(kReasons))
        return failure(422, "missing_fields", "Dati mancanti");
    if (!plausibleEmail(email))
        return failure(422, "invalid_email", "Email non valida");
    const QString poster = posterKey(call.userId, email);
    if (auto refused = postRefused(poster, call.userId.has_value()))
        return *refused;
    Reply refusal;
    const auto files = uploads(call, &refusal);
    if (!files)
        return refusal;
    recordPost(poster, call.userId.has_value());
    QString number;
    const bool stored = inTransaction(*files, [&](const QStringList& names) {
        // Numbers are drawn at random: a clash, however unlikely, draws again.
        for (int attempt = 0; attempt < 5 && number.isEmpty(); ++attempt) {
            const QString candidate = newTicketNumber();
            if (!m_db.queryOne("SELECT 1 FROM support_tickets WHERE ticket_number = ?", {candidate}))
                number = candidate;
        }
        return !number.isEmpty()
               && m_db.exec(
                   "INSERT INTO support_tickets (ticket_number, user_id, email, name, reason, subject, "
                   "device_info, created_at, last_message_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {number, call.userId ? QVariant::fromValue<qlonglong>(*call.userId) : QVariant(),
                    normalized(email), name, reason, message.left(80), device.left(8000), nowIso(), nowIso()})
               && storeMessage(m_db.lastInsertId(), message, false, *files, names);
    });
    if (!stored)
        return failure(500, "server_error", "Errore del server");
    return jsonReply(201, {{"success", true},
                           {"ticket_number", number.toStdString()},
                           {"email", normalized(email).toStdString()}});
}

Json SupportEndpoints::ticketJson(qint64 ticketId)
{
    const auto row = m_db.queryOne("SELECT ticket_number, subject, status, created_at, last_message_at FROM "
                                   "support_tickets WHERE id = ?",
                                   {ticketId});
    if (!row)
        return nullptr;
    const QString status = (*row)[2].toString();
    Json messages = Json::array();
    for (const DbRow& m :
         m_db.query("SELECT id, message, is_staff_reply, created_at FROM support_messages WHERE "
                    "ticket_id = ? ORDER BY id",
                    {ticketId})) {
        Json attachments = Json::array();
        for (const DbRow& a :
             m_db.query("SELECT id, original_filename, mime_type, file_size FROM support_attachments "
                        "WHERE message_id = ? ORDER BY id",
                        {m[0]}))
            attachments.push_back({{"id", a[0].toLongLong()},
                                   {"original_filename", a[1].toString().toStdString()},
                                   {"mime_type", a[2].toString().toStdString()},
                                   {"file_size", a[3].toLongLong()}});
        const bool staff = m[2].toLongLong() != 0;
        messages.push_back({{"id", m[0].toLongLong()},
                            {"message", m[1].toString().toStdString()},
                            {"is_staff_reply", staff},
                            {"author", staff ? "support" : "user"},
                            {"created_at", m[3].toString().toStdString()},
                            {"attachments", std::move(attachments)}});
    }
    return {{"ticket_number", (*row)[0].toString().toStdString()},
            {"subject", (*row)[1].toString().toStdString()},
            {"status", status.toStdString()},
            {"is_closed", status == QLatin1String("chiuso") || status == QLatin1String("risolto")},
            {"created_at", (*row)[3].toString().toStdString()},
            {"last_message_at", (*row)[4].toString().toStdString()},
            {"messages", std::move(messages)}};
}

SupportEndpoints::Reply SupportEndpoints::unread(const Call& call)
{
    const Json* list = call.json && call.json->is_object() && call.json->contains("tickets")
                           ? &(*call.json)["tickets"]
                           : nullptr;
    if (!list || !list->is_array() || list->size() > static_cast<std::size_t>(kMaxUnreadTickets))
        return failure(422, "missing_fields", "Dati mancanti");
    int total = 0;
    Json perTicket = Json::array();
    for (const Json& entry : *list) {
        const std::optional<QString> number
            = segment(QString::fromUtf8(QUrl::toPercentEncoding(text(&entry, "number"))));
        if (!number)
            continue;
        Reply ignored;
        const auto ticket = granted(*number, text(&entry, "email"), call.userId, &ignored);
        if (!ticket)
            continue;
        const auto seenIt = entry.find("last_seen_id");
        const qint64 lastSeen
            = seenIt != entry.end() && seenIt->is_number_integer() ? seenIt->get<qint64>() : 0;
        const auto count
            = m_db.queryOne("SELECT COUNT(*) FROM support_messages m JOIN support_tickets t ON t.id = "
                            "m.ticket_id WHERE m.ticket_id = ? "
                            "AND m.is_staff_reply = 1 AND m.id > ? AND t.status NOT IN ('chiuso', 'risolto')",
                            {ticket->id, lastSeen});
        const int n = count ? static_cast<int>((*count)[0].toLongLong()) : 0;
        total += n;
        perTicket.push_back({{"ticket_number", ticket->number.toStdString()}, {"unread", n}});
    }
    return jsonReply(200, {{"success", true}, {"total", total}, {"tickets", std::move(perTicket)}});
}

SupportEndpoints::Reply SupportEndpoints::myTickets(const Call& call)
{
    if (!call.userId)
        return failure(401, "unauthenticated", "Accesso richiesto");
    Json tickets = Json::array();
    for (const DbRow& row :
         m_db.query("SELECT id FROM support_tickets WHERE user_id = ? ORDER BY last_message_at DESC",
                    {*call.userId}))
        tickets.push_back(ticketJson(row[0].toLongLong()));
    return jsonReply(200, {{"success", true}, {"tickets", std::move(tickets)}});
}

SupportEndpoints::Reply SupportEndpoints::view(const Call&, const Ticket& ticket)
{
    return jsonReply(200, {{"success", true}, {"ticket", ticketJson(ticket.id)}});
}

SupportEndpoints::Reply SupportEndpoints::seen(const Call& call, const Ticket& ticket)
{
    const auto it = call.json ? call.json->find("message_id") : Json::const_iterator();
    if (!call.json || it == call.json->end() || !it->is_number_integer())
        return failure(422, "missing_fields", "Dati mancanti");
    m_db.exec("INSERT INTO support_seen (ticket_id, last_seen_id) VALUES (?, ?) ON CONFLICT(ticket_id) DO "
              "UPDATE SET "
              "last_seen_id = MAX(last_seen_id, excluded.last_seen_id)",
              {ticket.id, static_cast<qlonglong>(it->get<qint64>())});
    return jsonReply(200, {{"success", true}});
}

SupportEndpoints::Reply SupportEndpoints::reply(const Call& call, const Ticket& ticket)
{
    const QString poster = posterKey(ticket.userId, ticket.email);
    if (auto refused = postRefused(poster, ticket.userId.has_value()))
        return *refused;
    QString message;
    for (const FormPart& p : parseMultipart(call.request.header("content-type"), call.request.body))
        if (p.name == QLatin1String("message") && p.fileName.isEmpty())
            message = QString::fromUtf8(p.data).trimmed();
    Reply refusal;
    const auto files = uploads(call, &refusal);
    if (!files)
        return refusal;
    if (message.isEmpty() && files->empty())
        return failure(422, "missing_fields", "Dati mancanti");
    recordPost(poster, ticket.userId.has_value());
    const bool stored = inTransaction(*files, [&](const QStringList& names) {
        // The user's word reopens a ticket that waited, was resolved or closed.
        return storeMessage(ticket.id, message, false, *files, names)
               && m_db.exec("UPDATE support_tickets SET status = 'aperto' WHERE id = ? AND status IN "
                            "('in_attesa', 'risolto', 'chiuso')",
                            {ticket.id});
    });
    if (!stored)
        return failure(500, "server_error", "Errore del server");
    return jsonReply(200, {{"success", true}, {"ticket", ticketJson(ticket.id)}});
}

SupportEndpoints::Reply SupportEndpoints::attachment(const Ticket& ticket, qint64 attachmentId)
{
    const auto row
        = m_db.queryOne("SELECT a.original_filename, a.mime_type, a.stored_name FROM support_attachments a "
                        "JOIN support_messages m ON m.id = a.message_id WHERE a.id = ? AND m.ticket_id = ?",
                        {attachmentId, ticket.id});
    if (!row)
        return failure(404, "not_found", "Allegato non trovato");
    // The stored name is ours (hex and an extension), never the user's.
    QFile file(m_attachmentDir + QLatin1Char('/') + QFileInfo((*row)[2].toString()).fileName());
    if (!file.open(QIODevice::ReadOnly))
        return failure(404, "not_found", "Allegato non trovato");
    Reply reply;
    reply.contentType = (*row)[1].toString().toLatin1();
    reply.body = file.readAll();
    QByteArray shown = QUrl::toPercentEncoding((*row)[0].toString());
    reply.headers.append({QByteArray("Content-Disposition"), "attachment; filename*=UTF-8''" + shown});
    reply.headers.append({QByteArray("X-Content-Type-Options"), QByteArray("nosniff")});
    return reply;
}

bool SupportEndpoints::postStaffReply(const QString& ticketNumber, const QString& message,
                                      const QString& status)
{
    const auto row = m_db.queryOne("SELECT id FROM support_tickets WHERE ticket_number = ?", {ticketNumber});
    if (!row)
        return false;
    return inTransaction({}, [&](const QStringList&) {
        return storeMessage((*row)[0].toLongLong(), message, true, {}, {})
               && m_db.exec("UPDATE support_tickets SET status = ? WHERE id = ?", {status, (*row)[0]});
    });
}

}  // namespace dorvilex::tools
