#include "app/ui/widgets/JobProgressBar.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <vector>

#include "app/core/base/Scheduler.h"

using namespace dorvilex::ui;
namespace core = dorvilex::core;
using namespace std::chrono_literals;

namespace {

// Work that reports once, then waits for the test.
struct SteppedWork {
    std::promise<void> reported;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();

    std::function<int(core::JobControl&)> body()
    {
        return [this](core::JobControl& control) {
            control.report(0.4, "Lettura del file");
            reported.set_value();
            released.wait();
            return 5;
        };
    }
};

}  // namespace

TEST(JobProgressBar, ShowsProgressAndItsCancelStopsTheJob)
{
    core::ManualScheduler clock;
    core::Jobs jobs(clock);
    JobProgressBar bar;
    std::vector<int> results;
    int cancelled = 0;
    SteppedWork work;
    const auto id
        = jobs.start<int>(&bar, work.body(), bar.callbacks<int>([&](int v) { results.push_back(v); }));
    bar.track(jobs, id, [&] { ++cancelled; });
    EXPECT_FALSE(bar.isHidden());
    work.reported.get_future().wait();
    clock.advance(core::Jobs::kPollInterval);
    EXPECT_EQ(bar.percent(), 40);
    EXPECT_EQ(bar.statusText(), QStringLiteral("Lettura del file"));

    bar.cancelButton()->click();
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(bar.isHidden());
    EXPECT_FALSE(jobs.isRunning(id));
    work.release.set_value();
    ASSERT_TRUE(jobs.waitForWorkers(5000ms));
    clock.advance(core::Jobs::kPollInterval * 3);
    EXPECT_TRUE(results.empty()) << "a cancelled job hands back nothing";
}

TEST(JobProgressBar, HidesWhenTheResultComesAndABarGoneGetsNothing)
{
    core::ManualScheduler clock;
    core::Jobs jobs(clock);
    std::vector<int> results;
    {
        JobProgressBar bar;
        SteppedWork work;
        const auto id
            = jobs.start<int>(&bar, work.body(), bar.callbacks<int>([&](int v) { results.push_back(v); }));
        bar.track(jobs, id);
        work.reported.get_future().wait();
        work.release.set_value();
        ASSERT_TRUE(jobs.waitForWorkers(5000ms));
        clock.advance(core::Jobs::kPollInterval);
        EXPECT_EQ(results, std::vector<int>{5});
        EXPECT_TRUE(bar.isHidden());
    }
    auto* bar = new JobProgressBar;
    SteppedWork work;
    const auto id
        = jobs.start<int>(bar, work.body(), bar->callbacks<int>([&](int v) { results.push_back(v); }));
    bar->track(jobs, id);
    work.reported.get_future().wait();
    delete bar;
    work.release.set_value();
    ASSERT_TRUE(jobs.waitForWorkers(5000ms));
    clock.advance(core::Jobs::kPollInterval * 2);
    EXPECT_EQ(results.size(), 1u) << "the bar that went away gets no second result";
    EXPECT_FALSE(jobs.isRunning(id));
}
