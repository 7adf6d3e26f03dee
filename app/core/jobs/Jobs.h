#pragma once

#include <QObject>
#include <QPointer>

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "app/core/base/Scheduler.h"

class QThreadPool;

namespace dorvilex::core {

// How far a job has got: a fraction of the whole (0 … 1) and a short text
// of what it is doing ("Lettura del file…").
struct JobProgress {
    double fraction = 0.0;
    std::string text;
};

// What the work sees of its job, on the worker thread: where to report
// progress and whether to stop.
class JobControl {
public:
    // Clamped to 0 … 1; the last report before the UI looks is the one it shows.
    void report(double fraction, std::string text);
    // True once the job was cancelled: the work should stop soon, and
    // whatever it returns is thrown away.
    bool cancelled() const { return m_cancelled.load(std::memory_order_acquire); }

private:
    friend class Jobs;
    std::atomic<bool> m_cancelled{false};
    mutable std::mutex m_mutex;
    JobProgress m_progress;
    std::uint64_t m_reports = 0;
};

// Long work (slicing, a drawing's or a mesh's import, a PDF, the first
// seeding) on worker threads. The UI thread learns of progress and of the
// result by polling on the injected scheduler, so that tests drive it with
// a manual clock; what is handed back goes only to a view that still
// exists, and a cancelled job hands back nothing at all.
class Jobs {
public:
    using JobId = std::uint64_t;

    template <class Result>
    struct Callbacks {
        std::function<void(const JobProgress&)> progress;  // on the UI thread, when it changed
        std::function<void(Result)> finished;  // on the UI thread, once
    };

    // How often the UI thread looks at running jobs.
    static constexpr Milliseconds kPollInterval{50};

    explicit Jobs(Scheduler& scheduler, int maxThreads = 2);
    // Cancels every job and waits for their workers.
    ~Jobs();
    Jobs(const Jobs&) = delete;
    Jobs& operator=(const Jobs&) = delete;

    // Runs `work` on a worker thread; `Result` is copyable (it travels in
    // a std::any). `view` is the object waiting for it:
    // once it is gone the job is cancelled and nothing reaches the callbacks
    // (a null view waits for nothing and gets nothing).
    template <class Result>
    JobId start(QObject* view, std::function<Result(JobControl&)> work, Callbacks<Result> callbacks)
    {
        auto body = [work = std::move(work)](JobControl& control) { return std::any(work(control)); };
        auto done = [finished = std::move(callbacks.finished)](std::any& value) {
            if (finished)
                finished(std::any_cast<Result>(std::move(value)));
        };
        return startErased(view, std::move(body), std::move(callbacks.progress), std::move(done));
    }

    // Stops delivering anything of the job at once and asks its work to stop.
    void cancel(JobId id);
    // True until the UI thread has handed back its result or dropped it.
    bool isRunning(JobId id) const { return m_jobs.count(id) != 0; }
    std::size_t runningCount() const { return m_jobs.size(); }
    // Waits up to `timeout` for every worker to return (tests and shutdown).
    bool waitForWorkers(Milliseconds timeout);

private:
    struct Shared;
    struct Job;

    JobId startErased(QObject* view, std::function<std::any(JobControl&)> work,
                      std::function<void(const JobProgress&)> progress,
                      std::function<void(std::any&)> finished);
    void poll();

    Scheduler& m_scheduler;
    std::unique_ptr<QThreadPool> m_pool;
    std::map<JobId, std::unique_ptr<Job>> m_jobs;
    JobId m_nextId = 1;
    ScopedTimer m_poll;
};

}  // namespace dorvilex::core
