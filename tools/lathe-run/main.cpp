// lathe-run PROGRAM [--setup FILE] [--channel2 FILE] [--dialect NAME] [--g54 X,Z] [--max-steps N] [--animate]
// [--actions] [--verbose]
// lathe-run EXAMPLE --example [...]: one of the built-in example programs on the set-up it brings, as the
// panel loads it
// lathe-run --demo two-channel|two-axis [PROGRAM] [...]: the demo machine with its own programs,
// or with PROGRAM in their place
//
// Runs a lathe program headless and prints one JSON object (see LatheRun.h);
// --animate replays the moves tick by tick as the screen does; --actions
// prints the engine's machine-port action log instead, one line each, as the
// golden cases in tests/cases/lathe hold it.
#include "app/core/base/Log.h"
#include "app/lathe/interpreter/ProgramLoading.h"
#include "app/lathe/machine/DemoSetups.h"
#include "app/lathe/machine/LatheAlarm.h"
#include "tools/lathe-run/LatheRun.h"
#include "tools/run_common/RunCommon.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

namespace {

using namespace dorvilex;

using tools::readFile;

int usage(const std::string& problem)
{
    return tools::usageError(
        "lathe-run", problem,
        "usage: lathe-run PROGRAM [--setup FILE] [--channel2 FILE] [--dialect "
        "fanuc|siemens|okuma|heidenhain|pal]"
        " [--g54 X,Z] [--max-steps N] [--animate] [--actions] [--verbose]\n"
        "       lathe-run EXAMPLE --example [--max-steps N] [--animate] [--actions] [--verbose]\n"
        "       lathe-run --demo two-channel|two-axis [PROGRAM] [--dialect NAME] [--max-steps N] "
        "[--animate] [--actions]"
        " [--verbose]\n");
}

}  // namespace

int main(int argc, char** argv)
{
    std::string program;
    std::string channel2Path;
    bool actions = false;
    bool example = false;
    bool verbose = false;
    lathe::LatheRunOptions options;
    const auto setupFile = [&](const nlohmann::ordered_json& json, std::string& error) {
        const auto setup = lathe::latheRunSetupFromJson(json, error);
        if (setup)
            options.setup = *setup;
        return setup.has_value();
    };
    const auto secondChannel = [&](const char* file) {
        channel2Path = file;
        return std::string();
    };
    const auto dialect = [&](const char* name) {
        options.dialect = lathe::engineDialectFromName(name);
        return options.dialect ? std::string() : "unknown dialect " + std::string(name);
    };
    // The work offset G10 L2 P1 would set: X (a diameter) and Z.
    const auto g54 = [&](const char* value) {
        const std::string_view text = value;
        const auto comma = text.find(',');
        lathe::LatheRunPosition offset;
        const char* end = text.data() + text.size();
        const auto x = std::from_chars(text.data(), text.data() + std::min(comma, text.size()), offset.x);
        const auto z = comma == std::string_view::npos
                           ? std::from_chars_result{text.data(), std::errc::invalid_argument}
                           : std::from_chars(text.data() + comma + 1, end, offset.z);
        if (x.ec != std::errc() || z.ec != std::errc() || z.ptr != end)
            return std::string("--g54 needs two numbers X,Z");
        options.workOffsetG54 = offset;
        return std::string();
    };
    const auto demo = [&](const char* value) {
        const std::string_view name = value;
        if (name == "two-channel")
            options.demo = lathe::LatheRunDemo::twoChannel;
        else if (name == "two-axis")
            options.demo = lathe::LatheRunDemo::twoAxis;
        else
            return "unknown demo " + std::string(name);
        return std::string();
    };
    if (const std::string problem
        = tools::readCommandLine(argc, argv,
                                 {
                                     tools::jsonFileOption("--setup", setupFile),
                                     {"--channel2", true, secondChannel},
                                     {"--dialect", true, dialect},
                                     {"--g54", true, g54},
                                     tools::maxStepsOption(options.maxSteps),
                                     {"--demo", true, demo},
                                     tools::flagOption("--example", example),
                                     tools::flagOption("--animate", options.animate),
                                     tools::flagOption("--actions", actions),
                                     tools::flagOption("--verbose", verbose),
                                 },
                                 program);
        !problem.empty())
        return usage(problem);
    if (program.empty() && !options.demo)
        return usage("no program file");
    if (example) {
        options.example = std::filesystem::path(program).filename().string();
        if (!lathe::exampleSetup(options.example, lathe::LatheText{}))
            return usage(options.example + " is not one of the example programs");
    }

    // On a demo machine a program given runs in place of the demo's own.
    if (!program.empty()) {
        std::string text;
        if (!readFile(program, text))
            return usage("cannot read " + program);
        if (channel2Path.empty()) {
            lathe::ChannelTexts channels = lathe::splitChannelsMoved(std::move(text));
            options.channel1Text = std::move(channels.channel1);
            options.channel2Text = std::move(channels.channel2);
        } else {
            options.channel1Text = text;
            if (!readFile(channel2Path, options.channel2Text))
                return usage("cannot read " + channel2Path);
        }
    }

    std::vector<std::string> log;
    if (actions)
        options.actionLog = &log;
    // The engine's debug lines go to stderr only when asked for.
    core::ScopedLogSink sink(verbose ? core::LogSink([](std::string_view line) { std::cerr << line << "\n"; })
                                     : core::LogSink(&core::discardLog));
    const lathe::LatheRunReport report = lathe::runLatheProgram(options);
    if (actions) {
        for (const auto& line : log)
            std::cout << line << "\n";
        for (const auto& line : report.stock.made)
            std::cout << line << "\n";
    } else {
        std::cout << lathe::toJson(report).dump(2) << "\n";
    }
    return 0;
}
