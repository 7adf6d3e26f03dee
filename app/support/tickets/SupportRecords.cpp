/*
 * Builds ticket, message and attachment records from the backend's JSON and holds the small pure
 * functions that name, type and label them. Reading runs downwards: a ticket reads its messages
 * and a message its attachments. Two kinds of bad input are kept apart: an entry without a usable
 * id or number is dropped alone, while a list or size of the wrong JSON type throws
 * SupportTypeError through all levels. The download functions build on each other too, from the
 * bare file name to the cleaned name to the name with the checked extension.
 */
#include "app/support/tickets/SupportRecords.h"

#include "app/support/tickets/DateTimeParse.h"

#include <algorithm>

namespace dorvilex::support {
namespace {

// A value that is neither string nor null is taken as its JSON text, so a "ticket_number" of 42
// reads as "42". An empty string counts as present and does not give way to the fallback.
QString textOf(const Json& object, const char* key, const QString& fallback)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return fallback;
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    return QString::fromStdString(it->dump());
}

// An absent or null member becomes an empty text, which the parser refuses, so it ends as no time
// at all. A stamp with a zone arrives here in UTC and is converted for display.
std::optional<QDateTime> localTime(const Json& object, const char* key)
{
    const QString text = textOf(object, key, QString());
    auto parsed = tryParseDateTime(text);
    if (parsed)
        *parsed = parsed->toLocalTime();
    return parsed;
}

// A list member that must be a list when present.
const Json* listOf(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    if (!it->is_array())
        throw SupportTypeError(std::string("\"") + key + "\" is not a list");
    // Points into `object`, which must outlive the use of the result.
    return &*it;
}

}  // namespace

QString SupportApiException::toString() const
{
    // The three-argument arg() fills all places in one pass, so a "%1" inside the backend's
    // message stays as it is.
    return QStringLiteral("SupportApiException(%1, %2): %3")
        .arg(code, statusCode ? QString::number(*statusCode) : QStringLiteral("null"), message);
}

std::optional<SupportAttachment> SupportAttachment::fromJson(const Json& json)
{
    if (!json.is_object())
        return std::nullopt;
    // Checked before the id, so a size of the wrong type fails the whole answer even when this
    // entry would have been dropped. The size itself is not kept.
    const auto size = json.find("file_size");
    if (size != json.end() && !size->is_null() && !size->is_number())
        throw SupportTypeError("\"file_size\" is not a number");
    const auto id = json.find("id");
    // A quoted "7" or a 7.0 is not an integer here and drops the attachment.
    if (id == json.end() || !id->is_number_integer())
        return std::nullopt;
    SupportAttachment a;
    a.id = id->get<std::int64_t>();
    // The member's own default serves as the fallback, so the default names stand in one place,
    // the struct.
    a.originalFilename = textOf(json, "original_filename", a.originalFilename);
    a.mimeType = textOf(json, "mime_type", a.mimeType);
    return a;
}

std::optional<SupportMessage> SupportMessage::fromJson(const Json& json)
{
    if (!json.is_object())
        return std::nullopt;
    // Read before the id for the same reason as the size above: a wrong list type throws even for
    // a message that has no id.
    const Json* attachments = listOf(json, "attachments");
    const auto id = json.find("id");
    if (id == json.end() || !id->is_number_integer())
        return std::nullopt;
    SupportMessage m;
    m.id = id->get<std::int64_t>();
    m.message = textOf(json, "message", QString());
    const auto staff = json.find("is_staff_reply");
    // Only a JSON true counts; 1 or "true" leaves the message as the user's own, and it is then
    // never counted as unread.
    m.isStaffReply = staff != json.end() && staff->is_boolean() && staff->get<bool>();
    m.createdAt = localTime(json, "created_at");
    if (attachments)
        for (const Json& element : *attachments)
            if (auto a = SupportAttachment::fromJson(element))
                m.attachments.push_back(std::move(*a));
    return m;
}

std::optional<SupportTicket> SupportTicket::fromJson(const Json& json, const QString& email)
{
    if (!json.is_object())
        return std::nullopt;
    const QString number = textOf(json, "ticket_number", QString());
    if (number.isEmpty())
        return std::nullopt;
    SupportTicket t;
    t.ticketNumber = number;
    t.subject = textOf(json, "subject", QString());
    t.status = textOf(json, "status", t.status);
    const auto closed = json.find("is_closed");
    // Either source is enough: a status of "risolto" closes the ticket even when "is_closed" is
    // false or absent.
    t.isClosed = (closed != json.end() && closed->is_boolean() && closed->get<bool>())
                 || t.status == QLatin1String("chiuso") || t.status == QLatin1String("risolto");
    t.createdAt = localTime(json, "created_at");
    t.lastMessageAt = localTime(json, "last_message_at");
    if (const Json* messages = listOf(json, "messages"))
        for (const Json& element : *messages)
            if (auto m = SupportMessage::fromJson(element))
                t.messages.push_back(std::move(*m));
    t.email = email;
    return t;
}

std::int64_t SupportTicket::latestMessageId() const
{
    // Takes the maximum instead of the last element, because the messages keep the answer's order,
    // which need not follow the ids.
    std::int64_t last = 0;
    for (const SupportMessage& message : messages)
        last = std::max(last, message.id);
    return last;
}

QDateTime SupportTicket::activityTime() const
{
    if (lastMessageAt)
        return *lastMessageAt;
    if (createdAt)
        return *createdAt;
    // A fixed old date keeps the result valid, so callers can compare tickets without a check for
    // absent times.
    return QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::LocalTime);
}

