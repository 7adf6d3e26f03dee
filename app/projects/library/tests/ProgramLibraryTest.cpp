/*
 * Exercises the program store through ProjectManager on real files. Tests put JSON or raw bytes
 * into the manager's programs directory, then have the manager list, load or name programs and
 * compare the answers, and in places the folder itself, with what was written. The manager starts
 * out reading as a two-channel lathe; setProgramMachine changes that for the later calls on the
 * same manager.
 */
#include "app/projects/library/tests/StoreFixture.h"

using namespace dorvilex;
using namespace dorvilex::projects;
using Json = nlohmann::ordered_json;

namespace {

// GoogleTest builds a new fixture for each test, so a machine or control set on the manager in one
// test does not reach the next.
class ProgramLibraryTest : public test::StoreFixture {
protected:
    QString programFile(const QString& name) const
    {
        // The file's name is chosen apart from the "name" inside it, which lets a test make the
        // two differ.
        return manager.programsDirectory() + QLatin1Char('/') + name + QStringLiteral(".json");
    }
    void storeProgram(const QString& file, const Json& content) const
    {
        writeFile(programFile(file), QByteArray::fromStdString(content.dump()));
    }
    // A null created leaves the key out altogether, which gives an undated file. No machine stamp
    // is written, so the result has the old lathe layout.
    static Json program(const std::string& name, const std::string& ch1, const std::string& ch2,
                        const char* created = "2025-01-01T10:00:00.000")
    {
        Json j{{"name", name}, {"version", "1.0.0"}};
        if (created)
            j["created"] = created;
        j["data"] = {{"channel1Code", ch1}, {"channel2Code", ch2}};
        return j;
    }
    QStringList names(const std::vector<StoredProgramInfo>& list) const
    {
        QStringList out;
        for (const auto& p : list)
            out << p.name;
        return out;
    }
};

}  // namespace

TEST_F(ProgramLibraryTest, ChannelKindsDecideWhereAProgramIsListed)
{
    // The dates are out of step with the order of writing, so the lists below can only come out
    // right by sorting on "created", newest first.
    storeProgram(QStringLiteral("both"), program("both", "G0", "G1", "2025-01-03T00:00:00.000"));
    // A channel holding only white space counts as empty, so this program belongs to channel 2
    // alone.
    storeProgram(QStringLiteral("two"), program("two", " \n ", "G1", "2025-01-02T00:00:00.000"));
    storeProgram(QStringLiteral("one"), program("one", "G0", "", "2025-01-04T00:00:00.000"));
    storeProgram(QStringLiteral("none"), program("none", "", "\n\t", "2025-01-01T00:00:00.000"));

    // Channel 0 stands for no filter: all four come back, from January 4 down to January 1.
    EXPECT_EQ(names(manager.listProgramsForChannel(0)),
              (QStringList{QStringLiteral("one"), QStringLiteral("both"), QStringLiteral("two"),
                           QStringLiteral("none")}));
    // A program with no code in either channel is listed under channel 1 and not under channel 2,
    // so "none" shows up here and is missing from the next list.
    EXPECT_EQ(names(manager.listProgramsForChannel(1)),
              (QStringList{QStringLiteral("one"), QStringLiteral("both"), QStringLiteral("none")}));
    EXPECT_EQ(names(manager.listProgramsForChannel(2)),
              (QStringList{QStringLiteral("both"), QStringLiteral("two")}));
}

TEST_F(ProgramLibraryTest, DamagedAndIncompleteFilesAreLeftOut)
{
    storeProgram(QStringLiteral("good"), program("good", "G0", ""));
    storeProgram(QStringLiteral("undated"), program("undated", "G0", "", nullptr));
    storeProgram(QStringLiteral("baddate"), program("baddate", "G0", "", "yesterday"));
    writeFile(programFile(QStringLiteral("broken")), "{\"name\": ");

    // This listing is what moves the broken file aside, so the folder must be read after it.
    EXPECT_EQ(names(manager.listPrograms()), QStringList{QStringLiteral("good")});
    const QStringList files = QDir(manager.programsDirectory()).entryList(QDir::Files, QDir::Name);
    // Only the file that is not JSON is moved aside; the incomplete ones stay.
    EXPECT_TRUE(files.contains(QStringLiteral("undated.json")));
    EXPECT_TRUE(files.contains(QStringLiteral("baddate.json")));
    EXPECT_FALSE(files.contains(QStringLiteral("broken.json")));
    EXPECT_EQ(files.filter(QStringLiteral("broken.json.corrotto-")).size(), 1);
    // A second listing gives the same answer with the renamed file still in the folder.
    EXPECT_EQ(names(manager.listPrograms()), QStringList{QStringLiteral("good")});

    // Loading is stricter than being JSON: a file without "data", a channel holding the number 5
    // and a file that does not exist all give an empty result.
    storeProgram(QStringLiteral("nodata"), Json{{"name", "nodata"}, {"created", "2025-01-01T00:00:00"}});
    EXPECT_FALSE(manager.loadProgramChannels(QStringLiteral("nodata")));
    storeProgram(QStringLiteral("numbers"), Json{{"name", "numbers"}, {"data", {{"channel1Code", 5}}}});
    EXPECT_FALSE(manager.loadProgramChannels(QStringLiteral("numbers")));
    EXPECT_FALSE(manager.loadProgramChannels(QStringLiteral("missing")));
}

