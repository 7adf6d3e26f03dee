#pragma once

#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"

#include <functional>
#include <vector>

namespace dorvilex::lathe::testing {

// A lathe on a manual clock, for the tests of what is built over it; `saves`
// lists the turrets whose tool library it was asked to save, in order.
struct LatheOnClock {
    core::ManualScheduler clock;
    LatheState state{clock};
    std::vector<int> saves;

    // The saving call-back that records into `saves`.
    std::function<void(int turret)> saveRecorder()
    {
        return [this](int turret) { saves.push_back(turret); };
    }
};

}  // namespace dorvilex::lathe::testing
