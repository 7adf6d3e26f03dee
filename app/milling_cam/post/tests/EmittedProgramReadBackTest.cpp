// The layer emitter's programs for the mill-cam drawings, posted for every
// family: each runs on the simulated mill in its family's dialect to the
// end without an alarm and leaves the height map of the FANUC program. What
// the FANUC program cuts is mill-cam's own test.
#include "app/milling_cam/post/CamPostProcessor.h"

#include "app/milling/dialect_engines/CreateMillingInterpreter.h"
#include "tests/support/SourcePaths.h"
#include "tools/mill-cam/MillCam.h"
#include "tools/mill-run/MillRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace dorvilex::milling_cam {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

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

struct Cut {
    milling::MillRunReport report;
    std::vector<double> heights;
};

Cut cutOnMill(const std::string& program, const char* engine, const Drawing& d)
{
    milling::MillRunOptions options;
    options.programText = program;
    options.dialect = milling::millingDialectNamed(engine).value_or(cnc::EngineDialect::fanuc);
    options.maxSteps = 2'000'000;
    options.setup.stockX = d.stockX;
    options.setup.stockY = d.stockY;
    options.setup.stockZ = 20;
    options.setup.workZero = milling::MillingWorkZero::frontLeft;
    options.setup.material = milling::MillingMaterialType::aluminum;
    milling::MillingTool tool;
    tool.number = 1;
    tool.type = milling::MillingToolType::endMill;
    tool.diameter = 10;
    tool.length = 75;
    tool.flutes = 3;
    tool.fluteLength = 25;
    options.setup.tools = std::vector<milling::MillingTool>{tool};
    std::string csv;
    options.heightMapCsv = &csv;
    Cut cut;
    cut.report = milling::runMillProgram(options);
    std::istringstream rows(csv);
    for (std::string row; std::getline(rows, row);)
        cut.heights.push_back(std::strtod(row.substr(row.rfind(',') + 1).c_str(), nullptr));
    return cut;
}

const char* engineOf(PostDialectId dialect)
{
    switch (dialect) {
    case PostDialectId::siemens:
        return "siemens";
    case PostDialectId::heidenhain:
        return "heidenhain";
    case PostDialectId::okuma:
        return "okuma";
    case PostDialectId::pal:
        return "pal";
    default:
        return "iso";
    }
}

TEST(EmittedProgramReadBack, EveryFamilyCutsTheDrawingAsFanucDoes)
{
    for (const Drawing& d : kDrawings) {
        SCOPED_TRACE(d.name);
        const fs::path path = fs::path(dorvilex::testing::sourceRoot().toStdString())
                              / "tools/mill-cam/tests/drawings" / (std::string(d.name) + ".json");
        const auto iso
            = isoProgramForDrawing(nlohmann::ordered_json::parse(readAll(path)), {}, QDate(2026, 12, 28));
        ASSERT_TRUE(iso.ok()) << iso.error();
        const auto fanucProgram = postMillingProgram(iso.value(), PostDialectId::fanuc);
        ASSERT_TRUE(fanucProgram.ok());
        const Cut fanuc = cutOnMill(fanucProgram.value(), "iso", d);
        ASSERT_EQ(fanuc.report.status, "completed");
        ASSERT_FALSE(fanuc.heights.empty());
        for (PostDialectId dialect :
             {PostDialectId::haas, PostDialectId::mitsubishi, PostDialectId::dmgMori, PostDialectId::mazak,
              PostDialectId::siemens, PostDialectId::heidenhain, PostDialectId::okuma, PostDialectId::pal}) {
            SCOPED_TRACE(std::string(postDialectName(dialect)));
            const auto program = postMillingProgram(iso.value(), dialect);
            ASSERT_TRUE(program.ok()) << program.error();
            const Cut cut = cutOnMill(program.value(), engineOf(dialect), d);
            EXPECT_EQ(cut.report.status, "completed");
            for (const auto& alarm : cut.report.alarms)
                ADD_FAILURE() << alarm.code << " line " << alarm.line.value_or(0) << ": " << alarm.text;
            ASSERT_EQ(cut.heights.size(), fanuc.heights.size());
            double worst = 0.0;
            for (std::size_t i = 0; i < cut.heights.size(); ++i)
                worst = std::max(worst, std::fabs(cut.heights[i] - fanuc.heights[i]));
            EXPECT_LE(worst, 0.05);
        }
    }
}

}  // namespace
}  // namespace dorvilex::milling_cam