TEST_F(ProgramLibraryTest, HostileFolderKeysStayUnderTheLibrary)
{
    // Both keys hold parent steps and slashes, which would lead out of the library if they were
    // joined to the path as they are.
    manager.setControl(QStringLiteral("../.."), QStringLiteral("../../../evil"));
    const QString dir = manager.programsDirectory();
    EXPECT_TRUE(dir.startsWith(documents() + QStringLiteral("/cnc_programs/")));
    // "/cnc_programs/" is 14 characters long, so mid() leaves the part below it. Exactly one slash
    // there means two folder levels, so the slashes in the keys added none.
    EXPECT_EQ(dir.mid(documents().size() + 14).count(QLatin1Char('/')), 1) << dir.toStdString();
    // canonicalFilePath resolves ".." and links, and is empty for a path that does not exist, so
    // this check also needs the folder to be on disk.
    EXPECT_TRUE(QFileInfo(dir).canonicalFilePath().startsWith(QFileInfo(documents()).canonicalFilePath()
                                                              + QStringLiteral("/cnc_programs/")));
}

TEST_F(ProgramLibraryTest, NextProgramNameSkipsEveryStoredNumber)
{
    // Each row lists files as a file name with its content, because a number can be taken by
    // either the name inside or the file's own name.
    struct Case {
        const char* label;
        std::vector<std::pair<QString, Json>> files;
        const char* expected;
    };
    // In "gap" the numbers 1, 2 and 4 are taken, so the answer is 3: a small "o" counts, and so
    // does a number inside a longer name. O123 and O0000 leave O0001 free. The last row holds an
    // array with no name at all, yet its file name O0001 still pushes the answer to O0002.
    const Case cases[] = {
        {"empty", {}, "O0001"},
        {"gap",
         {{QStringLiteral("a"), program("O0001", "", "")},
          {QStringLiteral("b"), program("o0002", "", "")},
          {QStringLiteral("c"), program("Shaft O0004 copy", "", "")}},
         "O0003"},
        {"three digits and zero",
         {{QStringLiteral("a"), program("O123", "", "")}, {QStringLiteral("b"), program("O0000", "", "")}},
         "O0001"},
        // Saving O0001 would replace this file, dated or not.
        {"file without created", {{QStringLiteral("O0001"), program("O0001", "", "", nullptr)}}, "O0002"},
        {"named by its file only", {{QStringLiteral("O0001"), Json::parse("[]")}}, "O0002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Clears the files of the row before, which would otherwise take numbers in this one.
        // writeFile creates the folder again when it is needed.
        QDir(manager.programsDirectory()).removeRecursively();
        for (const auto& [file, content] : c.files)
            storeProgram(file, content);
        EXPECT_EQ(manager.nextProgramName(), QString::fromLatin1(c.expected));
    }

    QDir(manager.programsDirectory()).removeRecursively();
    // Fills O0001 to O9999, padded to four digits. The content "{}" has no name, so the file names
    // alone take the numbers.
    for (int n = 1; n <= 9999; n += 1)
        writeFile(programFile(QStringLiteral("O%1").arg(n, 4, 10, QLatin1Char('0'))), "{}");
    // Past four digits the number grows to five; it does not wrap round or come back empty.
    EXPECT_EQ(manager.nextProgramName(), QStringLiteral("O10000"));
}

TEST_F(ProgramLibraryTest, AProgramFileSaysItsMachineAndChannelsAndOnlyItsOwnMachineLoadsIt)
{
    // Channel 2 is saved empty on purpose: the count checked below is 2 because the machine has
    // two channels, not because two of them hold code.
    ASSERT_TRUE(manager.saveProgramData(QStringLiteral("P1"),
                                        Json{{"channel1Code", "G0 X40"}, {"channel2Code", ""}}));
    QFile saved(programFile(QStringLiteral("P1")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const Json file = Json::parse(saved.readAll().toStdString());
    EXPECT_EQ(file["machine"], "lathe");
    EXPECT_EQ(file["channels"], 2);
    ASSERT_TRUE(manager.loadProgramChannels(QStringLiteral("P1")));
    // code() counts channels from 1.
    EXPECT_EQ(manager.loadProgramChannels(QStringLiteral("P1"))->code(1), "G0 X40");

    // Old files are the lathe's by their layout; a file stamped for another machine is listed as such
    // and not loaded.
    storeProgram(QStringLiteral("old"), program("old", "G0", "G1"));
    // The body keeps the lathe's layout with two channels in "data", so the stamp has to win over
    // the layout for this file to be taken as the mill's.
    Json mill = program("mill", "G0", "");
    mill["machine"] = "mill";
    mill["channels"] = 1;
    storeProgram(QStringLiteral("mill"), mill);
    ASSERT_TRUE(manager.loadProgramChannels(QStringLiteral("old")));
    EXPECT_FALSE(manager.loadProgramChannels(QStringLiteral("mill")));
    // Keyed by name because "old" and "mill" share one creation date, so the check does not lean
    // on their order in the list.
    std::map<QString, ProgramMachine> listed;
    for (const StoredProgramInfo& p : manager.listPrograms())
        listed[p.name] = p.machine;
    EXPECT_EQ(listed[QStringLiteral("old")], (ProgramMachine{cnc::MachineKind::lathe, 2}));
    EXPECT_EQ(listed[QStringLiteral("mill")], (ProgramMachine{cnc::MachineKind::mill, 1}));

    // Another machine's library writes and loads its own.
    manager.setProgramMachine({cnc::MachineKind::mill, 1});
    EXPECT_TRUE(manager.loadProgramChannels(QStringLiteral("mill")));
    EXPECT_FALSE(manager.loadProgramChannels(QStringLiteral("old")));
}

TEST_F(ProgramLibraryTest, AFullFolderIsListedWholeAndReadAsADecodedFileWouldBe)
{
    // More files than one thread reads, with damaged ones among them.
    for (int i = 0; i < 40; ++i) {
        // Names run from P100 to P139. The days run from 10 to 27 and then repeat, so they stay
        // valid two-digit February dates and fall before the March files below.
        const std::string name = "P" + std::to_string(100 + i);
        storeProgram(QString::fromStdString(name),
                     program(name, "G0 X" + std::to_string(i), "",
                             ("2025-02-" + std::to_string(10 + i % 18) + "T10:00:00.000").c_str()));
    }
    // Cut off in the middle of an object, so it does not parse.
    writeFile(programFile(QStringLiteral("cut")), "{\"name\": \"cut\", \"created\"");
    // The length is given because a plain C string would end at its first zero byte.
    writeFile(programFile(QStringLiteral("zeroed")), QByteArray(8, '\0'));
    // Members as a decoder takes them: the last of a repeated key, only texts
    // as texts, a "data" that is no object holding no code.
    writeFile(programFile(QStringLiteral("twice")),
              R"({"name": "first", "created": "2025-03-01T00:00:00.000", "name": "twice",
                  "data": {"channel1Code": "", "channel2Code": "G1"}})");
    writeFile(programFile(QStringLiteral("numbers")),
              R"({"name": "numbers", "created": "2025-03-02T00:00:00.000",
                  "data": {"channel1Code": 5, "channel2Code": ["G1"], "extra": {"channel2Code": "G2"}}})");
    writeFile(programFile(QStringLiteral("flat")),
              R"({"name": "flat", "created": "2025-03-03T00:00:00.000", "data": "G0 X1",
                  "machine": "mill", "channels": 1})");
    // Valid JSON whose name is not a text: it is left out of the list but not set aside.
    writeFile(programFile(QStringLiteral("unnamed")), R"({"name": 7, "created": "2025-03-04T00:00:00.000"})");

    const auto all = manager.listPrograms();
    // 40 numbered files plus "twice", "numbers" and "flat" make 43; "cut", "zeroed" and "unnamed"
    // are missing. The assertion also guards the indexing below.
    ASSERT_EQ(all.size(), 43u);
    // The March files are the newest, so they lead: "flat" of the 3rd, "numbers" of the 2nd,
    // "twice" of the 1st.
    EXPECT_EQ(all[0].name, QStringLiteral("flat"));
    EXPECT_EQ(all[0].channelKind, 1);
    EXPECT_EQ(all[0].machine, (ProgramMachine{cnc::MachineKind::mill, 1}));
    EXPECT_EQ(all[1].name, QStringLiteral("numbers"));
    // The number and the array count as no code, and the "channel2Code" nested in "extra" must not
    // be taken for the channel's own, so the kind is 1, as for an empty program.
    EXPECT_EQ(all[1].channelKind, 1);
    EXPECT_FALSE(all[1].hasBothChannels);
    EXPECT_EQ(all[2].name, QStringLiteral("twice"));
    EXPECT_EQ(all[2].channelKind, 2);
    EXPECT_EQ(all[2].machine, (ProgramMachine{cnc::MachineKind::lathe, 2}));
    // The damaged ones were set aside, each once.
    const QStringList aside = QDir(manager.programsDirectory()).entryList({QStringLiteral("*.corrotto-*")});
    // Two files, "cut" and "zeroed": a second renaming of either, or moving "unnamed", would
    // change the count.
    EXPECT_EQ(aside.size(), 2) << aside.join(' ').toStdString();
}

