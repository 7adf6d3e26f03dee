#include "app/support/tickets/SupportTickets.h"

#include "app/support/tickets/tests/TicketSamples.h"
#include "tests/support/ClockedPreferences.h"

#include <gtest/gtest.h>

namespace dorvilex::support {
namespace {

using testing::ClockedPreferences;
using testing::ticketWithReplies;

TEST(SupportTicketStore, StoredListsAreReadTolerantlyAndWrittenBack)
{
    ClockedPreferences saved;
    // Of five entries two survive: the second T1 loses to the first, the numeric "n" and the bare
    // string are skipped, and Anna's address is lowercased.
    saved.prefs.setString(
        SupportTicketStore::kKnownTicketsKey,
        R"([{"n":"T1","e":"Anna@Example.ORG"},{"n":"T1","e":"altro@x.it"},{"n":5,"e":"x@y.it"},)"
        R"("rotto",{"n":"T2","e":"b@c.it"}])");
    // Only a JSON number counts as a mark here: the string "9" for T2 reads as 0, the same as no
    // mark.
    saved.prefs.setString(SupportTicketStore::kLastSeenKey, R"({"T1": 4, "T2": "9", "T3": 2.5})");
    SupportTicketStore store(SupportTicketStore::Ports{&saved.prefs, {}, {}, nullptr});
    store.load();
    EXPECT_EQ(store.knownTickets(), (std::vector<KnownTicket>{{"T1", "anna@example.org"}, {"T2", "b@c.it"}}));
    EXPECT_EQ(store.lastSeenId("T1"), 4);
    EXPECT_EQ(store.lastSeenId("T2"), 0);

    // Remembering a known number again moves it to the front with the new address, trimmed and
    // lowercased, instead of adding a second entry.
    store.rememberTicket("T2", "  Nuovo@Example.org ");
    EXPECT_EQ(store.knownTickets().front(), (KnownTicket{"T2", "nuovo@example.org"}));
    EXPECT_EQ(*saved.prefs.getString(SupportTicketStore::kKnownTicketsKey),
              R"([{"n":"T2","e":"nuovo@example.org"},{"n":"T1","e":"anna@example.org"}])");
    // Forgetting a ticket also drops its seen mark. The result is an empty object because the
    // unusable "9" of T2 is not written back either.
    store.forgetTicket("T1");
    EXPECT_EQ(*saved.prefs.getString(SupportTicketStore::kLastSeenKey), "{}");

    ClockedPreferences damaged;
    damaged.prefs.setString(SupportTicketStore::kKnownTicketsKey, "[{");
    SupportTicketStore tolerant(SupportTicketStore::Ports{&damaged.prefs, {}, {}, nullptr});
    tolerant.load();
    EXPECT_TRUE(tolerant.knownTickets().empty());
}

TEST(SupportTicketStore, BadgeAndPollFollowTheOneUnreadTotal)
{
    std::vector<std::pair<int, QString>> applied;
    AppBadgeService badge([&](int count, const QString& icon) {
        applied.push_back({count, icon});
        return true;
    });
    int asked = 0;
    // Keeps the completion callback of the latest request, so the test decides when and with what
    // result it is answered.
    std::function<void(SupportResult<int>)> answer;
    SupportTicketStore store(SupportTicketStore::Ports{
        nullptr,
        [&](const std::vector<KnownTicket>&, const std::map<QString, std::int64_t>&, auto done) {
            ++asked;
            answer = std::move(done);
        },
        {},
        &badge});
    int notified = 0;
    int reloads = 0;
    core::Subscription all(store, [&] { ++notified; });
    core::Subscription tickets(store.ticketsChanged(), [&] { ++reloads; });

    store.refreshUnread();
    EXPECT_EQ(asked, 0) << "no ticket, no request";
    EXPECT_EQ(applied, (std::vector<std::pair<int, QString>>{{0, ""}}))
        << "the badge is removed once at start";

    // Both subscriptions already exist here, yet the later counts of 3 and 0 show that remembering
    // a ticket notifies neither.
    store.rememberTicket("T1", "a@b.it");
    core::ManualScheduler clock;
    store.startPolling(clock);
    // The interval is 180,000 ms, and the first request comes after one full interval, not when
    // polling starts.
    clock.advance(core::Milliseconds(179'999));
    EXPECT_EQ(asked, 0);
    clock.advance(core::Milliseconds(1));
    ASSERT_EQ(asked, 1);
    answer(7);
    EXPECT_EQ(store.unreadTotal(), 7);
    answer(SupportResult<int>::failure({"network", "x", std::nullopt}));
    EXPECT_EQ(store.unreadTotal(), 7) << "a failed poll keeps the total";
    store.setUnread(7);
    // A negative total is stored as 0. Going from 7 to 0 is a change and notifies, while the
    // repeated 7 before it does not.
    store.setUnread(-3);
    EXPECT_EQ(store.unreadTotal(), 0);
    store.markSeen("T1", 5, "a@b.it");
    store.markSeen("T1", 5, "a@b.it");
    EXPECT_EQ(notified, 3) << "7, 0, and one seen mark; equal values and lower ids notify nothing";
    EXPECT_EQ(reloads, 0) << "neither totals nor seen marks reload the conversations";
    // One reload comes from the new ticket and one from the announced reply, which also leaves T1
    // pending to be opened.
    store.addNewTicket("T9", "a@b.it");
    store.announceReply(QStringLiteral("T1"));
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(store.pendingOpenTicket(), QStringLiteral("T1"));
    store.stopPolling();
    // Two more intervals pass without a request: the count of 2 is the one poll plus the one
    // caused by announceReply.
    clock.advance(core::Milliseconds(360'000));
    EXPECT_EQ(asked, 2) << "only the push message asked after the stop";

    EXPECT_EQ(applied.back().first, 0);
    // Counts up to 9 have their own icon; from 10 on they share one, so 9 and 10 test the border.
    for (const auto& [count, icon] :
         {std::pair{1, "badge_1"}, {9, "badge_9"}, {10, "badge_9plus"}, {250, "badge_9plus"}})
        EXPECT_EQ(badgeIconPath(count), QStringLiteral("assets/badges/%1.ico").arg(QLatin1String(icon)));
}

// The store comes before the conversations because members are built in declaration order and the
// conversations take it in their constructor. A test must fill `mine` before the account's list is
// requested, and an unexpected ticket number makes answers.at() throw.
struct ConversationsFixture {
    SupportTicketStore store;
    std::map<QString, SupportResult<SupportTicket>> answers;
    std::optional<SupportResult<std::vector<SupportTicket>>> mine;
    std::optional<QString> account;
    std::vector<QString> asked;
    SupportConversations conversations{
        store,
        SupportConversations::Backend{
            [this] { return account; },
            [this](const QString&, SupportTicketService::Done<std::vector<SupportTicket>> done) {
                done(*mine);
            },
            [this](const QString& number, const QString&, SupportTicketService::Done<SupportTicket> done) {
                asked.push_back(number);
                done(answers.at(number));
            },
            {}}};
};

TEST(SupportConversationsLoad, AccountTicketsJoinTheStoreAndRevokedOnesLeaveIt)
{
    ConversationsFixture f;
    // The newest remembered ticket stands first, which is why DOWN is asked before GONE below.
    f.store.rememberTicket("OLD", "x@y.it");
    f.store.rememberTicket("GONE", "x@y.it");
    f.store.rememberTicket("DOWN", "x@y.it");
    f.account = QStringLiteral("anna@example.org");
    f.mine.emplace(
        std::vector<SupportTicket>{ticketWithReplies("MINE", {3, 4}), ticketWithReplies("OLD", {1})});
    // A 403 for a mismatched address removes the ticket from the store, while a timeout says
    // nothing about access and leaves it known.
    f.answers.emplace("GONE", SupportResult<SupportTicket>::failure({"email_mismatch", "", 403}));
    f.answers.emplace("DOWN", SupportResult<SupportTicket>::failure({"timeout", "", std::nullopt}));
    f.store.announceReply(QStringLiteral("MINE"));
    int loaded = 0;
    f.conversations.load([&] { ++loaded; });
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(f.asked, (std::vector<QString>{"DOWN", "GONE"})) << "account tickets are not asked again";
    EXPECT_FALSE(f.store.knows("GONE"));
    EXPECT_TRUE(f.store.knows("MINE") && f.store.knows("DOWN"));
    EXPECT_EQ(f.conversations.tickets().size(), 2u);
    EXPECT_FALSE(f.conversations.loadFailed()) << "something was loaded";
    EXPECT_TRUE(f.conversations.expanded().count("MINE")) << "the push message's ticket opens";
    EXPECT_FALSE(f.store.pendingOpenTicket());
    // MINE adds two (3 and 4) and OLD one. Opening MINE through the push message did not mark it
    // seen; expanding OLD by hand does, leaving 2.
    EXPECT_EQ(f.store.unreadTotal(), 3) << "unread staff replies of the open tickets";

    f.conversations.toggleExpanded("OLD");
    EXPECT_EQ(f.store.unreadTotal(), 2);
}

TEST(SupportConversationsLoad, NothingLoadedAndAFailureIsALoadError)
{
    ConversationsFixture f;
    f.store.rememberTicket("A", "x@y.it");
    // With no account set, only the remembered ticket is asked, and its failure leaves nothing to
    // show.
    f.answers.emplace("A", SupportResult<SupportTicket>::failure({"network", "", std::nullopt}));
    f.conversations.load();
    EXPECT_TRUE(f.conversations.loadFailed());
    EXPECT_TRUE(f.store.knows("A"));
}

}  // namespace
}  // namespace dorvilex::support
