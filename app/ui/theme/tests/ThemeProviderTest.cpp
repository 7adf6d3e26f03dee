#include "app/ui/theme/ThemeProvider.h"

#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "tests/support/ClockedAppPreferences.h"

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::ui;

namespace {

struct Fixture : dorvilex::testing::ClockedAppPreferences {};

}  // namespace

TEST(ThemeProvider, LoadReadsTheThreePreferences)
{
    struct Case {
        std::optional<bool> follow;
        std::optional<QString> mode;
        std::optional<QString> desktop;
        ThemeMode expectedMode;
        DesktopColorTheme expectedTheme;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, ThemeMode::dark, DesktopColorTheme::none},
        {true, QString("light"), std::nullopt, ThemeMode::system, DesktopColorTheme::none},
        {false, QString("light"), std::nullopt, ThemeMode::light, DesktopColorTheme::none},
        {std::nullopt, QString("dark"), QString("coolant"), ThemeMode::dark, DesktopColorTheme::coolant},
        {std::nullopt, QString("sepia"), std::nullopt, ThemeMode::system, DesktopColorTheme::none},
        {std::nullopt, std::nullopt, QString("Forge"), ThemeMode::dark, DesktopColorTheme::none},
        {std::nullopt, std::nullopt, QString("blueprint"), ThemeMode::dark, DesktopColorTheme::blueprint},
    };
    for (const auto& c : cases) {
        Fixture f;
        if (c.follow)
            f.prefs.setBool("follow_system_theme", *c.follow);
        if (c.mode)
            f.prefs.setString("app_theme_mode", *c.mode);
        if (c.desktop)
            f.prefs.setString("desktop_color_theme", *c.desktop);
        ThemeProvider theme(f.prefs);
        int notified = 0;
        core::Subscription sub(theme, [&] { ++notified; });
        theme.load();
        EXPECT_EQ(theme.themeMode(), c.expectedMode);
        EXPECT_EQ(theme.followSystem(), c.expectedMode == ThemeMode::system);
        EXPECT_EQ(theme.desktopColorTheme(), c.expectedTheme);
        EXPECT_EQ(notified, 1);
    }
}

TEST(ThemeProvider, SettersStoreAndNotifyOnlyOnChange)
{
    Fixture f;
    ThemeProvider theme(f.prefs);
    int notified = 0;
    core::Subscription sub(theme, [&] { ++notified; });

    theme.setThemeMode(ThemeMode::dark);  // already dark
    EXPECT_EQ(notified, 0);
    EXPECT_FALSE(f.prefs.contains("app_theme_mode"));

    theme.setThemeMode(ThemeMode::system);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(f.prefs.getString("app_theme_mode"), QString("system"));
    EXPECT_EQ(f.prefs.getBool("follow_system_theme"), true);

    theme.toggleLightDark();  // system → light
    EXPECT_EQ(theme.themeMode(), ThemeMode::light);
    EXPECT_EQ(f.prefs.getBool("follow_system_theme"), false);
    theme.toggleLightDark();
    EXPECT_EQ(theme.themeMode(), ThemeMode::dark);

    theme.setDesktopColorTheme(DesktopColorTheme::forge);
    EXPECT_EQ(f.prefs.getString("desktop_color_theme"), QString("forge"));
    const int before = notified;
    theme.setDesktopColorTheme(DesktopColorTheme::forge);
    EXPECT_EQ(notified, before);

    // A new provider over the same store comes back to the stored choice.
    ThemeProvider again(f.prefs);
    again.load();
    EXPECT_EQ(again.themeMode(), ThemeMode::dark);
    EXPECT_EQ(again.desktopColorTheme(), DesktopColorTheme::forge);
}

TEST(ThemeProvider, DarknessFollowsTheSystemOnlyInSystemMode)
{
    Fixture f;
    ThemeProvider theme(f.prefs);
    EXPECT_TRUE(theme.isDark(false));
    theme.setThemeMode(ThemeMode::light);
    EXPECT_FALSE(theme.isDark(true));
    theme.setThemeMode(ThemeMode::system);
    EXPECT_TRUE(theme.isDark(true));
    EXPECT_FALSE(theme.isDark(false));
}
