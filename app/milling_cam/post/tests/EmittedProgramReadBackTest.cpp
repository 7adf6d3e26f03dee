// The layer emitter's programs for the mill-cam drawings, posted for every
// family: each runs on the simulated mill in its family's dialect to the
// end without an alarm and leaves the height map of the FANUC program. What
// the FANUC program cuts is mill-cam's own test.
#include "app/milling_cam/post/tests/PostedRun.h"

#include "tests/support/SourcePaths.h"
#include "tools/mill-cam/MillCam.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

namespace dorvilex::milling_cam {
namespace {

namespace fs = std::filesystem;

using readback::PostedRun;
using readback::readAll;

// Reads each drawing, turns it into one ISO program and posts that same program for every family.
// The fanuc version is cut first and its height map becomes the reference for the other eight, all
// run with the same plate and tool. A post that writes a plausible but different path therefore
// shows up as a difference in the cut metal, even if the control raises no alarm.
struct Drawing {
    const char* name;
    double stockX, stockY;
};

// The drawings and plates of mill-cam's read-back, 20 mm thick.
constexpr std::array<Drawing, 9> kDrawings{{
    {"rectangular_pocket", 100, 80},
    {"l_pocket", 100, 80},
    {"island_pocket", 100, 80},
    {"slot_pocket", 100, 80},
    {"long_pocket", 120, 60},
    {"outside_contour_arcs", 100, 80},
    {"open_arc", 100, 80},
    {"hole_contour", 100, 80},
    {"bolt_circle", 100, 80},
}};

// Builds a fresh setup on each call, so no run starts from metal another has cut. Everything but
// the plate's size is fixed, which leaves the program and its dialect as the sole source of a
// difference.
PostedRun cutOnMill(const std::string& program, PostDialectId dialect, const Drawing& d)
{
    milling::MillRunSetup setup;
    setup.stockX = d.stockX;
    setup.stockY = d.stockY;
    setup.stockZ = 20;
    setup.workZero = milling::MillingWorkZero::frontLeft;
    setup.material = milling::MillingMaterialType::aluminum;
    milling::MillingTool tool;
    tool.number = 1;
    tool.type = milling::MillingToolType::endMill;
    tool.diameter = 10;
    tool.length = 75;
    tool.flutes = 3;
    tool.fluteLength = 25;
    setup.tools = std::vector<milling::MillingTool>{tool};
    return readback::runPosted(program, dialect, setup);
}

TEST(EmittedProgramReadBack, EveryFamilyCutsTheDrawingAsFanucDoes)
{
    for (const Drawing& d : kDrawings) {
        SCOPED_TRACE(d.name);
        const fs::path path = fs::path(dorvilex::testing::sourceRoot().toStdString())
                              / "tools/mill-cam/tests/drawings" / (std::string(d.name) + ".json");
        // A fixed date keeps the input to the generator the same on every day the test runs.
        const auto iso
            = isoProgramForDrawing(nlohmann::ordered_json::parse(readAll(path)), {}, QDate(2026, 12, 28));
        ASSERT_TRUE(iso.ok()) << iso.error();
        const auto fanucProgram = postMillingProgram(iso.value(), PostDialectId::fanuc);
        ASSERT_TRUE(fanucProgram.ok());
        const PostedRun fanuc = cutOnMill(fanucProgram.value(), PostDialectId::fanuc, d);
        // The reference must have run to its end and hold cells, or the comparisons below would
        // measure against nothing useful.
        ASSERT_EQ(fanuc.report.status, "completed");
        ASSERT_FALSE(fanuc.cells.empty());
        for (PostDialectId dialect :
             {PostDialectId::haas, PostDialectId::mitsubishi, PostDialectId::dmgMori, PostDialectId::mazak,
              PostDialectId::siemens, PostDialectId::heidenhain, PostDialectId::okuma, PostDialectId::pal}) {
            SCOPED_TRACE(std::string(postDialectName(dialect)));
            const auto program = postMillingProgram(iso.value(), dialect);
            ASSERT_TRUE(program.ok()) << program.error();
            const PostedRun cut = cutOnMill(program.value(), dialect, d);
            EXPECT_EQ(cut.report.status, "completed");
            // Alarms are listed one by one, so a failed run names its cause; an alarm without a
            // line shows 0.
            for (const auto& alarm : cut.report.alarms)
                ADD_FAILURE() << alarm.code << " line " << alarm.line.value_or(0) << ": " << alarm.text;
            // The worst cell decides, so a small local gouge cannot hide in an average.
            EXPECT_LE(cut.worstDifference(fanuc), 0.05);
        }
    }
}

}  // namespace
}  // namespace dorvilex::milling_cam
