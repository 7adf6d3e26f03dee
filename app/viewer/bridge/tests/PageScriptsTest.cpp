#include "app/viewer/bridge/PageScripts.h"

#include <gtest/gtest.h>

using namespace dorvilex::viewer;

TEST(PageScripts, SlideMachineWritesThreeDecimalsAndWholeMilliseconds)
{
    EXPECT_EQ(slideMachineScript(0, -1.25, 720),
              QStringLiteral("window.slideMachine && window.slideMachine(0.000, -1.250, 720)"));
    EXPECT_EQ(slideMachineScript(1.25, 1.25, 0),
              QStringLiteral("window.slideMachine && window.slideMachine(1.250, 1.250, 0)"));
}

TEST(PageScripts, PauseFlagsAreLiterals)
{
    EXPECT_EQ(setViewerPausedScript(true, false),
              QStringLiteral("window.setViewerPaused && window.setViewerPaused(true, false)"));
    EXPECT_EQ(setViewerPausedScript(false),
              QStringLiteral("window.setViewerPaused && window.setViewerPaused(false)"));
}

TEST(PageScripts, ShowcaseQueryItems)
{
    EXPECT_EQ(showcaseQuery(true, true), QStringLiteral("?paused=1&light=1"));
    EXPECT_EQ(showcaseQuery(false, true), QStringLiteral("?light=1"));
    EXPECT_EQ(showcaseQuery(true, false), QStringLiteral("?paused=1"));
    EXPECT_EQ(showcaseQuery(false, false), QString());
}

TEST(PageScripts, RuntimeVersionRule)
{
    struct Case {
        const char* text;
        bool unusable;
    } cases[] = {{"ASSENTE", true},     {"79.0.309.65", true},  {"80.0.361.48", false},
                 {"Chrome 79.1", true}, {"sconosciuta", false}, {"", false},
                 {"  ", false},         {"x79.0", false},       {"108.0.5359.220", false}};
    for (const auto& c : cases)
        EXPECT_EQ(isWebViewRuntimeUnusable(QString::fromUtf8(c.text)), c.unusable) << c.text;
}

TEST(PageScripts, SleepRestartNeedsMoreThanTwoPeriodsAndAtMostThreeTimes)
{
    EXPECT_FALSE(shouldRestartGlbWatch(0, 300'000));
    EXPECT_TRUE(shouldRestartGlbWatch(0, 301'000));
    EXPECT_TRUE(shouldRestartGlbWatch(2, 301'000));
    EXPECT_FALSE(shouldRestartGlbWatch(3, 301'000));
}

TEST(PageTexts, SetI18nEncodesTextsAsJson)
{
    const TextTable t{{QStringLiteral("tool.changeHint"), QStringLiteral("Premi \"T\"\n")},
                      {QStringLiteral("b"), QStringLiteral("x')</script>")}};
    EXPECT_EQ(setI18nScript(t),
              QStringLiteral("window.setI18n && window.setI18n({\"tool.changeHint\":\"Premi \\\"T\\\"\\n\","
                             "\"b\":\"x')<\\/script>\"})"));
}
