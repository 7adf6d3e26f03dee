#include "app/lathe/project/tests/ProjectsFixture.h"

using namespace dorvilex;
using namespace dorvilex::lathe::project;

namespace {

class ProjectSeedingTest : public test::ProjectsFixture {
protected:
    QString root() const { return documents() + QStringLiteral("/cnc_full_projects"); }
    QStringList projectsIn(const QString& folder) const
    {
        return QDir(root() + QLatin1Char('/') + folder)
            .entryList({QStringLiteral("*.cncproj")}, QDir::Files, QDir::Name);
    }
    void storeProject(const QString& relative, const std::string& description)
    {
        writeFile(root() + QLatin1Char('/') + relative,
                  QByteArray::fromStdString(LatheProject::fromLatheState(state, "p", description).encode()));
    }
};

}  // namespace

TEST_F(ProjectSeedingTest, AFreshInstallationGetsExamplesAndBothDemos)
{
    writeAsset(QStringLiteral("example_projects/foratura_centro.cncproj"), "{\"name\": \"Foratura\"}");
    manager.seedExampleProjects();
    manager.migrateFullProjects();
    manager.seedVexmorDemoProjects();
    EXPECT_EQ(
        projectsIn(QStringLiteral("VEXMOR/KWL 2AX")),
        (QStringList{QStringLiteral("Demo KWL 2AX.cncproj"), QStringLiteral("Foratura Centro.cncproj")}));
    EXPECT_EQ(projectsIn(QStringLiteral("VEXMOR/KWL 5AX")),
              QStringList{QStringLiteral("Demo KWL 5AX.cncproj")});
    EXPECT_EQ(ts.services().preferences.getInt(QStringLiteral("demo_seed_lathe_VEXMOR/KWL 5AX_5AX")), 22);
    EXPECT_TRUE(logged("⚠️ Errore copia progetto esempio Filettatura M8 Completa.cncproj: "));
    EXPECT_EQ(manager.listBrandFolders(), QStringList{QStringLiteral("VEXMOR")});

    // A deleted example comes back; a deleted demo only with a new generation.
    QFile::remove(root() + QStringLiteral("/VEXMOR/KWL 2AX/Foratura Centro.cncproj"));
    QFile::remove(root() + QStringLiteral("/VEXMOR/KWL 2AX/Demo KWL 2AX.cncproj"));
    manager.seedExampleProjects();
    manager.seedVexmorDemoProjects();
    EXPECT_EQ(projectsIn(QStringLiteral("VEXMOR/KWL 2AX")),
              QStringList{QStringLiteral("Foratura Centro.cncproj")});
    ts.services().preferences.setInt(QStringLiteral("demo_seed_lathe_VEXMOR/KWL 2AX_2AX"), 21);
    storeProject(QStringLiteral("VEXMOR/KWL 2AX/old demo.cncproj"), "Dorvilex demo 2AX v21");
    manager.seedVexmorDemoProjects();
    EXPECT_EQ(
        projectsIn(QStringLiteral("VEXMOR/KWL 2AX")),
        (QStringList{QStringLiteral("Demo KWL 2AX.cncproj"), QStringLiteral("Foratura Centro.cncproj")}));
}

TEST_F(ProjectSeedingTest, MigrationKeepsBothProjectsOfOneNameAndOtherFiles)
{
    storeProject(QStringLiteral("tornio_standard/P.cncproj"), "old P");
    storeProject(QStringLiteral("tornio_standard/Q.cncproj"), "Q");
    storeProject(QStringLiteral("tornio_standard/R.cncproj"), "R");
    storeProject(QStringLiteral("VEXMOR/KWL 2AX/P.cncproj"), "new P");
    storeProject(QStringLiteral("VEXMOR/KWL 2AX/P (2).cncproj"), "another P");
    // Moved before, the copy left behind: the same bytes, so one of them goes.
    writeFile(root() + QStringLiteral("/VEXMOR/KWL 2AX/R.cncproj"),
              readFile(root() + QStringLiteral("/tornio_standard/R.cncproj")));
    writeFile(root() + QStringLiteral("/tornio_standard/note.txt"), "x");
    manager.migrateFullProjects();
    // Two projects of one name are both kept, the moved one under a free name.
    EXPECT_EQ(
        projectsIn(QStringLiteral("VEXMOR/KWL 2AX")),
        (QStringList{QStringLiteral("P (2).cncproj"), QStringLiteral("P (3).cncproj"),
                     QStringLiteral("P.cncproj"), QStringLiteral("Q.cncproj"), QStringLiteral("R.cncproj")}));
    EXPECT_NE(readFile(root() + QStringLiteral("/VEXMOR/KWL 2AX/P.cncproj")).indexOf("new P"), -1);
    EXPECT_NE(readFile(root() + QStringLiteral("/VEXMOR/KWL 2AX/P (3).cncproj")).indexOf("old P"), -1);
    EXPECT_EQ(QDir(root() + QStringLiteral("/tornio_standard")).entryList(QDir::Files),
              QStringList{QStringLiteral("note.txt")});
    QFile::remove(root() + QStringLiteral("/tornio_standard/note.txt"));
    manager.migrateFullProjects();
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/tornio_standard")));
}

