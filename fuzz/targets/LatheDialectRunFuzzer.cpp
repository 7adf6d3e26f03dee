// A program loaded and run on the lathe, both channels, in one of the five
// engines (the first byte chooses: ISO, Sinumerik, OSP, DIN PLUS, PAL), block
// by block in single-block mode as fuzz_lathe_run does for ISO alone.
#include "app/core/base/Log.h"
#include "app/lathe/dialect_engines/CreateLatheInterpreter.h"
#include "fuzz/DialectSelector.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/LatheRunSupport.h"

#include <string_view>

using namespace dorvilex;

namespace {
constexpr int kMaxSteps = 400;
constexpr std::size_t kMaxProgram = 4096;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto input = fuzz::dialectProgram(data, size, kMaxProgram);
    if (!input)
        return 0;
    static core::ScopedLogSink quiet{[](std::string_view) {}};

    fuzz::FuzzLathe machine(lathe::createLatheInterpreter(input->dialect));
    FUZZ_CHECK(machine.runner.engine().dialect() == input->dialect);
    machine.run(input->text, kMaxSteps);
    return 0;
}
