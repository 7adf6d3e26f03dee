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
    const auto setupFile = [&](const nlohmann::ordered_json& json, std::string& error) {
        const auto setup = milling::millRunSetupFromJson(json, error);
        if (setup)
            options.setup = *setup;
        return setup.has_value();
    };
    const auto dialect = [&](const char* value) {
        const std::string_view name = value;
        const auto named = milling::millingDialectNamed(name);
        if (!named)
            return "dialect " + std::string(name) + " not available";
        options.dialect = *named;
        return std::string();
    };
    const auto heightMap = [&](const char* file) {
        heightMapPath = file;
        return std::string();
    };
    if (const std::string problem
        = tools::readCommandLine(argc, argv,
                                 {
                                     tools::jsonFileOption("--setup", setupFile),
                                     {"--dialect", true, dialect},
                                     tools::maxStepsOption(options.maxSteps),
                                     {"--heightmap", true, heightMap},
                                     tools::flagOption("--animate", options.animate),
                                     tools::flagOption("--actions", actions),
                                 },
                                 program);
        !problem.empty())
        return usage(problem);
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
