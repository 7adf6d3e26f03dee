// A saved milling state of any bytes, as the preferences, a project or a demo
// hand it to the machine: a map that reads is applied whole and then encodes
// again the same way; one that does not leaves the machine as it was.
#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/milling/machine/MillingState.h"
#include "fuzz/FuzzSupport.h"

using namespace dorvilex;
using namespace dorvilex::milling;
using Json = nlohmann::ordered_json;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static core::ScopedLogSink quiet([](std::string_view) {});
    static core::ManualScheduler clock;
    const Json map = Json::parse(data, data + size, nullptr, false);
    if (map.is_discarded())
        return 0;

    MillingState state(clock);
    const Json before = state.toJson();
    bool applied = true;
    try {
        state.restoreFromJson(map);
    } catch (const std::runtime_error&) {
        applied = false;
    }
    const Json after = state.toJson();
    if (!applied) {
        FUZZ_CHECK(after == before);
        return 0;
    }
    MillingState again(clock);
    again.restoreFromJson(after);
    FUZZ_CHECK(again.toJson() == after);
    if (const HeightMap* grid = state.workpiece().storedHeightMap())
        FUZZ_CHECK(static_cast<std::int64_t>(grid->nx()) * grid->ny() <= HeightMap::kMaxCells);
    return 0;
}
