#pragma once

#include <functional>

#include "app/core/base/Scheduler.h"

namespace dorvilex::cnc {

// At most one call a frame however often it is asked for.
class FrameThrottle {
public:
    static constexpr int kFrameMs = 16;
    FrameThrottle(core::Scheduler& clock, std::function<void()> run) : m_clock(clock), m_run(std::move(run))
    {
    }
    ~FrameThrottle() { m_clock.cancel(m_timer); }
    void request();
    bool pending() const { return m_timer != 0; }

private:
    core::Scheduler& m_clock;
    std::function<void()> m_run;
    core::Scheduler::TimerId m_timer = 0;
};

}  // namespace dorvilex::cnc
