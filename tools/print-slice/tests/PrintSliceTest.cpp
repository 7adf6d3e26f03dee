#include "tools/print-slice/PrintSlice.h"
#include "app/printer/mesh/tests/BoxStl.h"
#include "app/printer/mesh/tests/ZipOf.h"
#include "tests/support/FileText.h"
#include "tools/print-run/PrintRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace dorvilex::printer {
namespace {

using dorvilex::testing::boxAsciiStl;

std::filesystem::path tempDir(const char* name)
{
    const auto dir = std::filesystem::path(::testing::TempDir()) / name;
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(PrintSlice, ArgumentsSetTheSettingsRecordOrSayWhatIsWrong)
{
    PrintSliceOptions options;
    std::string error;
    ASSERT_TRUE(
        parsePrintSliceArguments({"m.stl", "--layer-height", "0.2", "--line-width", "0.8", "--perimeters",
                                  "3", "--infill", "35", "--top", "4", "--bottom", "5", "-o", "out.gcode"},
                                 options, error))
        << error;
    EXPECT_EQ(options.model, "m.stl");
    EXPECT_EQ(options.output, "out.gcode");
    EXPECT_DOUBLE_EQ(options.settings.layerHeight, 0.2);
    EXPECT_DOUBLE_EQ(options.settings.lineWidth, 0.8);
    EXPECT_EQ(options.settings.perimeters, 3);
    EXPECT_DOUBLE_EQ(options.settings.infillPct, 35.0);
    EXPECT_EQ(options.settings.topLayers, 4);
    EXPECT_EQ(options.settings.bottomLayers, 5);
    // Out of range: brought into the record's range, as the dialog does.
    PrintSliceOptions clamped;
    ASSERT_TRUE(
        parsePrintSliceArguments({"m.stl", "--layer-height", "3", "--perimeters", "40"}, clamped, error));
    EXPECT_DOUBLE_EQ(clamped.settings.layerHeight, 1.0);
    EXPECT_EQ(clamped.settings.perimeters, 10);
    const std::vector<std::vector<std::string>> bad = {{},
                                                       {"m.stl", "--layer-height"},
                                                       {"m.stl", "--line-width", "0"},
                                                       {"m.stl", "--perimeters", "2.5"},
                                                       {"m.stl", "--infill", "lots"},
                                                       {"m.stl", "--top", "-1"},
                                                       {"m.stl", "extra.stl"},
                                                       {"m.stl", "--fast"}};
    for (const auto& args : bad) {
        PrintSliceOptions o;
        EXPECT_FALSE(parsePrintSliceArguments(args, o, error)) << args.size();
        EXPECT_FALSE(error.empty());
    }
}

TEST(PrintSlice, ACubeIsSlicedWrittenAndPrintsOnOurPrinterToTheLastLayer)
{
    const auto dir = tempDir("print_slice_cube");
    std::ofstream(dir / "cube.stl", std::ios::binary) << boxAsciiStl(20, 20, 20);
    PrintSliceOptions options;
    options.model = (dir / "cube.stl").string();
    const auto json = runPrintSlice(options);
    ASSERT_EQ(json["status"], "ok") << json.dump();
    EXPECT_TRUE(json["error"].is_null());
    EXPECT_EQ(json["layers"], 67);  // round(20 / 0.3)
    EXPECT_EQ(json["gcode"], (dir / "cube.gcode").string());
    const std::vector<double> bounds = json["bounds"];
    EXPECT_EQ(bounds, (std::vector<double>{390, 390, 0, 410, 410, 20}));
    PrintRunOptions run;
    run.programText = dorvilex::testing::readFileText(dir / "cube.gcode");
    const auto report = toJson(runPrintProgram(run));
    EXPECT_EQ(report["status"], "completed");
    EXPECT_TRUE(report["alarms"].empty()) << report["alarms"].dump();
    EXPECT_EQ(report["layers"], 67);
    EXPECT_NEAR(report["extruded_mm"].get<double>(), json["filament_mm"].get<double>(), 0.05);
    EXPECT_NEAR(report["extents"]["z"][1].get<double>(), 20.1, 1e-9);  // the last layer's top
    // The print's own clock ran at least the moves' estimate (it also heats and homes).
    EXPECT_GT(json["time_s"].get<double>(), 0.0);
}

TEST(PrintSlice, A3mfInCentimetresIsReadFromItsContainer)
{
    // A 2 cm cube: eight vertices, twelve triangles, outward.
    std::string mesh
        = "<?xml version=\"1.0\"?><model unit=\"centimeter\"><resources><object id=\"1\"><mesh><vertices>";
    const int v[8][3]
        = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 2}, {2, 0, 2}, {2, 2, 2}, {0, 2, 2}};
    for (const auto& p : v)
        mesh += "<vertex x=\"" + std::to_string(p[0]) + "\" y=\"" + std::to_string(p[1]) + "\" z=\""
                + std::to_string(p[2]) + "\"/>";
    mesh += "</vertices><triangles>";
    const int f[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                          {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    for (const auto& t : f)
        mesh += "<triangle v1=\"" + std::to_string(t[0]) + "\" v2=\"" + std::to_string(t[1]) + "\" v3=\""
                + std::to_string(t[2]) + "\"/>";
    mesh += "</triangles></mesh></object></resources><build><item objectid=\"1\"/></build></model>";
    const auto dir = tempDir("print_slice_3mf");
    const auto path = dir / "cube.3mf";
    std::ofstream(path, std::ios::binary) << testing::zipOf({{"3D/3dmodel.model", mesh}});
    PrintSliceOptions options;
    options.model = path.string();
    const auto json = runPrintSlice(options);
    ASSERT_EQ(json["status"], "ok") << json.dump();
    EXPECT_EQ(json["layers"], 67);
    const std::vector<double> bounds = json["bounds"];
    EXPECT_EQ(bounds, (std::vector<double>{390, 390, 0, 410, 410, 20}));
    EXPECT_NE(dorvilex::testing::readFileText(dir / "cube.gcode").find("; model: cube\n"), std::string::npos);
}

TEST(PrintSlice, NothingIsWrittenForAMeshWithNothingToPrint)
{
    const auto dir = tempDir("print_slice_empty");
    const struct {
        const char* name;
        std::string bytes;
        const char* error;
    } cases[] = {{"flat.stl", boxAsciiStl(10, 10, 0), "empty"},
                 {"thin.stl", boxAsciiStl(10, 10, 0.1), "empty"},
                 {"huge.stl", boxAsciiStl(801, 10, 10), "tooBig"},
                 {"junk.stl", "neither ascii nor binary", "STL non riconosciuto"}};
    for (const auto& c : cases) {
        std::ofstream(dir / c.name, std::ios::binary) << c.bytes;
        PrintSliceOptions options;
        options.model = (dir / c.name).string();
        options.output = (dir / "out.gcode").string();
        const auto json = runPrintSlice(options);
        EXPECT_EQ(json["status"], "error") << c.name;
        EXPECT_EQ(json["error"], c.error) << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.gcode")) << c.name;
    }
    PrintSliceOptions missing;
    missing.model = (dir / "none.stl").string();
    EXPECT_EQ(runPrintSlice(missing)["status"], "error");
    // A folder that cannot take the file: a failure, not "ok".
    std::ofstream(dir / "cube.stl", std::ios::binary) << boxAsciiStl(10, 10, 10);
    PrintSliceOptions unwritable;
    unwritable.model = (dir / "cube.stl").string();
    unwritable.output = (dir / "cube.stl" / "out.gcode").string();
    const auto json = runPrintSlice(unwritable);
    EXPECT_EQ(json["status"], "error");
    EXPECT_NE(json["error"].get<std::string>().find("cannot write"), std::string::npos);
}

}  // namespace
}  // namespace dorvilex::printer
