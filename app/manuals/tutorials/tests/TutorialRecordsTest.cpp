#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/manuals/tutorials/Tutorial.h"
#include "app/manuals/tutorials/TutorialCaptions.h"
#include "app/manuals/tutorials/TutorialProgressStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace dorvilex::manuals {
namespace {

Json entry()
{
    return Json{{"id", 4},
                {"title", "Tornio"},
                {"description", nullptr},
                {"youtube_id", "abc"},
                {"thumbnail_url", "http://x/t.png"},
                {"category", "tornio"},
                {"views_count", 12.7},
                {"dislikes_count", nullptr}};
}

TEST(Tutorial, ReadsCountsAndRefusesWrongTypes)
{
    const std::optional<Tutorial> t = Tutorial::fromJson(entry());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->viewsCount, 12);
    EXPECT_EQ(t->likesCount, 0);
    EXPECT_FALSE(t->description);
    EXPECT_FALSE(t->userReaction);

    struct Case {
        const char* key;
        Json value;
    };
    const std::vector<Case> wrong = {
        {"category", 3},       {"id", "4"},          {"id", 4.5},
        {"title", nullptr},    {"youtube_id", 1},    {"dislikes_count", "2"},
        {"likes_count", true}, {"user_reaction", 1}, {"description", false},
    };
    for (const Case& c : wrong) {
        Json j = entry();
        j[c.key] = c.value;
        EXPECT_FALSE(Tutorial::fromJson(j)) << c.key;
    }
    Json missing = entry();
    missing.erase("thumbnail_url");
    EXPECT_FALSE(Tutorial::fromJson(missing));
}

TEST(TutorialComment, KeepsTheWrittenTimeAndRefusesBadDates)
{
    const auto c = TutorialComment::fromJson(
        {{"id", 1}, {"display_name", "Anna"}, {"body", "<b>ok</b>"}, {"created_at", "2024-07-03T10:05:00Z"}});
    ASSERT_TRUE(c);
    EXPECT_EQ(c->createdAt.timeSpec(), Qt::UTC);
    EXPECT_EQ(c->createdAt.time().hour(), 10);
    EXPECT_EQ(c->body, "<b>ok</b>");
    EXPECT_FALSE(TutorialComment::fromJson(
        {{"id", 1}, {"display_name", "Anna"}, {"body", "x"}, {"created_at", "yesterday"}}));
    EXPECT_FALSE(TutorialComment::fromJson(
        {{"id", "1"}, {"display_name", "Anna"}, {"body", "x"}, {"created_at", "2024-07-03T10:05:00Z"}}));
}

// A stored position of any size reads as a whole number of seconds, held
// within 2^53 = 9007199254740992 rather than converted past the integer's range.
TEST(TutorialProgress, NumbersOfAnySizeReadWithinBounds)
{
    struct Case {
        const char* text;
        std::int64_t w, t;
    };
    const Case cases[] = {
        {R"({"w": 125, "t": 600})", 125, 600},
        {R"({"w": 125.9, "t": 600.2})", 125, 600},
        {R"({"w": 6.00888888888888888e29, "t": 600})", 9007199254740992, 600},
        {R"({"w": -1e300, "t": 1e300})", -9007199254740992, 9007199254740992},
        {R"({"w": 18446744073709551615, "t": 9223372036854775807})", 9007199254740992, 9007199254740992},
        {R"({"w": -9223372036854775808, "t": 10})", -9007199254740992, 10},
    };
    for (const Case& c : cases) {
        const auto p = TutorialProgress::fromJson(Json::parse(c.text));
        ASSERT_TRUE(p) << c.text;
        EXPECT_EQ(p->w, c.w) << c.text;
        EXPECT_EQ(p->t, c.t) << c.text;
    }
    // The counts of a tutorial entry read the same way.
    Json huge = entry();
    huge["views_count"] = 1e30;
    huge["likes_count"] = 18446744073709551615ULL;
    const auto t = Tutorial::fromJson(huge);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->viewsCount, 9007199254740992);
    EXPECT_EQ(t->likesCount, 9007199254740992);
}

TEST(TutorialProgress, CompletedStartedAndFraction)
{
    struct Case {
        std::int64_t w, t;
        bool completed, started;
        double fraction;
    };
    const std::vector<Case> cases = {
        {281, 312, true, true, 281.0 / 312},
        {280, 312, false, true, 280.0 / 312},
        {5, 600, false, false, 5.0 / 600},
        {40, 0, false, true, 0.0},
        {5, 5, true, false, 1.0},
        {700, 600, true, true, 1.0},
    };
    for (const Case& c : cases) {
        const TutorialProgress p{c.w, c.t};
        EXPECT_EQ(p.completed(), c.completed) << c.w << "/" << c.t;
        EXPECT_EQ(p.started(), c.started) << c.w << "/" << c.t;
        EXPECT_DOUBLE_EQ(p.fraction(), c.fraction) << c.w << "/" << c.t;
    }
}

