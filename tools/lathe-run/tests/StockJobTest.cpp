// The stepped-shaft case run through lathe-run: the stock it leaves must
// follow the programmed profile within 0.05 mm at every sample, with the
// centre-drilled and drilled bore where the program put it.
#include "app/core/base/Log.h"
#include "app/lathe/interpreter/ProgramLoading.h"
#include "app/lathe/machine/LatheState.h"
#include "tests/support/FileText.h"
#include "tests/support/SourcePaths.h"
#include "tools/lathe-run/LatheRun.h"
#include "tools/run_common/CaseFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace dorvilex::lathe {
namespace {

namespace fs = std::filesystem;

// A golden case of tests/cases/lathe: channel 1 of its program (less the line
// `leaveOut`, when given) on its set-up.
LatheRunOptions caseOptions(const std::string& name, const std::string& leaveOut = {})
{
    const fs::path folder
        = fs::path(dorvilex::testing::sourceRoot().toStdString()) / "tests/cases/lathe" / name;
    std::string text = dorvilex::testing::readFileText(folder / "program.nc");
    if (!leaveOut.empty()) {
        const std::size_t at = text.find(leaveOut + "\n");
        EXPECT_NE(at, std::string::npos) << leaveOut;
        if (at != std::string::npos)
            text.erase(at, leaveOut.size() + 1);
    }
    LatheRunOptions options;
    options.channel1Text = splitChannels(text).channel1;
    dorvilex::tools::readCaseSetup(folder / "setup.json", latheRunSetupFromJson, options.setup);
    return options;
}

// The finished outer radius of the part at program z, as the drawing has
// it (face at Z-1; X in the program is a diameter).
double drawnOuterRadius(double z)
{
    if (z > -1.0)
        return 0.0;  // faced off
    if (z > -4.0)
        return 12.0 + (-1.0 - z);  // 3 x 45 degree chamfer from 24 to 30
    if (z > -26.0)
        return 15.0;
    if (z > -29.0) {
        const double dz = z + 29.0;  // R3 corner from 34 to 40, centre X34 Z-29
        return 17.0 + std::sqrt(std::max(0.0, 9.0 - dz * dz));
    }
    if (z >= -36.0 && z <= -33.0)
        return 17.0;  // the groove to 34
    if (z > -46.0)
        return 20.0;
    if (z > -61.0)
        return 20.0 + (-46.0 - z) * 2.0 / 15.0;  // taper 40 to 44
    if (z > -86.0)
        return 28.0;
    return 30.0;  // the bar, untouched towards the chuck
}

// Where the drawing is vertical the radius is either side's.
bool atStep(double z)
{
    for (const double s : {-1.0, -26.0, -33.0, -36.0, -61.0, -86.0})
        if (std::abs(z - s) < 1e-6)
            return true;
    return false;
}

class StockJob : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::ScopedLogSink quiet([](std::string_view) {});
        report = runLatheProgram(caseOptions("stepped_shaft_job"));
    }
    LatheRunReport report;
};

TEST_F(StockJob, OuterRadiusFollowsTheProgrammedProfile)
{
    EXPECT_EQ(report.status, "completed");
    EXPECT_TRUE(report.alarms.empty()) << report.alarms.front().text;
    ASSERT_EQ(report.stock.samples.size(), 303u);  // 151 mm every 0.5 mm
    int checked = 0;
    for (const LatheRunStockSample& s : report.stock.samples) {
        if (s.z > -1.0 + 1e-9 || atStep(s.z)) {
            continue;
        }
        EXPECT_NEAR(s.outer, drawnOuterRadius(s.z), 0.05) << "z " << s.z;
        ++checked;
    }
    EXPECT_GT(checked, 290);
    EXPECT_GT(report.stock.removedMm3, 100000.0);
    EXPECT_GT(report.stock.version, 0);
}

TEST_F(StockJob, BoreIsWhereTheDrillsWent)
{
    for (const LatheRunStockSample& s : report.stock.samples) {
        if (s.z > -1.0 + 1e-9)
            continue;
        const double coneEnd = -31.0 + 5.0 / std::tan(59.0 * M_PI / 180.0);
        if (s.z < -31.0) {
            EXPECT_EQ(s.inner, 0.0) << "z " << s.z;  // beyond the drill's point
        } else if (s.z < coneEnd) {
            EXPECT_NEAR(s.inner, (s.z + 31.0) * std::tan(59.0 * M_PI / 180.0), 0.01) << "z " << s.z;
        } else {
            EXPECT_NEAR(s.inner, 5.0, 1e-6) << "z " << s.z;
        }
    }
    // The features the screen would draw: no thread or hole records here.
    EXPECT_TRUE(report.stock.features["threads"].empty());
}

