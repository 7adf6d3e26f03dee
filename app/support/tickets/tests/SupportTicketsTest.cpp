#include "app/support/tickets/SupportTickets.h"

#include <gtest/gtest.h>

using namespace dorvilex::support;

namespace {

SupportTicket ticket(const char* number, std::vector<std::int64_t> ids, bool closed = false)
{
    SupportTicket t;
    t.number = number;
    t.email = "anna@example.org";
    t.closed = closed;
    for (std::int64_t id : ids)
        t.messages.push_back({id, "testo", true});
    return t;
}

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
    f.screen.setTickets({ticket("T1", {1, 2}), ticket("T2", {5}), ticket("T3", {7}, true)});
    std::optional<ReplyResult> answer;
    f.screen.sendTicketReply(f.screen.tickets().at("T1"), "grazie", {"foto.png"},
                             [&](const ReplyResult& r) { answer = r; });
    ASSERT_TRUE(f.pending);
    f.pending({ticket("T1", {1, 2, 3, 4}), {}});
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
    f.screen.setTickets({ticket("T1", {1}), ticket("T2", {2})});
    std::optional<ReplyResult> answer;
    f.screen.sendTicketReply(f.screen.tickets().at("T1"), "ciao", {},
                             [&](const ReplyResult& r) { answer = r; });
    f.pending({std::nullopt, "network"});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->error, "network");
    EXPECT_TRUE(f.screen.expanded().empty());
    EXPECT_EQ(f.store.lastSeen("T1"), 0);

    answer.reset();
    f.screen.sendTicketReply(f.screen.tickets().at("T1"), "ciao", {},
                             [&](const ReplyResult& r) { answer = r; });
    f.screen.close();
    f.pending({ticket("T1", {1, 9}), {}});
    EXPECT_FALSE(answer) << "dropped after the call";
    EXPECT_EQ(f.store.lastSeen("T1"), 0);
    EXPECT_EQ(f.screen.tickets().at("T1").messages.size(), 1u);
}

}  // namespace
