#include "app/viewer/lifecycle/ShowcaseCarousel.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace dorvilex;
using namespace dorvilex::viewer;
using core::Milliseconds;

namespace {

struct CarouselFixture : ::testing::Test {
    core::ManualScheduler clock;
    HardwareReport hardware;
    int changes = 0;
    ShowcaseCarousel carousel{clock, [this] { return hardware; }, [this] { ++changes; }, 3};
    std::array<QStringList, 3> sent;

    // Installs a runner in each handle, as a loaded page would.
    void loadPages(std::initializer_list<int> which)
    {
        for (int i : which)
            carousel.handle(i).runScript = [this, i](const QString& s, ScriptDone done) {
                sent[static_cast<std::size_t>(i)] << s.mid(s.indexOf(QLatin1Char('(')));
                done(std::nullopt);
            };
    }
};

}  // namespace

TEST_F(CarouselFixture, RightArrowFromTheLatheSlidesBothPagesInStep)
{
    loadPages({0, 1, 2});
    carousel.forward();
    EXPECT_EQ(sent[0], QStringList{QStringLiteral("(0.000, -1.250, 720)")});
    EXPECT_EQ(sent[1], QStringList{QStringLiteral("(1.250, 1.250, 0)")});
    EXPECT_EQ(carousel.index(), 0);
    EXPECT_EQ(carousel.slidePhase(), 1);
    clock.advance(Milliseconds(720));
    EXPECT_EQ(carousel.index(), 1);
    EXPECT_EQ(carousel.slidePhase(), 2);
    EXPECT_EQ(sent[1].last(), QStringLiteral("(1.250, 0.000, 900)"));
    clock.advance(Milliseconds(979));
    EXPECT_TRUE(carousel.sliding());
    clock.advance(Milliseconds(1));
    EXPECT_FALSE(carousel.sliding());
    EXPECT_EQ(sent[0].last(), QStringLiteral("(0.000, 0.000, 0)"));
    EXPECT_FALSE(carousel.outgoingIndex().has_value());
    EXPECT_TRUE(sent[2].isEmpty());
}

TEST_F(CarouselFixture, LeftArrowReversesTheSigns)
{
    loadPages({0, 1, 2});
    carousel.forward();
    clock.advance(Milliseconds(1700));
    carousel.forward();
    clock.advance(Milliseconds(1700));
    for (auto& s : sent)
        s.clear();
    carousel.back();
    EXPECT_EQ(sent[1], QStringList{QStringLiteral("(-1.250, -1.250, 0)")});
    EXPECT_EQ(sent[2], QStringList{QStringLiteral("(0.000, 1.250, 720)")});
}

// Read right to left, the next machine enters from the left and the one on
// screen leaves to the right; going back mirrors that.
TEST_F(CarouselFixture, ReadRightToLeftTheNextMachineComesFromTheLeft)
{
    loadPages({0, 1, 2});
    carousel.setRightToLeft(true);
    carousel.forward();
    EXPECT_EQ(carousel.slideDirection(), -1);
    EXPECT_EQ(sent[0], QStringList{QStringLiteral("(0.000, 1.250, 720)")});
    EXPECT_EQ(sent[1], QStringList{QStringLiteral("(-1.250, -1.250, 0)")});
    clock.advance(Milliseconds(720));
    EXPECT_EQ(sent[1].last(), QStringLiteral("(-1.250, 0.000, 900)"));
    clock.advance(Milliseconds(980));
    EXPECT_EQ(carousel.index(), 1);
    for (auto& s : sent)
        s.clear();
    carousel.back();
    EXPECT_EQ(carousel.slideDirection(), +1);
    EXPECT_EQ(sent[0], QStringList{QStringLiteral("(1.250, 1.250, 0)")});
    EXPECT_EQ(sent[1], QStringList{QStringLiteral("(0.000, -1.250, 720)")});
}

TEST_F(CarouselFixture, ATapDuringASlideIsIgnoredAndThereIsNoWrapAround)
{
    EXPECT_FALSE(carousel.canGoBack());
    carousel.back();
    EXPECT_FALSE(carousel.sliding());
    carousel.forward();
    carousel.forward();
    clock.advance(Milliseconds(2000));
    EXPECT_EQ(carousel.index(), 1);
    carousel.forward();
    clock.advance(Milliseconds(2000));
    EXPECT_EQ(carousel.index(), 2);
    EXPECT_FALSE(carousel.canGoForward());
    carousel.forward();
    EXPECT_FALSE(carousel.sliding());
}

TEST_F(CarouselFixture, ASlideBeforeThePagesLoadedStillMovesTheIndex)
{
    carousel.forward();
    clock.advance(Milliseconds(1700));
    EXPECT_EQ(carousel.index(), 1);
    for (const auto& s : sent)
        EXPECT_TRUE(s.isEmpty());
}

TEST_F(CarouselFixture, OnlyTheViewerOnScreenRendersAtRestAndEveryOneDuringASlide)
{
    EXPECT_FALSE(carousel.paused(0));
    EXPECT_TRUE(carousel.paused(1));
    carousel.forward();
    EXPECT_FALSE(carousel.paused(1));
    EXPECT_FALSE(carousel.paused(2));
    carousel.setCoveredByRoute(true);
    EXPECT_TRUE(carousel.paused(0));
    EXPECT_TRUE(carousel.paused(1));
}

TEST_F(CarouselFixture, WeakHardwareKeepsAtMostTwoViewers)
{
    EXPECT_EQ(carousel.liveIndexes(), (std::set<int>{0, 1, 2}));
    hardware.warnings = {QStringLiteral("ram")};
    EXPECT_EQ(carousel.liveIndexes(), (std::set<int>{0}));
    carousel.forward();
    EXPECT_EQ(carousel.liveIndexes(), (std::set<int>{0, 1}));
    clock.advance(Milliseconds(720));
    EXPECT_EQ(carousel.liveIndexes(), (std::set<int>{1}));
    hardware.warnings = {QStringLiteral("cores")};
    EXPECT_EQ(carousel.liveIndexes(), (std::set<int>{0, 1, 2}));
}

TEST_F(CarouselFixture, DestroyedDuringASlideTheRemainingStepsDoNothing)
{
    auto c = std::make_unique<ShowcaseCarousel>(
        clock, HardwareSource{}, [] {}, 3);
    c->forward();
    c.reset();
    clock.advance(Milliseconds(2000));
    SUCCEED();
}
