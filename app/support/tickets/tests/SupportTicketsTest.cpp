/*
 * Checks the support screen's reply flow and the cards it hands to the user interface. Replies are
 * not answered at once: the fixture keeps the completion callback in `pending`, and a test calls
 * it to play the server's answer, before or after the screen is closed. A successful answer
 * updates the conversation, expands the ticket, and moves its seen mark and the unread total in
 * the shared store.
 */
#include "app/support/tickets/SupportTickets.h"

#include "app/support/tickets/tests/TicketSamples.h"

#include <gtest/gtest.h>

using namespace dorvilex::support;

namespace {

using dorvilex::testing::ticketWithReplies;

// `told` records each seen mark the store reports. The screen is declared last because it is
// constructed with the store.
struct Fixture {
    std::vector<std::pair<QString, std::int64_t>> told;
    SupportTicketStore store{[this](const QString& n, std::int64_t id, const QString&) {
        told.push_back({n, id});
    }};
    std::function<void(ReplyResult)> pending;
    SupportConversations screen{store,
                                [this](const QString&, const QString&, const QString&, const QStringList&,
                                       std::function<void(ReplyResult)> done) { pending = std::move(done); }};
};

TEST(SupportReply, ReplyExpandsTheTicketMarksItSeenAndRecountsTheOthers)
{
    Fixture f;
    // T1 collapsed and replied to; T2 open with unread messages; T3 closed with unread ones.
    f.screen.setTickets(
        {ticketWithReplies("T1", {1, 2}), ticketWithReplies("T2", {5}), ticketWithReplies("T3", {7}, true)});
    std::optional<ReplyResult> answer;
    f.screen.sendTicketReply(f.screen.tickets().at("T1"), "grazie", {"foto.png"},
                             [&](const ReplyResult& r) { answer = r; });
    ASSERT_TRUE(f.pending);
    // The answer carries two more messages than the screen held, so the seen mark must come from
    // the new conversation: 4, not 2.
    f.pending({ticketWithReplies("T1", {1, 2, 3, 4}), {}, {}});
    ASSERT_TRUE(answer && answer->ticket);
    EXPECT_EQ(f.screen.tickets().at("T1").messages.size(), 4u) << "the updated conversation";
    EXPECT_TRUE(f.screen.expanded().count("T1"));
    EXPECT_EQ(f.store.lastSeen("T1"), 4);
    EXPECT_EQ(f.told, (std::vector<std::pair<QString, std::int64_t>>{{"T1", 4}}));
    EXPECT_EQ(f.store.unread(), 1) << "T2 counts, T1 is seen, the closed T3 never counts";
}

TEST(SupportReply, FailureAndAClosedScreenChangeNothing)
{
    Fixture f;
    f.screen.setTickets({ticketWithReplies("T1", {1}), ticketWithReplies("T2", {2})});
    std::optional<ReplyResult> answer;
    f.screen.sendTicketReply(f.screen.tickets().at("T1"), "ciao", {},
                             [&](const ReplyResult& r) { answer = r; });
    // A result without a ticket is a failure. The caller still hears of it, but nothing is
    // expanded or marked seen.
    f.pending({std::nullopt, "network", {}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->error, "network");
    EXPECT_TRUE(f.screen.expanded().empty());
    EXPECT_EQ(f.store.lastSeen("T1"), 0);

    answer.reset();
    f.screen.sendTicketReply(f.screen.tickets().at("T1"), "ciao", {},
                             [&](const ReplyResult& r) { answer = r; });
    // Closing between sending and answering is the case under test: the late answer with id 9
    // reaches neither the caller, the store nor the kept conversation.
    f.screen.close();
    f.pending({ticketWithReplies("T1", {1, 9}), {}, {}});
    EXPECT_FALSE(answer) << "dropped after the call";
    EXPECT_EQ(f.store.lastSeen("T1"), 0);
    EXPECT_EQ(f.screen.tickets().at("T1").messages.size(), 1u);
}

TEST(SupportReply, CardsCarryTheStateAndCallBackIntoTheScreen)
{
    Fixture f;
    SupportTicket withFile = ticketWithReplies("T1", {1, 2});
    withFile.messages[1].attachments.push_back({31, "pezzo.pdf", "application/pdf"});
    f.screen.setTickets({withFile, ticketWithReplies("T2", {5})});
    // Sets the total by hand; the recount after expanding T1 replaces it with 1, the single unread
    // message of T2.
    f.store.setUnread(2);
    const auto url = [](const SupportAttachment& a) {
        return QStringLiteral("https://support.example.org/a/") + QString::number(a.id);
    };
    std::vector<SupportTicketCard> cards = f.screen.cards(url);
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].ticket.ticketNumber, "T1");
    EXPECT_FALSE(cards[0].expanded);
    EXPECT_EQ(cards[0].unreadCount, 2);
    EXPECT_EQ(cards[0].onAttachmentUrl(cards[0].ticket.messages[1].attachments[0]),
              "https://support.example.org/a/31");

    // Expanding marks the ticket seen and recounts the others; collapsing changes no mark.
    cards[0].onToggleExpanded();
    EXPECT_TRUE(f.screen.expanded().count("T1"));
    EXPECT_EQ(f.store.lastSeen("T1"), 2);
    EXPECT_EQ(f.store.unread(), 1);
    // Cards are snapshots of the state, so a fresh set is needed to see the ticket expanded and
    // its unread count at 0.
    cards = f.screen.cards(url);
    EXPECT_TRUE(cards[0].expanded);
    EXPECT_EQ(cards[0].unreadCount, 0);
    cards[0].onToggleExpanded();
    EXPECT_FALSE(f.screen.expanded().count("T1"));
    EXPECT_EQ(f.store.lastSeen("T1"), 2);

    // The reply of a collapsed card comes back expanded with the new conversation.
    std::optional<ReplyResult> answer;
    // The card supplies its own ticket, so the caller passes just text, files and a callback.
    cards[1].onReply("allego", {"foto.png"}, [&](const ReplyResult& r) { answer = r; });
    ASSERT_TRUE(f.pending);
    f.pending({ticketWithReplies("T2", {5, 6}), {}, {}});
    ASSERT_TRUE(answer && answer->ticket);
    EXPECT_TRUE(f.screen.expanded().count("T2"));
    EXPECT_EQ(f.store.lastSeen("T2"), 6);

    // A card kept after the screen closed does nothing.
    f.screen.close();
    // Clearing the old callback makes the last check meaningful: `pending` would be set again if
    // the reply were still sent. T1 is collapsed at this point, so a working toggle would expand
    // it.
    f.pending = nullptr;
    cards[0].onToggleExpanded();
    cards[0].onReply("tardi", {}, [](const ReplyResult&) {});
    EXPECT_FALSE(f.screen.expanded().count("T1"));
    EXPECT_FALSE(f.pending);
}

}  // namespace
