// The raw-blank library file and the jaw presets preference. A damaged file
// or text is kept aside and never replaced by a shorter list.

#include "app/core/base/Log.h"
#include "app/core/crash/CrashReporting.h"
#include "app/lathe/workspace/BlankLibrary.h"
#include "app/lathe/workspace/JawPresetStore.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempPreferences.h"
#include "tests/support/TestServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::lathe;
using namespace dorvilex::lathe::workspace;

namespace {

using Json = nlohmann::ordered_json;

using dorvilex::testing::fileBytes;
using dorvilex::testing::writeFileBytes;

// Checks two stores that hold user lists as JSON: blanks in a file of their own and jaw presets as
// one text in the preferences. Most tests plant raw JSON underneath a store, call its read, load
// or write methods, then look at the returned list, the stored text and the copies set aside.
// Damage must be preserved in a copy before a write may replace the original, and the blank
// library refuses to write when no copy can be made. The manual clock stands still, so stamps,
// copy names and new ids are predictable.
Json blankJson(const std::string& id, const std::string& name, Json entities = Json::array())
{
    return {{"id", id},
            {"name", name},
            {"entities", std::move(entities)},
            {"createdAt", "2026-01-01T10:00:00.000"}};
}

// Members are built in the order written, and that order matters: services is made from the clock,
// the preferences and the reporter, and both stores are made from what stands above them.
struct LibrariesTest : ::testing::Test {
    // Drops log lines for the length of a test, as several tests feed in damaged data on purpose.
    core::ScopedLogSink quiet{[](std::string_view) {}};
    core::ManualScheduler clock;
    dorvilex::testing::TempPreferences prefs{clock};
    const core::Folders& folders = prefs.home().folders();
    core::CrashReporting reporter{clock};
    core::Services services = dorvilex::testing::servicesOver(clock, prefs.store(), reporter);
    BlankLibrary blanks{services};
    JawPresetStore presets{prefs.store(), clock};

