#pragma once

// The two-channel demo lathe the machine-model and synchronisation
// benchmarks run: a lathe of its own on a manual clock, the stock model
// cutting its bars.
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/DemoSetups.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/stock/StockMaterialRemoval.h"

namespace dorvilex::lathe::bench {

struct DemoLathe {
    DemoLathe()
    {
        stock::installStockModel(lathe);
        loadDemo(lathe, true, false);
    }

    // The demo's two programs loaded into `runner` (attached to this lathe).
    void load(ProgramRunner& runner) { runner.load(lathe.programText(1), lathe.programText(2)); }

    core::ManualScheduler scheduler;
    LatheState lathe{scheduler};
};

}  // namespace dorvilex::lathe::bench
