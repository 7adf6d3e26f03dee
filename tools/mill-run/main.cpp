// mill-run PROGRAM [--setup FILE] [--dialect NAME] [--max-steps N] [--animate] [--actions] [--heightmap FILE]
//
// Runs a milling program headless on the simulated mill and prints one JSON
// object (see MillRun.h); --animate replays the motion tick by tick as the
// screen does; --actions prints the engine's and the runner's log lines
// instead; --heightmap writes the stock's grid as CSV rows x,y,z.
#include "tools/mill-run/MillRun.h"
#include "tools/run_common/RunCommon.h"

#include "app/milling/dialect_engines/CreateMillingInterpreter.h"

#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

namespace {

using namespace dorvilex;

using tools::readFile;

int usage(const std::string& problem)
{
    return tools::usageError(
        "mill-run", problem,
        "usage: mill-run PROGRAM [--setup FILE] [--dialect NAME] [--max-steps N] [--animate] [--actions]"
        " [--heightmap FILE]\n"
        "       NAME: iso (fanuc), siemens (sinumerik), okuma (osp), heidenhain (klartext), pal\n");
}

}  // namespace

int main(int argc, char** argv)
{
    std::string program;
    std::string heightMapPath;
    bool actions = false;
    milling::MillRunOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--setup" && hasValue) {
            nlohmann::ordered_json json;
            if (const std::string problem = dorvilex::tools::readJsonFile(argv[++i], json); !problem.empty())
                return usage(problem);
            std::string error;
            const auto setup = milling::millRunSetupFromJson(json, error);
            if (!setup)
                return usage(std::string(argv[i]) + ": " + error);
            options.setup = *setup;
        } else if (arg == "--dialect" && hasValue) {
            const std::string_view name = argv[++i];
            const auto dialect = milling::millingDialectNamed(name);
            if (!dialect)
                return usage("dialect " + std::string(name) + " not available");
            options.dialect = *dialect;
        } else if (arg == "--max-steps" && hasValue) {
            if (!tools::readPositiveCount(argv[++i], options.maxSteps))
                return usage("--max-steps needs a positive whole number");
        } else if (arg == "--heightmap" && hasValue) {
            heightMapPath = argv[++i];
        } else if (arg == "--animate") {
            options.animate = true;
        } else if (arg == "--actions") {
            actions = true;
        } else if (!arg.empty() && arg.front() != '-' && program.empty()) {
            program = std::string(arg);
        } else {
            return usage("unexpected argument " + std::string(arg));
        }
    }
    if (program.empty())
        return usage("no program file");
    if (!readFile(program, options.programText))
        return usage("cannot read " + program);

    std::vector<std::string> log;
    if (actions)
        options.actionLog = &log;
    std::string csv;
    if (!heightMapPath.empty())
        options.heightMapCsv = &csv;
    const milling::MillRunReport report = milling::runMillProgram(options);
    if (!heightMapPath.empty()) {
        std::ofstream out(heightMapPath, std::ios::binary | std::ios::trunc);
        if (!(out << csv))
            return usage("cannot write " + heightMapPath);
    }
    if (actions) {
        for (const auto& line : log)
            std::cout << line << "\n";
    } else {
        std::cout << milling::toJson(report).dump(2) << "\n";
    }
    return 0;
}
