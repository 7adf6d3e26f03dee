#include "app/projects/library/tests/ProjectsFixture.h"

using namespace dorvilex;
using namespace dorvilex::projects;
using Json = nlohmann::ordered_json;

namespace {

class ProgramLibraryTest : public test::ProjectsFixture {
protected:
    QString programFile(const QString& name) const
    {
        return manager.programsDirectory() + QLatin1Char('/') + name + QStringLiteral(".json");
    }
    void storeProgram(const QString& file, const Json& content) const
    {
        writeFile(programFile(file), QByteArray::fromStdString(content.dump()));
    }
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

TEST_F(ProgramLibraryTest, SavedProgramsComeBackWithAndWithoutAControl)
{
    for (const bool withControl : {false, true}) {
        SCOPED_TRACE(withControl);
        if (withControl)
            manager.setControl(QStringLiteral("fanuc"), QStringLiteral("31i-B"));
        else
            manager.clearControl();
        const QString folder = documents()
                               + (withControl ? QStringLiteral("/cnc_programs/FANUC/31i-B")
                                              : QStringLiteral("/cnc_programs/tornio_standard"));
        EXPECT_EQ(manager.programsDirectory(), folder);

        state.setProgramText(1, "($1)\nG0 X10\n");
        state.setProgramText(2, "($2)\nG0 X20\n");
        EXPECT_FALSE(manager.programExists(QStringLiteral("O0010")));
        ASSERT_TRUE(manager.saveProgram(QStringLiteral("O0010"), state));
        EXPECT_TRUE(manager.programExists(QStringLiteral("O0010")));
        EXPECT_EQ(ts.breadcrumbs.last(), QStringLiteral("project.save"));

        const Json file = Json::parse(readFile(folder + QStringLiteral("/O0010.json")).toStdString());
        EXPECT_EQ(file.begin().key(), "name");
        EXPECT_EQ(file["version"], "1.0.0");
        EXPECT_EQ(file["data"], state.toJson());
        const auto loaded = manager.loadProgramChannels(QStringLiteral("O0010"));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->channel1, "($1)\nG0 X10\n");
        EXPECT_EQ(loaded->channel2, "($2)\nG0 X20\n");
        const auto listed = manager.listPrograms();
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0].channelKind, 0);
        EXPECT_EQ(manager.loadProgramFile(listed[0].path)->channel2, loaded->channel2);
    }
}

TEST_F(ProgramLibraryTest, ChannelKindsDecideWhereAProgramIsListed)
{
    storeProgram(QStringLiteral("both"), program("both", "G0", "G1", "2025-01-03T00:00:00.000"));
    storeProgram(QStringLiteral("two"), program("two", " \n ", "G1", "2025-01-02T00:00:00.000"));
    storeProgram(QStringLiteral("one"), program("one", "G0", "", "2025-01-04T00:00:00.000"));
    storeProgram(QStringLiteral("none"), program("none", "", "\n\t", "2025-01-01T00:00:00.000"));

    EXPECT_EQ(names(manager.listProgramsForChannel(0)),
              (QStringList{QStringLiteral("one"), QStringLiteral("both"), QStringLiteral("two"),
                           QStringLiteral("none")}));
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

    EXPECT_EQ(names(manager.listPrograms()), QStringList{QStringLiteral("good")});
    const QStringList files = QDir(manager.programsDirectory()).entryList(QDir::Files, QDir::Name);
    // Only the file that is not JSON is moved aside; the incomplete ones stay.
    EXPECT_TRUE(files.contains(QStringLiteral("undated.json")));
    EXPECT_TRUE(files.contains(QStringLiteral("baddate.json")));
    EXPECT_FALSE(files.contains(QStringLiteral("broken.json")));
    EXPECT_EQ(files.filter(QStringLiteral("broken.json.corrotto-")).size(), 1);
    EXPECT_EQ(names(manager.listPrograms()), QStringList{QStringLiteral("good")});

    storeProgram(QStringLiteral("nodata"), Json{{"name", "nodata"}, {"created", "2025-01-01T00:00:00"}});
    EXPECT_FALSE(manager.loadProgramChannels(QStringLiteral("nodata")));
    storeProgram(QStringLiteral("numbers"), Json{{"name", "numbers"}, {"data", {{"channel1Code", 5}}}});
    EXPECT_FALSE(manager.loadProgramChannels(QStringLiteral("numbers")));
    EXPECT_FALSE(manager.loadProgramChannels(QStringLiteral("missing")));
}

TEST_F(ProgramLibraryTest, HostileNamesNeverBecomePaths)
{
    const QString secret = documents() + QStringLiteral("/x.json");
    writeFile(secret, R"({"name": "x", "data": {"channel1Code": "secret", "channel2Code": ""}})");
    state.setProgramText(1, "G0 X1");
    const QString hostile[] = {QStringLiteral("../../x"),
                               QStringLiteral("../x"),
                               QStringLiteral("a/b"),
                               QString(),
                               QStringLiteral(".."),
                               QStringLiteral("con"),
                               QStringLiteral("a") + QChar(u'\0'),
                               QString(400, QLatin1Char('n'))};
    for (const QString& name : hostile) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(manager.saveProgram(name, state));
        EXPECT_FALSE(manager.loadProgramChannels(name));
        EXPECT_FALSE(manager.programExists(name));
    }
    EXPECT_FALSE(manager.loadProgramFile(secret));
    EXPECT_EQ(readFile(secret).left(11), QByteArray("{\"name\": \"x"));
    EXPECT_TRUE(QDir(manager.programsDirectory()).entryList(QDir::Files).isEmpty());

    for (const QString& name : {QStringLiteral("برنامج ١"), QStringLiteral("车削程序")}) {
        ASSERT_TRUE(manager.saveProgram(name, state));
        EXPECT_EQ(manager.loadProgramChannels(name)->channel1, "G0 X1");
    }
    EXPECT_EQ(manager.listPrograms().size(), 2u);
}

