/*
 * Checks the attempt limit, the growing wait after failures and the key a client address is
 * counted under. Both counters take the current time in milliseconds as an argument, so the tests
 * step through windows and waits with plain numbers and never sleep. Within a counter test each
 * step builds on the calls before it, so their order matters.
 */
#include "tools/local_backend/LoginThrottle.h"

#include <QHostAddress>

#include <gtest/gtest.h>

using dorvilex::tools::FailureBackoff;
using dorvilex::tools::LoginThrottle;

TEST(LoginThrottle, BlocksAtTheLimitUntilTheOldestAttemptLeavesTheWindow)
{
    LoginThrottle throttle(3, 1000);
    for (int t : {0, 100, 200}) {
        EXPECT_FALSE(throttle.isBlocked("a", t));
        throttle.record("a", t);
    }
    // All three attempts, at 0, 100 and 200, still count at 999; an attempt leaves once it is
    // exactly 1000 old.
    EXPECT_TRUE(throttle.isBlocked("a", 999));
    EXPECT_FALSE(throttle.isBlocked("b", 999)) << "keys are counted apart";
    EXPECT_FALSE(throttle.isBlocked("a", 1000)) << "the attempt at 0 left the window";
    throttle.record("a", 1000);
    EXPECT_TRUE(throttle.isBlocked("a", 1050));
    throttle.reset("a");
    EXPECT_FALSE(throttle.isBlocked("a", 1050));
}

TEST(LoginThrottle, TellsHowLongUntilTheKeyIsBelowItsLimitAgain)
{
    LoginThrottle throttle(2, 1000);
    EXPECT_EQ(throttle.retryAfterMs("a", 0), 0);
    throttle.record("a", 0);
    throttle.record("a", 300);
    throttle.record("a", 600);
    // Three attempts are held against a limit of 2, so two must leave: the one at 300 goes at
    // 1300, and 1300 - 700 = 600.
    EXPECT_EQ(throttle.retryAfterMs("a", 700), 600) << "until the attempt at 300 leaves";
    EXPECT_EQ(throttle.retryAfterMs("a", 1299), 1);
    EXPECT_EQ(throttle.retryAfterMs("a", 1300), 0);
}

TEST(FailureBackoff, FreeFailuresThenADoublingWaitUpToItsCapAndASuccessClearsIt)
{
    // Two failures are free, the third waits 100, the fourth 200, and the fifth would wait 400 but
    // stops at the cap of 350.
    FailureBackoff backoff({2, 100, 350, 10'000, 100});
    // Wait after each failure, all at time 0 so that none is waited out.
    const std::int64_t waits[] = {0, 0, 100, 200, 350, 350};
    for (const std::int64_t wait : waits) {
        backoff.recordFailure("k", 0);
        EXPECT_EQ(backoff.waitMs("k", 0), wait);
    }
    EXPECT_EQ(backoff.waitMs("k", 349), 1);
    EXPECT_EQ(backoff.waitMs("k", 350), 0) << "slowed, never locked";
    EXPECT_EQ(backoff.waitMs("other", 0), 0);
    backoff.reset("k");
    backoff.recordFailure("k", 400);
    EXPECT_EQ(backoff.waitMs("k", 400), 0) << "counting starts again";
}

TEST(FailureBackoff, QuietKeysAreForgottenAndTheirNumberIsBounded)
{
    FailureBackoff backoff({0, 100, 1000, 5'000, 3});
    backoff.recordFailure("k", 0);
    backoff.recordFailure("k", 0);
    EXPECT_EQ(backoff.waitMs("k", 4'999), 0);
    // Exactly 5000 after the last failure the count restarts, so this one waits the first 100 and
    // not the 400 of a third in a row.
    backoff.recordFailure("k", 5'000);
    EXPECT_EQ(backoff.waitMs("k", 5'000), 100) << "the failures before the quiet time no longer count";
    for (const char* key : {"a", "b", "c", "d"})
        backoff.recordFailure(key, 6'000);
    EXPECT_EQ(backoff.keyCount(), 3);
    EXPECT_EQ(backoff.waitMs("k", 6'000), 0) << "the quietest key made room";
    EXPECT_EQ(backoff.waitMs("d", 6'000), 100);
}

TEST(ClientKey, TheWholeLoopbackRangeIsOneClient)
{
    struct Case {
        const char* address;
        const char* key;
    };
    const Case cases[] = {
        {"127.0.0.1", "loopback"},        {"127.0.0.2", "loopback"},
        {"127.255.255.254", "loopback"},  {"::1", "loopback"},
        {"::ffff:127.0.0.9", "loopback"}, {"192.168.1.20", "192.168.1.20"},
        {"::ffff:10.0.0.1", "10.0.0.1"},  {"2001:db8::7", "2001:db8::7"},
        {"128.0.0.1", "128.0.0.1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dorvilex::tools::clientKey(QHostAddress(QString::fromLatin1(c.address))),
                  QString::fromLatin1(c.key))
            << c.address;
}