    // Writes the file directly and not through the library, so a test can plant lists that upsert
    // would not leave behind, such as two blanks with one id.
    void storeBlanks(const Json& list)
    {
        EXPECT_TRUE(writeFileBytes(
            blanks.file(), QByteArray::fromStdString(Json{{"version", "1.0.0"}, {"blanks", list}}.dump())));
    }
    // Looks in the folder of the library file, where the copies of damaged files are put next to
    // the original.
    QStringList asideBlankFiles() const
    {
        return QDir(QFileInfo(blanks.file()).absolutePath())
            .entryList({QStringLiteral("blank_library.json.corrotto-*")}, QDir::Files);
    }
    // Keeps order and duplicates, so comparing the result checks both.
    std::vector<std::string> ids(const std::vector<BlankDrawing>& list) const
    {
        std::vector<std::string> out;
        for (const auto& b : list)
            out.push_back(b.id);
        return out;
    }
};

TEST_F(LibrariesTest, BlankSizeComesFromTheDrawnPointsOnly)
{
    struct Row {
        const char* name;
        Json entities;
        const char* size;
    };
    // The diameter is twice the largest z and the length is the largest x, neither going below
    // zero. In the second row z reaches 20 and x reaches 120, giving Ø40.0 L120.0. A missing
    // coordinate adds nothing: x 7 alone and z 2.25 alone give Ø4.5 L7.0, and an entity without
    // points is skipped. Entities of the two dim_ types are left out however large their points
    // are.
    const std::vector<Row> rows = {
        {"no entities", Json::array(), "Ø0.0 L0.0"},
        {"a line and an arc",
         Json::array({{{"type", "line"}, {"pts", {{{"x", 0}, {"z", 20}}, {{"x", 120}, {"z", 20}}}}},
                      {{"type", "arc"}, {"pts", {{{"x", 60.25}, {"z", 19.5}}}}}}),
         "Ø40.0 L120.0"},
        {"dimensions never count",
         Json::array({{{"type", "line"}, {"pts", {{{"x", 10}, {"z", 5}}}}},
                      {{"type", "dim_linear"}, {"pts", {{{"x", 999}, {"z", 999}}}}},
                      {{"type", "dim_diam"}, {"pts", {{{"x", 888}, {"z", 888}}}}}}),
         "Ø10.0 L10.0"},
        {"only negative coordinates", Json::array({{{"type", "line"}, {"pts", {{{"x", -5}, {"z", -3}}}}}}),
         "Ø0.0 L0.0"},
        {"missing coordinates and points",
         Json::array({{{"type", "line"}, {"pts", {{{"x", 7}}, {{"z", 2.25}}}}}, {{"type", "line"}}}),
         "Ø4.5 L7.0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto b = BlankDrawing::fromJson(blankJson("1", "b", row.entities));
        ASSERT_TRUE(b);
        EXPECT_EQ(blankSizeText(*b), row.size);
    }
}

TEST_F(LibrariesTest, BlanksAreReadDeletedAndUpsertedWithoutLosingUnknownMembers)
{
    // Before the first write there is no file, and loading gives an empty list.
    EXPECT_TRUE(blanks.load().empty());
    EXPECT_TRUE(blanks.file().endsWith("/tornio_3d_config/blank_library.json"));
    Json kept = blankJson("b", "Bar");
    // BlankLibrary has to carry a member like this through its rewrites; the check on layer at the
    // end follows it through two upserts.
    kept["layer"] = "raw";
    storeBlanks(
        Json::array({blankJson("a", "Tube"), kept, blankJson("a", "Tube copy"), blankJson("c", "Disc")}));
    // Loading does not merge duplicates; both blanks with id "a" come back in their places.
    EXPECT_EQ(ids(blanks.load()), (std::vector<std::string>{"a", "b", "a", "c"}));

    ASSERT_TRUE(blanks.remove("a"));  // both blanks with that id go
    EXPECT_EQ(ids(blanks.load()), (std::vector<std::string>{"b", "c"}));
    // An upsert puts the blank first and drops every older blank of its id.
    storeBlanks(Json::array({kept, blankJson("c", "Disc"), blankJson("c", "Disc copy")}));
    // Upserting "c" turns b, c, c into c, b, and adding "d" then gives d, c, b, which is the order
    // checked below.
    BlankDrawing renamed = *BlankDrawing::fromJson(blankJson("c", "Disc 2"));
    ASSERT_TRUE(blanks.upsert(renamed));
    ASSERT_TRUE(blanks.upsert(*BlankDrawing::fromJson(blankJson("d", "New"))));
    // Parses the file itself, so the checks do not depend on the library's own reading.
    const Json doc = Json::parse(fileBytes(blanks.file()).toStdString());
    EXPECT_EQ(doc["version"], "1.0.0");
    EXPECT_EQ(doc["blanks"].size(), 3u);
    EXPECT_EQ(doc["blanks"][0]["id"], "d");
    EXPECT_EQ(doc["blanks"][1]["name"], "Disc 2");
    EXPECT_EQ(doc["blanks"][2]["layer"], "raw");
    EXPECT_FALSE(fileBytes(blanks.file()).contains('\n')) << "compact JSON";
    // None of the files planted here was damaged, so nothing may have been set aside.
    EXPECT_TRUE(asideBlankFiles().isEmpty());
}

TEST_F(LibrariesTest, ADamagedBlankFileIsKeptAsideAndNeverOverwrittenWithLess)
{
    struct Row {
        const char* name;
        QByteArray text;
        std::vector<std::string> readable;
    };
    // Text that does not parse yields nothing, even though blank "a" is complete in the first row.
    // When the list parses and a single element is wrong, the good ones are still returned. Blanks
    // with only an id and a name are accepted.
    const std::vector<Row> rows = {
        {"cut short", R"({"version":"1.0.0","blanks":[{"id":"a","name":"A"},{"id":"b")", {}},
        {"no list", R"({"version":"1.0.0","blanks":{"id":"a"}})", {}},
        {"one element is not a blank", R"({"version":"1.0.0","blanks":[{"id":"a","name":"A"},7]})", {"a"}},
    };
    // Runs across the rows because copies are not removed between them. The clock does not move,
    // so each row's copy has to find a name of its own beside the earlier ones.
    int aside = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(writeFileBytes(blanks.file(), row.text));
        // Reading is what sets the damaged file aside; no write is needed for the copy to appear.
        const BlankLibraryRead r = blanks.read();
        EXPECT_FALSE(r.intact);
        EXPECT_EQ(ids(r.blanks), row.readable);
        ASSERT_FALSE(r.keptAside.isEmpty());
        EXPECT_EQ(fileBytes(r.keptAside), row.text) << "kept byte for byte";
        EXPECT_EQ(asideBlankFiles().size(), ++aside);
        // The next write starts a new file with what could be read, plus the new blank.
        ASSERT_TRUE(blanks.upsert(*BlankDrawing::fromJson(blankJson("n", "New"))));
        std::vector<std::string> expected = row.readable;
        // An upserted blank goes to the front, ahead of those saved from the damaged file.
        expected.insert(expected.begin(), "n");
        EXPECT_EQ(ids(blanks.load()), expected);
        EXPECT_EQ(asideBlankFiles().size(), aside) << "an intact file is not set aside again";
        QFile::remove(blanks.file());
    }
}

TEST_F(LibrariesTest, ABlankFileThatCannotBeSetAsideIsNotWritten)
{
    const QByteArray broken = R"({"blanks":[{"id":"a"},)";
    EXPECT_TRUE(writeFileBytes(blanks.file(), broken));
    // Every name a copy could take is already in use.
    const QString stem = blanks.file() + ".corrotto-20260101T120000";
    EXPECT_TRUE(writeFileBytes(stem, "x"));
    // The first copy has no number and later ones count from 2, so the plain name and -2 to -1000
    // make 1000 names in use.
    for (int n = 2; n <= 1000; ++n)
        EXPECT_TRUE(writeFileBytes(stem + QStringLiteral("-%1").arg(n), "x"));
    const BlankLibraryRead r = blanks.read();
    EXPECT_FALSE(r.writable());
    // With no copy made, a write would destroy the only data left. Upsert, remove and even a
    // direct save of an empty list are refused, and the file keeps its exact bytes.
    EXPECT_FALSE(blanks.upsert(*BlankDrawing::fromJson(blankJson("n", "New"))));
    EXPECT_FALSE(blanks.remove("a"));
    EXPECT_FALSE(blanks.save({}));
    EXPECT_EQ(fileBytes(blanks.file()), broken);
}

TEST_F(LibrariesTest, JawPresetsAreKeptNewestFirstAndReplacedById)
{
    EXPECT_TRUE(presets.load().empty());
    auto preset = [&](std::string id, std::string name, int minutes) {
        JawPreset p;
        p.id = std::move(id);
        p.name = std::move(name);
        p.createdAt = clock.now().addSecs(minutes * 60);
        p.configuration.boredDiameterMM = 42.0;
        p.configuration.jawKitIndex = 3;
        return p;
    };
    ASSERT_TRUE(presets.add(preset("1", "first", 0)));
    // Reads the preference text itself to pin the stored form: an array of objects, with times
    // written to the millisecond.
    const Json stored = Json::parse(prefs.store().getString(QStringLiteral("jaw_presets_v1"))->toStdString());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["name"], "first");
    EXPECT_EQ(stored[0]["createdAt"], "2026-01-01T12:00:00.000");
    EXPECT_EQ(stored[0]["configuration"]["boredDiameterMM"], 42.0);

