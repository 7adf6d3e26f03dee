// What the post writes, the mill reads back: each toolpath posted for every
// family runs on the simulated mill in that family's dialect to the end,
// without an alarm, and cuts the same part as the FANUC program of the same
// toolpath. The probed depths are the drawing's, worked out by hand.
#include "app/milling_cam/post/tests/PostedRun.h"

#include "tests/support/SourcePaths.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace dorvilex::milling_cam {
namespace {

namespace fs = std::filesystem;

fs::path toolpathFolder()
{
    return fs::path(dorvilex::testing::sourceRoot().toStdString()) / "app/milling_cam/post/tests/toolpaths";
}

using readback::PostedRun;
using readback::readAll;

PostedRun runOn(const std::string& program, PostDialectId dialect)
{
    std::string error;
    const auto setup = milling::millRunSetupFromJson(
        nlohmann::ordered_json::parse(readAll(toolpathFolder() / "setup.json")), error);
    EXPECT_TRUE(setup) << error;
    return readback::runPosted(program, dialect, setup.value_or(milling::MillRunSetup{}));
}

struct Probe {
    double x, y, depth;
};

struct Toolpath {
    const char* file;
    std::vector<Probe> probes;
};

// Work zero on the stock's front-left top corner, a 10 mm end mill.
const std::array<Toolpath, 6> kToolpaths{{
    // Outside a 60 x 40 part with R10 corners, 5 deep: the tool's 10 mm band
    // around it is cut, the part and the plate beyond the band stay.
    {"contour_arcs_g41.nc",
     {{12, 40, 5},
      {88, 40, 5},
      {50, 67, 5},
      {50, 13, 5},
      {50, 40, 0},
      {25, 25, 0},
      {50, 75, 0},
      {96, 40, 0}}},
    // A 40 x 30 pocket about (50, 40), 4 deep: no island left, nothing outside.
    {"pocket_rings.nc", {{50, 40, 4}, {42, 40, 4}, {32, 27, 4}, {68, 53, 4}, {50, 58, 0}, {27, 40, 0}}},
    // Six holes on a circle of radius 25 about (50, 40), 6 deep.
    {"bolt_circle_g81.nc", {{75, 40, 6}, {62.5, 61.651, 6}, {25, 40, 6}, {37.5, 18.349, 6}, {50, 40, 0}}},
    // Two holes 3 deep with a dwell, two pecked 12 deep in 2 mm steps.
    {"holes_g82_g83.nc", {{20, 20, 3}, {80, 20, 3}, {20, 60, 12}, {80, 60, 12}, {50, 40, 0}}},
    // The sketcher page's own form: whole numbers without points, its peck
    // Q in millimetres, a path it offset itself; holes 9 deep, the band
    // 10 mm wide about the path 3 deep.
    {"sketcher_peck_contour.nc",
     {{20, 20, 9},
      {80, 20, 9},
      {15, 40, 3},
      {45, 60, 3},
      {75, 45, 3},
      {45, 30, 3},
      {45, 45, 0},
      {50, 10, 0}}},
    // An outline written incrementally (G91), a quarter arc about (70, 60):
    // the band about it 2 deep, nothing inside or beyond.
    {"incremental_outline.nc",
     {{50, 20, 2},
      {80, 40, 2},
      {77.07, 67.07, 2},
      {45, 70, 2},
      {20, 45, 2},
      {50, 45, 0},
      {50, 85, 0},
      {92, 40, 0}}},
}};

constexpr std::array<PostDialectId, 9> kDialects{
    PostDialectId::fanuc,      PostDialectId::haas,  PostDialectId::mitsubishi,
    PostDialectId::dmgMori,    PostDialectId::mazak, PostDialectId::siemens,
    PostDialectId::heidenhain, PostDialectId::okuma, PostDialectId::pal};

TEST(PostReadBack, EveryFamilyCutsTheToolpathAsFanucDoes)
{
    for (const Toolpath& toolpath : kToolpaths) {
        SCOPED_TRACE(toolpath.file);
        const std::string iso = readAll(toolpathFolder() / toolpath.file);
        ASSERT_FALSE(iso.empty());
        const auto fanucProgram = postMillingProgram(iso, PostDialectId::fanuc);
        ASSERT_TRUE(fanucProgram.ok());
        const PostedRun fanuc = runOn(fanucProgram.value(), PostDialectId::fanuc);
        ASSERT_EQ(fanuc.report.status, "completed");
        ASSERT_TRUE(fanuc.report.alarms.empty());
        for (const Probe& p : toolpath.probes)
            EXPECT_NEAR(fanuc.depthAt(p.x, p.y), p.depth, 0.05) << "FANUC at " << p.x << ", " << p.y;

        for (PostDialectId dialect : kDialects) {
            SCOPED_TRACE(std::string(postDialectName(dialect)));
            const auto program = postMillingProgram(iso, dialect);
            ASSERT_TRUE(program.ok()) << program.error();
            const PostedRun run = runOn(program.value(), dialect);
            EXPECT_EQ(run.report.status, "completed") << program.value();
            for (const auto& alarm : run.report.alarms)
                ADD_FAILURE() << alarm.code << " line " << alarm.line.value_or(0) << ": " << alarm.text;
            EXPECT_LE(run.worstDifference(fanuc), 0.05);
            for (const Probe& p : toolpath.probes)
                EXPECT_NEAR(run.depthAt(p.x, p.y), p.depth, 0.05) << "at " << p.x << ", " << p.y;
        }
    }
}

// The milling cases of the mill's own tests hold the contour posted for
// Heidenhain beside its FANUC twin, which LinuxCNC's rs274 reads too: they
// stay what the post writes.
TEST(PostReadBack, TheMillsContourCaseIsWhatThePostWrites)
{
    const fs::path folder = fs::path(dorvilex::testing::sourceRoot().toStdString())
                            / "tests/cases/milling/cam_post_contour_klartext";
    const std::string iso = readAll(toolpathFolder() / "contour_arcs_g41.nc");
    const auto klartext = postMillingProgram(iso, PostDialectId::heidenhain);
    const auto fanuc = postMillingProgram(iso, PostDialectId::fanuc);
    ASSERT_TRUE(klartext.ok() && fanuc.ok());
    EXPECT_EQ(readAll(folder / "program.nc"), klartext.value());
    EXPECT_EQ(readAll(folder / "iso_twin.nc"), fanuc.value());
    EXPECT_EQ(readAll(folder / "setup.json"), readAll(toolpathFolder() / "setup.json"));
}

}  // namespace
}  // namespace dorvilex::milling_cam
