#include "app/manuals/tutorials/TutorialPlayerSession.h"
#include "app/core/base/PreferencesStore.h"
#include "app/manuals/tutorials/TutorialProgressStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace dorvilex::manuals {
namespace {

struct FakePlayer : TutorialPlayerPort {
    void load(const Tutorial& t, int start) override
    {
        loaded.push_back(t.youtubeId);
        s = PlayerState{};
        s.position = start;
    }
    void play() override { s.playing = true; }
    PlayerState state() const override { return s; }
    std::vector<QString> loaded;
    PlayerState s;
};

std::shared_ptr<const std::vector<Tutorial>> three()
{
    auto list = std::make_shared<std::vector<Tutorial>>();
    for (int i = 0; i < 3; ++i) {
        Tutorial t;
        t.id = i + 1;
        t.youtubeId = QStringLiteral("v%1").arg(i);
        t.likesCount = 10 * i;
        list->push_back(t);
    }
    return list;
}

struct SessionFixture : ::testing::Test {
    QTemporaryDir dir;
    core::ManualScheduler clock;
    core::PreferencesStore prefs{dir.path() + "/p.json", clock};
    FakePlayer player;
    std::optional<int> closedWith;

    void end(TutorialPlayerSession& s, double duration)
    {
        player.s.playing = true;
        s.onPlayerChanged(player.s);
        player.s.duration = duration;
        player.s.position = duration;
        player.s.playing = false;
        player.s.ended = true;
        s.onPlayerChanged(player.s);
        s.onPlayerChanged(player.s);  // the player says it twice
        clock.runDue();
    }
};

TEST_F(SessionFixture, PlaysTheListInTurnSavingEachEndThenClosesOnTheLast)
{
    TutorialPlayerSession session(three(), 0, player, prefs, clock, nullptr, [&](int i) { closedWith = i; });
    session.onReady();
    EXPECT_TRUE(player.s.playing);
    end(session, 300);
    EXPECT_EQ(session.index(), 1);
    EXPECT_EQ(session.likes(), 10);
    end(session, 200);
    end(session, 100);
    EXPECT_EQ(player.loaded, (std::vector<QString>{"v0", "v1", "v2"}));
    EXPECT_EQ(closedWith, 2);
    for (const auto& [id, total] :
         std::vector<std::pair<QString, std::int64_t>>{{"v0", 300}, {"v1", 200}, {"v2", 100}})
        EXPECT_EQ(readTutorialProgress(prefs, id), (TutorialProgress{total, total})) << id.toStdString();
}

TEST_F(SessionFixture, SavesEveryThreeSecondsTheCurrentPositionAndNothingWithoutADuration)
{
    TutorialPlayerSession session(three(), 2, player, prefs, clock, nullptr, {});
    player.s.playing = true;
    player.s.position = 300.9;
    clock.advance(core::Milliseconds(3000));
    EXPECT_FALSE(readTutorialProgress(prefs, "v2"));  // no duration yet
    player.s.duration = 600.5;
    clock.advance(core::Milliseconds(3000));
    EXPECT_EQ(readTutorialProgress(prefs, "v2"), (TutorialProgress{300, 600}));
    player.s.position = 10;  // seeking back lowers it
    clock.advance(core::Milliseconds(3000));
    EXPECT_EQ(readTutorialProgress(prefs, "v2"), (TutorialProgress{10, 600}));
    player.s.position = 42;
    session.dispose();
    EXPECT_EQ(readTutorialProgress(prefs, "v2"), (TutorialProgress{42, 600}));
    player.s.position = 99;
    clock.advance(core::Milliseconds(9000));
    EXPECT_EQ(readTutorialProgress(prefs, "v2"), (TutorialProgress{42, 600}));
}

TEST_F(SessionFixture, AnEndAdvancesOnceUntilTheNextVideoPlays)
{
    TutorialPlayerSession session(three(), 0, player, prefs, clock, nullptr, [&](int i) { closedWith = i; });
    end(session, 50);
    ASSERT_EQ(session.index(), 1);
    // The new video has not played yet: a stale "ended" advances nothing.
    session.onPlayerChanged(PlayerState{false, true, false, 0, 0});
    clock.runDue();
    EXPECT_EQ(session.index(), 1);
    session.onPlayerChanged(PlayerState{true, false, false, 1, 40});
    end(session, 40);
    EXPECT_EQ(session.index(), 2);
    EXPECT_FALSE(closedWith);
}

TEST_F(SessionFixture, FullScreenAndSignedOutReactions)
{
    TutorialPlayerSession session(three(), 0, player, prefs, clock, nullptr, {});
    EXPECT_TRUE(session.onPlayerChanged(PlayerState{true, false, true, 1, 10}));
    EXPECT_TRUE(session.fullScreen());
    EXPECT_FALSE(session.onPlayerChanged(PlayerState{true, false, true, 2, 10}));
    EXPECT_FALSE(session.react("like"));
    session.setSignedIn(true);
    EXPECT_TRUE(session.react("like"));
}

}  // namespace
}  // namespace dorvilex::manuals
