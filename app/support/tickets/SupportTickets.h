#pragma once

#include "app/core/base/ChangeNotifier.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace dorvilex::support {

struct SupportAttachment {
    std::int64_t id = 0;
    QString originalFilename;
    QString mimeType;
};

struct SupportMessage {
    std::int64_t id = 0;
    QString body;
    bool fromStaff = false;
    std::vector<SupportAttachment> attachments;
};

struct SupportTicket {
    QString number;
    QString email;
    bool closed = false;
    std::vector<SupportMessage> messages;

    // The highest message id; 0 without messages.
    std::int64_t lastMessageId() const;
};

// What the ticket service answers: the updated ticket, or the failure's kind
// ("network", "bad_response" or the backend's own error).
struct ReplyResult {
    std::optional<SupportTicket> ticket;
    QString error;
};

// The seen marks of the user's tickets and the unread total of the taskbar badge.
class SupportTicketStore : public core::ChangeNotifier {
public:
    // Tells the backend that a message was seen (without waiting; a failure is only logged).
    using SeenReporter
        = std::function<void(const QString& number, std::int64_t messageId, const QString& email)>;

    explicit SupportTicketStore(SeenReporter reporter = {}) : m_reporter(std::move(reporter)) {}

    // The application's one store, made at its first use with nothing unread.
    static SupportTicketStore& shared();

    std::int64_t lastSeen(const QString& number) const;
    // Stores a higher id only; the backend hears of it when the address is known.
    void markSeen(const QString& number, std::int64_t messageId, const QString& email);
    int unread() const { return m_unread; }
    // A negative total counts as 0; listeners hear only of a change.
    void setUnread(int total);

private:
    SeenReporter m_reporter;
    std::map<QString, std::int64_t> m_seen;
    int m_unread = 0;
};

// What the conversations screen hands to the card of one ticket; the card
// calls back for its toggle, its reply and the address of an attachment.
struct SupportTicketCard {
    using ReplyDone = std::function<void(const ReplyResult&)>;
    SupportTicket ticket;
    bool expanded = false;
    int unreadCount = 0;
    std::function<void()> onToggleExpanded;
    std::function<void(const QString& text, const QStringList& files, ReplyDone done)> onReply;
    std::function<QString(const SupportAttachment& attachment)> onAttachmentUrl;
};

// The state of the conversations screen that a reply changes: the tickets by
// number and the expanded ones.
class SupportConversations {
public:
    // The download address of an attachment (the ticket service's).
    using AttachmentUrl = std::function<QString(const SupportAttachment& attachment)>;

    // The ticket service's reply: number, address, text and attachments in, the result out later.
    using ReplySender = std::function<void(const QString& number, const QString& email, const QString& text,
                                           const QStringList& files, std::function<void(ReplyResult)> done)>;

    SupportConversations(SupportTicketStore& store, ReplySender sender);
    ~SupportConversations();

    void setTickets(std::vector<SupportTicket> tickets);
    const std::map<QString, SupportTicket>& tickets() const { return m_tickets; }
    const std::set<QString>& expanded() const { return m_expanded; }
    // Messages after the stored seen mark.
    int unreadCount(const SupportTicket& ticket) const;
    // Open tickets, other than `except`, with at least one unread message.
    int unreadTotal(const QString& except = {}) const;

    // A card's reply: on success the returned ticket replaces the old one,
    // stays expanded, counts as seen up to its last message and the badge is
    // recounted; a failure reaches `done` and changes nothing.
    void sendTicketReply(const SupportTicket& ticket, const QString& text, const QStringList& files,
                         std::function<void(const ReplyResult&)> done);
    // Collapses an expanded ticket, or expands it and marks it seen up to its
    // last message, the badge recounted.
    void toggleExpanded(const QString& number);
    // The cards in ticket-number order; their callbacks do nothing once the
    // screen is gone.
    std::vector<SupportTicketCard> cards(const AttachmentUrl& attachmentUrl);
    // The screen closed: an answer still under way is dropped after the call.
    void close() { *m_alive = false; }

private:
    SupportTicketStore& m_store;
    ReplySender m_sender;
    std::map<QString, SupportTicket> m_tickets;
    std::set<QString> m_expanded;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace dorvilex::support
