// The mini-slicer side by side with CuraEngine and PrusaSlicer on the same
// models and settings, and overlapping shells against OpenSCAD's union of them.
#include "tests/support/FileText.h"
#include "tools/print-run/PrintRun.h"
#include "tools/print-slice/PrintSlice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

namespace dorvilex::printer {
namespace {

const std::filesystem::path kCura = "/usr/share/cura/resources";

bool have(const char* tool)
{
    return std::system((std::string("command -v ") + tool + " > /dev/null 2>&1").c_str()) == 0;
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

// The mini-slicer's record in PrusaSlicer's words; relative E wants its
// G92 E0 at every layer.
const char* kPrusaIni = "layer_height = 0.3\nfirst_layer_height = 0.3\nnozzle_diameter = 1.0\n"
                        "extrusion_width = 1.1\nperimeter_extrusion_width = 1.1\n"
                        "external_perimeter_extrusion_width = 1.1\ninfill_extrusion_width = 1.1\n"
                        "solid_infill_extrusion_width = 1.1\ntop_infill_extrusion_width = 1.1\n"
                        "first_layer_extrusion_width = 1.1\nperimeters = 2\ntop_solid_layers = 3\n"
                        "bottom_solid_layers = 3\nfill_density = 20%\nfill_pattern = line\nfill_angle = 45\n"
                        "top_fill_pattern = rectilinear\nbottom_fill_pattern = rectilinear\n"
                        "filament_diameter = 1.75\nbed_shape = 0x0,800x0,800x800,0x800\n"
                        "max_print_height = 900\nskirts = 0\nbrim_width = 0\nuse_relative_e_distances = 1\n"
                        "layer_gcode = G92 E0\ngcode_flavor = marlin2\n";

// Every extruding move of the program, its ends tested against the part's
// section grown by half a line (the models here are convex prisms).
template <typename Inside>
void expectExtrusionInside(const std::string& gcode, Inside&& inside)
{
    const std::regex move("^G1 X([-0-9.]+) Y([-0-9.]+) E[0-9.]+");
    std::istringstream in(gcode);
    double x = 0.0, y = 0.0;
    int outside = 0;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (line.rfind("G0 X", 0) == 0) {
            std::istringstream words(line.substr(4));
            std::string yWord;
            words >> x >> yWord;
            y = std::stod(yWord.substr(1));
        } else if (std::regex_search(line, m, move)) {
            const double nx = std::stod(m[1]), ny = std::stod(m[2]);
            if (!inside(x, y) || !inside(nx, ny))
                ++outside;
            x = nx, y = ny;
        }
    }
    EXPECT_EQ(outside, 0);
}

TEST(OutsideSlicers, LayersAndFilamentAgreeWithCuraEngineAndPrusaSlicer)
{
    if (!have("CuraEngine") || !have("openscad") || !std::filesystem::exists(kCura / "definitions"))
        GTEST_SKIP()
            << "CuraEngine, its definitions or OpenSCAD are not installed (scripts/setup.sh installs them)";
    const auto dir = std::filesystem::path(::testing::TempDir()) / "print_slice_cura";
    std::filesystem::create_directories(dir);
    const bool prusa = have("prusa-slicer");
    std::ofstream(dir / "prusa.ini") << kPrusaIni;
    // Placed on the bed's centre, (400, 400): half a line is 0.55 mm.
    const struct {
        const char* name;
        const char* scad;
        double height;
        bool (*inside)(double, double);
    } models[]
        = {{"cube20", "cube([20, 20, 20]);", 20.0,
            [](double x, double y) { return std::abs(x - 400.0) <= 10.55 && std::abs(y - 400.0) <= 10.55; }},
           {"shaft", "cylinder(h = 15, r = 8, $fn = 96);", 15.0,
            [](double x, double y) { return std::hypot(x - 400.0, y - 400.0) <= 8.55; }}};
    for (const auto& m : models) {
        SCOPED_TRACE(m.name);
        const auto stl = render(dir, m.name, m.scad);
        const auto curaGcode = dir / (std::string(m.name) + "-cura.gcode");
        ASSERT_EQ(std::system(curaCommand(stl, curaGcode).c_str()), 0);
        const std::string cura = dorvilex::testing::readFileText(curaGcode);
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
        run.programText = dorvilex::testing::readFileText(ours["gcode"].get<std::string>());
        const auto report = runPrintProgram(run);
        EXPECT_EQ(report.status, "completed");
        EXPECT_EQ(report.layers, layers);
        expectExtrusionInside(run.programText, m.inside);

        if (!prusa)
            continue;
        const auto prusaGcode = dir / (std::string(m.name) + "-prusa.gcode");
        const std::string command = "timeout 240 prusa-slicer --export-gcode --load "
                                    + (dir / "prusa.ini").string() + " --center 400,400 -o "
                                    + prusaGcode.string() + " " + stl.string()
                                    + " < /dev/null > /dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        PrintRunOptions prusaRun;
        prusaRun.programText = dorvilex::testing::readFileText(prusaGcode);
        const auto prusaReport = runPrintProgram(prusaRun);
        EXPECT_EQ(prusaReport.layers, layers);
        EXPECT_NEAR(ours["filament_mm"].get<double>(), prusaReport.extrudedMm, 0.15 * prusaReport.extrudedMm);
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
    const std::string a = dorvilex::testing::readFileText(render(dir, "a", "cube([20, 20, 20]);"));
    const std::string b
        = dorvilex::testing::readFileText(render(dir, "b", "translate([10, 5, 0]) cube(20);"));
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
