#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace dorvilex::support {

using Json = nlohmann::ordered_json;

// The one failure of the support API: the backend's code (for example
// "ticket_not_found", "rate_limit_exceeded") or the client's own ("network",
// "timeout", "bad_response", "unauthenticated", "http_<status>").
struct SupportApiException {
    QString code;
    QString message;
    std::optional<int> statusCode;

    // "SupportApiException(<code>, <status or null>): <message>"
    QString toString() const;
};

// An answer whose "messages", "attachments" or "file_size" has the wrong JSON
// type: the whole answer fails.
class SupportTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SupportAttachment {
    std::int64_t id = 0;
    QString originalFilename = QStringLiteral("allegato");
    QString mimeType = QStringLiteral("application/octet-stream");

    // Nothing unless `json` is an object with an integer "id"; throws SupportTypeError.
    static std::optional<SupportAttachment> fromJson(const Json& json);
};

struct SupportMessage {
    std::int64_t id = 0;
    QString message;
    bool isStaffReply = false;
    std::optional<QDateTime> createdAt;  // local time
    std::vector<SupportAttachment> attachments;

    static std::optional<SupportMessage> fromJson(const Json& json);
};

struct SupportTicket {
    QString ticketNumber;
    QString subject;
    QString status = QStringLiteral("aperto");
    bool isClosed = false;
    std::optional<QDateTime> createdAt;  // local time
    std::optional<QDateTime> lastMessageAt;
    std::vector<SupportMessage> messages;  // in the answer's order
    // The address the ticket was fetched with, trimmed and in lower case.
    QString email;

    // Nothing unless `json` is an object with a non-empty "ticket_number".
    static std::optional<SupportTicket> fromJson(const Json& json, const QString& email);

    // The highest message id, staff or not; 0 without messages.
    std::int64_t latestMessageId() const;
    const SupportMessage* lastMessage() const { return messages.empty() ? nullptr : &messages.back(); }
    // The last message's time, else the creation, else 1 January 2000 local.
    QDateTime activityTime() const;
};

// Staff replies after `lastSeenId`; the user's own messages never count.
int countUnreadReplies(const SupportTicket& ticket, std::int64_t lastSeenId);

// What an upload names a file: its own name, whichever separator its path uses.
QString attachmentFileName(const QString& path);
// The extension in lower case ("" without a point in the name).
QString attachmentExtension(const QString& path);
bool isVideoAttachment(const QString& path);
// The content type the upload declares, by extension; a file that is no known
// picture, video or PDF is "application/octet-stream".
QString attachmentContentType(const QString& path);

// How a ticket's status shows: the label's key and its colour (0xAARRGGBB);
// any status outside the five known ones shows as closed.
QString supportStatusLabelKey(const QString& status);
std::uint32_t supportStatusColor(const QString& status);
// "HH:mm" for a time of today's date (local), else "dd/MM/yyyy HH:mm"; "" for none.
QString formatSupportTime(const std::optional<QDateTime>& time, const QDateTime& now);
// A name a downloaded attachment may take on this machine: one path
// component of letters, digits, blanks, ".", "-" and "_", never hidden, at
// most 100 characters; "allegato" when nothing is left.
QString safeAttachmentFileName(const QString& shown);

// What an attachment is by its first bytes, never by its name: the type and
// extension of a picture, video or PDF, or nothing.
struct CheckedAttachmentType {
    const char* mimeType;
    const char* extension;
};
std::optional<CheckedAttachmentType> checkAttachmentType(const QByteArray& data);
// The name a downloaded attachment is saved under: the safe form of its shown
// name with the extension of its checked type (a page named "foto.png" that
// is HTML never opens as one: it has no checked type and is not saved).
QString downloadedAttachmentName(const QString& shown, const CheckedAttachmentType& type);

// Trimmed and in lower case: how every request and record carries an address.
QString normalizedEmail(const QString& email);

}  // namespace dorvilex::support
