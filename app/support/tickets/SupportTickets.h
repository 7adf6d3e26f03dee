#pragma once

#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"
#include "app/support/tickets/SupportRecords.h"
#include "app/support/tickets/SupportTicketService.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace dorvilex::core {
class PreferencesStore;
}

namespace dorvilex::support {

// "assets/badges/badge_<1..9 or 9plus>.ico"
QString badgeIconPath(int count);

// The unread count on the application's launcher entry or taskbar button.
// It remembers the count it last applied (none at first), so an unchanged
// count never reaches the platform and a failed one is not retried.
class AppBadgeService {
public:
    // Applies a count (0 removes the badge); false when the platform refused.
    using Platform = std::function<bool(int count, const QString& iconPath)>;
    explicit AppBadgeService(Platform platform = {}) : m_platform(std::move(platform)) {}
    void setCount(int count);
    int appliedCount() const { return m_applied; }

private:
    Platform m_platform;
    int m_applied = -1;
};

// The tickets the user follows, the last message seen in each and the unread
// total of the badges: the application's one memory of its support requests.
//
// The unread total has one meaning wherever it is set: the number of staff
// replies not yet seen in the open tickets, as the backend counts it for the
// poll and as the conversations count it after a load.
//
// Listeners of the store hear of every change (the badges); listeners of
// `ticketsChanged` hear only of what needs the conversations reloaded (a new
// ticket, a reply announced by a push message), so a changed total or a seen
// mark never reloads them.
class SupportTicketStore : public core::ChangeNotifier {
public:
    static constexpr char kKnownTicketsKey[] = "support_known_tickets_v1";
    static constexpr char kLastSeenKey[] = "support_last_seen_v1";
    static constexpr core::Milliseconds kPollPeriod{180'000};

    // Tells the backend that a message was seen (without waiting; a failure is only logged).
    using SeenReporter
        = std::function<void(const QString& number, std::int64_t messageId, const QString& email)>;
    using UnreadFetcher
        = std::function<void(const std::vector<KnownTicket>&, const std::map<QString, std::int64_t>&,
                             std::function<void(SupportResult<int>)>)>;

    struct Ports {
        core::PreferencesStore* prefs = nullptr;  // in memory only when null
        UnreadFetcher fetchUnread;
        SeenReporter reportSeen;
        AppBadgeService* badge = nullptr;
    };

    explicit SupportTicketStore(SeenReporter reporter = {});
    explicit SupportTicketStore(Ports ports);

    // The application's one store, made at its first use with nothing unread.
    static SupportTicketStore& shared();
    // The entry gives the shared store its preferences and backend before anything reads it.
    void configure(Ports ports) { m_ports = std::move(ports); }

    // Reads both preferences once per process; damaged ones give what could be read.
    void load();
    // Asks the backend for the total of the known tickets; a failure keeps the total.
    void refreshUnread();
    void startPolling(core::Scheduler& clock);
    void stopPolling();

    std::int64_t lastSeen(const QString& number) const;
    std::int64_t lastSeenId(const QString& number) const { return lastSeen(number); }
    const std::map<QString, std::int64_t>& lastSeenIds() const { return m_seen; }
    // Stores a higher id only; the backend hears of it when the address is known.
    void markSeen(const QString& number, std::int64_t messageId, const QString& email);

    int unread() const { return m_unread; }
    int unreadTotal() const { return m_unread; }
    // A negative total counts as 0; listeners hear only of a change, the badge of every call.
    void setUnread(int total);

    std::vector<KnownTicket> knownTickets() const { return m_known; }
    bool knows(const QString& number) const;
    // Puts the ticket first (once), address trimmed and in lower case, and saves.
    void rememberTicket(const QString& number, const QString& email);
    // rememberTicket, then the conversations reload.
    void addNewTicket(const QString& number, const QString& email);
    void forgetTicket(const QString& number);

    // A staff reply announced by a push message: the conversations reload and,
    // when the user came through the message, open that ticket.
    void announceReply(const std::optional<QString>& ticketToOpen);
    const std::optional<QString>& pendingOpenTicket() const { return m_pendingOpen; }
    void clearPendingOpenTicket() { m_pendingOpen.reset(); }

    core::ChangeNotifier& ticketsChanged() { return m_ticketsChanged; }

private:
    class Signal : public core::ChangeNotifier {
    public:
        void fire() { notifyListeners(); }
    };
    void saveKnownTickets();
    void saveLastSeen();

    Ports m_ports;
    bool m_loaded = false;
    std::vector<KnownTicket> m_known;
    std::map<QString, std::int64_t> m_seen;
    std::optional<QString> m_pendingOpen;
    int m_unread = 0;
    core::Scheduler* m_pollClock = nullptr;
    core::Scheduler::TimerId m_poll = 0;
    Signal m_ticketsChanged;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// What a reply brings back: the updated ticket, or the failure's code and message.
struct ReplyResult {
    std::optional<SupportTicket> ticket;
    QString error;
    QString message;
};

// What the conversations screen hands to the card of one ticket; the card
// calls back for its toggle, its reply and the download of an attachment.
struct SupportTicketCard {
    using ReplyDone = std::function<void(const ReplyResult&)>;
    SupportTicket ticket;
    bool expanded = false;
    int unreadCount = 0;
    std::function<void()> onToggleExpanded;
    std::function<void(const QString& text, const QStringList& files, ReplyDone done)> onReply;
    std::function<QString(const SupportAttachment& attachment)> onAttachmentUrl;
};

// The conversations: every ticket the user may read, loaded from the account
// and from the store's list, the expanded ones and the replies.
class SupportConversations : public core::ChangeNotifier {
public:
    using AttachmentUrl = std::function<QString(const SupportAttachment& attachment)>;
    using ReplySender = std::function<void(const QString& number, const QString& email, const QString& text,
                                           const QStringList& files, std::function<void(ReplyResult)> done)>;

    struct Backend {
        // The account's address when a user is signed in, else nothing.
        std::function<std::optional<QString>()> accountEmail;
        std::function<void(const QString& email, SupportTicketService::Done<std::vector<SupportTicket>>)>
            myTickets;
        std::function<void(const QString& number, const QString& email,
                           SupportTicketService::Done<SupportTicket>)>
            ticket;
        ReplySender reply;
    };

    SupportConversations(SupportTicketStore& store, ReplySender sender);
    SupportConversations(SupportTicketStore& store, Backend backend);
    ~SupportConversations() override;

    // The account's tickets, then each remembered one, one after the other;
    // a load already under way makes this call do nothing. Tickets the backend
    // no longer grants are forgotten. `done` runs after the load, unless the
    // screen closed.
    void load(std::function<void()> done = {});
    bool loading() const { return m_loading; }
    bool loadedOnce() const { return m_loadedOnce; }
    // Nothing could be loaded and at least one request failed.
    bool loadFailed() const { return m_loadFailed; }

    void setTickets(std::vector<SupportTicket> tickets);
    const std::map<QString, SupportTicket>& tickets() const { return m_tickets; }
    // Newest activity first.
    std::vector<const SupportTicket*> openTickets() const;
    std::vector<const SupportTicket*> closedTickets() const;
    const std::set<QString>& expanded() const { return m_expanded; }
    // Staff replies after the stored seen mark; 0 for a closed ticket.
    int unreadCount(const SupportTicket& ticket) const;
    // Unread replies of the open tickets other than `except`.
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
    struct LoadRun;
    void loadRemembered(std::shared_ptr<LoadRun> run, std::size_t index);
    void finishLoad(std::shared_ptr<LoadRun> run);

    SupportTicketStore& m_store;
    Backend m_backend;
    std::map<QString, SupportTicket> m_tickets;
    std::set<QString> m_expanded;
    bool m_loading = false;
    bool m_loadedOnce = false;
    bool m_loadFailed = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace dorvilex::support
