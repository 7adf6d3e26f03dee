// The real runner with the application's own composition under Xvfb, against
// the local backend: from a first start, home, FANUC, its 0i-F lathe
// control, the control's codes and their launch choice into the set-up
// wizard, its eight steps with a DXF profile, Finish, and the lathe it opens
// (WizardDriver.cpp walks them).
#include "tests/support/EndToEndApp.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using dorvilex::testing::AppRun;

constexpr int kAppTimeoutMs = 480'000;

struct EndToEnd : dorvilex::testing::EndToEndFixture {
    EndToEnd() : EndToEndFixture(QStringLiteral(E2E_APP_LIBRARY), kAppTimeoutMs) {}
};

}  // namespace

TEST_F(EndToEnd, FromHomeThroughABrandsLatheControlTheWizardOpensTheLatheWithItsProgram)
{
    const AppRun app = run();
    ASSERT_TRUE(app.finished) << app.tail();
    ASSERT_FALSE(app.crashed) << app.crashReport();
    const nlohmann::json& report = app.report;
    ASSERT_TRUE(report.is_object()) << app.tail();
    EXPECT_EQ(report.value("ok", false), true) << report.dump(2) << "\n" << app.tail();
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
