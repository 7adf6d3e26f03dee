#pragma once

#include <functional>
#include <memory>

#include "app/core/base/Scheduler.h"

namespace dorvilex::cnc {

// One file saved on request, never two writes of it at once. Requests
// within `delay` become one write; a request while a write is under way
// becomes one more write after it. The writer takes its snapshot when it is
// called, so the last write to finish always holds the latest state.
class CoalescedSave {
public:
    // The writer snapshots, writes and calls `done` once, now or later.
    using Writer = std::function<void(std::function<void(bool ok)> done)>;

    CoalescedSave(core::Scheduler& clock, core::Milliseconds delay, Writer writer);
    ~CoalescedSave();
    CoalescedSave(const CoalescedSave&) = delete;
    CoalescedSave& operator=(const CoalescedSave&) = delete;

    void request();
    // Writes a waiting request now (or right after the write under way).
    void flush();
    bool writing() const { return m_writing; }
    bool pending() const { return m_timer != 0 || m_again; }
    int writesStarted() const { return m_started; }

private:
    void start();
    void finished();

    core::Scheduler& m_clock;
    core::Milliseconds m_delay;
    Writer m_writer;
    core::Scheduler::TimerId m_timer = 0;
    bool m_writing = false;
    bool m_again = false;
    int m_started = 0;
    // Guards a completion that arrives after this object has gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace dorvilex::cnc
