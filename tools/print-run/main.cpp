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
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--settings" && hasValue) {
            nlohmann::ordered_json json;
            if (const std::string problem = dorvilex::tools::readJsonFile(argv[++i], json); !problem.empty())
                return usage(problem);
            std::string error;
            if (!printer::printRunSettingsFromJson(json, options, error))
                return usage(std::string(argv[i]) + ": " + error);
        } else if (arg == "--max-steps" && hasValue) {
            if (!dorvilex::tools::readPositiveCount(argv[++i], options.maxSteps))
                return usage("--max-steps needs a positive whole number");
        } else if (arg == "--animate") {
            options.animate = true;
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
    std::cout << printer::toJson(printer::runPrintProgram(options)).dump(2) << "\n";
    return 0;
}
