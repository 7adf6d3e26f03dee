/*
 * Runs the program storage against a real folder tree, with test services supplying the documents
 * folder, clock, log and breadcrumbs. Some files are written through the storage and others
 * straight to disk, because damaged, foreign or old files cannot be produced by saving. The tests
 * then compare what the storage answers with what is on disk, since a refused call must also leave
 * the files alone.
 */
#include "app/milling/programs/MillingProgramStorage.h"
#include "tests/support/TestServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::milling;
using Json = nlohmann::ordered_json;

namespace {

// Each test gets its own fixture object, so folders, clock and log lines are not carried over from
// one test to the next.
class ProgramStorageTest : public ::testing::Test {
protected:
    // Members are built in order and destroyed in reverse, so the services must stand before the
    // storage, which keeps a reference to them.
    dorvilex::testing::TestServices services;
    MillingProgramStorage storage{services};

    // Spelled out here rather than taken from rootDir(), which creates the folder and would hide a
    // wrong location.
    QString root() { return services.services().folders.documents + QStringLiteral("/cnc_programs/milling"); }
    QString dir(const char* key = MillingProgramStorage::kMakerFolder)
    {
        return root() + QLatin1Char('/') + QString::fromUtf8(key);
    }
    // A file that is not JSON makes parse throw, which fails the test.
    Json readJson(const QString& path) const
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return Json::parse(file.readAll().toStdString());
    }
    // Makes the parent folders and writes the bytes as given, past the storage's own checks and
    // stamps.
    void writeFile(const QString& path, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QStringList names(const std::vector<StoredMillingProgram>& list) const
    {
        QStringList out;
        for (const auto& p : list)
            out << p.name;
        return out;
    }
    // Matches a whole log line, so the wording and the quotes are part of what is tested.
    bool logged(const std::string& line) const
    {
        return std::find(services.log.begin(), services.log.end(), line) != services.log.end();
    }
};

}  // namespace

// Follows one program through save, load and delete under a name that cannot be a file name.
// "O12:3/4?" becomes O12_3_4_.json on disk, while the file's "name" member, the log and the
// callers keep the original text.
TEST_F(ProgramStorageTest, AFileKeepsItsMembersInOrderAndTheNameUnchanged)
{
    const Json state{{"brandName", "FANUC"}};
    ASSERT_TRUE(
        storage.save("O12:3/4?", "\n  \n  G0 X1  \nM30", std::nullopt, state, std::string("demo O1015")));

    const QString path = dir() + QStringLiteral("/O12_3_4_.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string text = file.readAll().toStdString();
    // The code's own line breaks are stored as escapes, so a raw line break would mean the JSON
    // was indented.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    const Json j = Json::parse(text);
    std::vector<std::string> keys;
    for (const auto& [key, value] : j.items())
        keys.push_back(key);
    // Json is the ordered kind here; the plain nlohmann::json would sort the keys and lose the
    // file's order.
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "created", "code", "previewLine", "description",
                                              "state", "machine", "channels"}));
    EXPECT_EQ(j["machine"], "mill") << "the file says which machine it is for";
    EXPECT_EQ(j["channels"], 1);
    EXPECT_EQ(j["name"], "O12:3/4?");
    // The first line that is not blank, trimmed: the two blank lines before "  G0 X1  " are
    // skipped.
    EXPECT_EQ(j["previewLine"], "G0 X1");
    // The test clock's start time, in milliseconds and without a zone.
    EXPECT_EQ(j["created"], "2026-01-01T12:00:00.000");
    EXPECT_EQ(j["state"], state);
    EXPECT_TRUE(logged("MillingProgramStorage: salvato \"O12:3/4?\" in VEXMOR/KWM 5AX"));
    EXPECT_EQ(services.breadcrumbs, QStringList{QStringLiteral("project.save")});

    // Loading makes the name safe in the same way as saving, so the original name finds the file,
    // and the code comes back with its blank lines untouched.
    EXPECT_EQ(storage.loadCode("O12:3/4?"), "\n  \n  G0 X1  \nM30");
    EXPECT_TRUE(storage.deleteByName("O12:3/4?"));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(logged("MillingProgramStorage: eliminato \"O12:3/4?\""));

    // Without a description or a state the members are left out; a blank program previews nothing.
    ASSERT_TRUE(storage.save("blank", " \n\t\n"));
    const Json bare = readJson(dir() + QStringLiteral("/blank.json"));
    // The eight members seen above less "description" and "state".
    EXPECT_EQ(bare.size(), 6u);
    EXPECT_EQ(bare["previewLine"], "");
}

