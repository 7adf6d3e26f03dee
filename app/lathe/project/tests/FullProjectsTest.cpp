#include "app/lathe/project/tests/ProjectsFixture.h"

using namespace dorvilex;
using namespace dorvilex::lathe::project;
using dorvilex::projects::parseProjectTime;
using Json = nlohmann::ordered_json;

namespace {

class FullProjectsTest : public test::ProjectsFixture {
protected:
    QString root() const { return documents() + QStringLiteral("/cnc_full_projects"); }
    void storeProject(const QString& relative, const std::string& name, const char* modified,
                      const std::string& ch2 = {})
    {
        LatheProject p = LatheProject::fromLatheState(state, name);
        p.modified = *parseProjectTime(modified);
        p.channel1Code = "G0 X1";
        p.channel2Code = ch2;
        writeFile(root() + QLatin1Char('/') + relative, QByteArray::fromStdString(p.encode()));
    }
};

}  // namespace

TEST_F(FullProjectsTest, FolderKeysFollowTheMachine)
{
    EXPECT_EQ(manager.folderKey(), QStringLiteral("VEXMOR/KWL 2AX"));
    manager.setOwnModel(QStringLiteral("KWL 5AX"));
    EXPECT_EQ(manager.fullProjectsDirectory(), root() + QStringLiteral("/VEXMOR/KWL 5AX"));
    manager.setControl(QStringLiteral("fanuc"), QStringLiteral("0i-TF"));
    EXPECT_EQ(manager.folderKey(), QStringLiteral("FANUC/0i-TF"));
    EXPECT_EQ(manager.storageKey(), QStringLiteral("FANUC/0i-TF"));
    manager.setControl(QStringLiteral("fanuc"), QString());
    EXPECT_EQ(manager.folderKey(), QStringLiteral("VEXMOR/KWL 5AX"));
    EXPECT_EQ(manager.storageKey(), QStringLiteral("tornio_standard"));
    EXPECT_TRUE(logged("📁 ProgramStorageService: Controllo impostato su \"tornio_standard\""));

    EXPECT_FALSE(manager.fullProjectsFolder(QStringLiteral("../outside")));
    EXPECT_FALSE(manager.fullProjectsFolder(QStringLiteral("VEXMOR/../../x")));
    EXPECT_FALSE(QFileInfo::exists(documents() + QStringLiteral("/outside")));
    EXPECT_EQ(manager.fullProjectsFolder(QStringLiteral("VEXMOR/KWL 2AX"), false),
              root() + QStringLiteral("/VEXMOR/KWL 2AX"));
}

TEST_F(FullProjectsTest, ListingSkipsDamagedFilesAndSortsNewestFirst)
{
    storeProject(QStringLiteral("VEXMOR/KWL 2AX/a.cncproj"), "March 1", "2025-03-01T10:00:00.000");
    storeProject(QStringLiteral("VEXMOR/KWL 2AX/b.cncproj"), "March 3", "2025-03-03T10:00:00.000", "G0 X2");
    storeProject(QStringLiteral("VEXMOR/KWL 2AX/c.cncproj"), "March 2", "2025-03-02T10:00:00.000");
    writeFile(root() + QStringLiteral("/VEXMOR/KWL 2AX/d.cncproj"), "{ broken");
    writeFile(root() + QStringLiteral("/VEXMOR/KWL 2AX/e.cncproj"),
              R"({"workpiece": {}, "machine": {"type": 3}})");

    const auto list = manager.listFullProjects();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, QStringLiteral("March 3"));
    EXPECT_EQ(list[1].name, QStringLiteral("March 2"));
    EXPECT_EQ(list[2].name, QStringLiteral("March 1"));
    EXPECT_TRUE(list[0].twoChannels);
    EXPECT_FALSE(list[1].twoChannels);
    EXPECT_EQ(list[0].path, root() + QStringLiteral("/VEXMOR/KWL 2AX/b.cncproj"));
    EXPECT_TRUE(
        logged("⚠️ Errore lettura progetto " + root().toStdString() + "/VEXMOR/KWL 2AX/e.cncproj: "));
}

