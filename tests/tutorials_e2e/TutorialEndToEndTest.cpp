// The real runner with the application's own composition under Xvfb, against
// the local backend: a tutorial opened from the manuals menu shows its
// captions in the application's language, and follows a switch to Arabic
// while it plays (TutorialDriver.cpp walks it).
#include "tests/support/EndToEndApp.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

using EndToEnd = dorvilex::testing::DrivenWalk<>;

TEST_F(EndToEnd, ATutorialShowsItsCaptionsInTheLanguageShownAndFollowsASwitch)
{
    ASSERT_TRUE(walk());
    const nlohmann::json& r = app.report;
    EXPECT_EQ(r.value("menuItem", ""), "Video tutorials");
    EXPECT_EQ(r.value("firstVideo", ""), "dvx-lathe-first-program");

    const nlohmann::json& en = r["en"];
    ASSERT_TRUE(en.is_object()) << r.dump(2);
    EXPECT_EQ(en.value("showing", 0), 1) << "one track on screen";
    ASSERT_EQ(en["cues"].size(), 8u);
    EXPECT_EQ(en["cues"][0], "From the Dorvilex home page you open the lathe.");
    EXPECT_EQ(en["cues"][7], "The block being run stays highlighted until the end of the program.");
    EXPECT_NE(std::find(en["cues"].begin(), en["cues"].end(), en["active"]), en["cues"].end())
        << "the line on screen is one of the English track's: " << en["active"];
    EXPECT_EQ(en.value("withinTheVideo", false), true);
    EXPECT_EQ(en.value("rightToLeftScreen", true), false);

    // After the switch the old track is off and the Arabic one reads from the right.
    const nlohmann::json& ar = r["ar"];
    ASSERT_TRUE(ar.is_object()) << r.dump(2);
    EXPECT_EQ(ar.value("showing", 0), 1);
    ASSERT_EQ(ar["cues"].size(), 8u);
    EXPECT_EQ(ar["cues"][0], "\u200F"
                             "من الصفحة الرئيسية في Dorvilex نفتح المخرطة.");
    EXPECT_EQ(ar.value("active", "").rfind("\u200F", 0), 0u) << ar["active"];
    EXPECT_EQ(ar.value("withinTheVideo", false), true);
    EXPECT_EQ(ar.value("rightToLeftScreen", false), true);
}