    ASSERT_TRUE(presets.add(preset("2", "second", 5)));
    // Added last but dated between the other two. The expected order, 5, 2 and 0 minutes, shows
    // that sorting goes by createdAt and not by the order of adding.
    ASSERT_TRUE(presets.add(preset("3", "third", 2)));
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& p : presets.load())
            out.push_back(p.name);
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"second", "third", "first"}));
    ASSERT_TRUE(presets.add(preset("1", "first again", 9)));  // same id: replaced and newest
    EXPECT_EQ(names(), (std::vector<std::string>{"first again", "second", "third"}));
    ASSERT_TRUE(presets.remove("2"));
    EXPECT_EQ(names(), (std::vector<std::string>{"first again", "third"}));
    // The nested configuration has to survive the later rewrites of the whole list, not just the
    // first save.
    EXPECT_EQ(presets.load()[0].configuration.jawKitIndex, 3);
    // A new id is the clock's time in milliseconds, written as a decimal string.
    EXPECT_EQ(presets.newId(), std::to_string(clock.now().toMSecsSinceEpoch()));
}

TEST_F(LibrariesTest, PresetsMadeWithinOneMillisecondKeepDistinctIds)
{
    const qint64 ms = clock.now().toMSecsSinceEpoch();
    JawPreset a;
    a.id = presets.newId();
    a.name = "a";
    a.createdAt = clock.now();
    ASSERT_TRUE(presets.add(a));
    JawPreset b = a;
    // The first preset is already stored under the plain millisecond value, so the next id moves
    // up by one.
    b.id = presets.newId();  // the clock has not moved
    b.name = "b";
    ASSERT_TRUE(presets.add(b));
    EXPECT_EQ(a.id, std::to_string(ms));
    EXPECT_EQ(b.id, std::to_string(ms + 1));
    EXPECT_EQ(presets.load().size(), 2u);

    // Another store over the same preferences (a panel opened later) steps over them too.
    JawPresetStore fresh{prefs.store(), clock};
    // A new store has handed out no ids itself, so it can reach ms + 2 only by looking at the
    // presets already stored.
    EXPECT_EQ(fresh.newId(), std::to_string(ms + 2));
}

