#pragma once

#include <array>
#include <functional>
#include <memory>

#include "app/cnc/store/CoalescedSave.h"

namespace dorvilex::lathe::offsets {

// The coalesced saves of the two turrets' library files: every accepted
// keystroke asks, and each file is written once per burst, from the tools
// as they are when the write starts. What is still waiting is written when
// this goes.
class LibrarySaves {
public:
    static constexpr core::Milliseconds kDelay{400};

    // `write` writes the library file of turret 1 or 2 now.
    LibrarySaves(std::function<bool(int turret)> write, core::Scheduler& clock);
    ~LibrarySaves();
    LibrarySaves(const LibrarySaves&) = delete;
    LibrarySaves& operator=(const LibrarySaves&) = delete;

    void request(int turret);
    void flush();
    bool pending() const;

private:
    std::function<bool(int)> m_write;
    std::array<std::unique_ptr<cnc::CoalescedSave>, 2> m_saves;
};

}  // namespace dorvilex::lathe::offsets
