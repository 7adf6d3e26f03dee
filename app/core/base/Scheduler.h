#pragma once

#include "app/core/base/HeldId.h"

#include <QDateTime>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace dorvilex::core {

using Milliseconds = std::chrono::milliseconds;

// Time and timers come from here, never from the system directly, so that
// simulations and services run deterministically on a manual clock in tests.
class Scheduler {
public:
    using TimerId = std::uint64_t;
    using Task = std::function<void()>;

    virtual ~Scheduler() = default;

    // Monotonic milliseconds since an arbitrary start.
    virtual std::int64_t monotonicMs() const = 0;
    // Wall-clock time (local time zone).
    virtual QDateTime now() const = 0;

    virtual TimerId singleShot(Milliseconds delay, Task task) = 0;
    virtual TimerId repeating(Milliseconds period, Task task) = 0;
    // Cancelling an unknown or finished timer does nothing.
    virtual void cancel(TimerId id) = 0;
    virtual bool isActive(TimerId id) const = 0;
};

// Qt timers on the calling thread's event loop.
class QtScheduler final : public Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;

    std::int64_t monotonicMs() const override;
    QDateTime now() const override;
    TimerId singleShot(Milliseconds delay, Task task) override;
    TimerId repeating(Milliseconds period, Task task) override;
    void cancel(TimerId id) override;
    bool isActive(TimerId id) const override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A clock that moves only when told to. advance() runs every timer that falls
// due on the way, in due-time order (ties in the order they were scheduled),
// with the clock set to each timer's due time while it runs.
class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(QDateTime wallStart = QDateTime(QDate(2026, 1, 1), QTime(12, 0)));

    std::int64_t monotonicMs() const override { return m_nowMs; }
    QDateTime now() const override;
    TimerId singleShot(Milliseconds delay, Task task) override;
    TimerId repeating(Milliseconds period, Task task) override;
    void cancel(TimerId id) override;
    bool isActive(TimerId id) const override;

    void advance(Milliseconds by);
    // Runs timers due now (delay 0) without moving the clock.
    void runDue() { advance(Milliseconds(0)); }
    void setWallTime(const QDateTime& wall);
    std::size_t pendingCount() const { return m_timers.size(); }

private:
    struct Timer {
        std::int64_t dueMs;
        std::int64_t periodMs;  // 0 for single shots
        Task task;
    };
    TimerId schedule(std::int64_t delayMs, std::int64_t periodMs, Task task);

    std::int64_t m_nowMs = 0;
    QDateTime m_wallStart;
    TimerId m_nextId = 1;
    std::map<TimerId, Timer> m_timers;
};

// Cancels its timer when it goes away.
class ScopedTimer : public HeldId<Scheduler, Scheduler::TimerId, &Scheduler::cancel> {
public:
    using HeldId::HeldId;

    void cancel() { drop(); }
    bool isActive() const { return owner() && owner()->isActive(id()); }
};

// The application's scheduler (Qt timers), created on first use.
Scheduler& defaultScheduler();

}  // namespace dorvilex::core