TEST_F(LibrariesTest, ADamagedPresetTextIsKeptAsideOnceAndTheOthersStay)
{
    // Copies of a damaged preset text go into the folder that holds the preferences file.
    const QString aside = QFileInfo(prefs.store().filePath()).absolutePath();
    auto copies = [&] {
        return QDir(aside).entryList({QStringLiteral("jaw_presets_v1.corrotto-*.json")}, QDir::Files);
    };
    // Valid JSON with one element that is not a preset: the first entry must still be read, and
    // the whole text is kept exactly as it was.
    const std::string damaged
        = R"([{"id":"1","name":"keep","createdAt":"2025-05-01T08:00:00.000","configuration":{}},"oops"])";
    // The text is planted after the store was built, so the store has to look at the preferences
    // when it reads.
    prefs.store().setString(QStringLiteral("jaw_presets_v1"), QString::fromStdString(damaged));
    const JawPresetRead r = presets.read();
    EXPECT_FALSE(r.intact);
    ASSERT_EQ(r.presets.size(), 1u);
    ASSERT_EQ(copies().size(), 1);
    EXPECT_EQ(fileBytes(aside + "/" + copies().first()).toStdString(), damaged);
    JawPreset added;
    added.id = "2";
    added.name = "new";
    added.createdAt = clock.now();
    ASSERT_TRUE(presets.add(added));
    ASSERT_EQ(presets.load().size(), 2u) << "one read error does not wipe the other preset";
    // Adding replaced the damaged text with a good list, so neither the add nor the load after it
    // makes another copy.
    EXPECT_EQ(copies().size(), 1);

    prefs.store().setString(QStringLiteral("jaw_presets_v1"), QStringLiteral("{not json"));
    EXPECT_TRUE(presets.load().empty());
    // New damage gets its own copy, although the clock shows the same moment as for the first.
    EXPECT_EQ(copies().size(), 2);
    // An unreadable time becomes now.
    prefs.store().setString(QStringLiteral("jaw_presets_v1"),
                            QStringLiteral(R"([{"id":"9","createdAt":"later"}])"));
    // A preset with no name and no configuration is still returned, and a bad time does not cost
    // the user the entry.
    EXPECT_EQ(presets.load().at(0).createdAt, clock.now());
}

}  // namespace