TEST_F(ProjectSeedingTest, BrandFoldersInTheirOrder)
{
    for (const char* brand : {"ZETA", "FANUC", "tornio_standard", "VEXMOR", "vexmor"})
        storeProject(QString::fromLatin1(brand) + QStringLiteral("/a/b/c/p.cncproj"), "x");
    QDir().mkpath(root() + QStringLiteral("/EMPTY/x"));
    writeFile(root() + QStringLiteral("/OTHER/readme.txt"), "x");
    EXPECT_EQ(manager.listBrandFolders(),
              (QStringList{QStringLiteral("VEXMOR"), QStringLiteral("tornio_standard"),
                           QStringLiteral("FANUC"), QStringLiteral("ZETA"), QStringLiteral("vexmor")}));
}

TEST_F(ProjectSeedingTest, TaggedDeletesSpareDamagedFiles)
{
    storeProject(QStringLiteral("FANUC/0i/demo.cncproj"), "Dorvilex demo 2AX v3");
    storeProject(QStringLiteral("FANUC/0i/mine.cncproj"), "mine");
    writeFile(root() + QStringLiteral("/FANUC/0i/broken.cncproj"), "{");
    manager.deleteFullProjectsTagged(QStringLiteral("Dorvilex demo 2AX"), QStringLiteral("FANUC/0i"));
    EXPECT_EQ(projectsIn(QStringLiteral("FANUC/0i")),
              (QStringList{QStringLiteral("broken.cncproj"), QStringLiteral("mine.cncproj")}));
    manager.deleteFullProjectsTagged(QStringLiteral("x"), QStringLiteral("NOPE/none"));
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/NOPE")));
}

TEST_F(ProjectSeedingTest, DialectControlsGetTheirDemoOnce)
{
    writeAsset(QStringLiteral("gcode_examples/demo_siemens_lathe.mpf"), "; SINUMERIK\nG0 X10\n");
    manager.seedDialectDemoProject(QStringLiteral("SIEMENS"), QStringLiteral("828D"));
    ASSERT_EQ(projectsIn(QStringLiteral("SIEMENS/828D")),
              QStringList{QStringLiteral("Demo SINUMERIK.cncproj")});
    EXPECT_EQ(ts.services().preferences.getInt(QStringLiteral("demo_seed_lathe_SIEMENS/828D_SINUMERIK")), 22);
    const auto list = manager.listFullProjectsInFolder(QStringLiteral("SIEMENS"), QStringLiteral("828D"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].description, QStringLiteral("Dorvilex demo SINUMERIK v22"));
    ASSERT_TRUE(manager.loadFullProjectFile(list[0].path, state));
    EXPECT_EQ(state.programText(1), "; SINUMERIK\nG0 X10\n");
    EXPECT_EQ(state.programText(2), "");

    manager.seedDialectDemoProject(QStringLiteral("PAL"), QStringLiteral("CNC-DREHMASCHINE"));
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/PAL")));
    for (const QString& key : ts.services().preferences.keys())
        EXPECT_FALSE(key.contains(QStringLiteral("PAL"))) << key.toStdString();

    manager.setOwnModel(QStringLiteral("KWL 5AX"));
    manager.setControl(QStringLiteral("fanuc"), QStringLiteral("0i-TF"));
    manager.seedDialectDemoProject();
    EXPECT_EQ(projectsIn(QStringLiteral("FANUC/0i-TF")), QStringList{QStringLiteral("Demo KWL 5AX.cncproj")});
    EXPECT_EQ(ts.services().preferences.getInt(QStringLiteral("demo_seed_lathe_FANUC/0i-TF_5AX")), 22);
}
