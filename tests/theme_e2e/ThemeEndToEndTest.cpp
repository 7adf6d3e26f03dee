// The real runner with the application's own composition under Xvfb, against
// the local backend: a first start in the dark theme, the mill opened from the
// home's header behind its sign-in gate, and the theme switched light, dark
// and light again while the mill is on screen, then the tolerance and thread
// calculators opened over it from the menu bar in both themes, and the
// account page's backup card asked for a restore (ThemeDriver.cpp plays the user and reads the rendered
// screen after each switch).
#include "tests/support/EndToEndApp.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

using EndToEnd = dorvilex::testing::DrivenWalk<>;

// Each switch reaches the mill at once, both ways: the top bar, its model
// label and the captions written on the operator panel's plate stand on the
// theme's ground with a text that reads (WCAG 4.5:1), and the settings page
// keeps its dark cards with a dark check box rather than the platform's white one.
TEST_F(EndToEnd, EverySwitchOfTheThemeReachesTheMillsTopBarPanelAndSettingsAtOnce)
{
    ASSERT_TRUE(walk());
    const nlohmann::json& r = app.report;
    ASSERT_EQ(r["looks"].size(), 3u) << r.dump(2);
    for (const auto& look : r["looks"]) {
        const bool dark = look["dark"];
        SCOPED_TRACE(dark ? "dark" : "light");
        for (const char* item : {"menuBar", "modelLabel", "jogCaption", "knobCaption"}) {
            ASSERT_TRUE(look.contains(item)) << item << "\n" << look.dump(2);
            EXPECT_EQ(look[item]["darkGround"], dark) << item << " on " << look[item]["background"];
            EXPECT_GE(look[item]["contrast"].get<double>(), 4.5) << item;
        }
        ASSERT_TRUE(look.contains("settingsCheckBox")) << look.dump(2);
        const auto& box = look["settingsCheckBox"];
        EXPECT_EQ(box["checked"], false) << "a three-axis mill";
        EXPECT_EQ(box["darkGround"], true);
        EXPECT_LT(box["indicatorLightness"].get<int>(), 80);
        EXPECT_GE(box["contrast"].get<double>(), 4.5);
    }
}

// The plain combo boxes of the tolerance and thread calculators, opened from
// the menu bar: on the theme's surface with a text that reads, in both
// themes (they were the platform's white boxes on the dark page).
TEST_F(EndToEnd, TheCalculatorsComboBoxesReadOnTheThemesSurfaceInBothThemes)
{
    ASSERT_TRUE(walk());
    const nlohmann::json& r = app.report;
    for (const char* page : {"tolerances", "threads"})
        for (const char* look : {"light", "dark"}) {
            SCOPED_TRACE(std::string(page) + " " + look);
            const bool dark = std::string(look) == "dark";
            const auto& boxes = r["calculators"][page][look];
            // Standard, letter and grade; standard and size.
            ASSERT_GE(boxes.size(), std::string(page) == "tolerances" ? 3u : 2u) << r["calculators"].dump(2);
            for (const auto& box : boxes) {
                SCOPED_TRACE(box["name"].get<std::string>());
                // The theme's surface: #0D2137 dark (lightness 35), #FFFFFF light.
                if (dark)
                    EXPECT_LT(box["groundLightness"].get<int>(), 60);
                else
                    EXPECT_GT(box["groundLightness"].get<int>(), 230);
                if (!box["text"].get<std::string>().empty()) {
                    EXPECT_GE(box["contrast"].get<double>(), 4.5);
                }
            }
        }
}

// The question before a restore, asked from the account page reached by the
// home's header, is a window of its own: it takes the application's theme and
// follows a switch while open, its text and buttons reading on its ground.
TEST_F(EndToEnd, TheBackupCardsRestoreQuestionTakesTheThemeAndFollowsASwitch)
{
    ASSERT_TRUE(walk());
    const nlohmann::json& r = app.report;
    for (const char* look : {"dark", "light"}) {
        SCOPED_TRACE(look);
        const bool dark = std::string(look) == "dark";
        const auto& q = r["restoreQuestion"][look];
        ASSERT_TRUE(q.contains("text")) << r["restoreQuestion"].dump(2);
        EXPECT_EQ(q["text"]["darkGround"], dark) << q["text"]["background"];
        EXPECT_GE(q["text"]["contrast"].get<double>(), 4.5);
        ASSERT_EQ(q["buttons"].size(), 2u);
        for (const auto& b : q["buttons"]) {
            EXPECT_EQ(b["darkGround"], dark) << b["background"];
            EXPECT_GE(b["contrast"].get<double>(), 4.5);
        }
    }
}