TEST_F(ProgramLibraryTest, StoredFilesOfEveryAgeLoadAsOneCodePerChannelOfTheReadingMachine)
{
    struct Case {
        const char* label;
        // The machine the manager reads as in this row; its channel count sets how many codes come
        // back.
        ProgramMachine reader;
        const char* file;
        // None means that the load must fail.
        std::optional<std::vector<std::string>> codes;
    };
    // A missing or null channel becomes an empty text, while the number 7 makes the whole load
    // fail. The reader's count decides the length: the mill drops "G0 Z9", and the three-channel
    // lathe gets "A", "", "C" from a file without "channel2Code".
    const Case cases[] = {
        {"a lathe file from before the machine stamp",
         {cnc::MachineKind::lathe, 2},
         R"({"name":"O0007","created":"2024-11-05T09:12:44.512","version":"1.0.0",)"
         R"("data":{"channel1Code":"O0007\nG0 X40 Z2\nM30\n","channel2Code":"G0 X20\n"}})",
         std::vector<std::string>{"O0007\nG0 X40 Z2\nM30\n", "G0 X20\n"}},
        {"an old lathe file that never wrote channel 2",
         {cnc::MachineKind::lathe, 2},
         R"({"name":"P","created":"2024-01-01T00:00:00.000","data":{"channel1Code":"G0 X1"}})",
         std::vector<std::string>{"G0 X1", ""}},
        {"an old lathe file with channel 2 null",
         {cnc::MachineKind::lathe, 2},
         R"({"name":"P","created":"2024-01-01T00:00:00.000","data":{"channel1Code":"G0","channel2Code":null}})",
         std::vector<std::string>{"G0", ""}},
        {"a stamped lathe file",
         {cnc::MachineKind::lathe, 2},
         R"({"name":"P","created":"2025-03-01T08:00:00.000","version":"1.0.0",)"
         R"("data":{"channel1Code":"G1 X5","channel2Code":"G1 X6"},"machine":"lathe","channels":2})",
         std::vector<std::string>{"G1 X5", "G1 X6"}},
        {"a one-channel machine reads only its channel",
         {cnc::MachineKind::mill, 1},
         R"({"name":"M","created":"2025-03-01T08:00:00.000","version":"1.0.0",)"
         R"("data":{"channel1Code":"G0 Z5","channel2Code":"G0 Z9"},"machine":"mill","channels":1})",
         std::vector<std::string>{"G0 Z5"}},
        {"a machine of three channels reads the third key",
         {cnc::MachineKind::lathe, 3},
         R"({"name":"T","created":"2025-03-01T08:00:00.000",)"
         R"("data":{"channel1Code":"A","channel3Code":"C"}})",
         std::vector<std::string>{"A", "", "C"}},
        {"a channel that is not text spoils the file",
         {cnc::MachineKind::lathe, 2},
         R"({"name":"P","created":"2024-01-01T00:00:00.000","data":{"channel1Code":"G0","channel2Code":7}})",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        manager.setProgramMachine(c.reader);
        const QByteArray bytes(c.file);
        // Each row overwrites the same file, so a load has to reflect the new bytes and the new
        // reader, not the row before.
        writeFile(programFile(QStringLiteral("stored")), bytes);
        const std::optional<ProgramChannels> loaded = manager.loadProgramChannels(QStringLiteral("stored"));
        // Stops here on a mismatch, so the expected codes below are dereferenced only when the row
        // has them.
        ASSERT_EQ(loaded.has_value(), c.codes.has_value());
        if (loaded) {
            EXPECT_EQ(loaded->codes, *c.codes);
            // Channels run from 1 to count(); a number on either side of that range gives an empty
            // text.
            EXPECT_EQ(loaded->code(0), "");
            EXPECT_EQ(loaded->code(loaded->count() + 1), "");
        }
        // Reading never rewrites the file.
        EXPECT_EQ(readFile(programFile(QStringLiteral("stored"))), bytes);
    }
}