TEST(TutorialProgress, StoredUnderTheVideoIdAndReadBackOnlyWhenWhole)
{
    QTemporaryDir dir;
    core::PreferencesStore prefs(dir.path() + "/p.json", core::defaultScheduler());
    saveTutorialProgress(prefs, "vid", 10, 0);
    EXPECT_FALSE(prefs.contains("tut_prog_vid"));
    saveTutorialProgress(prefs, "vid", 300, 312);
    saveTutorialProgress(prefs, "vid", 10, 312);  // seeking back lowers it
    EXPECT_EQ(prefs.getString("tut_prog_vid").value_or(""), R"({"w":10,"t":312})");
    EXPECT_EQ(readTutorialProgress(prefs, "vid"), (TutorialProgress{10, 312}));

    for (const char* stored : {R"({"w":3})", "not json", "[1,2]", R"({"w":"3","t":4})"}) {
        prefs.setString("tut_prog_bad", stored);
        EXPECT_FALSE(readTutorialProgress(prefs, "bad")) << stored;
    }
    prefs.setString("tut_prog_frac", R"({"w":3.9,"t":10.2})");
    EXPECT_EQ(readTutorialProgress(prefs, "frac"), (TutorialProgress{3, 10}));

    EXPECT_EQ(readTutorialScroll(prefs, "fresa"), 0.0);
    saveTutorialScroll(prefs, "fresa", 548.5);
    EXPECT_EQ(readTutorialScroll(prefs, "fresa"), 548.5);
    EXPECT_EQ(readTutorialScroll(prefs, "all"), 0.0);
}

TEST(TutorialText, CompactCounts)
{
    const std::vector<std::pair<std::int64_t, const char*>> cases = {
        {0, "0"}, {999, "999"}, {1000, "1.0K"}, {1234, "1.2K"}, {999'999, "1000.0K"}, {2'500'000, "2.5M"},
    };
    for (const auto& [n, text] : cases)
        EXPECT_EQ(formatCompactCount(n), QString::fromLatin1(text)) << n;
}

TEST(TutorialText, AgeOfAComment)
{
    const AgeWords words{"{n}m fa", "{n}h fa", "{n}g fa"};
    const QDateTime created = QDateTime(QDate(2024, 7, 3), QTime(10, 0), Qt::UTC);
    const std::vector<std::pair<qint64, const char*>> cases = {
        {59 * 60, "59m fa"},
        {60 * 60, "1h fa"},
        {23 * 3600 + 59 * 60, "23h fa"},
        {6 * 86400 + 23 * 3600, "6g fa"},
        {7 * 86400, "3/7/2024"},
        {-5 * 60, "-5m fa"},
        {5 * 60 + 59, "5m fa"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(relativeTimeLabel(created, created.addSecs(seconds), words), QString::fromUtf8(text))
            << seconds;
}

// A captions file the player can trust: a cue that cannot be shown (no key,
// no time on screen, before the start) is left out, the others keep their
// order; a text that is no such file gives none.
TEST(TutorialCaptions, KeepsOnlyCuesThatCanBeShown)
{
    for (const char* broken : {"", "not json", "[1, 2]", "\"text\""})
        EXPECT_FALSE(parseCaptionKeys(broken).has_value()) << broken;
    const auto keys = parseCaptionKeys(R"({"v": [
        {"start": 0, "end": 3, "key": "manual.a"},
        {"start": 3, "end": 3, "key": "manual.none"},
        {"start": -1, "end": 2, "key": "manual.before"},
        {"start": 4, "end": 6},
        {"start": "5", "end": 6, "key": "manual.text"},
        {"start": 3, "end": 7.5, "key": "manual.b"}], "w": {"start": 0}})");
    ASSERT_TRUE(keys.has_value());
    ASSERT_EQ(keys->count(QStringLiteral("v")), 1u);
    const std::vector<CaptionCue>& cues = keys->at(QStringLiteral("v"));
    ASSERT_EQ(cues.size(), 2u);
    EXPECT_EQ(cues[0].text, QStringLiteral("manual.a"));
    EXPECT_EQ(cues[1].text, QStringLiteral("manual.b"));
    EXPECT_DOUBLE_EQ(cues[1].start, 3);
    EXPECT_DOUBLE_EQ(cues[1].end, 7.5);
    EXPECT_EQ(keys->count(QStringLiteral("w")), 0u) << "a video whose captions are not a list";
}

// Each key becomes its text; only a right-to-left track opens its lines with
// the right-to-left mark, so "MEM ..." in Arabic still starts at the right.
TEST(TutorialCaptions, ATrackIsTheTranslatedTextsAndRightToLeftOpensWithTheMark)
{
    const std::vector<CaptionCue> keys{{0, 3, QStringLiteral("manual.a")},
                                       {3, 5, QStringLiteral("manual.b")}};
    const std::map<QString, QString> arabic{
        {QStringLiteral("manual.a"), QStringLiteral("يحمّل MEM البرنامج")},
        {QStringLiteral("manual.b"), QStringLiteral("MEM ثم CYCLE START")}};
    const CaptionTrack ar
        = captionTrack(keys, QStringLiteral("ar"), true, [&](const QString& key) { return arabic.at(key); });
    ASSERT_EQ(ar.cues.size(), 2u);
    EXPECT_EQ(ar.language, QStringLiteral("ar"));
    EXPECT_EQ(ar.cues[1].text, QString(QChar(0x200F)) + QStringLiteral("MEM ثم CYCLE START"));
    EXPECT_DOUBLE_EQ(ar.cues[1].start, 3);
    EXPECT_DOUBLE_EQ(ar.cues[1].end, 5);
    const CaptionTrack en
        = captionTrack(keys, QStringLiteral("en"), false, [](const QString& key) { return key.toUpper(); });
    EXPECT_EQ(en.cues[0].text, QStringLiteral("MANUAL.A"));
}

}  // namespace
}  // namespace dorvilex::manuals