TEST_F(FullProjectsTest, ControlFoldersOfABrand)
{
    storeProject(QStringLiteral("FANUC/b/p.cncproj"), "p", "2025-03-01T10:00:00.000");
    storeProject(QStringLiteral("FANUC/A/p.cncproj"), "p", "2025-03-01T10:00:00.000");
    QDir().mkpath(root() + QStringLiteral("/FANUC/C"));
    EXPECT_EQ(manager.listFullProjectFolders(QStringLiteral("fanuc")),
              (QStringList{QStringLiteral("A"), QStringLiteral("b")}));
    EXPECT_TRUE(manager.listFullProjectFolders(QStringLiteral("tornio_standard")).isEmpty());
    EXPECT_TRUE(manager.listFullProjectsInFolder(QStringLiteral("FANUC"), std::nullopt).empty());
    EXPECT_EQ(manager.listFullProjectsInFolder(QStringLiteral("fanuc"), QStringLiteral("A")).size(), 1u);
    EXPECT_TRUE(manager.listFullProjectsInFolder(QStringLiteral("FANUC"), QStringLiteral("../..")).empty());
}

TEST_F(FullProjectsTest, LoadAndDeleteGoByTheListedPathNeverByTheNameInside)
{
    // The name inside the file would lead out of the folder if it became a path.
    storeProject(QStringLiteral("VEXMOR/KWL 2AX/shaft.cncproj"), "../../../victim",
                 "2025-03-01T10:00:00.000");
    const QString victim = documents() + QStringLiteral("/victim.cncproj");
    writeFile(victim, "keep");
    const auto list = manager.listFullProjects();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, QStringLiteral("../../../victim"));

    EXPECT_TRUE(manager.loadFullProjectFile(list[0].path, state));
    EXPECT_EQ(state.programText(1), "G0 X1");
    EXPECT_FALSE(manager.deleteFullProject(list[0].name));
    EXPECT_TRUE(manager.deleteFullProjectFile(list[0].path));
    EXPECT_FALSE(QFileInfo::exists(list[0].path));
    EXPECT_EQ(readFile(victim), QByteArray("keep"));

    // Paths outside the projects, or not projects, are refused.
    EXPECT_FALSE(manager.loadFullProjectFile(victim, state));
    EXPECT_FALSE(manager.deleteFullProjectFile(victim));
    EXPECT_FALSE(
        manager.deleteFullProjectFile(root() + QStringLiteral("/VEXMOR/KWL 2AX/../../../victim.cncproj")));
    EXPECT_EQ(readFile(victim), QByteArray("keep"));
    ts.log.clear();
    EXPECT_FALSE(manager.loadFullProjectFile(root() + QStringLiteral("/none.cncproj"), state));
    EXPECT_FALSE(manager.deleteFullProjectFile(root() + QStringLiteral("/none.cncproj")));
    EXPECT_TRUE(ts.log.empty());
}

TEST_F(FullProjectsTest, SavingAsksFirstAndRefusesHostileNames)
{
    EXPECT_FALSE(manager.fullProjectExists(QStringLiteral("Demo KWL 2AX")));
    ASSERT_TRUE(manager.saveFullProject(QStringLiteral("d"), state, QStringLiteral("Demo KWL 2AX")));
    EXPECT_TRUE(manager.fullProjectExists(QStringLiteral("Demo KWL 2AX")));
    ASSERT_TRUE(manager.saveFullProject(QStringLiteral("d"), state, QStringLiteral("Demo KWL 2AX")));
    EXPECT_EQ(manager.listFullProjects().size(), 1u);
    EXPECT_TRUE(logged("📁 Progetto completo salvato: Demo KWL 2AX"));
    EXPECT_TRUE(logged("📦 ProjectManager: Materiale salvato: WorkpieceMaterialType.steel (index: 0)"));

    for (const QString& name : {QStringLiteral("../../x"), QStringLiteral("a/b"), QString(),
                                QStringLiteral(".."), QStringLiteral("con")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(manager.saveFullProject({}, state, name));
        EXPECT_FALSE(manager.fullProjectExists(name));
        EXPECT_FALSE(manager.loadFullProject(name, state));
    }
    EXPECT_FALSE(manager.saveFullProject({}, state, QStringLiteral("p"), QStringLiteral("../..")));
    EXPECT_FALSE(QFileInfo::exists(documents() + QStringLiteral("/x.cncproj")));
    EXPECT_TRUE(manager.saveFullProject({}, state, QStringLiteral("مشروع"), QStringLiteral("FANUC/0i-TF")));
    EXPECT_TRUE(manager.fullProjectExists(QStringLiteral("مشروع"), QStringLiteral("FANUC/0i-TF")));
}