// Shows how names, safe names and files relate, which is what a caller relies on when it asks
// before replacing.
TEST_F(ProgramStorageTest, SavingAskFirstAndDefaultsNeverMeet)
{
    EXPECT_FALSE(storage.exists("P1"));
    EXPECT_EQ(storage.uniqueName(""), "PROG");
    EXPECT_EQ(storage.uniqueName("  "), "PROG");
    ASSERT_TRUE(storage.save("PROG", "G0"));
    ASSERT_TRUE(storage.save("PROG_2", "G0"));
    // PROG and PROG_2 are both taken, so the count goes on to 3.
    EXPECT_EQ(storage.uniqueName(""), "PROG_3");

    // Names equal once made safe share one file: exists() says so before a save replaces it.
    ASSERT_TRUE(storage.save("A/B", "G0 X1"));
    EXPECT_TRUE(storage.exists("A:B"));
    // The suffix goes on the name as given, not on its safe form, so the colon stays.
    EXPECT_EQ(storage.uniqueName("A:B"), "A:B_2");
    // Moves the clock on so that the replacing save has a later stamp; without it the list order
    // below would prove nothing.
    services.clock.advance(core::Milliseconds(1000));
    ASSERT_TRUE(storage.save("A:B", "G0 X2"));
    const auto list = storage.listPrograms();
    // Three entries for four saves: "A:B" replaced "A/B" in A_B.json, and the list shows the name
    // saved last.
    EXPECT_EQ(names(list), (QStringList{"A:B", "PROG", "PROG_2"}));
    // The old name still finds the shared file, now with the newer code.
    EXPECT_EQ(storage.loadCode("A/B"), "G0 X2");

    // An empty name once made safe is refused rather than written as ".json".
    EXPECT_FALSE(storage.save("  ", "G0"));
    EXPECT_FALSE(QFileInfo::exists(dir() + QStringLiteral("/.json")));
}

// Mixes good, nameless, hidden, broken and foreign files in one folder, written out of date order
// so that the sorting is really tested.
TEST_F(ProgramStorageTest, ListingIsNewestFirstAndKeepsEntriesWithoutAName)
{
    writeFile(dir() + QStringLiteral("/old.json"),
              R"({"name":"Old","created":"2025-01-01T08:00:00.000","code":"G0","previewLine":"G0"})");
    writeFile(dir() + QStringLiteral("/new.json"),
              R"({"name":"New","created":"2025-03-01T08:00:00.000","code":"G1","state":{}})");
    writeFile(dir() + QStringLiteral("/nameless.json"),
              R"({"created":"2025-02-01T08:00:00.000","code":"G2"})");
    writeFile(dir() + QStringLiteral("/.dot.json"),
              R"({"name":".dot","created":"2025-01-01T07:00:00.000","code":"G4"})");
    // Cut off after the first key, so it cannot be parsed.
    writeFile(dir() + QStringLiteral("/broken.json"), "{\"name\":");
    writeFile(dir() + QStringLiteral("/note.txt"), "G3");

    const auto list = storage.listPrograms();
    // Ordered by "created": March, February, then 1 January at 08:00 and at 07:00. The nameless
    // file shows its file name, the dot file is listed, and the broken file and the text file are
    // left out.
    ASSERT_EQ(names(list), (QStringList{"New", "nameless.json", "Old", ".dot"}));
    // An empty state object still counts as a state; only a file without the member has none.
    EXPECT_TRUE(list[0].hasState);
    EXPECT_FALSE(list[2].hasState);
    EXPECT_EQ(list[2].previewLine, "G0");
    EXPECT_FALSE(QFileInfo::exists(dir() + QStringLiteral("/broken.json")));  // moved aside

    // By name an entry without a name finds nothing; by its path it loads and deletes.
    EXPECT_FALSE(storage.loadCode("nameless.json").has_value());
    EXPECT_EQ(storage.loadCodeAt(list[1].path), "G2");
    EXPECT_TRUE(storage.deleteAt(list[1].path));
    // Deleting by path removed that one entry and left the order of the rest.
    EXPECT_EQ(names(storage.listPrograms()), (QStringList{"New", "Old", ".dot"}));

    // Paths outside the root, or not program files, are neither read nor deleted.
    const QString outside = services.services().folders.documents + QStringLiteral("/mine.json");
    writeFile(outside, R"({"code":"G9"})");
    // The last path lies under the root but has no ".json" ending, so being inside is not enough
    // on its own.
    for (const QString& path :
         {outside, dir() + QStringLiteral("/../../../mine.json"), dir() + "/note.txt"}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(storage.loadCodeAt(path).has_value());
        EXPECT_FALSE(storage.deleteAt(path));
    }
    // Checked on disk as well, because an answer of false alone would not show that the file
    // survived.
    EXPECT_TRUE(QFileInfo::exists(outside));
}

