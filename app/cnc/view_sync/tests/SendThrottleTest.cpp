// The send throttles on a manual clock: a burst of changes costs one send at
// once and one at the interval's end, and the last change always goes out.

#include "app/cnc/view_sync/SendThrottle.h"

#include <gtest/gtest.h>

#include <vector>

using namespace dorvilex;

namespace {

struct ThrottledSender {
    core::ManualScheduler clock;
    cnc::SendThrottle throttle{clock, core::Milliseconds(80)};
    int value = 0;
    std::vector<std::pair<std::int64_t, int>> sent;  // (time, value)

    void send()
    {
        throttle.ran();
        sent.emplace_back(clock.monotonicMs(), value);
    }
    void change(int v)
    {
        value = v;
        if (throttle.request([this] { send(); }))
            send();
    }
};

TEST(SendThrottleTest, ABurstSendsAtOnceThenOnceAtTheIntervalsEndWithTheLastValue)
{
    ThrottledSender s;
    s.change(1);
    for (int v = 2; v <= 5; ++v) {
        s.clock.advance(core::Milliseconds(10));
        s.change(v);
    }
    EXPECT_TRUE(s.throttle.pending());
    s.clock.advance(core::Milliseconds(100));
    EXPECT_EQ(s.sent, (std::vector<std::pair<std::int64_t, int>>{{0, 1}, {80, 5}}));
    // Quiet for an interval: the next change goes at once.
    s.clock.advance(core::Milliseconds(80));
    s.change(6);
    EXPECT_EQ(s.sent.back(), (std::pair<std::int64_t, int>{220, 6}));
    EXPECT_FALSE(s.throttle.pending());
}

// A send made another way (a full re-send) drops the one set for later and
// starts the interval again.
TEST(SendThrottleTest, ASendMadeElsewhereRestartsTheInterval)
{
    ThrottledSender s;
    s.change(1);
    s.clock.advance(core::Milliseconds(30));
    s.change(2);
    s.clock.advance(core::Milliseconds(20));
    s.send();  // at 50
    EXPECT_FALSE(s.throttle.pending());
    s.clock.advance(core::Milliseconds(79));
    s.change(3);  // 79 ms after the send: waits until 130
    s.clock.advance(core::Milliseconds(1));
    EXPECT_EQ(s.sent, (std::vector<std::pair<std::int64_t, int>>{{0, 1}, {50, 2}, {130, 3}}));
}

TEST(SendThrottleTest, ACancelledThrottleSendsNothingMore)
{
    ThrottledSender s;
    s.change(1);
    s.change(2);
    s.throttle.cancel();
    s.clock.advance(core::Milliseconds(500));
    EXPECT_EQ(s.sent.size(), 1u);
}

TEST(SendGateTest, OpensOnlyAfterMoreThanTheInterval)
{
    cnc::SendGate gate{core::Milliseconds(65)};
    EXPECT_TRUE(gate.open(0));
    gate.stamp(1000);
    EXPECT_FALSE(gate.open(1000));
    EXPECT_FALSE(gate.open(1065));
    EXPECT_TRUE(gate.open(1066));
}

}  // namespace
