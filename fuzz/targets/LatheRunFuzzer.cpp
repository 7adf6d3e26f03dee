// A program loaded and run on the lathe, both channels. The run goes block by
// block in single-block mode, where a move applies at once, so that an input
// costs what its blocks cost and not the simulated time of its moves; a run
// still going after kMaxSteps blocks is stopped (a loop without end is a
// program's own business, a block that never returns is a finding).
#include "app/core/base/Log.h"
#include "fuzz/LatheRunSupport.h"

#include <string_view>

using namespace dorvilex;

namespace {
constexpr int kMaxSteps = 400;
constexpr std::size_t kMaxProgram = 4096;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxProgram)
        return 0;
    // The engines log every block; a campaign does not want them.
    static core::ScopedLogSink quiet{[](std::string_view) {}};

    fuzz::FuzzLathe machine;
    machine.run(std::string_view(reinterpret_cast<const char*>(data), size), kMaxSteps);
    return 0;
}
