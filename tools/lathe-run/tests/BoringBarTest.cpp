// The stock where the insert really is: a boring bar in front of the face
// cuts nothing, and a bore pass of any length leaves a straight wall.
#include "app/core/base/Log.h"
#include "app/lathe/machine/LatheState.h"
#include "tools/lathe-run/LatheRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe {
namespace {

// A Ø60 × 100 bar, program Z0 on its free face; a Ø20 drill and a boring
// bar with a CCMT 06 insert, nose radius 0.4.
constexpr const char* kSmallBar = R"({"toolNumber": 2, "name": "S16Q SCLCR 06", "type": 3,
    "insertShape": "C", "tip": 2, "noseRadius": 0.4, "inscribedDiameter": 6.35,
    "baseGeometryX": 0, "baseGeometryZ": 0})";

LatheRunSetup boringSetup(const char* bar = kSmallBar)
{
    std::string error;
    auto json = nlohmann::ordered_json::parse(R"({
        "stock": {"diameter": 60, "length": 100}, "workFrame": true,
        "tools": [
          {"toolNumber": 1, "name": "DRILL 20", "type": 7, "drillDiameter": 20, "tipAngle": 118,
           "baseGeometryX": 0, "baseGeometryZ": 0}]})");
    json["tools"].push_back(nlohmann::ordered_json::parse(bar));
    const auto setup = latheRunSetupFromJson(json, error);
    EXPECT_TRUE(setup) << error;
    return setup.value_or(LatheRunSetup{});
}

struct BoreRun {
    LatheRunReport report;
    WorkpieceGeometry stock;
    double boreAt(double programZ) const { return stock.innerRadiusAt(stock.length + programZ); }
};

BoreRun runBore(const std::string& boring, const char* bar = kSmallBar)
{
    core::ScopedLogSink quiet([](std::string_view) {});
    LatheRunOptions options;
    options.setup = boringSetup(bar);
    options.channel1Text = "G21 G18 G40 G99\nT0101\nG97 S600 M03\nG0 X0 Z5\nG1 Z-40 F0.1\nG0 Z5\n"
                           "G0 X200 Z100\nT0202\nG97 S800 M04\nG0 X18 Z5\n"
                           + boring + "G0 Z5\nG0 X200 Z100\nM30\n";
    BoreRun r;
    options.inspect = [&r](const LatheState& lathe) { r.stock = lathe.rig(1).workpiece().copy(); };
    r.report = runLatheProgram(options);
    return r;
}

TEST(BoringBar, InFrontOfTheFaceItCutsNothing)
{
    // Up to X24 one millimetre before the face, and back: the mouth stays Ø20.
    const BoreRun r = runBore("G1 X24 Z1 F0.1\nG1 X18\n");
    EXPECT_EQ(r.report.status, "completed");
    for (const double z : {-0.05, -0.2, -0.5, -1.0, -3.0})
        EXPECT_NEAR(r.boreAt(z), 10.0, 0.01) << "Z" << z;
}

TEST(BoringBar, APassOfAnyLengthLeavesAStraightBore)
{
    // Ø24 from Z1 to Z-10.3 (11.3 mm, no multiple of the 0.5 mm step) and
    // to Z-10.8: the wall is Ø24 at every point, with no scallop between
    // the cut's samples.
    for (const char* end : {"-10.3", "-10.8", "-7.15"}) {
        const BoreRun r = runBore(std::string("G1 X24 Z1 F0.1\nG1 Z") + end + "\nG1 X18\n");
        EXPECT_EQ(r.report.status, "completed")
            << end << (r.report.alarms.empty() ? "" : r.report.alarms.front().text);
        const double last = std::stod(end) + 0.5;
        double worst = 0.0;
        for (double z = -0.5; z >= last; z -= 0.01)
            worst = std::max(worst, std::abs(r.boreAt(z) - 12.0));
        EXPECT_LT(worst, 0.01) << "pass to Z" << end;
    }
}

TEST(BoringBar, FacingOutAlongAShoulderLeavesItSquare)
{
    // Ø30 to Z-10 over the Ø20 drilled bore in three passes, then the
    // shoulder faced out from X20 to X30 at Z-10 and the Ø30 finished back
    // to the face, by the small bar and by a 95 degree S20S-SCLCR09 with a
    // 60 mm reach. Behind the face the drilled Ø20 is untouched; 0.02 in
    // front of it the bore is out at least to the nose's fillet,
    // r 14.6 + sqrt(0.4^2 - 0.38^2) = 14.725.
    const char* program = "G0 X23 Z1\nG1 Z-10 F0.1\nG1 X18\nG0 Z1\nG0 X26\nG1 Z-10\nG1 X18\nG0 Z1\n"
                          "G0 X29\nG1 Z-10\nG1 X18\nG0 Z1\nG0 X20 Z-10\nG1 X30\nG1 Z1\nG0 X18\n";
    for (const char* bar : {kSmallBar, R"({"toolNumber": 2, "name": "S20S-SCLCR09", "type": 3,
             "insertShape": "C", "tip": 2, "noseRadius": 0.4, "inscribedDiameter": 9.525, "cuttingLength": 60,
             "glbToolId": "S20S_SCLCR09_N", "baseGeometryX": 0, "baseGeometryZ": 0})"}) {
        const BoreRun r = runBore(program, bar);
        EXPECT_EQ(r.report.status, "completed");
        for (double z = -10.02; z >= -12.0; z -= 0.01)
            EXPECT_NEAR(r.boreAt(z), 10.0, 0.02) << "behind the shoulder at Z" << z;
        EXPECT_GE(r.boreAt(-9.98), 14.725 - 0.02);
        EXPECT_LE(r.boreAt(-9.98), 15.0 + 0.02);
        for (double z = -9.6; z <= -0.5; z += 0.1)
            EXPECT_NEAR(r.boreAt(z), 15.0, 0.02) << "the Ø30 at Z" << z;
    }
}

