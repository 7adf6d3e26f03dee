#include "app/shell/providers/StartMode.h"

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::shell;
using codes::HealthStatus;
using codes::InitializationMode;

TEST(StartMode, ChoiceFollowsHealthAndBrandsToSeed)
{
    struct Case {
        HealthStatus status;
        int brandsToSeed;
        InitializationMode mode;
        const char* statusKey;
    };
    const Case cases[] = {
        {HealthStatus::healthy, 0, InitializationMode::minimal, "splash.systemReadyFastBoot"},
        {HealthStatus::warning, 1, InitializationMode::fast, "splash.minimalUpdates"},
        {HealthStatus::warning, 2, InitializationMode::fast, "splash.minimalUpdates"},
        {HealthStatus::warning, 3, InitializationMode::smart, "splash.intelligentInit"},
        {HealthStatus::warning, 10, InitializationMode::smart, "splash.intelligentInit"},
        // Database not reached: critical with an empty list.
        {HealthStatus::critical, 0, InitializationMode::fast, "splash.minimalUpdates"},
        {HealthStatus::critical, 4, InitializationMode::smart, "splash.intelligentInit"},
    };
    for (const auto& c : cases) {
        codes::HealthCheckResult health;
        health.status = c.status;
        for (int i = 0; i < c.brandsToSeed; ++i)
            health.brandsNeedingInitialization.push_back("brand" + std::to_string(i));
        const StartChoice choice = chooseStartMode(health);
        EXPECT_EQ(choice.mode, c.mode) << c.brandsToSeed;
        EXPECT_EQ(choice.statusKey, c.statusKey);
    }
}

TEST(StartMode, ProgressMappingAndPercentage)
{
    struct Case {
        double report;
        double bar;
        const char* percent;
    };
    const Case cases[] = {{0.0, 0.1, "10%"},   {0.5, 0.5, "50%"},   {1.0, 0.9, "90%"},
                          {0.05, 0.14, "14%"}, {0.85, 0.78, "78%"}, {0.95, 0.86, "86%"}};
    for (const auto& c : cases) {
        EXPECT_NEAR(splashProgressForReport(c.report), c.bar, 1e-12);
        EXPECT_EQ(splashPercentText(splashProgressForReport(c.report)), c.percent);
    }
    EXPECT_NEAR(splashProgressForPoll(1), 0.924, 1e-12);
    EXPECT_NEAR(splashProgressForPoll(20), 1.0, 1e-12);
    EXPECT_NEAR(splashProgressForPoll(21), 1.0, 1e-12) << "a longer wait keeps the bar full";
    // Halves go away from zero: 0.125 → 13 %, 0.005 → 1 %.
    EXPECT_EQ(splashPercentText(0.125), "13%");
    EXPECT_EQ(splashPercentText(0.005), "1%");
    EXPECT_EQ(splashPercentText(0.0), "0%");
}

// The provider wait: ready ends it; a provider doing nothing fails at the
// 20th poll of 50 ms; a load still running gets up to 30 s (600 polls), so a
// busy machine's first start does not end on the error view.
TEST(StartMode, TheProviderWaitFailsAnIdleProviderAtOnceAndWaitsForARunningLoad)
{
    struct Case {
        int poll;
        bool initialized;
        bool loading;
        ProviderWait expected;
    };
    const Case cases[] = {
        {0, true, false, ProviderWait::ready},  {20, true, false, ProviderWait::ready},
        {0, false, false, ProviderWait::poll},  {19, false, false, ProviderWait::poll},
        {20, false, false, ProviderWait::fail}, {20, false, true, ProviderWait::poll},
        {20, true, true, ProviderWait::poll},   {599, false, true, ProviderWait::poll},
        {600, false, true, ProviderWait::fail}, {600, true, true, ProviderWait::fail},
    };
    for (const Case& c : cases)
        EXPECT_EQ(providerWaitAfter(c.poll, c.initialized, c.loading), c.expected)
            << c.poll << " " << c.initialized << " " << c.loading;
}

TEST(StartMode, ModeLabelsAndDoneFlags)
{
    EXPECT_EQ(modeLabelKey(InitializationMode::minimal), "splash.modeMinimal");
    EXPECT_EQ(modeLabelKey(InitializationMode::debug), "splash.modeDebug");
    EXPECT_EQ(modeLabelKey(InitializationMode::fast), "splash.modeFast");
    EXPECT_EQ(modeLabelKey(InitializationMode::smart), "splash.modeSmart");
    codes::InitializationResult r;
    EXPECT_EQ(doneFlagCount(r), 0);
    r.fanuc = r.vexmor = r.minimalDefaults = true;
    EXPECT_EQ(doneFlagCount(r), 3);
}