// Covers what loading does when something is absent: a folder, a file, the code, or a stamp that
// fits the mill.
TEST_F(ProgramStorageTest, MissingFoldersAndFilesAreNotCreatedByReading)
{
    // Stands for an open workspace whose machine has no folder yet.
    storage.setFolderProvider([] { return std::optional<std::string>("FANUC/31i-B"); });
    EXPECT_EQ(storage.defaultFolder(), "FANUC/31i-B");
    EXPECT_TRUE(storage.listPrograms().empty());
    EXPECT_FALSE(storage.loadCode("gone").has_value());
    EXPECT_TRUE(logged("MillingProgramStorage: file \"gone\" non trovato"));
    EXPECT_FALSE(storage.deleteByName("gone"));
    // Returns nothing, so the check on disk below is what shows that it made no folder.
    storage.removeDemoPrograms("demo", "FANUC/31i-B");
    // Tests the brand level, so that not even the upper half of the path was made.
    EXPECT_FALSE(QFileInfo::exists(dir("FANUC")));

    // Saving is what creates the folder, and it follows the provider because no key was given.
    ASSERT_TRUE(storage.save("P", "G0"));
    EXPECT_TRUE(QFileInfo::exists(dir("FANUC/31i-B") + QStringLiteral("/P.json")));
    storage.clearFolderProvider();
    EXPECT_EQ(storage.defaultFolder(), "VEXMOR/KWM 5AX");
    // P still exists under FANUC/31i-B, but loading by name looks only in the default folder,
    // which is the maker's again.
    EXPECT_FALSE(storage.loadCode("P").has_value());

    // A file whose "code" is missing or not text loads nothing.
    writeFile(dir() + QStringLiteral("/nocode.json"), R"({"name":"nocode"})");
    writeFile(dir() + QStringLiteral("/numcode.json"), R"({"name":"numcode","code":5})");
    EXPECT_FALSE(storage.loadCode("nocode").has_value());
    EXPECT_FALSE(storage.loadCode("numcode").has_value());

    // A program written for another machine, or whose stamp is damaged, is not run on the mill;
    // an old file without a stamp is the mill's own.
    writeFile(dir() + QStringLiteral("/lathe.json"),
              R"({"name":"lathe","data":{"channel1Code":"G0 X40","channel2Code":""}})");
    // Has usable code at the top level, so only the stamp can be the reason for refusing it.
    writeFile(dir() + QStringLiteral("/stamped.json"),
              R"({"name":"stamped","code":"G0 X1","machine":"lathe","channels":2})");
    // Names the right machine but lacks "channels", and half a stamp is refused rather than read
    // as an old file.
    writeFile(dir() + QStringLiteral("/damaged.json"), R"({"name":"damaged","code":"G0","machine":"mill"})");
    writeFile(dir() + QStringLiteral("/old.json"), R"({"name":"old","code":"G0 X2"})");
    EXPECT_FALSE(storage.loadCode("lathe").has_value());
    EXPECT_FALSE(storage.loadCode("stamped").has_value());
    EXPECT_TRUE(logged("MillingProgramStorage: errore caricamento — programma per lathe"));
    EXPECT_FALSE(storage.loadCode("damaged").has_value());
    // Without this case a check that refused every unstamped file would pass the lines above.
    EXPECT_EQ(storage.loadCode("old"), "G0 X2");
}

