// Round trips of the standard codec: the SpaceMouse sample that crosses the
// channel up to every 16 ms, and a nested map of the size a settings call carries.
#include "app/core/channels/StandardMethodCodec.h"

#include <benchmark/benchmark.h>

using namespace dorvilex::core::channels;

namespace {

EncodableValue sample()
{
    return EncodableList{std::int32_t(35), std::int32_t(-12), std::int32_t(0), std::int32_t(7),
                         std::int32_t(0),  std::int32_t(50),  std::int32_t(1)};
}

EncodableValue nestedMap()
{
    EncodableMap axes;
    for (const char* name : {"panX", "panY", "zoom", "yaw", "pitch"})
        axes.emplace_back(name, EncodableMap{{"invert", false}, {"gain", 0.04}, {"deadZone", 0.04}});
    return EncodableMap{
        {"enabled", true},           {"sensitivity", 1.25},
        {"axes", std::move(axes)},   {"history", std::vector<double>(16, 0.5)},
        {"label", "space_mouse_v1"},
    };
}

void roundTrip(benchmark::State& state, const EncodableValue& value)
{
    for (auto _ : state) {
        const auto bytes = StandardMethodCodec::encodeSuccessEnvelope(value);
        auto back = StandardMethodCodec::decodeEnvelope(bytes);
        benchmark::DoNotOptimize(back);
    }
}

void BM_SampleRoundTrip(benchmark::State& state) { roundTrip(state, sample()); }
BENCHMARK(BM_SampleRoundTrip);

void BM_NestedMapRoundTrip(benchmark::State& state) { roundTrip(state, nestedMap()); }
BENCHMARK(BM_NestedMapRoundTrip);

}  // namespace
