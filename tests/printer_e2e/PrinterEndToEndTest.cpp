// The real runner with the application's own composition under Xvfb, against
// the local backend: a first start, the printer opened from the home's
// header, an account registered at its sign-in gate, the demo loaded from
// the control panel and started, and the part growing on the 3D page, layer
// after layer, from the extrusion segments the application sends it; then
// the menu's projects, code reference, manual and tutorials open, a line typed on the MDI tab moves the
// printer, an example part from the projects' gallery is sliced and loaded, the printer runs it, and the
// program saved from the control panel is listed in the projects; then a
// DXF outline opened in the printer's CAD view is extruded, sliced and
// printed to the end, and the menu's question leads back home.
#include "tests/support/EndToEndApp.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <iostream>
#include <vector>

using EndToEnd = dorvilex::testing::DrivenWalk<>;

TEST_F(EndToEnd, FromHomeThroughSignInToAGrowingPrint)
{
    ASSERT_TRUE(walk());
    const nlohmann::json& report = app.report;
    EXPECT_EQ(app.exitCode, 0);
    EXPECT_EQ(report.value("signedIn", false), true) << "the printer is behind the sign-in gate";
    const auto& samples = report["samples"];
    ASSERT_GE(samples.size(), 2u) << report.dump(2);
    // The page's layer count rises while the machine prints, and so do its segments.
    EXPECT_LT(samples.front().value("layers", 0), samples.back().value("layers", 0));
    EXPECT_LT(samples.front().value("segments", 0), samples.back().value("segments", 0));
    EXPECT_GE(samples.back().value("layers", 0), 8);
    // The page the part grows on ran in the viewer host.
    EXPECT_EQ(report["viewerPages"].value("printer3d", ""), "host") << report.dump(2);
    // And the application itself never mapped a graphics driver.
    EXPECT_EQ(report["glDriverAtEnd"], nlohmann::json::array());
    EXPECT_GT(report.value("filamentUsed", 0.0), 0.0);
    // The L-shaped bracket is 30 mm high: 100 layers of 0.3 mm, its program loaded under its name.
    EXPECT_EQ(report.value("slicedLayers", 0), 100);
    EXPECT_EQ(report.value("slicedName", std::string()), "staffa_a_l");
    EXPECT_GT(report.value("slicedLines", 0), 100);
    EXPECT_EQ(report.value("savedListed", false), true)
        << "saved from the control panel, listed in the projects";
    EXPECT_EQ(report.value("cloudListed", false), true)
        << "the projects' cloud tab lists the signed-in user's";
    // The DXF rectangle on a 6 mm plate: a 30 × 20 × 6 mm part, 20 layers of 0.3 mm, printed to the end.
    EXPECT_EQ(report.value("cadLayers", 0), 20);
    const std::vector<double> size = report.value("cadSize", std::vector<double>{});
    ASSERT_EQ(size.size(), 3u) << report.dump(2);
    EXPECT_NEAR(size[0], 30.0, 1e-6);
    EXPECT_NEAR(size[1], 20.0, 1e-6);
    EXPECT_NEAR(size[2], 6.0, 1e-6);
    EXPECT_EQ(report.value("cadPrinted", false), true);
    EXPECT_EQ(report.value("manualOpened", false), true) << "the menu's manual opens over the printer";
    EXPECT_EQ(report.value("tutorialsOpened", false), true) << "the menu's tutorials open over the printer";
    // Each leads back by its own button (the manual had none over the printer).
    EXPECT_EQ(report.value("manualWayBack", false), true);
    EXPECT_EQ(report.value("tutorialsWayBack", false), true);
    // "G1 X10 Y10 F3000" typed on the MDI line, the program reset and stopped.
    EXPECT_DOUBLE_EQ(report.value("mdiX", -1.0), 10.0);
    EXPECT_DOUBLE_EQ(report.value("mdiY", -1.0), 10.0);
    EXPECT_EQ(report.value("leftHome", false), true) << "the menu's question, answered Leave, returns home";
    std::cout << "home to a growing print in " << app.ms << " ms: " << report["steps"].dump() << "\n"
              << "page samples: " << samples.dump() << "\n";
}
