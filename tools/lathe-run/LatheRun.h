#pragma once

#include "app/lathe/interpreter/ProgramLoading.h"
#include "app/lathe/machine/LatheTool.h"
#include "app/lathe/machine/LatheTypes.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dorvilex::lathe {

// The operator's set-up before the run.
struct LatheRunSetup {
    // A new stock (diameter, length in mm); none keeps the lathe's own.
    std::optional<double> stockDiameter;
    std::optional<double> stockLength;
    // The bore of a tube stock (diameter in mm); none for a solid bar.
    std::optional<double> stockBore;
    // Program Z0 on the free face, cuts in the work-zero frame.
    bool workFrame = false;
    // With the work frame: program Z0 this far inside the free face, on the
    // face the program finishes (the facing allowance left to it).
    double faceAllowance = 0.0;
    // Loaded into turret 1 in this order.
    std::vector<LatheTool> tools;
    // The program dialect of the set-up; none leaves the lathe's own.
    std::optional<EngineDialect> dialect;
};

// {"stock": {"diameter", "length", "bore"}, "workFrame", "faceAllowance", "tools": [tool records],
// "dialect": name};
// a clear message in error for anything else.
std::optional<LatheRunSetup> latheRunSetupFromJson(const nlohmann::ordered_json& json, std::string& error);

class LatheState;

// A demo machine set up before the run; its own programs run unless the
// options bring texts (a dialect's demo program on the same machine).
enum class LatheRunDemo { twoChannel, twoAxis };

// Program coordinates: X a diameter, both relative to the active work offset.
struct LatheRunPosition {
    double x = 0.0;
    double z = 0.0;
};

struct LatheRunOptions {
    LatheRunSetup setup;
    std::string channel1Text;
    std::string channel2Text;
    // The lathe's program dialect; none leaves the set-up's.
    std::optional<EngineDialect> dialect;
    // The G54 offset of channel 1 (X as a diameter) set before the load,
    // as G10 L2 P1 would: dialect programs have no G10.
    std::optional<LatheRunPosition> workOffsetG54;
    // Bounds a program that never ends (a wait nobody answers, an endless jump):
    // the run stops after this many step periods of simulated time.
    std::int64_t maxSteps = 5'000'000;
    // The moves replayed tick by tick as the screen shows them (the runner's
    // move animation), the clock advanced as fast as the machine allows;
    // off, each step's moves are applied at once.
    bool animate = false;
    // When set, every call of the engine on the machine that changes
    // something, one line each.
    std::vector<std::string>* actionLog = nullptr;
    std::optional<LatheRunDemo> demo;
    // The file name of a built-in example (assets/gcode_examples): the lathe
    // takes the set-up that example brings, as loading it from the panel does.
    std::string example;
    // In place of `setup`, `demo` and `example`: sets the fresh lathe up the
    // way the application does (its start, the panel's loading of a
    // program) and answers the texts the MEM key would then load.
    std::function<ChannelTexts(LatheState&)> prepare;
    // Called with the lathe once the run has ended.
    std::function<void(const LatheState&)> inspect;
};

struct LatheRunAlarm {
    std::string code;
    std::optional<int> line;
    std::string text;
};

struct LatheRunChannel {
    LatheRunPosition final;
    // Over every tool position from the end of the first move on; none
    // when the tool never moved.
    std::optional<LatheRunPosition> min;
    std::optional<LatheRunPosition> max;
};

struct LatheRunStockSample {
    double z = 0.0;  // program Z of the channel-1 work offset
    double outer = 0.0;
    double inner = 0.0;
};

// Channel 1's stock after the run.
struct LatheRunStock {
    // Every 0.5 mm of the part's length, from the chuck end.
    std::vector<LatheRunStockSample> samples;
    double removedMm3 = 0.0;
    int version = 0;
    nlohmann::ordered_json features;
    // The threads, holes, slots, notches and sweeps the run made, one line
    // each, positions in program coordinates (Z of the channel-1 work
    // offset, X as a diameter).
    std::vector<std::string> made;
};

struct LatheRunReport {
    std::string status;
    std::vector<LatheRunAlarm> alarms;
    std::vector<LatheRunAlarm> warnings;
    std::int64_t blocks = 0;
    std::int64_t simulatedMs = 0;
    std::int64_t steps = 0;
    std::vector<LatheRunChannel> channels;
    int pieces = 0;
    LatheRunStock stock;
    // Pieces counted by channel 1 and channel 2.
    int pieces1 = 0;
    int pieces2 = 0;
    // The sub-spindle holds a part handed over from chuck 1.
    bool partOnSubSpindle = false;
};

// Loads the texts as the panel's MEM key does (both channels, the dialect
// check) and runs them on a simulated lathe with a manual clock, each
// step's moves applied at once or animated, until the run ends; after a
// program stop it presses CYCLE START again, as an operator would.
LatheRunReport runLatheProgram(const LatheRunOptions& options);

// The volume of channel 1's part, mm³.
double partVolume(const LatheState& lathe);
// Channel 1's stock as the report gives it, the removed volume counted from
// `initialVolume` (partVolume before the run): for a run made otherwise.
LatheRunStock partReport(LatheState& lathe, double initialVolume);

nlohmann::ordered_json toJson(const LatheRunReport& report);

}  // namespace dorvilex::lathe
