// Saves of one file on a manual clock with a writer that finishes only when
// the test says so: requests coalesce, writes never overlap, and the last
// write to finish carries the latest state.

#include "app/cnc/store/CoalescedSave.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace dorvilex;
using namespace dorvilex::cnc;

namespace {

// A slow disk: each write snapshots the model when it starts and lands on
// the "file" only when finished.
struct SlowDisk {
    std::string model = "v0";
    std::string file;
    struct Write {
        std::string snapshot;
        std::function<void(bool)> done;
    };
    std::vector<Write> inFlight;
    int overlapsSeen = 0;

    CoalescedSave::Writer writer()
    {
        return [this](std::function<void(bool)> done) {
            if (!inFlight.empty())
                ++overlapsSeen;
            inFlight.push_back({model, std::move(done)});
        };
    }
    void finishOldest()
    {
        Write w = std::move(inFlight.front());
        inFlight.erase(inFlight.begin());
        file = w.snapshot;
        w.done(true);
    }
};

}  // namespace

TEST(CoalescedSave, ABurstOfRequestsWritesOnce)
{
    core::ManualScheduler clock;
    SlowDisk disk;
    CoalescedSave save(clock, core::Milliseconds(300), disk.writer());
    for (int i = 1; i <= 5; ++i) {
        disk.model = "v" + std::to_string(i);
        save.request();
        clock.advance(core::Milliseconds(50));
    }
    EXPECT_EQ(save.writesStarted(), 0);
    clock.advance(core::Milliseconds(300));
    ASSERT_EQ(disk.inFlight.size(), 1u);
    disk.finishOldest();
    EXPECT_EQ(disk.file, "v5");
    EXPECT_EQ(save.writesStarted(), 1);
    EXPECT_FALSE(save.pending());
}

TEST(CoalescedSave, RequestsDuringASlowWriteGiveOneLaterWriteOfTheLatestState)
{
    core::ManualScheduler clock;
    SlowDisk disk;
    CoalescedSave save(clock, core::Milliseconds(0), disk.writer());
    disk.model = "12";
    save.request();
    clock.runDue();
    ASSERT_EQ(disk.inFlight.size(), 1u);
    // Typing goes on while the first write is still on its way.
    for (const char* text : {"12.", "12.5", "-12.5"}) {
        disk.model = text;
        save.request();
        clock.advance(core::Milliseconds(10));
    }
    EXPECT_EQ(disk.inFlight.size(), 1u);
    disk.finishOldest();
    EXPECT_EQ(disk.file, "12");
    ASSERT_EQ(disk.inFlight.size(), 1u);
    EXPECT_EQ(disk.inFlight.front().snapshot, "-12.5");
    disk.finishOldest();
    EXPECT_EQ(disk.file, "-12.5");
    EXPECT_EQ(disk.overlapsSeen, 0);
    EXPECT_EQ(save.writesStarted(), 2);
    EXPECT_FALSE(save.pending());
}

TEST(CoalescedSave, FlushWritesAWaitingRequestNowAndLateCompletionsAreHarmless)
{
    core::ManualScheduler clock;
    SlowDisk disk;
    std::function<void(bool)> stale;
    {
        CoalescedSave save(clock, core::Milliseconds(1000), disk.writer());
        disk.model = "a";
        save.request();
        save.flush();
        ASSERT_EQ(disk.inFlight.size(), 1u);
        stale = disk.inFlight.front().done;
        // A second completion of the same write must not end the next one.
        disk.finishOldest();
        disk.model = "b";
        save.request();
        save.flush();
        ASSERT_EQ(disk.inFlight.size(), 1u);
        stale(true);
        EXPECT_TRUE(save.writing());
    }
    // The saver is gone: finishing its write touches nothing.
    disk.finishOldest();
    EXPECT_EQ(disk.file, "b");
    EXPECT_EQ(clock.pendingCount(), 0u);
}
