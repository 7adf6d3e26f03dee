// The position page: its axis rows per channel and configuration, the
// machine coordinates, the clocks, and the feed written in the unit of the
// feed mode.

#include "app/lathe/panel/pages/PositionPage.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/workspace/FeedUnit.h"
#include "tests/support/SourcePaths.h"

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::lathe;
using namespace dorvilex::lathe::pages;

namespace {

std::vector<std::string> letters(const std::vector<PositionAxisRow>& rows)
{
    std::vector<std::string> out;
    for (const PositionAxisRow& r : rows)
        out.push_back(r.letter);
    return out;
}

struct PositionPageFixture : ::testing::Test {
    core::ManualScheduler clock;
    LatheState state{clock};
    ProgramRunner runner{clock};
    void SetUp() override { runner.attach(state); }
};

TEST(PositionClocks, CycleAndTotalTimeTexts)
{
    EXPECT_EQ(formatCycleTime(125'000), "02:05");
    EXPECT_EQ(formatCycleTime(0), "00:00");
    EXPECT_EQ(formatCycleTime(6'000'000), "100:00");
    EXPECT_EQ(formatTotalTime((3 * 3600 + 5 * 60 + 9) * 1000), "03:05:09");
    EXPECT_EQ(formatTotalTime(125 * 3600 * 1000), "125:00:00");
}

TEST_F(PositionPageFixture, FeedIsWrittenInTheUnitOfTheFeedMode)
{
    state.spindle.feedRate = 0.25;
    state.spindle.feedOverride = 80.0;
    runner.channelState(1).feedPerRevolution = true;  // G99
    EXPECT_EQ(positionPage(state, &runner, 1).feed, "0.20 mm/giro");
    state.spindle.feedRate = 250.0;
    runner.channelState(1).feedPerRevolution = false;  // G98
    EXPECT_EQ(positionPage(state, &runner, 1).feed, "200 mm/min");
    EXPECT_EQ(feedText(0.154, true), "0.15 mm/giro");
    EXPECT_EQ(feedText(120.4, false), "120 mm/min");
}

// The unit of a feed per revolution is read in the user's language, on the
// panel's page and on the 3D page's readout alike (it was the Italian
// "mm/giro" in every language).
TEST_F(PositionPageFixture, TheFeedPerRevolutionIsWrittenInTheUsersLanguage)
{
    core::LocalizationProvider l10n(dorvilex::testing::sourceAssets());
    ASSERT_TRUE(l10n.waitUntilReady(10000));
    state.spindle.feedRate = 0.25;
    state.spindle.feedOverride = 80.0;
    runner.channelState(1).feedPerRevolution = true;
    const struct {
        const char* language;
        const char* feed;
    } cases[] = {{"it", "0.20 mm/giro"},
                 {"en", "0.20 mm/rev"},
                 {"de", "0.20 mm/U"},
                 {"ru", "0.20 мм/об"},
                 {"ar", "0.20 مم/دورة"}};
    for (const auto& c : cases) {
        l10n.load(QString::fromLatin1(c.language), false);
        ASSERT_TRUE(l10n.waitUntilSettled(10000));
        EXPECT_EQ(positionPage(state, &runner, 1).feed, c.feed) << c.language;
        EXPECT_EQ(workspace::feedPerRevolutionUnit(), std::string(c.feed).substr(4)) << c.language;
    }
}

TEST_F(PositionPageFixture, ChannelOneRowsAndMachineCoordinates)
{
    state.config.setAxisConfigs({AxisConfig{"X", "radiale", false}, AxisConfig{"Z", "longitudinale", true}});
    state.motion.setToolPosition(Point3{40.0, 0.0, -500.0});
    state.spindle.isRotating = true;
    state.spindle.rotationSpeed = 30.0;
    state.status.setPieceCount(1, 4);
    state.status.setPieceCount(2, 9);
    const PositionPageModel m = positionPage(state, &runner, 1);
    EXPECT_EQ(m.displayChannel, 1);
    // No axis for "verticale": neither Y nor V; no spindle C axis: no H.
    EXPECT_EQ(letters(m.absolute), (std::vector<std::string>{"X", "Z"}));
    EXPECT_EQ(letters(m.machine), (std::vector<std::string>{"U", "W"}));
    EXPECT_EQ(m.machine[0].value, "-40.000");  // X configured negative
    EXPECT_EQ(m.machine[1].value, "1091.000");  // Z + 1591
    EXPECT_EQ(m.machine[0].colour, 0xFFF44336u);
    EXPECT_EQ(m.machine[1].colour, 0xFF44DD44u);
    EXPECT_EQ(m.pieces, 4);
    EXPECT_EQ(m.speed, "5 rpm");
    EXPECT_EQ(m.slm, "0 %");
}

TEST_F(PositionPageFixture, ChannelTwoOnASubSpindleMachineCarriesTheSuffix)
{
    state.config.setAxisConfigs({AxisConfig{"X", "radiale", true}, AxisConfig{"Z", "longitudinale", true},
                                 AxisConfig{"Y", "verticale", true},
                                 AxisConfig{"C", "rotazione_mandrino", true}});
    state.mounting.setTailstockType(TailstockType::subSpindle);
    state.status.setPieceCount(2, 9);
    const PositionPageModel m = positionPage(state, &runner, 2);
    EXPECT_EQ(m.displayChannel, 2);
    EXPECT_EQ(letters(m.absolute), (std::vector<std::string>{"X2", "Z2", "Y2"}));
    EXPECT_EQ(letters(m.machine), (std::vector<std::string>{"U2", "W2", "V2", "H2"}));
    EXPECT_EQ(m.machine[0].value, "230.000");  // sub-slide X 380 - 150
    EXPECT_EQ(m.machine[3].colour, 0xFF9B59B6u);
    EXPECT_EQ(m.pieces, 9);

    // Without a sub-spindle channel 1's coordinates stay, the counters follow channel 2.
    state.mounting.setTailstockType(TailstockType::tailstock);
    const PositionPageModel t = positionPage(state, &runner, 2);
    EXPECT_EQ(t.displayChannel, 1);
    EXPECT_EQ(letters(t.machine), (std::vector<std::string>{"U", "W", "V", "H"}));
    EXPECT_EQ(t.pieces, 9);
}

}  // namespace
