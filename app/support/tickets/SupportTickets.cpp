/*
 * Keeps the list of followed tickets with their seen marks, derives the unread total shown on the
 * badge, and runs the conversations built from both. The store persists its state as two JSON
 * preferences and receives a new total from a backend poll or from the conversations. A
 * conversations load fetches the account's tickets, then walks the store's remembered ones singly,
 * and swaps in the result at the end. Opening a ticket or sending a reply goes through the same
 * sequence: raise the seen mark, recount, notify. Backend answers arrive in callbacks that hold a
 * weak pointer to an alive flag, since the object may be gone by then.
 */
#include "app/support/tickets/SupportTickets.h"

#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"

#include <algorithm>

namespace dorvilex::support {

// Has no icon for zero: 0 would be clamped to badge_1, so setCount passes an empty path instead of
// calling this. A count of 7 gives badge_7.ico, 12 gives badge_9plus.ico.
QString badgeIconPath(int count)
{
    const QString middle = count >= 10 ? QStringLiteral("9plus") : QString::number(std::clamp(count, 1, 9));
    return QStringLiteral("assets/badges/badge_") + middle + QStringLiteral(".ico");
}

void AppBadgeService::setCount(int count)
{
    // Clamped before the comparison, so -3 after an applied 0 counts as a repeat. Because
    // m_applied starts at -1, a first count of 0 still reaches the platform.
    count = std::max(0, count);
    if (count == m_applied)
        return;
    // Recorded first: a platform that refuses is not asked again for the same count.
    m_applied = count;
    if (m_platform && !m_platform(count, count == 0 ? QString() : badgeIconPath(count)))
        core::debugLog(
            QStringLiteral("AppBadgeService: badge non impostato (%1): rifiutato").arg(count).toStdString());
}

// ---------------------------------------------------------------- store

SupportTicketStore::SupportTicketStore(SeenReporter reporter) { m_ports.reportSeen = std::move(reporter); }

SupportTicketStore::SupportTicketStore(Ports ports) : m_ports(std::move(ports)) {}

SupportTicketStore& SupportTicketStore::shared()
{
    static SupportTicketStore store;
    return store;
}

void SupportTicketStore::load()
{
    if (m_loaded)
        return;
    // Set before the ports are looked at, so a load without preferences also counts as done.
    // configure() therefore has to run before the first load, or the stored lists are not read.
    m_loaded = true;
    if (!m_ports.prefs)
        return;
    try {
        if (const auto text = m_ports.prefs->getString(QString::fromLatin1(kKnownTicketsKey))) {
            const Json list = Json::parse(text->toStdString());
            if (list.is_array())
                for (const Json& e : list) {
                    // The checks run in this order because a key may be indexed only once the
                    // entry is known to be an object that holds it. A malformed entry is skipped
                    // and the rest of the list still loads.
                    if (!e.is_object() || !e.contains("n") || !e.contains("e") || !e["n"].is_string()
                        || !e["e"].is_string())
                        continue;
                    KnownTicket t{QString::fromStdString(e["n"].get<std::string>()),
                                  QString::fromStdString(e["e"].get<std::string>()).toLower()};
                    // For a ticket number stored twice the earlier entry wins, which keeps numbers
                    // unique in m_known and the most recently remembered ticket at the front.
                    if (!knows(t.ticketNumber))
                        m_known.push_back(std::move(t));
                }
        }
        if (const auto text = m_ports.prefs->getString(QString::fromLatin1(kLastSeenKey))) {
            const Json map = Json::parse(text->toStdString());
            if (map.is_object())
                for (const auto& [key, value] : map.items())
                    if (value.is_number_integer())
                        m_seen[QString::fromStdString(key)] = value.get<std::int64_t>();
        }
    } catch (const std::exception& e) {
        core::debugLog(std::string("SupportTicketStore: load fallito: ") + e.what());
    }
}

void SupportTicketStore::refreshUnread()
{
    load();
    // With nothing followed the total is known to be 0, so a badge left from a forgotten ticket is
    // cleared without a request.
    if (m_known.empty()) {
        setUnread(0);
        return;
    }
    if (!m_ports.fetchUnread)
        return;
    m_ports.fetchUnread(m_known, m_seen,
                        [this, alive = std::weak_ptr<bool>(m_alive)](SupportResult<int> total) {
                            // The flag is owned by the store alone, so an expired pointer means
                            // the store was destroyed and `this` must not be touched.
                            if (alive.expired())
                                return;
                            if (!total) {
                                core::debugLog("SupportTicketStore: refreshUnread fallito: "
                                               + total.error().toString().toStdString());
                                return;
                            }
                            setUnread(*total);
                        });
}

void SupportTicketStore::startPolling(core::Scheduler& clock)
{
    // Cancels an earlier timer first, so a repeated call leaves one poll running, on the new
    // clock. The clock has to outlive the polling, as stopPolling calls it through the stored
    // pointer.
    stopPolling();
    m_pollClock = &clock;
    m_poll = clock.repeating(kPollPeriod, [this] { refreshUnread(); });
}

void SupportTicketStore::stopPolling()
{
    if (m_pollClock && m_poll)
        m_pollClock->cancel(m_poll);
    // Both are reset so that a second stop finds no timer and cancels nothing.
    m_pollClock = nullptr;
    m_poll = 0;
}

// An unknown ticket gives 0, so any positive message id counts as newer than its mark.
std::int64_t SupportTicketStore::lastSeen(const QString& number) const
{
    const auto it = m_seen.find(number);
    return it == m_seen.end() ? 0 : it->second;
}

// Marks only rise: with 40 stored, 38 is ignored and 41 is saved and reported. The unread total is
// left alone here, so callers that change what is unread follow up with setUnread.
void SupportTicketStore::markSeen(const QString& number, std::int64_t messageId, const QString& email)
{
    if (lastSeen(number) >= messageId)
        return;
    m_seen[number] = messageId;
    saveLastSeen();
    notifyListeners();
    if (!email.isEmpty() && m_ports.reportSeen)
        m_ports.reportSeen(number, messageId, email);
}

void SupportTicketStore::setUnread(int total)
{
    total = std::max(0, total);
    // The badge is told before the equality check because m_unread starts at 0 while the badge
    // starts with nothing applied. A first total of 0 would otherwise return early and leave an
    // old badge showing. Repeats are filtered by the badge service itself.
    if (m_ports.badge)
        m_ports.badge->setCount(total);
    if (total == m_unread)
        return;
    m_unread = total;
    notifyListeners();
}

bool SupportTicketStore::knows(const QString& number) const
{
    return std::any_of(m_known.begin(), m_known.end(),
                       [&](const KnownTicket& t) { return t.ticketNumber == number; });
}

void SupportTicketStore::rememberTicket(const QString& number, const QString& email)
{
    // Loading first matters because the save below writes the whole list; without it, a call made
    // early would replace the stored tickets with this single one.
    load();
    // Removing the old entry and inserting at the front moves a known ticket up and replaces its
    // address. `number` is read again afterwards, so it must not refer to an element of m_known.
    std::erase_if(m_known, [&](const KnownTicket& t) { return t.ticketNumber == number; });
    m_known.insert(m_known.begin(), KnownTicket{number, normalizedEmail(email)});
    saveKnownTickets();
}

void SupportTicketStore::addNewTicket(const QString& number, const QString& email)
{
    rememberTicket(number, email);
    notifyListeners();
    m_ticketsChanged.fire();
}

void SupportTicketStore::forgetTicket(const QString& number)
{
    load();
    std::erase_if(m_known, [&](const KnownTicket& t) { return t.ticketNumber == number; });
    // The seen mark goes with the ticket, so if it is remembered again later its mark starts from
    // 0.
    m_seen.erase(number);
    saveKnownTickets();
    saveLastSeen();
}

void SupportTicketStore::announceReply(const std::optional<QString>& ticketToOpen)
{
    // Stored before the signal fires, because a listener may reload at once and finishLoad looks
    // for the pending ticket. A call without a ticket keeps one that is still waiting to be
    // opened.
    if (ticketToOpen && !ticketToOpen->isEmpty())
        m_pendingOpen = ticketToOpen;
    notifyListeners();
    m_ticketsChanged.fire();
    refreshUnread();
}

void SupportTicketStore::saveKnownTickets()
{
    if (!m_ports.prefs)
        return;
    // Starting from an explicit array makes an empty list save as "[]" instead of "null". The
    // order of m_known is kept, so the newest ticket is first again after a restart.
    Json list = Json::array();
    for (const KnownTicket& t : m_known)
        list.push_back({{"n", t.ticketNumber.toStdString()}, {"e", t.email.toStdString()}});
    m_ports.prefs->setString(QString::fromLatin1(kKnownTicketsKey), QString::fromStdString(list.dump()));
}

void SupportTicketStore::saveLastSeen()
{
    if (!m_ports.prefs)
        return;
    Json map = Json::object();
    for (const auto& [number, id] : m_seen)
        map[number.toStdString()] = id;
    m_ports.prefs->setString(QString::fromLatin1(kLastSeenKey), QString::fromStdString(map.dump()));
}

// ---------------------------------------------------------------- conversations

struct SupportConversations::LoadRun {
    std::map<QString, SupportTicket> result;
    // A snapshot of the store's list: forgetTicket shrinks the real one during the walk, which
    // would shift the indexes.
    std::vector<KnownTicket> remembered;
    bool failed = false;
    std::function<void()> done;
};

SupportConversations::SupportConversations(SupportTicketStore& store, ReplySender sender) : m_store(store)
{
    m_backend.reply = std::move(sender);
}

SupportConversations::SupportConversations(SupportTicketStore& store, Backend backend)
    : m_store(store), m_backend(std::move(backend))
{
}

SupportConversations::~SupportConversations() { *m_alive = false; }

void SupportConversations::load(std::function<void()> done)
{
    if (m_loading)
        return;
    // Set before any request, since an answer might come within the call itself. It is cleared in
    // finishLoad; until then a further load returns without running its `done`.
    m_loading = true;
    m_store.load();
    auto run = std::make_shared<LoadRun>();
    run->done = std::move(done);
    const std::optional<QString> email = m_backend.accountEmail ? m_backend.accountEmail() : std::nullopt;
    if (!email || email->isEmpty() || !m_backend.myTickets) {
        run->remembered = m_store.knownTickets();
        loadRemembered(run, 0);
        return;
    }
    m_backend.myTickets(*email, [this, run, account = *email, alive = std::weak_ptr<bool>(m_alive)](
                                    SupportResult<std::vector<SupportTicket>> tickets) {
        if (!alive.lock())
            return;
        if (tickets) {
            for (SupportTicket& t : tickets.value()) {
                // Only unknown tickets are remembered, because rememberTicket would move a known
                // one to the front and overwrite its address.
                if (!m_store.knows(t.ticketNumber))
                    m_store.rememberTicket(t.ticketNumber, account);
                run->result[t.ticketNumber] = std::move(t);
            }
        } else {
            core::debugLog("my-tickets non disponibili: " + tickets.error().toString().toStdString());
        }
        // Read after the account's tickets were added. A failed account request also arrives here,
        // so the remembered tickets are still tried one by one.
        run->remembered = m_store.knownTickets();
        loadRemembered(run, 0);
    });
}

void SupportConversations::loadRemembered(std::shared_ptr<LoadRun> run, std::size_t index)
{
    // Skips what the account list already delivered. With A, B, C remembered and A, B in the
    // result, the index goes from 0 to 2 and only C is requested.
    while (index < run->remembered.size() && run->result.count(run->remembered[index].ticketNumber))
        ++index;
    if (index >= run->remembered.size() || !m_backend.ticket) {
        finishLoad(std::move(run));
        return;
    }
    const KnownTicket known = run->remembered[index];
    m_backend.ticket(
        known.ticketNumber, known.email,
        [this, run, index, known, alive = std::weak_ptr<bool>(m_alive)](SupportResult<SupportTicket> t) {
            if (!alive.lock())
                return;
            if (t) {
                // The answer handler calls back into this method with the next index, so one
                // request is under way at a time and the last one leads to finishLoad.
                run->result[known.ticketNumber] = std::move(t.value());
            } else if (t.error().code == QLatin1String("ticket_not_found")
                       || t.error().code == QLatin1String("email_mismatch")) {
                // These two codes mean the address cannot read this ticket, so it is dropped from
                // the store. Other errors may pass, so the ticket and its seen mark stay for the
                // next load.
                m_store.forgetTicket(known.ticketNumber);
            } else {
                run->failed = true;
            }
            loadRemembered(run, index + 1);
        });
}

void SupportConversations::finishLoad(std::shared_ptr<LoadRun> run)
{
    // After close() the object can still exist with its flag false; the load then ends here,
    // leaving the shown tickets as they are and not running `done`.
    if (!*m_alive)
        return;
    m_tickets = std::move(run->result);
    // Cleared before the listeners and `done` run, so either of them can start a new load.
    m_loading = false;
    m_loadedOnce = true;
    m_loadFailed = run->failed && m_tickets.empty();
    // A pending ticket missing from this result stays pending for a later load. `pending` refers
    // to the store's own value, so it is used before being cleared.
    if (const auto& pending = m_store.pendingOpenTicket(); pending && m_tickets.count(*pending)) {
        m_expanded.insert(*pending);
        m_store.clearPendingOpenTicket();
    }
    m_store.setUnread(unreadTotal());
    notifyListeners();
    if (run->done)
        run->done();
}

// Replaces the whole set, the last of two equal numbers winning. Neither the listeners nor the
// store's unread total are updated.
void SupportConversations::setTickets(std::vector<SupportTicket> tickets)
{
    m_tickets.clear();
    for (SupportTicket& ticket : tickets)
        m_tickets[ticket.ticketNumber] = std::move(ticket);
}

namespace {

// The pointers lead into the given map and hold only until its entries are removed or the map is
// replaced, as a finished load does. The stable sort keeps tickets with equal activity times in
// ticket-number order.
std::vector<const SupportTicket*> byActivity(const std::map<QString, SupportTicket>& tickets, bool closed)
{
    std::vector<const SupportTicket*> out;
    for (const auto& [number, ticket] : tickets)
        if (ticket.isClosed == closed)
            out.push_back(&ticket);
    std::stable_sort(out.begin(), out.end(), [](const SupportTicket* a, const SupportTicket* b) {
        return a->activityTime() > b->activityTime();
    });
    return out;
}

}  // namespace

std::vector<const SupportTicket*> SupportConversations::openTickets() const
{
    return byActivity(m_tickets, false);
}

std::vector<const SupportTicket*> SupportConversations::closedTickets() const
{
    return byActivity(m_tickets, true);
}

int SupportConversations::unreadCount(const SupportTicket& ticket) const
{
    return ticket.isClosed ? 0 : countUnreadReplies(ticket, m_store.lastSeen(ticket.ticketNumber));
}

// With 2 unread in open A, 3 in open B and 4 newer replies in closed C the total is 5, and 3 when
// A is excepted.
int SupportConversations::unreadTotal(const QString& except) const
{
    int total = 0;
    for (const auto& [number, ticket] : m_tickets)
        if (number != except)
            total += unreadCount(ticket);
    return total;
}

void SupportConversations::sendTicketReply(const SupportTicket& ticket, const QString& text,
                                           const QStringList& files,
                                           std::function<void(const ReplyResult&)> done)
{
    if (!m_backend.reply) {
        if (done)
            done({std::nullopt, QStringLiteral("network"), QStringLiteral("Nessuna connessione internet.")});
        return;
    }
    m_backend.reply(ticket.ticketNumber, ticket.email, text, files,
                    [this, alive = std::weak_ptr<bool>(m_alive), done = std::move(done)](ReplyResult result) {
                        // A failure touches no member, so it is passed on before the alive check.
                        // `done` may therefore run with an error after the screen has closed,
                        // while a success is dropped then.
                        if (!result.ticket) {
                            if (done)
                                done(result);
                            return;
                        }
                        if (alive.expired() || !*alive.lock())
                            return;
                        const SupportTicket updated = *result.ticket;
                        // The ticket and its seen mark are both updated before the recount,
                        // because unreadTotal reads the two together.
                        m_tickets[updated.ticketNumber] = updated;
                        m_expanded.insert(updated.ticketNumber);
                        m_store.markSeen(updated.ticketNumber, updated.latestMessageId(), updated.email);
                        m_store.setUnread(unreadTotal());
                        notifyListeners();
                        if (done)
                            done(result);
                    });
}

void SupportConversations::toggleExpanded(const QString& number)
{
    // erase returns 1 when the ticket was expanded, so this one call both tests and collapses.
    // Collapsing leaves marks and totals as they are.
    if (m_expanded.erase(number)) {
        notifyListeners();
        return;
    }
    m_expanded.insert(number);
    const auto it = m_tickets.find(number);
    if (it != m_tickets.end()) {
        m_store.markSeen(number, it->second.latestMessageId(), it->second.email);
        m_store.setUnread(unreadTotal());
    }
    notifyListeners();
}

std::vector<SupportTicketCard> SupportConversations::cards(const AttachmentUrl& attachmentUrl)
{
    std::vector<SupportTicketCard> out;
    SupportConversations* self = this;
    const std::weak_ptr<bool> alive = m_alive;
    // Tests both that the flag still exists and that it is true, which covers a destroyed screen
    // as well as one that was only closed.
    const auto live = [alive] {
        const auto flag = alive.lock();
        return flag && *flag;
    };
    for (const auto& [number, ticket] : m_tickets) {
        SupportTicketCard card;
        card.ticket = ticket;
        card.expanded = m_expanded.count(number) > 0;
        card.unreadCount = unreadCount(ticket);
        // The number is copied into the callback, so a card kept by the screen stays usable after
        // a reload replaces the map it came from.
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
            // A ticket that has left the map since the card was built sends nothing, and the
            // reply's `done` is not called.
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
