/*
 * Exercises the history against a real preferences store under a controlled clock. Tests record
 * through the public methods, then compare the list in memory, rendered by shown(), and the JSON
 * read back from the store. Those about loading write the stored text themselves before the first
 * recording, because that recording triggers the only load.
 */
#include "app/calculators/history/CalcHistory.h"

#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "tests/support/ClockedPreferences.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dorvilex;
using calculators::CalcHistory;
using calculators::CalcHistoryEntry;
using Json = nlohmann::ordered_json;

namespace {

struct Fixture : dorvilex::testing::ClockedPreferences {
    // Built from the base's store and clock, which are constructed before it.
    CalcHistory history{prefs, clock};

    // A null value when nothing is stored. Text that is not JSON makes the parse throw, so this is
    // for reading what the history itself has saved.
    Json stored() const
    {
        const auto text = prefs.getString(QString::fromLatin1(CalcHistory::kKey));
        return text ? Json::parse(text->toStdString()) : Json();
    }
    // Goes past the history straight to the store, so it has an effect on the list only before the
    // first load.
    void store(const std::string& text)
    {
        prefs.setString(QString::fromLatin1(CalcHistory::kKey), QString::fromStdString(text));
    }
};

// One line per entry, newest first: "≈" marks a provisional entry and "=" a final one.
std::vector<std::string> shown(const CalcHistory& h)
{
    std::vector<std::string> out;
    for (const CalcHistoryEntry& e : h.entries())
        out.push_back(e.expression.toStdString() + (e.provisional ? " ≈ " : " = ") + e.result.toStdString());
    return out;
}

}  // namespace

TEST(CalcHistory, ProvisionalEntryIsUpdatedInPlaceThenCommitted)
{
    Fixture f;
    std::optional<QString> last;
    // `last` is still empty, so this adds an entry. The next call finds its own "2+3" in front and
    // replaces it.
    last = f.history.recordProvisional(QStringLiteral("2+3"), QStringLiteral("5"), last);
    last = f.history.recordProvisional(QStringLiteral("2+3*4"), QStringLiteral("14"), last);
    EXPECT_EQ(shown(f.history), (std::vector<std::string>{"2+3*4 ≈ 14"}));
    f.history.recordFinal(QStringLiteral("2+3*4"), QStringLiteral("14"));
    EXPECT_EQ(shown(f.history), (std::vector<std::string>{"2+3*4 = 14"}));
    // A pause on 2+3, then *4 and equals at once: two entries.
    last = f.history.recordProvisional(QStringLiteral("2+3"), QStringLiteral("5"), std::nullopt);
    f.history.recordFinal(QStringLiteral("2+3*4"), QStringLiteral("14"));
    EXPECT_EQ(shown(f.history), (std::vector<std::string>{"2+3*4 = 14", "2+3 ≈ 5", "2+3*4 = 14"}));
    // Another pad's (or an older) provisional entry is not overwritten.
    f.history.recordProvisional(QStringLiteral("9"), QStringLiteral("9"), QStringLiteral("1+1"));
    EXPECT_EQ(f.history.entries().size(), 4u);
    const Json json = f.stored();
    ASSERT_TRUE(json.is_array());
    EXPECT_EQ(json.size(), 4u);
    EXPECT_EQ(json[0]["a"], true);
    EXPECT_FALSE(json[1].contains("a"));
    // The first key is "e", which shows that the written order survives storing and parsing.
    EXPECT_EQ(json[1].begin().key(), "e");
}

TEST(CalcHistory, KeepsTheNewestHundred)
{
    Fixture f;
    // Records 0 to 100, which is one too many, so 0 drops out and 1 becomes the oldest.
    for (int i = 0; i < 101; ++i)
        f.history.recordFinal(QString::number(i), QString::number(i));
    EXPECT_EQ(f.history.entries().size(), 100u);
    EXPECT_EQ(f.history.entries().front().expression, "100");
    EXPECT_EQ(f.history.entries().back().expression, "1");
    EXPECT_EQ(f.stored().size(), 100u);
    f.history.clear();
    EXPECT_TRUE(f.history.entries().empty());
    // Clearing stores an empty array; the key is not removed.
    EXPECT_EQ(f.stored(), Json::array());
}

TEST(CalcHistory, LoadSkipsDamagedElementsAndMergesAfterEarlyRecordings)
{
    Fixture f;
    // Of the six elements three are usable. One lacks "e", one has a number for it and one is a
    // bare string. The first time has six decimals, of which the milliseconds, 123, are kept.
    f.store(R"([{"e":"1+1","r":"2","t":"2024-05-01T10:20:30.123456"},)"
            R"({"r":"3"},{"e":5,"r":"5"},{"e":"7","r":"7","a":true},"x",)"
            R"({"e":"4*2","r":"8","t":"2025-01-02T03:04:05.006"}])");
    // A recording before the pad asked for the load reads the stored list first.
    f.history.recordFinal(QStringLiteral("4*2"), QStringLiteral("8"));
    f.history.load();
    // The new 4*2 does not merge with the stored one: the entry in front at that moment is 1+1,
    // and it is final.
    EXPECT_EQ(shown(f.history), (std::vector<std::string>{"4*2 = 8", "1+1 = 2", "7 ≈ 7", "4*2 = 8"}));
    EXPECT_EQ(f.history.entries()[1].time, QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30, 123)));
    EXPECT_EQ(f.history.entries()[2].time, f.clock.now());  // no "t": the load time
    EXPECT_EQ(f.stored().size(), 4u);  // nothing stored was lost
    // Once per process.
    f.store("[]");
    f.history.load();
    // The emptied store is not read again, so the four entries remain.
    EXPECT_EQ(f.history.entries().size(), 4u);
}

TEST(CalcHistory, LoadOfTextThatIsNoArrayKeepsWhatWasRecorded)
{
    // Text that does not parse, an object and a number: each is valid as a preference but is no
    // list of entries.
    for (const char* text : {"not json", "{\"e\":\"1\"}", "42"}) {
        Fixture f;
        f.store(text);
        f.history.recordFinal(QStringLiteral("2"), QStringLiteral("2"));
        // Has nothing left to do, because the recording above already loaded.
        f.history.load();
        EXPECT_EQ(shown(f.history), (std::vector<std::string>{"2 = 2"})) << text;
        EXPECT_TRUE(f.history.loadStarted());
    }
}
