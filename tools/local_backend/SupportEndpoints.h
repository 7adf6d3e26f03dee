#pragma once

#include "tools/local_backend/BackendDatabase.h"
#include "tools/local_backend/LocalBackend.h"
#include "tools/local_backend/LoginThrottle.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>

namespace dorvilex::tools {

// The support-ticket API under "/api/v1/support", with its own SQLite file
// ("support.db") and its attachments under "support_attachments" (stored
// under generated names; the name the user gave is only shown).
//
// Who may read a ticket: the account that sent it, when it was sent signed
// in (by its session token, whatever address is given); otherwise whoever
// gives its number and the address it was sent from. Addresses travel only
// in request bodies.
class SupportEndpoints {
public:
    using Json = nlohmann::ordered_json;
    using Reply = LocalBackend::Reply;

    // What the request form allows: three files, a picture or PDF up to 5 MB,
    // a video up to the form's 50 MB.
    static constexpr int kMaxAttachments = 3;
    static constexpr qsizetype kMaxAttachmentBytes = 5 * 1024 * 1024;
    static constexpr qsizetype kMaxVideoBytes = 50 * 1024 * 1024;
    // A post: its attachments at their largest, and the form around them.
    static constexpr qsizetype kMaxPostBytes = kMaxAttachments * kMaxVideoBytes + 1024 * 1024;
    static constexpr int kMaxUnreadTickets = 200;
    // New tickets and replies per account (or per address, signed out) in the window.
    static constexpr int kPostLimit = 30;
    // Posts without an account, all addresses together: addresses cost nothing to make up.
    static constexpr int kSignedOutPostLimit = 200;
    // All attachments kept, in bytes: past it a post with files is refused.
    static constexpr qint64 kMaxStoredAttachmentBytes = 4LL * 1024 * 1024 * 1024;
    static constexpr std::int64_t kPostWindowMs = 15 * 60 * 1000;

    // `nowMs` gives the wall clock in milliseconds since 1970.
    explicit SupportEndpoints(std::function<std::int64_t()> nowMs);

    bool open(const QString& dataDir, QString* error = nullptr);

    struct Call {
        const WireRequest& request;
        const std::optional<Json>& json;
        QString path;  // after "/api/v1/support", not decoded
        std::optional<qint64> userId;  // the signed-in user, when the token is valid
        QString client;
    };
    Reply handle(const Call& call);

    // What the support team writes: a staff message on a ticket, with the
    // status it leaves the ticket in ("in_attesa" waits for the user). False
    // when there is no such ticket.
    bool postStaffReply(const QString& ticketNumber, const QString& message,
                        const QString& status = QStringLiteral("in_attesa"));
    BackendDatabase& database() { return m_db; }
    // A deleted account's tickets go, with their messages and attachments.
    void deleteUserData(qint64 userId);
    // What an attachment being written is called until its rows are committed.
    static constexpr char kPartSuffix[] = ".part";

private:
    struct Ticket {
        qint64 id = 0;
        QString number;
        std::optional<qint64> userId;
        QString email;
    };
    struct Upload {
        QString name;
        QString mimeType;
        QString extension;
        QByteArray data;
    };

    Reply createTicket(const Call& call);
    Reply unread(const Call& call);
    Reply myTickets(const Call& call);
    Reply view(const Call& call, const Ticket& ticket);
    Reply seen(const Call& call, const Ticket& ticket);
    Reply reply(const Call& call, const Ticket& ticket);
    Reply attachment(const Ticket& ticket, qint64 attachmentId);

    // The ticket when the call may read it, else the failure to answer.
    std::optional<Ticket> granted(const QString& number, const QString& email, std::optional<qint64> userId,
                                  Reply* refusal);
    std::optional<std::vector<Upload>> uploads(const Call& call, Reply* refusal);
    bool storeMessage(qint64 ticketId, const QString& text, bool staff, const std::vector<Upload>& files,
                      const QStringList& stored);
    // Writes `files`, runs `rows` (given the files' stored names) in one
    // transaction and places the files once it is committed; on any failure
    // nothing stays, neither row nor file.
    bool inTransaction(const std::vector<Upload>& files, const std::function<bool(const QStringList&)>& rows);
    bool writeParts(const std::vector<Upload>& files, QStringList& stored);
    void dropParts(QStringList& stored);
    void placeParts(const QStringList& stored);
    void settleAttachmentFiles();
    static QString posterKey(std::optional<qint64> userId, const QString& email);
    Json ticketJson(qint64 ticketId);
    QString nowIso() const;

    std::function<std::int64_t()> m_nowMs;
    QString m_attachmentDir;
    BackendDatabase m_db;
    LoginThrottle m_posts;
    LoginThrottle m_signedOutPosts;
    // The check every post passes before its files are read: nothing when it may go on.
    std::optional<Reply> postRefused(const QString& poster, bool signedIn);
    void recordPost(const QString& poster, bool signedIn);
};

}  // namespace dorvilex::tools
