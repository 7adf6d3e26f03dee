#include "app/printer/mesh/tests/BoxStl.h"
#include "tests/support/FileText.h"
#include "tools/print-run/PrintRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace dorvilex::printer {
namespace {

// The filament a program pushes, summed over its text on its own terms:
// absolute or relative E (M82/M83), G92 E resets, retractions subtracted.
double extrusionSum(const std::string& program)
{
    std::istringstream in(program);
    std::string line;
    bool relative = false;
    double last = 0.0, sum = 0.0;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find(';'));
        std::istringstream words(line);
        std::string code, word;
        words >> code;
        if (code == "M82")
            relative = false;
        else if (code == "M83")
            relative = true;
        if (code != "G0" && code != "G1" && code != "G92")
            continue;
        while (words >> word) {
            if (word.empty() || (word[0] != 'E' && word[0] != 'e'))
                continue;
            const double v = std::stod(word.substr(1));
            if (code == "G92")
                last = v;
            else if (relative)
                sum += v;
            else
                sum += v - last, last = v;
        }
    }
    return sum;
}

// Runs what the slicer wrote for a cube of each size through print-run.
template <typename Slice>
void checkSlicerPrograms(const char* slicer, Slice&& slice)
{
    const auto dir = std::filesystem::path(::testing::TempDir()) / "printer_slicers";
    std::filesystem::create_directories(dir);
    for (const double size : {10.0, 25.0}) {
        const auto model = dir / (std::string(slicer) + std::to_string(static_cast<int>(size)) + ".stl");
        // One file per slicer: the two tests may run at once.
        const auto gcode = dir / (std::string(slicer) + "_out.gcode");
        std::filesystem::remove(gcode);
        std::ofstream(model, std::ios::binary) << dorvilex::testing::boxAsciiStl(size, size, size, "cube");
        const std::string command = slice(model.string(), gcode.string());
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        SCOPED_TRACE(std::string(slicer) + " " + std::to_string(size));
        PrintRunOptions options;
        options.programText = dorvilex::testing::readFileText(gcode);
        ASSERT_FALSE(options.programText.empty());
        const auto json = toJson(runPrintProgram(options));
        EXPECT_EQ(json["status"], "completed") << size;
        for (const auto& alarm : json["alarms"])
            ADD_FAILURE() << alarm.dump();
        // The end code homes X only: the nozzle stays at the last layer.
        EXPECT_DOUBLE_EQ(json["final"]["z"].get<double>(), json["extents"]["z"][1].get<double>()) << size;
        EXPECT_NEAR(json["extents"]["z"][1].get<double>(), size, 0.3) << size;
        const double expected = extrusionSum(options.programText);
        EXPECT_GT(expected, 0.0);
        EXPECT_NEAR(json["extruded_mm"].get<double>(), expected, 1e-3 * expected) << size;
    }
}

TEST(SlicerPrograms, PrusaSlicerOutputRunsToCompletion)
{
    if (std::system("command -v prusa-slicer > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "prusa-slicer is not installed (scripts/setup.sh installs it)";
    checkSlicerPrograms("prusa", [](const std::string& model, const std::string& gcode) {
        return "timeout 240 prusa-slicer --export-gcode " + model + " -o " + gcode
               + " < /dev/null > /dev/null 2>&1";
    });
}

TEST(SlicerPrograms, CuraEngineOutputRunsToCompletion)
{
    const std::filesystem::path definitions = "/usr/share/cura/resources/definitions";
    if (std::system("command -v CuraEngine > /dev/null 2>&1") != 0
        || !std::filesystem::exists(definitions / "fdmprinter.def.json"))
        GTEST_SKIP() << "CuraEngine or its definitions are not installed (scripts/setup.sh installs them)";
    checkSlicerPrograms("cura", [&](const std::string& model, const std::string& gcode) {
        return "CURA_ENGINE_SEARCH_PATH=" + definitions.string() + ":/usr/share/cura/resources/extruders"
               + " timeout 240 CuraEngine slice -j " + (definitions / "fdmprinter.def.json").string() + " -l "
               + model + " -o " + gcode + " < /dev/null > /dev/null 2>&1";
    });
}

}  // namespace
}  // namespace dorvilex::printer
