#include "app/support/tickets/SupportTickets.h"

#include <algorithm>

namespace dorvilex::support {

std::int64_t SupportTicket::lastMessageId() const
{
    std::int64_t last = 0;
    for (const SupportMessage& message : messages)
        last = std::max(last, message.id);
    return last;
}

std::int64_t SupportTicketStore::lastSeen(const QString& number) const
{
    const auto it = m_seen.find(number);
    return it == m_seen.end() ? 0 : it->second;
}

void SupportTicketStore::markSeen(const QString& number, std::int64_t messageId, const QString& email)
{
    if (lastSeen(number) >= messageId)
        return;
    m_seen[number] = messageId;
    notifyListeners();
    if (!email.isEmpty() && m_reporter)
        m_reporter(number, messageId, email);
}

SupportTicketStore& SupportTicketStore::shared()
{
    static SupportTicketStore store;
    return store;
}

void SupportTicketStore::setUnread(int total)
{
    total = std::max(0, total);
    if (total == m_unread)
        return;
    m_unread = total;
    notifyListeners();
}

SupportConversations::SupportConversations(SupportTicketStore& store, ReplySender sender)
    : m_store(store), m_sender(std::move(sender))
{
}

SupportConversations::~SupportConversations() { *m_alive = false; }

void SupportConversations::setTickets(std::vector<SupportTicket> tickets)
{
    m_tickets.clear();
    for (SupportTicket& ticket : tickets)
        m_tickets[ticket.number] = std::move(ticket);
}

int SupportConversations::unreadCount(const SupportTicket& ticket) const
{
    const std::int64_t seen = m_store.lastSeen(ticket.number);
    return static_cast<int>(std::count_if(ticket.messages.begin(), ticket.messages.end(),
                                          [&](const SupportMessage& m) { return m.id > seen; }));
}

int SupportConversations::unreadTotal(const QString& except) const
{
    int total = 0;
    for (const auto& [number, ticket] : m_tickets)
        if (number != except && !ticket.closed && unreadCount(ticket) > 0)
            ++total;
    return total;
}

void SupportConversations::sendTicketReply(const SupportTicket& ticket, const QString& text,
                                           const QStringList& files,
                                           std::function<void(const ReplyResult&)> done)
{
    if (!m_sender) {
        if (done)
            done({std::nullopt, QStringLiteral("network")});
        return;
    }
    m_sender(ticket.number, ticket.email, text, files,
             [this, alive = std::weak_ptr<bool>(m_alive), done = std::move(done)](ReplyResult result) {
                 if (!result.ticket) {
                     if (done)
                         done(result);
                     return;
                 }
                 if (alive.expired() || !*alive.lock())
                     return;
                 const SupportTicket updated = *result.ticket;
                 m_tickets[updated.number] = updated;
                 m_expanded.insert(updated.number);
                 m_store.markSeen(updated.number, updated.lastMessageId(), updated.email);
                 m_store.setUnread(unreadTotal(updated.number));
                 if (done)
                     done(result);
             });
}

void SupportConversations::toggleExpanded(const QString& number)
{
    if (m_expanded.erase(number))
        return;
    m_expanded.insert(number);
    const auto it = m_tickets.find(number);
    if (it == m_tickets.end())
        return;
    m_store.markSeen(number, it->second.lastMessageId(), it->second.email);
    m_store.setUnread(unreadTotal(number));
}

std::vector<SupportTicketCard> SupportConversations::cards(const AttachmentUrl& attachmentUrl)
{
    std::vector<SupportTicketCard> out;
    SupportConversations* self = this;
    const std::weak_ptr<bool> alive = m_alive;
    const auto live = [alive] {
        const auto flag = alive.lock();
        return flag && *flag;
    };
    for (const auto& [number, ticket] : m_tickets) {
        SupportTicketCard card;
        card.ticket = ticket;
        card.expanded = m_expanded.count(number) > 0;
        card.unreadCount = unreadCount(ticket);
        card.onToggleExpanded = [self, live, number = number] {
            if (live())
                self->toggleExpanded(number);
        };
        card.onReply = [self, live, number = number](const QString& text, const QStringList& files,
                                                     SupportTicketCard::ReplyDone done) {
            if (!live())
                return;
            // The ticket as the screen holds it now, which a reply may have replaced.
            const auto current = self->m_tickets.find(number);
            if (current == self->m_tickets.end())
                return;
            self->sendTicketReply(current->second, text, files, std::move(done));
        };
        card.onAttachmentUrl = attachmentUrl;
        out.push_back(std::move(card));
    }
    return out;
}

}  // namespace dorvilex::support
