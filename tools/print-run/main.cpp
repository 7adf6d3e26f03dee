// print-run FILE.gcode [--settings FILE.json] [--max-steps N] [--animate]
//
// Runs a Marlin program headless on the simulated printer and prints one
// JSON object (see PrintRun.h); --animate moves tick by tick as the screen does.
#include "tools/print-run/PrintRun.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

namespace {

bool readFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    if (size < 0)
        return false;
    text.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(text.data(), size));
}

int usage(const std::string& problem)
{
    std::cerr << "print-run: " << problem << "\n"
              << "usage: print-run FILE.gcode [--settings FILE.json] [--max-steps N] [--animate]\n";
    return 2;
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
            std::string text;
            if (!readFile(argv[++i], text))
                return usage("cannot read " + std::string(argv[i]));
            const auto json = nlohmann::ordered_json::parse(text, nullptr, false);
            if (json.is_discarded())
                return usage(std::string(argv[i]) + " is not JSON");
            std::string error;
            if (!printer::printRunSettingsFromJson(json, options, error))
                return usage(std::string(argv[i]) + ": " + error);
        } else if (arg == "--max-steps" && hasValue) {
            const std::string_view text = argv[++i];
            const auto parsed = std::from_chars(text.data(), text.data() + text.size(), options.maxSteps);
            if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || options.maxSteps < 1)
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
