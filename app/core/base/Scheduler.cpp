#include "app/core/base/Scheduler.h"

#include "app/core/base/Log.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace dorvilex::core {

namespace {

// DORVILEX_CLOCK_RATE (1 … 100) runs the application's time that many times
// faster than the wall clock: the end-to-end test runs a guided demo of
// minutes in seconds through the real composition. Wall-clock time (now())
// stays true, so nothing stored carries a time in the future.
double clockRate()
{
    static const double rate = [] {
        bool ok = false;
        const double r = qEnvironmentVariable("DORVILEX_CLOCK_RATE").toDouble(&ok);
        if (!ok || !std::isfinite(r) || r <= 1.0)
            return 1.0;
        const double bounded = std::min(r, 100.0);
        debugLog("⏩ Scheduler: tempo dell'applicazione accelerato x"
                 + QString::number(bounded).toStdString());
        return bounded;
    }();
    return rate;
}

int scaledMs(Milliseconds delay, double rate, int atLeast)
{
    const double ms = std::ceil(static_cast<double>(delay.count()) / rate);
    return static_cast<int>(
        std::clamp(ms, static_cast<double>(atLeast), static_cast<double>(std::numeric_limits<int>::max())));
}

}  // namespace

struct QtScheduler::Impl {
    QElapsedTimer elapsed;
    double rate = clockRate();
    TimerId nextId = 1;
    std::map<TimerId, std::unique_ptr<QTimer>> timers;
};

QtScheduler::QtScheduler() : d(std::make_unique<Impl>()) { d->elapsed.start(); }

QtScheduler::~QtScheduler() = default;

std::int64_t QtScheduler::monotonicMs() const
{
    if (d->rate == 1.0)
        return d->elapsed.elapsed();
    return static_cast<std::int64_t>(static_cast<double>(d->elapsed.nsecsElapsed()) * d->rate / 1e6);
}

QDateTime QtScheduler::now() const { return QDateTime::currentDateTime(); }

Scheduler::TimerId QtScheduler::singleShot(Milliseconds delay, Task task)
{
    const TimerId id = d->nextId++;
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer.get(), &QTimer::timeout, [this, id, task = std::move(task)]() {
        // Take the timer out first: the task may schedule or cancel others.
        auto it = d->timers.find(id);
        if (it == d->timers.end())
            return;
        std::unique_ptr<QTimer> done = std::move(it->second);
        d->timers.erase(it);
        done.release()->deleteLater();
        task();
    });
    timer->start(scaledMs(delay, d->rate, 0));
    d->timers.emplace(id, std::move(timer));
    return id;
}

Scheduler::TimerId QtScheduler::repeating(Milliseconds period, Task task)
{
    const TimerId id = d->nextId++;
    auto timer = std::make_unique<QTimer>();
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer.get(), &QTimer::timeout, std::move(task));
    // A faster clock keeps a period of at least 1 ms: a 0 ms timer would starve the event loop.
    timer->start(scaledMs(period, d->rate, period.count() > 0 ? 1 : 0));
    d->timers.emplace(id, std::move(timer));
    return id;
}

void QtScheduler::cancel(TimerId id)
{
    auto it = d->timers.find(id);
    if (it == d->timers.end())
        return;
    // The timer may be the one whose timeout is running right now.
    it->second->stop();
    it->second.release()->deleteLater();
    d->timers.erase(it);
}

bool QtScheduler::isActive(TimerId id) const { return d->timers.count(id) != 0; }

ManualScheduler::ManualScheduler(QDateTime wallStart) : m_wallStart(std::move(wallStart)) {}

QDateTime ManualScheduler::now() const { return m_wallStart.addMSecs(m_nowMs); }

Scheduler::TimerId ManualScheduler::schedule(std::int64_t delayMs, std::int64_t periodMs, Task task)
{
    const TimerId id = m_nextId++;
    m_timers.emplace(id, Timer{m_nowMs + std::max<std::int64_t>(delayMs, 0), periodMs, std::move(task)});
    return id;
}

Scheduler::TimerId ManualScheduler::singleShot(Milliseconds delay, Task task)
{
    return schedule(delay.count(), 0, std::move(task));
}

Scheduler::TimerId ManualScheduler::repeating(Milliseconds period, Task task)
{
    // A zero period would never let the clock move on.
    return schedule(period.count(), std::max<std::int64_t>(period.count(), 1), std::move(task));
}

void ManualScheduler::cancel(TimerId id) { m_timers.erase(id); }

bool ManualScheduler::isActive(TimerId id) const { return m_timers.count(id) != 0; }

void ManualScheduler::advance(Milliseconds by)
{
    const std::int64_t target = m_nowMs + std::max<std::int64_t>(by.count(), 0);
    for (;;) {
        // Earliest due timer; ids grow with scheduling order, so ties go to the older one.
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            if (it->second.dueMs <= target
                && (next == m_timers.end() || it->second.dueMs < next->second.dueMs))
                next = it;
        }
        if (next == m_timers.end())
            break;
        m_nowMs = std::max(m_nowMs, next->second.dueMs);
        Task task = next->second.task;
        if (next->second.periodMs > 0)
            next->second.dueMs += next->second.periodMs;
        else
            m_timers.erase(next);
        task();
    }
    m_nowMs = target;
}

void ManualScheduler::setWallTime(const QDateTime& wall) { m_wallStart = wall.addMSecs(-m_nowMs); }

Scheduler& defaultScheduler()
{
    static QtScheduler scheduler;
    return scheduler;
}

}  // namespace dorvilex::core
