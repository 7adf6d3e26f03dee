// What mill-cam writes for a set of drawings, run on the simulated mill:
// each program completes without an alarm and the stock's height map shows
// the drawing (every pocket cell the tool can reach at the layer's depth,
// islands and everything outside untouched, the part inside a contour
// untouched, holes where they are drawn); and LinuxCNC's rs274 reads the
// same programs and finds the same extents.
#include "tools/mill-cam/MillCam.h"
#include "tools/mill-run/MillRun.h"
#include "tools/mill-run/rs274/Rs274Reference.h"

#include "app/cnc/contour/ContourElement.h"
#include "app/cnc/contour/Regions.h"
#include "tests/support/FileText.h"
#include "tests/support/SourcePaths.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace dorvilex::milling_cam {
namespace {

namespace fs = std::filesystem;
using cnc::PlanePoint;
using cnc::Polyline;
using cnc::Region;

constexpr double kToolRadius = 5.0;  // the default D10 tool

fs::path drawingPath(const std::string& name)
{
    return fs::path(dorvilex::testing::sourceRoot().toStdString()) / "tools/mill-cam/tests/drawings"
           / (name + ".json");
}

std::string programOf(const std::string& name)
{
    const auto json = nlohmann::ordered_json::parse(dorvilex::testing::readFileText(drawingPath(name)));
    const auto program = isoProgramForDrawing(json, {}, QDate(2026, 12, 28));
    EXPECT_TRUE(program) << (program ? "" : program.error());
    return program ? *program : std::string();
}

Polyline rectangle(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// The outline of a slot about the two end centres, fine enough to measure.
Polyline stadium(PlanePoint a, PlanePoint b, double r)
{
    Polyline out;
    const double along = std::atan2(b.v - a.v, b.u - a.u);
    for (int k = 0; k <= 180; ++k) {
        const double t = along - std::numbers::pi / 2 + k * std::numbers::pi / 180;
        out.push_back({b.u + r * std::cos(t), b.v + r * std::sin(t)});
    }
    for (int k = 0; k <= 180; ++k) {
        const double t = along + std::numbers::pi / 2 + k * std::numbers::pi / 180;
        out.push_back({a.u + r * std::cos(t), a.v + r * std::sin(t)});
    }
    return out;
}

bool inside(const Region& region, PlanePoint p)
{
    bool in = false;
    for (const Polyline& ring : region)
        for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
            if ((ring[i].v > p.v) != (ring[j].v > p.v)
                && p.u < (ring[j].u - ring[i].u) * (p.v - ring[i].v) / (ring[j].v - ring[i].v) + ring[i].u)
                in = !in;
    return in;
}

double distanceToEdges(const Region& region, PlanePoint p)
{
    double best = 1e300;
    for (const Polyline& ring : region)
        for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
            best = std::min(best, cnc::distanceToSegment(p, ring[j], ring[i]));
    return best;
}

// Inside the region by more than `margin`, or outside it by more than it.
bool wellInside(const Region& region, PlanePoint p, double margin)
{
    return inside(region, p) && distanceToEdges(region, p) > margin;
}
bool wellOutside(const Region& region, PlanePoint p, double margin)
{
    return !inside(region, p) && distanceToEdges(region, p) > margin;
}

struct Cell {
    double x, y, z;
};

struct MillCut {
    milling::MillRunReport report;
    std::vector<Cell> cells;
    double cellSize = 0.0;
};

milling::MillRunSetup setupFor(double x, double y, double z)
{
    milling::MillRunSetup setup;
    setup.stockX = x;
    setup.stockY = y;
    setup.stockZ = z;
    setup.workZero = milling::MillingWorkZero::frontLeft;
    setup.material = milling::MillingMaterialType::aluminum;
    milling::MillingTool tool;
    tool.number = 1;
    tool.type = milling::MillingToolType::endMill;
    tool.diameter = 2 * kToolRadius;
    tool.length = 75;
    tool.flutes = 3;
    tool.fluteLength = 25;
    setup.tools = std::vector<milling::MillingTool>{tool};
    return setup;
}

MillCut runOnMill(const std::string& program, const milling::MillRunSetup& setup)
{
    milling::MillRunOptions options;
    options.programText = program;
    options.setup = setup;
    options.maxSteps = 5'000'000;
    std::string csv;
    options.heightMapCsv = &csv;
    MillCut run;
    run.report = milling::runMillProgram(options);
    std::istringstream in(csv);
    in.imbue(std::locale::classic());
    for (std::string row; std::getline(in, row);) {
        Cell c{};
        char comma = 0;
        std::istringstream(row) >> c.x >> comma >> c.y >> comma >> c.z;
        run.cells.push_back(c);
    }
    if (run.cells.size() > 1)
        run.cellSize = std::abs(run.cells[1].x - run.cells[0].x);
    return run;
}

// What a cell must show: the top (0), a depth, or anything (near an edge).
using Expectation = std::function<std::optional<double>(PlanePoint)>;

void expectHeightMap(const MillCut& run, const Expectation& expected)
{
    ASSERT_FALSE(run.cells.empty());
    int wrong = 0;
    int checked = 0;
    for (const Cell& c : run.cells) {
        const auto z = expected({c.x, c.y});
        if (!z)
            continue;
        ++checked;
        if (std::abs(c.z - *z) > 0.01 && ++wrong <= 5)
            ADD_FAILURE() << "cell at X" << c.x << " Y" << c.y << " is at Z" << c.z << ", expected Z" << *z;
    }
    EXPECT_EQ(wrong, 0);
    // The cells near an edge are not judged; most of the plate is.
    EXPECT_GT(checked, static_cast<int>(run.cells.size() / 3));
}

// The cells a pocket leaves at its depth: the region less what a round tool
// cannot reach in its corners (the region shrunk by the tool radius and
// grown back); the region itself bounds what may be cut.
Expectation pocketExpectation(const Region& region, double depth, double margin)
{
    const auto shrunk = cnc::offsetRegion(region, -kToolRadius, 0.001);
    const auto reachable = cnc::offsetRegion(shrunk.value_or(Region{}), kToolRadius, 0.001);
    return [=](PlanePoint p) -> std::optional<double> {
        if (reachable && wellInside(*reachable, p, margin))
            return depth;
        if (wellOutside(region, p, margin))
            return 0.0;
        return std::nullopt;
    };
}

struct ReadBackCase {
    const char* drawing;
    double stockX, stockY;
    std::function<Expectation(double margin)> expectation;
};

std::vector<ReadBackCase> readBackCases()
{
    const auto pocket = [](Region region, double depth) {
        return [=](double margin) { return pocketExpectation(region, depth, margin); };
    };
    std::vector<ReadBackCase> out;
    out.push_back({"rectangular_pocket", 100, 80, pocket({rectangle(20, 20, 80, 60)}, -6)});
    out.push_back(
        {"l_pocket", 100, 80, pocket({{{10, 10}, {90, 10}, {90, 30}, {40, 30}, {40, 70}, {10, 70}}}, -4)});
    out.push_back(
        {"island_pocket", 100, 80, pocket({rectangle(10, 10, 90, 70), rectangle(40, 30, 60, 50)}, -4)});
    out.push_back({"slot_pocket", 100, 80, pocket({stadium({20, 40}, {80, 40}, 6)}, -3)});
    // 100 × 40 with a D10: the ends at X 10-35 and 65-90 too.
    out.push_back({"long_pocket", 120, 60, pocket({rectangle(10, 10, 110, 50)}, -5)});
    // A stadium boss cut round its outside with G41: the part stays, a band
    // one tool wide round it goes to the depth.
    out.push_back({"outside_contour_arcs", 100, 80, [](double margin) -> Expectation {
                       const Region part{stadium({30, 40}, {70, 40}, 15)};
                       const Region band{stadium({30, 40}, {70, 40}, 15 + 2 * kToolRadius)};
                       return [=](PlanePoint p) -> std::optional<double> {
                           if (wellInside(part, p, margin))
                               return 0.0;
                           if (wellOutside(part, p, margin) && wellInside(band, p, margin))
                               return -5.0;
                           return std::nullopt;
                       };
                   }});
    // An arc drawn with a negative sweep on the y-down canvas, from (70, 35)
    // to (30, 35) about (50, 35): on the drawing it turns counter-clockwise,
    // over the top through (50, 55), and the tool's centre follows it.
    out.push_back({"open_arc", 100, 80, [](double margin) -> Expectation {
                       return [=](PlanePoint p) -> std::optional<double> {
                           const double fromArc = std::abs(std::hypot(p.u - 50, p.v - 35) - 20);
                           if (p.v > 35 + kToolRadius && fromArc < kToolRadius - margin)
                               return -2.0;
                           if (p.v < 35 - kToolRadius - margin || fromArc > kToolRadius + margin)
                               return 0.0;
                           return std::nullopt;
                       };
                   }});
    // A circle of radius 15 cut with G42, the tool inside: a ring from 5 to
    // 15 mm about its centre, nothing beyond the rim.
    out.push_back({"hole_contour", 100, 80, [](double margin) -> Expectation {
                       return [=](PlanePoint p) -> std::optional<double> {
                           const double r = std::hypot(p.u - 50, p.v - 40);
                           if (r > 5 + margin && r < 15 - margin)
                               return -3.0;
                           if (r > 15 + margin || r < 5 - margin)
                               return 0.0;
                           return std::nullopt;
                       };
                   }});
    // Six holes on a 25 mm circle about (50, 40), 8 deep, with the D10.
    out.push_back({"bolt_circle", 100, 80, [](double margin) -> Expectation {
                       return [=](PlanePoint p) -> std::optional<double> {
                           double nearest = 1e300;
                           for (int k = 0; k < 6; ++k) {
                               const double a = k * std::numbers::pi / 3;
                               nearest = std::min(nearest, std::hypot(p.u - (50 + 25 * std::cos(a)),
                                                                      p.v - (40 + 25 * std::sin(a))));
                           }
                           if (nearest < kToolRadius - margin)
                               return -8.0;
                           if (nearest > kToolRadius + margin)
                               return 0.0;
                           return std::nullopt;
                       };
                   }});
    return out;
}

TEST(MillCamReadBack, TheMillCutsWhatTheDrawingShows)
{
    for (const ReadBackCase& c : readBackCases()) {
        SCOPED_TRACE(c.drawing);
        const std::string program = programOf(c.drawing);
        ASSERT_FALSE(program.empty());
        const MillCut run = runOnMill(program, setupFor(c.stockX, c.stockY, 20));
        EXPECT_EQ(run.report.status, "completed");
        EXPECT_TRUE(run.report.alarms.empty())
            << run.report.alarms.front().code << " " << run.report.alarms.front().text;
        // A cell's centre may lie up to half a diagonal from what it shows.
        const double margin = run.cellSize * std::numbers::sqrt2 / 2 + 0.05;
        expectHeightMap(run, c.expectation(margin));
    }
}

// rs274 gets the mill's frame (it starts where the mill's tool stands; M6
// lifts the quill to the mill's tool-change height) and the program from
// its "%": LinuxCNC reads a "%" only as a file's first line, and what comes
// before it is the number and the comments of the information block.
TEST(MillCamReadBack, LinuxCncFindsTheSameExtents)
{
    const QString rs274 = milling::rs274::findRs274();
    if (rs274.isEmpty())
        GTEST_SKIP() << "rs274 is not installed (Debian package linuxcnc-uspace, in scripts/setup.sh)";
    for (const ReadBackCase& c : readBackCases()) {
        SCOPED_TRACE(c.drawing);
        const std::string program = programOf(c.drawing);
        const MillCut mill = runOnMill(program, setupFor(c.stockX, c.stockY, 20));
        ASSERT_EQ(mill.report.status, "completed");
        ASSERT_TRUE(mill.report.min && mill.report.max);

        const std::size_t percent = program.find("\n%\n");
        ASSERT_NE(percent, std::string::npos);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const fs::path file = fs::path(dir.path().toStdString()) / "program.ngc";
        dorvilex::testing::writeFileText(file, program.substr(percent + 1));
        const milling::rs274::Run reference
            = milling::rs274::run(rs274, file, {{1, 2 * kToolRadius}}, mill.report);
        ASSERT_TRUE(reference.ended) << reference.output;
        ASSERT_TRUE(reference.malformed.empty()) << reference.malformed;
        milling::rs274::expectSameExtents(reference.path, mill.report);
    }
}

}  // namespace
}  // namespace dorvilex::milling_cam
