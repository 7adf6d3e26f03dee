// The mini-slicer side by side with CuraEngine on the same models and
// settings, and overlapping shells against OpenSCAD's union of them.
#include "tools/print-run/PrintRun.h"
#include "tools/print-slice/PrintSlice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace dorvilex::printer {
namespace {

const std::filesystem::path kCura = "/usr/share/cura/resources";

bool have(const char* tool)
{
    return std::system((std::string("command -v ") + tool + " > /dev/null 2>&1").c_str()) == 0;
}

std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::filesystem::path render(const std::filesystem::path& dir, const std::string& name,
                             const std::string& scad)
{
    std::ofstream(dir / (name + ".scad")) << scad;
    const auto stl = dir / (name + ".stl");
    const std::string command = "openscad -o " + stl.string() + " " + (dir / (name + ".scad")).string()
                                + " < /dev/null > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return stl;
}

// CuraEngine evaluates no formula: every derived setting of the mini-slicer's
// record is given, and the extruder's own after -e0.
std::string curaCommand(const std::filesystem::path& stl, const std::filesystem::path& gcode)
{
    const std::string common
        = " -s layer_height=0.3 -s line_width=1.1 -s wall_line_width=1.1"
          " -s wall_line_width_0=1.1 -s wall_line_width_x=1.1 -s skin_line_width=1.1"
          " -s infill_line_width=1.1 -s wall_line_count=2 -s top_layers=3 -s bottom_layers=3"
          " -s initial_bottom_layers=3 -s infill_line_distance=5.5 -s infill_pattern=lines";
    return "CURA_ENGINE_SEARCH_PATH=" + (kCura / "definitions").string() + ":"
           + (kCura / "extruders").string() + " timeout 240 CuraEngine slice -j "
           + (kCura / "definitions" / "fdmprinter.def.json").string() + common
           + " -s layer_height_0=0.3 -s initial_layer_line_width_factor=100 -s infill_sparse_density=20"
             " -s top_bottom_pattern=lines -s top_bottom_pattern_0=lines -s adhesion_type=none"
             " -s machine_width=800 -s machine_depth=800 -s machine_height=900 -s "
             "machine_center_is_zero=false"
             " -s infill_angles=[45,135] -s skin_angles=[45,135] -e0 -s material_diameter=1.75"
             " -s machine_nozzle_size=1.0"
           + common + " -l " + stl.string() + " -o " + gcode.string() + " < /dev/null > /dev/null 2>&1";
}

TEST(OutsideSlicers, LayersAndFilamentAgreeWithCuraEngine)
{
    if (!have("CuraEngine") || !have("openscad") || !std::filesystem::exists(kCura / "definitions"))
        GTEST_SKIP()
            << "CuraEngine, its definitions or OpenSCAD are not installed (scripts/setup.sh installs them)";
    const auto dir = std::filesystem::path(::testing::TempDir()) / "print_slice_cura";
    std::filesystem::create_directories(dir);
    const struct {
        const char* name;
        const char* scad;
        double height;
    } models[]
        = {{"cube20", "cube([20, 20, 20]);", 20.0}, {"shaft", "cylinder(h = 15, r = 8, $fn = 96);", 15.0}};
    for (const auto& m : models) {
        SCOPED_TRACE(m.name);
        const auto stl = render(dir, m.name, m.scad);
        const auto curaGcode = dir / (std::string(m.name) + "-cura.gcode");
        ASSERT_EQ(std::system(curaCommand(stl, curaGcode).c_str()), 0);
        const std::string cura = readAll(curaGcode);
        std::smatch count;
        ASSERT_TRUE(std::regex_search(cura, count, std::regex(";LAYER_COUNT:(\\d+)")));
        PrintRunOptions curaRun;
        curaRun.programText = cura;
        const double curaFilament = runPrintProgram(curaRun).extrudedMm;

        PrintSliceOptions options;
        options.model = stl.string();
        const auto ours = runPrintSlice(options);
        ASSERT_EQ(ours["status"], "ok") << ours.dump();
        const int layers = ours["layers"];
        EXPECT_EQ(layers, static_cast<int>(std::lround(m.height / 0.3)));
        EXPECT_EQ(layers, std::stoi(count[1]));
        EXPECT_NEAR(ours["filament_mm"].get<double>(), curaFilament, 0.10 * curaFilament);

        PrintRunOptions run;
        run.programText = readAll(ours["gcode"].get<std::string>());
        const auto report = runPrintProgram(run);
        EXPECT_EQ(report.status, "completed");
        EXPECT_EQ(report.layers, layers);
    }
}

TEST(OutsideSlicers, OverlappingCubesGiveTheFilamentOfTheirUnion)
{
    if (!have("openscad"))
        GTEST_SKIP() << "OpenSCAD is not installed (scripts/setup.sh installs it)";
    const auto dir = std::filesystem::path(::testing::TempDir()) / "print_slice_union";
    std::filesystem::create_directories(dir);
    const auto unionStl
        = render(dir, "union", "union() { cube([20, 20, 20]); translate([10, 5, 0]) cube(20); }");
    // The same two cubes as one soup of two shells, the way exporters write them.
    const std::string a = readAll(render(dir, "a", "cube([20, 20, 20]);"));
    const std::string b = readAll(render(dir, "b", "translate([10, 5, 0]) cube(20);"));
    const auto body = [](const std::string& stl) {
        return stl.substr(stl.find('\n') + 1, stl.rfind("endsolid") - stl.find('\n') - 1);
    };
    std::ofstream(dir / "soup.stl") << "solid soup\n" << body(a) << body(b) << "endsolid soup\n";
    PrintSliceOptions soup, joined;
    soup.model = (dir / "soup.stl").string();
    joined.model = unionStl.string();
    const auto s = runPrintSlice(soup), u = runPrintSlice(joined);
    ASSERT_EQ(s["status"], "ok") << s.dump();
    ASSERT_EQ(u["status"], "ok") << u.dump();
    EXPECT_EQ(s["layers"], u["layers"]);
    const double want = u["filament_mm"].get<double>();
    EXPECT_NEAR(s["filament_mm"].get<double>(), want, 0.02 * want);
}

}  // namespace
}  // namespace dorvilex::printer
