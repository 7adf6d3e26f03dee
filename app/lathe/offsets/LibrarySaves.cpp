#include "app/lathe/offsets/LibrarySaves.h"

#include "app/lathe/workspace/ToolLibrary.h"

namespace dorvilex::lathe::offsets {

LibrarySaves::LibrarySaves(workspace::ToolLibraries& libraries, core::Scheduler& clock)
{
    workspace::ToolLibraries* lib = &libraries;
    m_saves[0] = std::make_unique<CoalescedSave>(
        clock, kDelay, [lib](std::function<void(bool)> done) { done(lib->saveLibrary1()); });
    m_saves[1] = std::make_unique<CoalescedSave>(
        clock, kDelay, [lib](std::function<void(bool)> done) { done(lib->saveLibrary2()); });
}

void LibrarySaves::request(int turret) { m_saves[turret == 2 ? 1 : 0]->request(); }

void LibrarySaves::flush()
{
    for (auto& s : m_saves)
        s->flush();
}

bool LibrarySaves::pending() const { return m_saves[0]->pending() || m_saves[1]->pending(); }

}  // namespace dorvilex::lathe::offsets
