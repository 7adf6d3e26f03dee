#include "app/lathe/offsets/LibrarySaves.h"

namespace dorvilex::lathe::offsets {

LibrarySaves::LibrarySaves(std::function<bool(int turret)> write, core::Scheduler& clock)
    : m_write(std::move(write))
{
    for (int turret : {1, 2})
        m_saves[static_cast<std::size_t>(turret - 1)] = std::make_unique<cnc::CoalescedSave>(
            clock, kDelay,
            [this, turret](std::function<void(bool)> done) { done(m_write && m_write(turret)); });
}

LibrarySaves::~LibrarySaves() { flush(); }

void LibrarySaves::request(int turret) { m_saves[turret == 2 ? 1 : 0]->request(); }

void LibrarySaves::flush()
{
    for (auto& s : m_saves)
        s->flush();
}

bool LibrarySaves::pending() const { return m_saves[0]->pending() || m_saves[1]->pending(); }

}  // namespace dorvilex::lathe::offsets
