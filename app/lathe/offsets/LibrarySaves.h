#pragma once

#include <array>
#include <memory>

#include "app/lathe/offsets/CoalescedSave.h"

namespace dorvilex::lathe::workspace {
class ToolLibraries;
}

namespace dorvilex::lathe::offsets {

// The coalesced saves of the two turrets' library files: every accepted
// keystroke asks, and each file is written once per burst, from the tools
// as they are when the write starts.
class LibrarySaves {
public:
    static constexpr core::Milliseconds kDelay{400};

    LibrarySaves(workspace::ToolLibraries& libraries, core::Scheduler& clock);
    void request(int turret);
    void flush();
    bool pending() const;

private:
    std::array<std::unique_ptr<CoalescedSave>, 2> m_saves;
};

}  // namespace dorvilex::lathe::offsets
