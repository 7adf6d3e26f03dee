/*
 * Checks timer behaviour in two ways. The ManualScheduler tests move time themselves with
 * advance(), so order, repetition, cancelling and both clocks are checked without real waiting.
 * The QtScheduler tests pump the Qt event loop until the expected task has run or a time limit
 * ends the loop, so they need a live QCoreApplication.
 */
#include "app/core/base/Scheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using namespace dorvilex::core;
using std::chrono::milliseconds;

TEST(ManualScheduler, RunsTimersInDueOrderWithTheClockAtEachDueTime)
{
    ManualScheduler s;
    std::vector<std::string> log;
    // Each entry holds the task's name and the clock as the task saw it: "b@30" means that b ran
    // while monotonicMs() was 30.
    s.singleShot(milliseconds(30), [&] { log.push_back("b@" + std::to_string(s.monotonicMs())); });
    s.singleShot(milliseconds(10), [&] { log.push_back("a@" + std::to_string(s.monotonicMs())); });
    s.singleShot(milliseconds(30), [&] { log.push_back("c@" + std::to_string(s.monotonicMs())); });
    // Stops 1 ms short of the two later timers. The entry is a@10 and not a@29, because the clock
    // stands at the due time while a task runs.
    s.advance(milliseconds(29));
    EXPECT_EQ(log, (std::vector<std::string>{"a@10"}));
    // b and c are both due at 30 and must run in the order in which they were scheduled.
    s.advance(milliseconds(1));
    EXPECT_EQ(log, (std::vector<std::string>{"a@10", "b@30", "c@30"}));
    EXPECT_EQ(s.pendingCount(), 0u);
}

TEST(ManualScheduler, RepeatingTimerFiresOncePerPeriodUntilCancelled)
{
    ManualScheduler s;
    int ticks = 0;
    const auto id = s.repeating(milliseconds(16), [&] { ++ticks; });
    // The timer is due at 16, 32, 48, 64, 80 and 96; the next would be at 112, hence six ticks.
    s.advance(milliseconds(100));
    EXPECT_EQ(ticks, 6);
    EXPECT_TRUE(s.isActive(id));
    s.cancel(id);
    s.advance(milliseconds(100));
    EXPECT_EQ(ticks, 6);
    EXPECT_FALSE(s.isActive(id));
}

TEST(ManualScheduler, TimersScheduledOrCancelledFromATaskBehave)
{
    ManualScheduler s;
    std::vector<int> fired;
    // Captured by reference, as the id is known only after the second singleShot() below, but
    // still before advance() runs the first task.
    Scheduler::TimerId victim = 0;
    s.singleShot(milliseconds(5), [&] {
        fired.push_back(1);
        s.cancel(victim);
        s.singleShot(milliseconds(5), [&] { fired.push_back(3); });
    });
    victim = s.singleShot(milliseconds(7), [&] { fired.push_back(2); });
    // At 5 the first task cancels the timer due at 7 and adds one due at 5 + 5 = 10, which this
    // same advance() must still reach.
    s.advance(milliseconds(20));
    EXPECT_EQ(fired, (std::vector<int>{1, 3}));
}

TEST(ManualScheduler, WallClockFollowsTheMonotonicClock)
{
    const QDateTime start(QDate(2026, 12, 16), QTime(20, 0, 0));
    ManualScheduler s(start);
    s.advance(milliseconds(1500));
    EXPECT_EQ(s.now(), start.addMSecs(1500));
    // Setting the wall time moves now() back although 1500 ms have already been advanced.
    s.setWallTime(start);
    EXPECT_EQ(s.now(), start);
}

TEST(ScopedTimer, CancelsOnDestruction)
{
    ManualScheduler s;
    int fired = 0;
    {
        // The timer is cancelled at the end of this block, before advance() gets past its due time
        // of 1 ms.
        ScopedTimer t(s, s.singleShot(milliseconds(1), [&] { ++fired; }));
        EXPECT_TRUE(t.isActive());
    }
    s.advance(milliseconds(5));
    EXPECT_EQ(fired, 0);
}

TEST(QtScheduler, SingleShotRunsOnTheEventLoopAndCancelStopsIt)
{
    QtScheduler s;
    bool ran = false;
    bool cancelledRan = false;
    s.singleShot(milliseconds(1), [&] { ran = true; });
    const auto id = s.singleShot(milliseconds(1), [&] { cancelledRan = true; });
    s.cancel(id);
    QElapsedTimer wait;
    wait.start();
    // The limit of 2000 ms lets the test fail instead of hanging when the timer never fires.
    while (!ran && wait.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(cancelledRan);
}

// The rate is read once per process: the test runs itself again with the
// variable set and checks there.
TEST(QtScheduler, AClockRateFromTheEnvironmentSpeedsTimersButNotTheWallClock)
{
    // The parent takes this branch and returns at its end; the child finds "20" and goes on to the
    // checks below, so it starts no further process.
    if (qEnvironmentVariable("DORVILEX_CLOCK_RATE") != QLatin1String("20")) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DORVILEX_CLOCK_RATE", "20");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(
            QCoreApplication::applicationFilePath(),
            {"--gtest_filter=QtScheduler.AClockRateFromTheEnvironmentSpeedsTimersButNotTheWallClock"});
        ASSERT_TRUE(child.waitForFinished(30000));
        const std::string output = QString::fromUtf8(child.readAll()).toStdString();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
        EXPECT_EQ(child.exitCode(), 0) << output;
        // A filter that matches no test can also exit with 0, so the summary line is what proves
        // that the child ran the test.
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
        return;
    }
    QtScheduler s;
    QElapsedTimer real;
    real.start();
    const std::int64_t start = s.monotonicMs();
    std::optional<std::int64_t> firedAt;
    int ticks = 0;
    // At rate 20 these 4000 ms take about 200 ms of real time, and the 100 ms period below about 5
    // ms.
    s.singleShot(milliseconds(4000), [&] { firedAt = s.monotonicMs(); });
    const auto ticker = s.repeating(milliseconds(100), [&] { ++ticks; });
    // Both timers are waited for rather than counted in a fixed real time: on
    // a loaded machine a 5 ms timer may skip beats, and the bound below still
    // needs both to run at least twice as fast as the wall clock.
    while ((!firedAt || ticks < 20) && real.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    s.cancel(ticker);
    ASSERT_TRUE(firedAt);
    EXPECT_LT(real.elapsed(), 2000) << "4 s of application time and 20 ticks of 100 ms in 0.2 s";
    EXPECT_GE(*firedAt - start, 3990);
    EXPECT_GE(ticks, 20);
    // A wall clock that ran at the timers' rate would be about 3800 ms ahead by now, well outside
    // this bound.
    EXPECT_LT(std::abs(s.now().msecsTo(QDateTime::currentDateTime())), 1000);
}