TEST_F(ProgramLibraryTest, HostileFolderKeysStayUnderTheLibrary)
{
    manager.setControl(QStringLiteral("../.."), QStringLiteral("../../../evil"));
    const QString dir = manager.programsDirectory();
    EXPECT_TRUE(dir.startsWith(documents() + QStringLiteral("/cnc_programs/")));
    EXPECT_EQ(dir.mid(documents().size() + 14).count(QLatin1Char('/')), 1) << dir.toStdString();
    EXPECT_TRUE(QFileInfo(dir).canonicalFilePath().startsWith(QFileInfo(documents()).canonicalFilePath()
                                                              + QStringLiteral("/cnc_programs/")));
}

TEST_F(ProgramLibraryTest, NextProgramNameSkipsEveryStoredNumber)
{
    struct Case {
        const char* label;
        std::vector<std::pair<QString, Json>> files;
        const char* expected;
    };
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
        QDir(manager.programsDirectory()).removeRecursively();
        for (const auto& [file, content] : c.files)
            storeProgram(file, content);
        EXPECT_EQ(manager.nextProgramName(), QString::fromLatin1(c.expected));
    }

    QDir(manager.programsDirectory()).removeRecursively();
    for (int n = 1; n <= 9999; n += 1)
        writeFile(programFile(QStringLiteral("O%1").arg(n, 4, 10, QLatin1Char('0'))), "{}");
    EXPECT_EQ(manager.nextProgramName(), QStringLiteral("O10000"));
}

TEST_F(ProgramLibraryTest, SeedingWritesTheExamplesAndRemovesLegacyFolders)
{
    for (const ExampleProgram& e : latheExamplePrograms())
        writeAsset(QStringLiteral("gcode_examples/") + QString::fromUtf8(e.file), "G0 X1\n");
    writeAsset(QStringLiteral("gcode_examples/demo_fanuc_lathe.nc"), "($1)\nG0 X1\n($2)\nG0 X2\n");
    const QString legacy = documents() + QStringLiteral("/cnc_programs/FANUC/MAZAK Matrix/old.json");
    writeFile(legacy, "{}");
    writeFile(documents() + QStringLiteral("/cnc_programs/HAAS VF-Series/p.json"), "{}");
    writeFile(documents() + QStringLiteral("/tornio_3d_projects/p.json"), "{}");

    manager.setControl(QStringLiteral("FANUC"), QStringLiteral("31i-B"));
    ts.clock.setWallTime(QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
    manager.seedExamplePrograms();

    EXPECT_FALSE(QFileInfo::exists(documents() + QStringLiteral("/cnc_programs/FANUC/MAZAK Matrix")));
    EXPECT_FALSE(QFileInfo::exists(documents() + QStringLiteral("/cnc_programs/HAAS VF-Series")));
    EXPECT_FALSE(QFileInfo::exists(documents() + QStringLiteral("/tornio_3d_projects")));
    const QDir standard(documents() + QStringLiteral("/cnc_programs/tornio_standard"));
    EXPECT_EQ(standard.entryList(QDir::Files).size(), 11);
    for (const QString& folder :
         {QStringLiteral("/cnc_programs/FANUC"), QStringLiteral("/cnc_programs/FANUC/31i-B")}) {
        const Json demo = Json::parse(
            readFile(documents() + folder + QStringLiteral("/demo_fanuc_lathe.json")).toStdString());
        EXPECT_EQ(demo["name"], "demo_fanuc_lathe");
        EXPECT_EQ(demo["created"], "2026-03-01T08:00:00.000");
        EXPECT_EQ(demo["data"],
                  Json::parse(R"({"channel1Code": "($1)\nG0 X1", "channel2Code": "($2)\nG0 X2"})"));
    }
    // A demo of a brand without its file in the assets is simply not written.
    EXPECT_FALSE(
        QFileInfo::exists(documents() + QStringLiteral("/cnc_programs/SIEMENS/demo_siemens_lathe.json")));

    manager.importExampleProgram(QStringLiteral("../secret.nc"), standard.path());
    EXPECT_EQ(standard.entryList(QDir::Files).size(), 11);

    // Seeding again (each listing of the library does) keeps what the user
    // saved under an example's name.
    const QString example = standard.filePath(standard.entryList(QDir::Files).first());
    writeFile(example, R"({"name": "mine", "created": "2026-03-02T08:00:00.000", "data": {}})");
    manager.seedExamplePrograms();
    EXPECT_EQ(Json::parse(readFile(example).toStdString())["name"], "mine");
    EXPECT_EQ(standard.entryList(QDir::Files).size(), 11);
}