// The featured shaft: an external thread, a tapped axial hole, six radial
// holes by live tool and a face slot, each kept where it was programmed.
class FeaturedShaft : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::ScopedLogSink quiet([](std::string_view) {});
        LatheRunOptions options = caseOptions("featured_shaft_job");
        options.inspect = [this](const LatheState& lathe) { stock = lathe.rig(1).workpiece().copy(); };
        report = runLatheProgram(options);
    }
    LatheRunReport report;
    WorkpieceGeometry stock;
};

TEST_F(FeaturedShaft, ThreadProfilesAtTheirPitchAndDepth)
{
    EXPECT_EQ(report.status, "completed");
    EXPECT_TRUE(report.alarms.empty()) << report.alarms.front().text;
    // The face is at profile z 100 (program Z0). Outer: M40 x 1.5 to Z-25,
    // roots 0.92 deep every 1.5 mm.
    std::vector<double> roots;
    for (const ProfilePoint& p : stock.outerProfile)
        if (p.z > 76.0 && p.z < 100.0 && std::abs(p.r - (20.0 - 0.92)) < 1e-6)
            roots.push_back(p.z);
    ASSERT_GE(roots.size(), 15u);
    // The last is the tail root of the rest of a pitch, at the face.
    for (std::size_t i = 1; i + 1 < roots.size(); ++i)
        EXPECT_NEAR(roots[i] - roots[i - 1], 1.5, 1e-6) << roots[i];
    EXPECT_GT(roots.back(), 99.0);
    // Inner: M8 x 1.25 from the face to Z-15, roots 0.541 x 1.25 deep.
    std::vector<double> inner;
    for (const ProfilePoint& p : stock.innerProfile)
        if (std::abs(p.r - (4.0 + 0.541 * 1.25)) < 1e-9)
            inner.push_back(p.z);
    ASSERT_EQ(inner.size(), 12u);
    EXPECT_NEAR(inner.front(), 85.625, 1e-9);
    for (std::size_t i = 1; i < inner.size(); ++i)
        EXPECT_NEAR(inner[i] - inner[i - 1], 1.25, 1e-9);
    ASSERT_EQ(stock.threads.size(), 2u);
    EXPECT_TRUE(stock.threads[0].isExternal);
    EXPECT_DOUBLE_EQ(stock.threads[0].pitch, 1.5);
    EXPECT_FALSE(stock.threads[1].isExternal);
    EXPECT_DOUBLE_EQ(stock.threads[1].zStart, 85.0);
    EXPECT_DOUBLE_EQ(stock.threads[1].zEnd, 100.0);
}

TEST_F(FeaturedShaft, HolesAndSlotWhereProgrammed)
{
    ASSERT_EQ(stock.radialHoles.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        const RadialHole& h = stock.radialHoles[i];
        EXPECT_NEAR(h.z, 50.0, 1e-9);  // program Z-50
        EXPECT_NEAR(h.angle, 60.0 * static_cast<double>(i), 1e-6);
        EXPECT_DOUBLE_EQ(h.diameter, 5.0);
        EXPECT_NEAR(h.depth, 5.0, 1e-9);
        EXPECT_DOUBLE_EQ(h.centreDiameter, 0.0);  // a drill, not a centre drill
    }
    ASSERT_EQ(stock.faceSlots.size(), 1u);
    const FaceSlot& slot = stock.faceSlots[0];
    EXPECT_TRUE(slot.closed);
    EXPECT_DOUBLE_EQ(slot.width, 6.0);
    EXPECT_NEAR(slot.points.front()[0], 10.0, 1e-9);
    EXPECT_NEAR(slot.points.back()[0], 15.0, 1e-9);
    EXPECT_NEAR(slot.points.back()[2], 2.0, 1e-9);
    EXPECT_TRUE(stock.faceHoles.empty());
}

// The cycle and corner cases: each program runs on its set-up, and where the
// drawing has a shape the stock has it, within 0.05 mm (the nose radius).
LatheRunReport runCase(const std::string& name, const std::string& leaveOut = {})
{
    core::ScopedLogSink quiet([](std::string_view) {});
    return runLatheProgram(caseOptions(name, leaveOut));
}

