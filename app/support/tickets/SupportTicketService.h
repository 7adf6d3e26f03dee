#pragma once

#include "app/core/base/Result.h"
#include "app/core/base/Scheduler.h"
#include "app/support/tickets/SupportRecords.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

namespace dorvilex::core {
class HttpClient;
struct HttpResponse;
}  // namespace dorvilex::core

namespace dorvilex::support {

// A followed ticket: the number as the backend gives it and the address that may read it.
struct KnownTicket {
    QString ticketNumber;
    QString email;
    bool operator==(const KnownTicket&) const = default;
};

template <typename T>
using SupportResult = core::Result<T, SupportApiException>;

// The client of the backend's ticket API under "/api/v1/support". It keeps no
// state: every answer comes later on the UI thread through `done`.
//
// Every request carries the session token when the user is signed in (the
// backend lets a signed-in user read only the tickets of that account), no
// address ever travels in a URL (proxies and logs keep URLs), and every
// ticket number is percent-encoded as the one path segment it is.
class SupportTicketService {
public:
    static constexpr core::Milliseconds kTimeout{20'000};
    static constexpr char kBasePath[] = "/api/v1/support";

    template <typename T>
    using Done = std::function<void(SupportResult<T>)>;

    explicit SupportTicketService(core::HttpClient& http) : m_http(http) {}

    // The backend's unread total for these tickets: 0 at once, with no request, for none.
    void fetchUnread(const std::vector<KnownTicket>& tickets, const std::map<QString, std::int64_t>& lastSeen,
                     Done<int> done) const;
    void fetchTicket(const QString& number, const QString& email, Done<SupportTicket> done) const;
    // The signed-in account's tickets; `email` is the account's address.
    void fetchMyTickets(const QString& email, Done<std::vector<SupportTicket>> done) const;
    void markSeen(const QString& number, const QString& email, std::int64_t messageId, Done<bool> done) const;
    // A multipart reply with the files in order ("attachments[0]", ...).
    void reply(const QString& number, const QString& email, const QString& message, const QStringList& files,
               Done<SupportTicket> done) const;
    // The bytes of one attachment, with the same rights as reading its ticket.
    void downloadAttachment(const QString& number, const QString& email, std::int64_t attachmentId,
                            Done<QByteArray> done) const;

    // "/api/v1/support/tickets/<number, percent-encoded>" and what follows.
    static QString ticketPath(const QString& number, const QString& rest = {});
    // The answer as the API's result object, or its failure (logged without any URL).
    static SupportResult<Json> decodeResponse(const core::HttpResponse& response);

private:
    core::HttpClient& m_http;
};

// A multipart/form-data body.
class MultipartForm {
public:
    MultipartForm();
    void field(const QByteArray& name, const QString& value);
    // False when the file cannot be read.
    bool file(const QByteArray& name, const QString& path);
    QByteArray body() const;
    QByteArray contentType() const;

private:
    QByteArray m_boundary;
    QByteArray m_body;
};

}  // namespace dorvilex::support
