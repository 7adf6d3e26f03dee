#include "app/core/jobs/Jobs.h"

#include <QThreadPool>

#include <algorithm>
#include <vector>

namespace dorvilex::core {

void JobControl::report(double fraction, std::string text)
{
    std::lock_guard lock(m_mutex);
    m_progress.fraction = std::clamp(fraction, 0.0, 1.0);
    m_progress.text = std::move(text);
    ++m_reports;
}

// What the worker and the UI thread share; it outlives whichever lets go last.
struct Jobs::Shared {
    JobControl control;
    std::mutex mutex;
    bool done = false;
    std::any result;
};

struct Jobs::Job {
    std::shared_ptr<Shared> shared;
    QPointer<QObject> view;
    std::function<void(const JobProgress&)> progress;
    std::function<void(std::any&)> finished;
    std::uint64_t shownReports = 0;
};

Jobs::Jobs(Scheduler& scheduler, int maxThreads)
    : m_scheduler(scheduler), m_pool(std::make_unique<QThreadPool>())
{
    m_pool->setMaxThreadCount(std::max(1, maxThreads));
}

Jobs::~Jobs()
{
    for (auto& [id, job] : m_jobs)
        job->shared->control.m_cancelled.store(true, std::memory_order_release);
    m_jobs.clear();
    m_pool->waitForDone();
}

Jobs::JobId Jobs::startErased(QObject* view, std::function<std::any(JobControl&)> work,
                              std::function<void(const JobProgress&)> progress,
                              std::function<void(std::any&)> finished)
{
    const JobId id = m_nextId++;
    auto job = std::make_unique<Job>();
    job->shared = std::make_shared<Shared>();
    job->view = view;
    job->progress = std::move(progress);
    job->finished = std::move(finished);
    std::shared_ptr<Shared> shared = job->shared;
    m_jobs.emplace(id, std::move(job));
    m_pool->start([shared, work = std::move(work)] {
        std::any value;
        if (!shared->control.cancelled())
            value = work(shared->control);
        std::lock_guard lock(shared->mutex);
        shared->result = std::move(value);
        shared->done = true;
    });
    if (!m_poll.isActive())
        m_poll = ScopedTimer(m_scheduler, m_scheduler.repeating(kPollInterval, [this] { poll(); }));
    return id;
}

void Jobs::cancel(JobId id)
{
    const auto it = m_jobs.find(id);
    if (it == m_jobs.end())
        return;
    it->second->shared->control.m_cancelled.store(true, std::memory_order_release);
    m_jobs.erase(it);
    if (m_jobs.empty())
        m_poll.cancel();
}

bool Jobs::waitForWorkers(Milliseconds timeout)
{
    return m_pool->waitForDone(static_cast<int>(timeout.count()));
}

void Jobs::poll()
{
    // A callback may start or cancel jobs: work on the ids as they were.
    std::vector<JobId> ids;
    ids.reserve(m_jobs.size());
    for (const auto& [id, job] : m_jobs)
        ids.push_back(id);
    for (const JobId id : ids) {
        const auto it = m_jobs.find(id);
        if (it == m_jobs.end())
            continue;
        Job& job = *it->second;
        if (!job.view) {
            cancel(id);
            continue;
        }
        JobProgress progress;
        bool changed = false;
        {
            std::lock_guard lock(job.shared->control.m_mutex);
            if (job.shared->control.m_reports != job.shownReports) {
                job.shownReports = job.shared->control.m_reports;
                progress = job.shared->control.m_progress;
                changed = true;
            }
        }
        if (changed && job.progress) {
            job.progress(progress);
            if (m_jobs.find(id) == m_jobs.end() || !job.view)
                continue;
        }
        std::any result;
        {
            std::lock_guard lock(job.shared->mutex);
            if (!job.shared->done)
                continue;
            result = std::move(job.shared->result);
        }
        auto finished = std::move(job.finished);
        m_jobs.erase(id);
        if (finished)
            finished(result);
    }
    if (m_jobs.empty())
        m_poll.cancel();
}

}  // namespace dorvilex::core
