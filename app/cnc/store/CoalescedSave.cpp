#include "app/cnc/store/CoalescedSave.h"

namespace dorvilex::cnc {

CoalescedSave::CoalescedSave(core::Scheduler& clock, core::Milliseconds delay, Writer writer)
    : m_clock(clock), m_delay(delay), m_writer(std::move(writer))
{
}

CoalescedSave::~CoalescedSave()
{
    *m_alive = false;
    m_clock.cancel(m_timer);
}

void CoalescedSave::request()
{
    if (m_writing) {
        m_again = true;
        return;
    }
    if (m_timer != 0)
        return;
    m_timer = m_clock.singleShot(m_delay, [this] {
        m_timer = 0;
        start();
    });
}

void CoalescedSave::flush()
{
    if (m_timer == 0)
        return;
    m_clock.cancel(m_timer);
    m_timer = 0;
    if (m_writing)
        m_again = true;
    else
        start();
}

void CoalescedSave::start()
{
    if (m_writing) {
        m_again = true;
        return;
    }
    m_writing = true;
    m_again = false;
    const int generation = ++m_started;
    std::weak_ptr<bool> alive = m_alive;
    m_writer([this, alive, generation](bool) {
        // A second call, or one after this object has gone, does nothing.
        if (auto a = alive.lock(); a && *a && generation == m_started)
            finished();
    });
}

void CoalescedSave::finished()
{
    if (!m_writing)
        return;
    m_writing = false;
    if (m_again) {
        m_again = false;
        start();
    }
}

}  // namespace dorvilex::cnc
