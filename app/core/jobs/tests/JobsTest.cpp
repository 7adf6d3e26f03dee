#include "app/core/jobs/Jobs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace dorvilex::core {
namespace {

using namespace std::chrono_literals;

// Work the test steps through: it reports, then waits for the test to let
// it go on.
struct Gate {
    std::promise<void> reported;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
};

struct Seen {
    std::vector<std::pair<double, std::string>> progress;
    std::vector<int> results;
    std::vector<QThread*> threads;
};

Jobs::Callbacks<int> record(Seen& seen)
{
    return {[&seen](const JobProgress& p) {
                seen.progress.emplace_back(p.fraction, p.text);
                seen.threads.push_back(QThread::currentThread());
            },
            [&seen](int value) {
                seen.results.push_back(value);
                seen.threads.push_back(QThread::currentThread());
            }};
}

TEST(JobsTest, ProgressShowsOnThePollAndTheResultComesOnce)
{
    ManualScheduler clock;
    Jobs jobs(clock);
    QObject view;
    Seen seen;
    Gate gate;
    QThread* worker = nullptr;
    const auto id = jobs.start<int>(
        &view,
        [&](JobControl& control) {
            worker = QThread::currentThread();
            control.report(0.25, "Lettura");
            control.report(1.5, "Calcolo");  // past the end: shown as the whole
            gate.reported.set_value();
            gate.released.wait();
            return 42;
        },
        record(seen));
    gate.reported.get_future().wait();
    EXPECT_TRUE(seen.progress.empty()) << "nothing before the poll";
    clock.advance(Jobs::kPollInterval);
    ASSERT_EQ(seen.progress.size(), 1u);
    EXPECT_EQ(seen.progress[0].first, 1.0);
    EXPECT_EQ(seen.progress[0].second, "Calcolo");
    clock.advance(Jobs::kPollInterval);
    EXPECT_EQ(seen.progress.size(), 1u) << "unchanged progress is not shown again";
    EXPECT_TRUE(jobs.isRunning(id));

    gate.release.set_value();
    ASSERT_TRUE(jobs.waitForWorkers(5000ms));
    EXPECT_TRUE(seen.results.empty()) << "the result waits for the UI thread's poll";
    clock.advance(Jobs::kPollInterval);
    EXPECT_EQ(seen.results, std::vector<int>{42});
    EXPECT_FALSE(jobs.isRunning(id));
    clock.advance(Jobs::kPollInterval * 4);
    EXPECT_EQ(seen.results.size(), 1u);
    EXPECT_EQ(clock.pendingCount(), 0u) << "no poll left once nothing runs";
    ASSERT_NE(worker, nullptr);
    EXPECT_NE(worker, QThread::currentThread());
    for (QThread* t : seen.threads)
        EXPECT_EQ(t, QThread::currentThread());
}

TEST(JobsTest, ACancelledJobPostsNothing)
{
    ManualScheduler clock;
    Jobs jobs(clock);
    QObject view;
    Seen seen;
    Gate gate;
    bool sawCancel = false;
    const auto id = jobs.start<int>(
        &view,
        [&](JobControl& control) {
            control.report(0.5, "Metà");
            gate.reported.set_value();
            gate.released.wait();
            sawCancel = control.cancelled();
            control.report(0.9, "Quasi");
            return 7;
        },
        record(seen));
    gate.reported.get_future().wait();
    clock.advance(Jobs::kPollInterval);
    ASSERT_EQ(seen.progress.size(), 1u);

    jobs.cancel(id);
    EXPECT_FALSE(jobs.isRunning(id));
    gate.release.set_value();
    ASSERT_TRUE(jobs.waitForWorkers(5000ms));
    clock.advance(Jobs::kPollInterval * 4);
    EXPECT_TRUE(sawCancel) << "the work is told to stop";
    EXPECT_EQ(seen.progress.size(), 1u) << "no progress after the cancel";
    EXPECT_TRUE(seen.results.empty());
    jobs.cancel(id);  // again, and unknown ids: nothing happens
    jobs.cancel(999);
}

TEST(JobsTest, AViewGoneBeforeTheResultGetsNothing)
{
    ManualScheduler clock;
    Jobs jobs(clock);
    auto view = std::make_unique<QObject>();
    Seen seen;
    const auto id = jobs.start<int>(
        view.get(),
        [](JobControl& control) {
            control.report(1.0, "Fatto");
            return 3;
        },
        record(seen));
    ASSERT_TRUE(jobs.waitForWorkers(5000ms));
    view.reset();
    clock.advance(Jobs::kPollInterval);
    EXPECT_TRUE(seen.progress.empty());
    EXPECT_TRUE(seen.results.empty());
    EXPECT_FALSE(jobs.isRunning(id));

    // A view that goes while the work runs cancels it.
    auto second = std::make_unique<QObject>();
    Gate gate;
    bool sawCancel = false;
    jobs.start<int>(
        second.get(),
        [&](JobControl& control) {
            gate.reported.set_value();
            gate.released.wait();
            sawCancel = control.cancelled();
            return 4;
        },
        record(seen));
    gate.reported.get_future().wait();
    second.reset();
    clock.advance(Jobs::kPollInterval);
    EXPECT_EQ(jobs.runningCount(), 0u);
    gate.release.set_value();
    ASSERT_TRUE(jobs.waitForWorkers(5000ms));
    EXPECT_TRUE(sawCancel);
    clock.advance(Jobs::kPollInterval);
    EXPECT_TRUE(seen.results.empty());
}

}  // namespace
}  // namespace dorvilex::core