// Passes climbing keys to save, clean-up and listing, the three calls here that take a folder key
// from the caller.
TEST_F(ProgramStorageTest, FolderKeysFromOutsideNeverReachBeyondTheRoot)
{
    const QString documents = services.services().folders.documents;
    // Both "../../X" and "FANUC/../../../X" would lead from the root to this folder, and its
    // description holds the tag that is cleaned up below.
    writeFile(documents + QStringLiteral("/X/victim.json"),
              R"({"code":"G0","description":"Dorvilex demo O1015"})");
    for (const std::string key : {"../../X", "../X", "FANUC/..", "..", "FANUC/../../../X"}) {
        SCOPED_TRACE(key);
        // Save reports the refusal, while the other two calls have no error to give: one returns
        // nothing and the other an empty list.
        EXPECT_FALSE(storage.save("P", "G0", key));
        storage.removeDemoPrograms("Dorvilex demo", key);
        EXPECT_TRUE(storage.listPrograms(key).empty());
    }
    EXPECT_TRUE(QFileInfo::exists(documents + QStringLiteral("/X/victim.json")));
    EXPECT_FALSE(QFileInfo::exists(documents + QStringLiteral("/X/P.json")));
    // Where the key ".." would have put the program.
    EXPECT_FALSE(QFileInfo::exists(documents + QStringLiteral("/cnc_programs/P.json")));
    EXPECT_FALSE(QFileInfo::exists(documents + QStringLiteral("/P.json")));
}

// A file goes only when both the folder and the description match, so the test sets up a near miss
// for each.
TEST_F(ProgramStorageTest, DemoCleanUpDeletesOnlyTaggedFilesOfItsFolder)
{
    const char* folder = "SIEMENS/840D sl";
    // The tag is searched for within the description, so "Dorvilex demo SINUMERIK" also finds this
    // "v2" text.
    ASSERT_TRUE(storage.save("Demo SINUMERIK", "G0", folder, Json::object(),
                             std::string("Dorvilex demo SINUMERIK v2")));
    // Has no description at all, which must not count as a match.
    ASSERT_TRUE(storage.save("Mine", "G1", folder));
    // Carries the same description in another folder, so only the folder key protects it.
    ASSERT_TRUE(storage.save("Other demo", "G2", std::string("FANUC/31i-B"), std::nullopt,
                             std::string("Dorvilex demo SINUMERIK v2")));
    // A file that cannot be parsed must not stop the clean-up of the others.
    writeFile(dir(folder) + QStringLiteral("/broken.json"), "not json");

    storage.removeDemoPrograms("Dorvilex demo SINUMERIK", folder);
    EXPECT_EQ(names(storage.listPrograms(std::string(folder))), QStringList{"Mine"});
    EXPECT_EQ(names(storage.listPrograms(std::string("FANUC/31i-B"))), QStringList{"Other demo"});
}

