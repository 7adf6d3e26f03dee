// print-run FILE.gcode [--settings FILE.json] [--max-steps N] [--animate]
//
// Runs a Marlin program headless on the simulated printer and prints one
// JSON object (see PrintRun.h); --animate moves tick by tick as the screen does.
#include "tools/print-run/PrintRun.h"
#include "tools/run_common/RunCommon.h"

#include <iostream>
#include <string>
#include <string_view>

namespace {

using dorvilex::tools::readFile;

int usage(const std::string& problem)
{
    return dorvilex::tools::usageError(
        "print-run", problem,
        "usage: print-run FILE.gcode [--settings FILE.json] [--max-steps N] [--animate]\n");
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace dorvilex;
    std::string program;
    printer::PrintRunOptions options;
    const auto settings = [&](const nlohmann::ordered_json& json, std::string& error) {
        return printer::printRunSettingsFromJson(json, options, error);
    };
    const std::string problem = tools::readCommandLine(argc, argv,
                                                       {tools::jsonFileOption("--settings", settings),
                                                        tools::maxStepsOption(options.maxSteps),
                                                        tools::flagOption("--animate", options.animate)},
                                                       program);
    if (!problem.empty())
        return usage(problem);
    if (program.empty())
        return usage("no program file");
    if (!readFile(program, options.programText))
        return usage("cannot read " + program);
    std::cout << printer::toJson(printer::runPrintProgram(options)).dump(2) << "\n";
    return 0;
}
