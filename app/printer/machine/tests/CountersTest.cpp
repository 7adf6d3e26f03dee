/*
 * Checks when the counters are handed to the write callback, using a hand-driven scheduler in
 * place of real time. The callback's result matters: true settles the change, false leaves it to
 * be written again.
 */
#include "app/printer/machine/PrinterCounters.h"
#include "app/printer/machine/PrinterMachine.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace dorvilex::printer {
namespace {

TEST(PrinterCounters, SavedAtMostEveryTwoSecondsAndAtOnceOnClosing)
{
    core::ManualScheduler s;
    PrinterMachine machine(s);
    std::vector<std::string> written;
    // The callback holds a reference to written, which therefore has to outlive the counters and
    // their last write on closing.
    auto counters = std::make_unique<PrinterCounters>(machine, s, [&](const std::string& text) {
        written.push_back(text);
        return true;
    });
    counters->load(std::string("7|120.25"));
    EXPECT_EQ(machine.parts(), 7);
    EXPECT_DOUBLE_EQ(machine.totalSeconds(), 120.25);
    EXPECT_TRUE(written.empty());
    // A run adds 0.125 s every 20 ms tick for 5 s: writes at 2 s (100 ticks,
    // 132.75 s) and 4 s (200 ticks, 145.25 s) only; closing writes 151.5 s.
    for (int tick = 0; tick < 250; ++tick) {
        // 0.125 is exact in binary, so the sums carry no error and the halves at 132.75 and 145.25
        // round up predictably.
        machine.addRunTime(0.125);
        s.advance(core::Milliseconds(20));
    }
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0], "7|132.8");
    EXPECT_EQ(written[1], "7|145.3");
    counters.reset();
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[2], "7|151.5");
    // Closing must also leave no timer and no listener behind, since the machine and the scheduler
    // live on.
    EXPECT_EQ(s.pendingCount(), 0u);
    EXPECT_FALSE(machine.hasListeners());
}

TEST(PrinterCounters, ARefusedWriteStaysPending)
{
    core::ManualScheduler s;
    PrinterMachine machine(s);
    bool accept = false;
    int writes = 0;
    PrinterCounters counters(machine, s, [&](const std::string&) {
        ++writes;
        return accept;
    });
    counters.load(std::nullopt);
    machine.countPart();
    s.advance(core::Milliseconds(2000));
    EXPECT_EQ(writes, 1);
    accept = true;
    counters.save();
    EXPECT_EQ(writes, 2);
    // The accepted write cleared the pending change, so this save has nothing to do.
    counters.save();
    EXPECT_EQ(writes, 2);
}

}  // namespace
}  // namespace dorvilex::printer
