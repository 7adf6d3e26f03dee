#pragma once

// The stand-in mill the engine benchmarks step on, shared by the milling and
// the dialect engines' benchmarks.
#include "app/milling/interpreter/MillingModalState.h"
#include "app/milling/interpreter/testsupport/FakeMillingMachine.h"

namespace dorvilex::milling::bench {

// 500 mm of X travel, G54 at (200, 150, 60), tool 1 of 10 mm in the spindle
// 300 mm up, over a stock of 100 x 80 x 40.
struct BenchMill : testing::FakeMillingMachine {
    BenchMill()
    {
        configuration.travelX = 500.0;
        offsets[0] = {200.0, 150.0, 60.0};
        withTool(1, 10.0);
        stock = {200.0, 150.0, 20.0, 300.0, 230.0, 60.0};
        position = {200.0, 150.0, 300.0, 0.0, 0.0};
    }
};

// A modal state with room for the pieces of any block the benchmarks step,
// so that the steps timed allocate none for them.
inline MillingModalState roomyModalState()
{
    MillingModalState modal;
    modal.pendingMotions.reserve(4096);
    return modal;
}

}  // namespace dorvilex::milling::bench