TEST(BoringBar, AChamferAtTheMouthOfAFacedBarFollowsTheLine)
{
    // The bar roughed and finished outside first, its face at Z0 and a
    // chamfer from Ø54 to Ø56, by a turning tool without catalogue data;
    // then drilled Ø20; then bored Ø29.4 and finished with a 45 degree
    // chamfer from Ø34 at Z0 to Ø30 at Z-2 and the Ø30 on to Z-10, at once
    // and in ticks, by a bar with a sharp nose (r 0.02, which moves a 45
    // degree wall by less than 0.02 x (2 - sqrt 2) = 0.012; the section's
    // 0.5 mm stations keep a slanted wall within 0.05). The face's own
    // section was emptied by the finishing pass along it; the wall is still
    // the programmed line r = 17 + Z, and the drilled Ø20 stays behind Z-10.
    std::string error;
    auto json = nlohmann::ordered_json::parse(R"({
        "stock": {"diameter": 60, "length": 100}, "workFrame": true,
        "tools": [
          {"toolNumber": 1, "name": "DRILL 20", "type": 7, "drillDiameter": 20, "tipAngle": 118,
           "baseGeometryX": 0, "baseGeometryZ": 0},
          {"toolNumber": 3, "name": "ROUGH", "type": 0, "insertShape": "C", "tip": 3, "noseRadius": 0.05}]})");
    auto bar = nlohmann::ordered_json::parse(kSmallBar);
    bar["noseRadius"] = 0.02;
    json["tools"].push_back(bar);
    const auto setup = latheRunSetupFromJson(json, error);
    ASSERT_TRUE(setup) << error;
    for (const bool animate : {false, true}) {
        core::ScopedLogSink quiet([](std::string_view) {});
        LatheRunOptions options;
        options.setup = *setup;
        options.animate = animate;
        options.channel1Text
            = "G21 G18 G40 G99\nT0303\nG96 S200 M04\nG00 X64 Z2\nG71 U2 R1\n"
              "G71 P10 Q20 U0.6 W0.3 F0.25\nN10 G00 X0\nG01 Z0 F0.1\nG01 X54\n"
              "G01 X56 Z-1\nN20 G01 X60 Z-1\nG00 X64 Z2\nG70 P10 Q20 F0.1\nG00 X64\nG97\n"
              "G0 X200 Z100\nT0101\nG97 S600 M03\nG0 X0 Z5\nG1 Z-40 F0.1\nG0 Z5\n"
              "G0 X200 Z100\nT0202\nG97 S800 M04\nG0 X29.4 Z2\nG1 Z-9.7 F0.1\nG1 X28.4\n"
              "G0 Z2\nG0 X34\nG1 Z0\nG1 X30 Z-2\nG1 Z-10\nG1 X18\nG0 Z5\nG0 X200 Z100\nM30\n";
        BoreRun r;
        options.inspect = [&r](const LatheState& lathe) { r.stock = lathe.rig(1).workpiece().copy(); };
        r.report = runLatheProgram(options);
        SCOPED_TRACE(animate ? "in ticks" : "at once");
        EXPECT_EQ(r.report.status, "completed")
            << (r.report.alarms.empty() ? "" : r.report.alarms.front().text);
        EXPECT_NEAR(r.stock.outerRadiusAt(r.stock.length), 27.0, 0.01);
        // The first half millimetre, between the face's section and the one
        // under it, follows the line too: neither open past it nor left inside.
        for (double z = 0.0; z > -0.5; z -= 0.05)
            EXPECT_NEAR(r.boreAt(z), 17.0 + z, 0.05) << "the mouth at Z" << z;
        for (double z = -0.5; z >= -1.95; z -= 0.05)
            EXPECT_NEAR(r.boreAt(z), 17.0 + z, 0.05) << "the chamfer at Z" << z;
        for (double z = -3.0; z >= -9.5; z -= 0.5)
            EXPECT_NEAR(r.boreAt(z), 15.0, 0.02) << "the Ø30 at Z" << z;
        EXPECT_NEAR(r.boreAt(-10.5), 10.0, 0.02);
    }
}

}  // namespace
}  // namespace dorvilex::lathe
