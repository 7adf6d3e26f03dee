#include "app/lathe/machine/LatheStateJson.h"
#include "app/lathe/project/LatheExamplePrograms.h"
#include "app/lathe/project/tests/ProjectsFixture.h"

using namespace dorvilex;
using namespace dorvilex::lathe::project;
using Json = nlohmann::ordered_json;

namespace {

// The program library with the lathe's own operations: programs of the whole
// lathe state, and the examples written into it.
class LatheProgramLibraryTest : public test::ProjectsFixture {};

}  // namespace

TEST_F(LatheProgramLibraryTest, SavedProgramsComeBackWithAndWithoutAControl)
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
        EXPECT_EQ(file["data"], toJson(state));
        const auto loaded = manager.loadProgramChannels(QStringLiteral("O0010"));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->code(1), "($1)\nG0 X10\n");
        EXPECT_EQ(loaded->code(2), "($2)\nG0 X20\n");
        const auto listed = manager.listPrograms();
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0].channelKind, 0);
        EXPECT_EQ(manager.loadProgramFile(listed[0].path)->code(2), loaded->code(2));
    }
}

TEST_F(LatheProgramLibraryTest, HostileNamesNeverBecomePaths)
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
        EXPECT_EQ(manager.loadProgramChannels(name)->code(1), "G0 X1");
    }
    EXPECT_EQ(manager.listPrograms().size(), 2u);
}

TEST_F(LatheProgramLibraryTest, SeedingWritesTheMissingExamplesAndClearsOldFoldersOnce)
{
    for (const ExampleProgram& e : latheExamplePrograms())
        writeAsset(QStringLiteral("gcode_examples/") + QString::fromUtf8(e.file), "G0 X1\n");
    writeAsset(QStringLiteral("gcode_examples/demo_fanuc_lathe.nc"), "($1)\nG0 X1\n($2)\nG0 X2\n");
    // Old folders: the seeded programs go, and a folder left empty; what the
    // user saved there stays, and so does its folder.
    const QString seededName
        = QString::fromUtf8(latheExamplePrograms().front().file).section(QLatin1Char('.'), 0, 0);
    const QString legacy = documents() + QStringLiteral("/cnc_programs/FANUC/MAZAK Matrix/");
    writeFile(legacy + seededName + QStringLiteral(".json"), "{}");
    writeFile(legacy + QStringLiteral("mio pezzo.json"), "{}");
    writeFile(documents() + QStringLiteral("/cnc_programs/HAAS VF-Series/demo_fanuc_lathe.json"), "{}");
    writeFile(documents() + QStringLiteral("/tornio_3d_projects/") + seededName + QStringLiteral(".json"),
              "{}");

    manager.setControl(QStringLiteral("FANUC"), QStringLiteral("31i-B"));
    ts.clock.setWallTime(QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
    manager.seedExamplePrograms();

    EXPECT_FALSE(QFileInfo::exists(legacy + seededName + QStringLiteral(".json")));
    EXPECT_TRUE(QFileInfo::exists(legacy + QStringLiteral("mio pezzo.json")));
    EXPECT_FALSE(QFileInfo::exists(documents() + QStringLiteral("/cnc_programs/HAAS VF-Series")));
    EXPECT_FALSE(QFileInfo::exists(documents() + QStringLiteral("/tornio_3d_projects")));
    // Done once: later a folder of such a name is the user's, and stays whole.
    const QString custom = documents() + QStringLiteral("/cnc_programs/HAAS/MAZAK Matrix/");
    writeFile(custom + seededName + QStringLiteral(".json"), R"({"name":"mio"})");
    manager.seedExamplePrograms();
    EXPECT_TRUE(QFileInfo::exists(custom + seededName + QStringLiteral(".json")));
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