int countUnreadReplies(const SupportTicket& ticket, std::int64_t lastSeenId)
{
    // The comparison is strict: with a last seen id of 5, staff replies 5, 6 and 9 count as 2.
    return static_cast<int>(
        std::count_if(ticket.messages.begin(), ticket.messages.end(),
                      [&](const SupportMessage& m) { return m.isStaffReply && m.id > lastSeenId; }));
}

QString attachmentFileName(const QString& path)
{
    // lastIndexOf gives -1 for an absent separator, so a bare name is cut at 0 and stays whole;
    // with both kinds present the later one wins.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

QString attachmentExtension(const QString& path)
{
    // Cutting the path first keeps a point in a folder name from counting: "a.b/foto" has no
    // extension.
    const QString name = attachmentFileName(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

bool isVideoAttachment(const QString& path)
{
    static const QStringList videos
        = {QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("webm"), QStringLiteral("m4v")};
    return videos.contains(attachmentExtension(path));
}

QString attachmentContentType(const QString& path)
{
    static const std::pair<const char*, const char*> types[] = {
        {"png", "image/png"},       {"gif", "image/gif"},   {"webp", "image/webp"},
        {"pdf", "application/pdf"}, {"jpg", "image/jpeg"},  {"jpeg", "image/jpeg"},
        {"mp4", "video/mp4"},       {"m4v", "video/mp4"},   {"mov", "video/quicktime"},
        {"webm", "video/webm"},     {"heic", "image/heic"},
    };
    const QString extension = attachmentExtension(path);
    for (const auto& [ext, type] : types)
        if (extension == QLatin1String(ext))
            return QString::fromLatin1(type);
    return QStringLiteral("application/octet-stream");
}

QString supportStatusLabelKey(const QString& status)
{
    // The same status strings are tested in supportStatusColor; a new status needs a branch in
    // both, or its label and colour disagree.
    if (status == QLatin1String("aperto"))
        return QStringLiteral("support.convStatusOpen");
    if (status == QLatin1String("in_lavorazione"))
        return QStringLiteral("support.convStatusInProgress");
    if (status == QLatin1String("in_attesa"))
        return QStringLiteral("support.convStatusWaiting");
    if (status == QLatin1String("risolto"))
        return QStringLiteral("support.convStatusResolved");
    return QStringLiteral("support.convStatusClosed");
}

std::uint32_t supportStatusColor(const QString& status)
{
    if (status == QLatin1String("aperto"))
        return 0xFFFF9800;
    if (status == QLatin1String("in_lavorazione"))
        return 0xFF2196F3;
    if (status == QLatin1String("in_attesa"))
        return 0xFF9C27B0;
    if (status == QLatin1String("risolto"))
        return 0xFF4CAF50;
    return 0xFF9E9E9E;
}

QString formatSupportTime(const std::optional<QDateTime>& time, const QDateTime& now)
{
    if (!time || !time->isValid())
        return {};
    const QDateTime local = time->toLocalTime();
    // Compares calendar dates, not elapsed time: at 00:01 a message from 23:59 already shows its
    // full date.
    if (local.date() == now.toLocalTime().date())
        return local.toString(QStringLiteral("HH:mm"));
    return local.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString safeAttachmentFileName(const QString& shown)
{
    QString name = attachmentFileName(shown);
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('.') || c == QLatin1Char('-')
              || c == QLatin1Char('_')))
            c = QLatin1Char('_');
    // Runs after the replacement and before the cut. "x/.foto?.png" becomes ".foto?.png", then
    // ".foto_.png", then "foto_.png".
    while (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char(' ')))
        name.remove(0, 1);
    // The cut can leave a blank at the end, so the trim comes last.
    name = name.left(100).trimmed();
    return name.isEmpty() ? QStringLiteral("allegato") : name;
}

std::optional<CheckedAttachmentType> checkAttachmentType(const QByteArray& d)
{
    if (d.startsWith("\x89PNG\r\n\x1A\n"))
        return CheckedAttachmentType{"image/png", "png"};
    if (d.startsWith("\xFF\xD8\xFF"))
        return CheckedAttachmentType{"image/jpeg", "jpg"};
    if (d.startsWith("GIF87a") || d.startsWith("GIF89a"))
        return CheckedAttachmentType{"image/gif", "gif"};
    // Other formats share the RIFF start, so the name at byte 8 decides. mid() past the end gives
    // an empty array, so short data needs no length check.
    if (d.startsWith("RIFF") && d.mid(8, 4) == "WEBP")
        return CheckedAttachmentType{"image/webp", "webp"};
    if (d.startsWith("%PDF-"))
        return CheckedAttachmentType{"application/pdf", "pdf"};
    if (d.startsWith("\x1A\x45\xDF\xA3"))
        return CheckedAttachmentType{"video/webm", "webm"};
    // The first four bytes hold a length, so the "ftyp" mark is looked for at byte 4. The brand
    // follows it: "qt" means QuickTime, and any other brand is taken as MP4.
    if (d.mid(4, 4) == "ftyp")
        return d.mid(8, 2) == "qt" ? CheckedAttachmentType{"video/quicktime", "mov"}
                                   : CheckedAttachmentType{"video/mp4", "mp4"};
    return std::nullopt;
}

QString downloadedAttachmentName(const QString& shown, const CheckedAttachmentType& type)
{
    QString name = safeAttachmentFileName(shown);
    // The extension in the shown name is replaced, not trusted: "foto.html" with PNG content is
    // saved as "foto.png".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        name.truncate(dot);
    return name + QLatin1Char('.') + QLatin1String(type.extension);
}

QString normalizedEmail(const QString& email) { return email.trimmed().toLower(); }

}  // namespace dorvilex::support