// Sets the two listings against each other: a brand counts with a program at any depth, a control
// only with one directly inside it.
TEST_F(ProgramStorageTest, FoldersAreListedWhenTheyHoldPrograms)
{
    writeFile(root() + QStringLiteral("/HAAS/NGC/a.json"), "{}");
    writeFile(root() + QStringLiteral("/FANUC/0i-MF/b.json"), "{}");
    writeFile(root() + QStringLiteral("/FANUC/31i/c.json"), "{}");
    // A folder with files but no program, which must be missing from the control list.
    writeFile(root() + QStringLiteral("/FANUC/vuoto/note.txt"), "x");
    writeFile(root() + QStringLiteral("/VEXMOR/KWM 5AX/d.json"), "{}");
    writeFile(root() + QStringLiteral("/SIEMENS/828D/deep/e.json"), "{}");
    QDir().mkpath(root() + QStringLiteral("/EMPTY/none"));
    // VEXMOR would come last by name, so its first place shows the special rule; EMPTY holds only
    // folders and is left out.
    EXPECT_EQ(storage.listBrandFolders(), (QStringList{QStringLiteral("VEXMOR"), QStringLiteral("FANUC"),
                                                       QStringLiteral("HAAS"), QStringLiteral("SIEMENS")}));
    EXPECT_EQ(storage.listControlFolders(QStringLiteral("FANUC")),
              (QStringList{QStringLiteral("0i-MF"), QStringLiteral("31i")}));
    // Programs only deeper down: the brand is listed, its controls are not.
    EXPECT_TRUE(storage.listControlFolders(QStringLiteral("SIEMENS")).isEmpty());
    // "FANUC/0i-MF" is a real folder with a program in it, but a brand must be a single level. The
    // empty text must not list the root's own folders as controls.
    for (const char* outside : {"..", "../..", "FANUC/0i-MF", "", "NONE"})
        EXPECT_TRUE(storage.listControlFolders(QString::fromUtf8(outside)).isEmpty()) << outside;
}

// An old home keeps its programs loose in the root. They move into the
// maker's folder; a copy left behind by an earlier move goes, another program
// of the same file name is kept beside the loose one, which takes a free name.
TEST_F(ProgramStorageTest, FlatProgramsMoveIntoTheMakersFolderAndNothingIsLost)
{
    // Three loose files for three outcomes: a has a free place, b is already there byte for byte,
    // and c meets another program under its file name.
    const QByteArray loose = R"({"name":"A","code":"G0 X1"})";
    const QByteArray moved = R"({"name":"B","code":"G0 X2"})";
    const QByteArray theirs = R"({"name":"C","code":"G0 X3"})";
    const QByteArray ours = R"({"name":"C","code":"G1 X30"})";
    const QByteArray taken = R"({"name":"C2","code":"G1 X40"})";
    writeFile(root() + QStringLiteral("/a.json"), loose);
    writeFile(root() + QStringLiteral("/b.json"), moved);
    writeFile(dir() + QStringLiteral("/b.json"), moved);
    writeFile(root() + QStringLiteral("/c.json"), theirs);
    writeFile(dir() + QStringLiteral("/c.json"), ours);
    // Takes the first free name c could have had, so the search must go on to c_3.
    writeFile(dir() + QStringLiteral("/c_2.json"), taken);
    writeFile(root() + QStringLiteral("/note.txt"), "not a program");

    storage.migrateFlatPrograms();

    const auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    };
    // All loose programs are gone from the root, and the text file stays because only ".json"
    // files are moved.
    EXPECT_EQ(QDir(root()).entryList(QDir::Files), QStringList{QStringLiteral("note.txt")});
    EXPECT_EQ(bytes(dir() + QStringLiteral("/a.json")), loose);
    EXPECT_EQ(bytes(dir() + QStringLiteral("/b.json")), moved);
    EXPECT_EQ(bytes(dir() + QStringLiteral("/c.json")), ours);
    EXPECT_EQ(bytes(dir() + QStringLiteral("/c_2.json")), taken);
    // The loose program arrives unchanged: only its file name differs, not the "name" inside.
    EXPECT_EQ(bytes(dir() + QStringLiteral("/c_3.json")), theirs);
    // a, b, c, c_2 and c_3: the duplicate of b added no file.
    EXPECT_EQ(QDir(dir()).entryList(QDir::Files).size(), 5);
    // The count is of loose files dealt with, so b is included although only its extra copy was
    // removed.
    EXPECT_TRUE(logged("📁 Programmi fresa migrati: 3 in VEXMOR/KWM 5AX"));

    // Again: nothing left to move, nothing changes.
    const std::size_t lines = services.log.size();
    storage.migrateFlatPrograms();
    // A second run with nothing to move must not even write a log line.
    EXPECT_EQ(services.log.size(), lines);
    EXPECT_EQ(QDir(dir()).entryList(QDir::Files).size(), 5);
    EXPECT_EQ(bytes(dir() + QStringLiteral("/c_3.json")), theirs);
}