// Checks every sample in (from, to) of program z against the radius the
// drawing gives there; the number checked.
template <typename Drawn>
int expectOuter(const LatheRunReport& report, double from, double to, Drawn drawn)
{
    int checked = 0;
    for (const LatheRunStockSample& s : report.stock.samples) {
        if (s.z >= from - 1e-9 || s.z <= to + 1e-9)
            continue;
        EXPECT_NEAR(s.outer, drawn(s.z), 0.05) << "z " << s.z;
        ++checked;
    }
    return checked;
}

void expectCompleted(const LatheRunReport& report)
{
    EXPECT_EQ(report.status, "completed");
    EXPECT_TRUE(report.alarms.empty()) << report.alarms.front().code << " " << report.alarms.front().text;
}

TEST(CycleCases, G71RoughsEveryLineOfAModalProfileAndG70TakesTheAllowance)
{
    // Without G70: Ø20 and Ø26 each 0.4 over, the shoulders 0.1 to the right.
    const LatheRunReport rough = runCase("g71_modal_profile", "G70 P10 Q20 F0.08");
    expectCompleted(rough);
    EXPECT_GT(expectOuter(rough, -2.5, -19.5, [](double) { return 10.2; }), 30);
    EXPECT_GT(expectOuter(rough, -20.5, -34.5, [](double) { return 13.2; }), 25);
    const LatheRunReport finished = runCase("g71_modal_profile");
    expectCompleted(finished);
    EXPECT_GT(expectOuter(finished, -2.0, -20.0, [](double) { return 10.0; }), 30);
    // From Z-21: at the foot of the shoulder the stock's outline after this
    // finish runs from Ø20.2 at Z-20 to Ø26 at Z-21, off the tool path,
    // which turns square there.
    EXPECT_GT(expectOuter(finished, -21.0, -35.0, [](double) { return 13.0; }), 25);
    EXPECT_GT(expectOuter(finished, -35.0, -60.0, [](double) { return 15.0; }), 45);
}

TEST(CycleCases, G73LeavesBlock2sAllowance)
{
    const LatheRunReport report = runCase("g73_finishing_allowance");
    expectCompleted(report);
    EXPECT_GT(expectOuter(report, -0.5, -19.5, [](double) { return 15.2; }), 35);
    // The taper Ø30 to Ø40 from Z-20 to Z-30, 0.2 out and 0.1 to the right.
    EXPECT_GT(expectOuter(report, -21.0, -29.0, [](double z) { return 15.2 + (-19.9 - z) * 0.5; }), 14);
}

TEST(CycleCases, CornerWordsCutTheChamfersAndTheRadius)
{
    // A 1 mm chamfer from Ø18 on the face to Ø20 at Z-1, an R2 from Z-18 on
    // Ø20 into the face at Ø24, a 0.5 chamfer from Ø25 to Ø26 at Z-20.5.
    const auto drawn = [](double z) {
        if (z > -1.0)
            return 9.0 - z;
        if (z > -18.0)
            return 10.0;
        if (z > -20.0)
            return 12.0 - std::sqrt(4.0 - (z + 18.0) * (z + 18.0));
        if (z > -20.5)
            return 12.5 - (z + 20.0);
        return 13.0;
    };
    for (const char* name : {"iso_corner_words", "pal_rn_corner"}) {
        SCOPED_TRACE(name);
        const LatheRunReport report = runCase(name);
        expectCompleted(report);
        EXPECT_GT(expectOuter(report, 0.0, -20.0, drawn), 35);
        EXPECT_GT(expectOuter(report, -20.0, -30.0, drawn), 15);
    }
}

TEST(CycleCases, DinPlusArcsWrittenWithRAreArcs)
{
    // G2 X28 Z-24 R4 from Ø20 at Z-20: a concave R4 about X28 Z-20.
    const LatheRunReport report = runCase("dinplus_r_arc");
    expectCompleted(report);
    EXPECT_GT(expectOuter(report, -20.0, -24.0,
                          [](double z) { return 14.0 - std::sqrt(16.0 - (z + 20.0) * (z + 20.0)); }),
              6);
    EXPECT_GT(expectOuter(report, -0.5, -20.0, [](double) { return 10.0; }), 35);
    EXPECT_GT(expectOuter(report, -24.0, -30.0, [](double) { return 14.0; }), 10);
}

}  // namespace
}  // namespace dorvilex::lathe
