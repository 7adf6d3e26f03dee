// The real runner with the application's own composition under Xvfb, against
// the local backend: from a first start, home, FANUC, its 0i-F lathe
// control, the control's codes and their launch choice into the set-up
// wizard, its eight steps with a DXF profile, Finish, and the lathe it opens
// (WizardDriver.cpp walks them).
#include "tests/support/EndToEndApp.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

using EndToEnd = dorvilex::testing::DrivenWalk<480'000>;

TEST_F(EndToEnd, FromHomeThroughABrandsLatheControlTheWizardOpensTheLatheWithItsProgram)
{
    ASSERT_TRUE(walk());
    const nlohmann::json& report = app.report;
    EXPECT_EQ(app.exitCode, 0);
    EXPECT_EQ(report["reached"],
              (nlohmann::json{"home", "brand_opened", "control_opened", "launch_offered", "wizard_shown",
                              "profile_step", "profile_read", "finished", "lathe_started"}));
    EXPECT_EQ(report.value("offersWizard", false), true);
    // Four lines of the drawing: face, chamfer, Ø30, shoulder.
    EXPECT_EQ(report.value("segments", 0), 4);
    ASSERT_TRUE(report.contains("lathe")) << report.dump(2);
    // The generated program is the one the lathe shows, cutting the drawn Ø30.
    const std::string program = report["lathe"].value("program", "");
    EXPECT_NE(program.find("X30"), std::string::npos) << program;
    EXPECT_NE(program.find("M30"), std::string::npos) << program;
}
