#pragma once

#include <cstdint>
#include <functional>
#include <limits>

#include "app/core/base/Scheduler.h"

namespace dorvilex::cnc {

// At most one send per interval, the last change never lost: a request runs
// at once when the last run is an interval or more ago, else one run is set
// for the interval's end (requests in between join it). Time is the
// scheduler's monotonic clock.
class SendThrottle {
public:
    SendThrottle(core::Scheduler& clock, core::Milliseconds interval) : m_clock(clock), m_interval(interval)
    {
    }

    // True: run now. False: `later` runs at the interval's end, unless a run
    // was set already (that one stays).
    bool request(std::function<void()> later)
    {
        const std::int64_t since = m_clock.monotonicMs() - m_lastMs;
        if (since >= m_interval.count())
            return true;
        if (m_timer.isActive())
            return false;
        m_timer
            = core::ScopedTimer(m_clock, m_clock.singleShot(core::Milliseconds(m_interval.count() - since),
                                                            [this, later = std::move(later)] {
                                                                m_timer = {};
                                                                later();
                                                            }));
        return false;
    }
    // Every run, whatever started it, calls this first: the run set for later
    // is dropped and the interval starts now.
    void ran()
    {
        m_timer.cancel();
        m_lastMs = m_clock.monotonicMs();
    }
    void cancel() { m_timer.cancel(); }
    bool pending() const { return m_timer.isActive(); }

private:
    core::Scheduler& m_clock;
    core::Milliseconds m_interval;
    std::int64_t m_lastMs = std::numeric_limits<std::int64_t>::min() / 4;
    core::ScopedTimer m_timer;
};

// A gate that opens once more than an interval has passed since it was last
// stamped; what it holds back is dropped, and sent with a later change.
class SendGate {
public:
    explicit SendGate(core::Milliseconds interval) : m_interval(interval) {}

    bool open(std::int64_t nowMs) const { return nowMs - m_lastMs > m_interval.count(); }
    void stamp(std::int64_t nowMs) { m_lastMs = nowMs; }

private:
    core::Milliseconds m_interval;
    std::int64_t m_lastMs = std::numeric_limits<std::int64_t>::min() / 4;
};

}  // namespace dorvilex::cnc
