#include "app/lathe/project/tests/ProjectsFixture.h"

using namespace dorvilex;
using namespace dorvilex::lathe::project;
using Json = nlohmann::ordered_json;

namespace {

lathe::LatheTool tool(int number, const std::string& name)
{
    lathe::LatheTool t;
    t.toolNumber = number;
    t.name = name;
    return t;
}

class ApplyProjectTest : public test::ProjectsFixture {
protected:
    ApplyProjectTest()
    {
        state.setToolLibraryWriter([this](int turret) { librarySaves.push_back(turret); });
        notifications = state.addListener([this] { ++notified; });
    }
    ~ApplyProjectTest() override { state.removeListener(notifications); }

    // A set-up unlike the fresh machine's in every value a project carries.
    void setUpMachine(lathe::LatheState& s)
    {
        s.setWorkpiece(64.0, 140.0, tube(18.0, true));
        s.setMaterialType(1, lathe::WorkpieceMaterialType::brass);
        s.setInch();
        s.setTailstockType(lathe::TailstockType::subSpindle);
        s.setChuckGripDiameter(lathe::Spindle::main, 62.0);
        s.setWorkpieceZOffset(1, 3.5);
        lathe::StockSetup part;
        part.radius = 15.0;
        part.length = 40.0;
        part.gripLength = 12.0;
        part.internalGrip = true;
        s.setSubSpindlePart(part);
        s.setMaterialType(2, lathe::WorkpieceMaterialType::titanium);
        s.setSubJawKitIndex(1);
        s.setWorkOffset(2, {1.0, 2.0, 3.0});
        s.toolTable.turret(1).addTool(tool(3, "T3"));
        s.toolTable.turret(1).addTool(tool(7, "T7"));
        s.toolTable.turret(2).installTool(4, tool(4, "T4"));
        s.setProgramText(1, "($1)\nG0 X1\n");
        s.setProgramText(2, "");
        s.clampChuck(false);
    }

    std::vector<int> librarySaves;
    int notified = 0;
    core::ChangeNotifier::ListenerId notifications = 0;
};

}  // namespace

TEST_F(ApplyProjectTest, ASavedSetUpComesBackWhole)
{
    lathe::LatheState source(ts.clock);
    setUpMachine(source);
    ASSERT_TRUE(manager.saveFullProject(QStringLiteral("d"), source, QStringLiteral("Full")));
    const QString path = manager.fullProjectsDirectory() + QStringLiteral("/Full.cncproj");
    const Json saved = Json::parse(readFile(path).toStdString());
    EXPECT_EQ(saved["chuck"]["clamped"], false);

    notified = 0;
    ASSERT_TRUE(manager.loadFullProjectFile(path, state));
    EXPECT_EQ(notified, 1) << "listeners hear of a project once, when it is all in place";
    EXPECT_EQ(state.setupName(), "Full");
    EXPECT_EQ(state.rig(1).stock.internalGrip, true);
    EXPECT_EQ(state.workholding().chuckClamped(), false);
    EXPECT_EQ(state.toolTable.turret(1).tools().size(), 2u);
    EXPECT_EQ(state.toolTable.turret(2).tools().at(0).name, "T4");
    EXPECT_EQ(state.rig(1).workOffsets.offsets()[2].offset, (lathe::Point3{1.0, 2.0, 3.0}));
    EXPECT_EQ(state.programText(1), "($1)\nG0 X1\n");
    EXPECT_EQ(state.programText(2), "");
    EXPECT_EQ(state.bAxis.bAxisAngle, 90.0);
    EXPECT_FALSE(state.spindle.isRotating);
    EXPECT_EQ(librarySaves, (std::vector<int>{1, 2}));

    // Saved again from the loaded machine, the project is the same but for its times.
    Json again = LatheProject::fromLatheState(state, "Full", "d").toJson();
    Json first = saved;
    for (Json* j : {&again, &first}) {
        j->erase("created");
        j->erase("modified");
    }
    EXPECT_EQ(again.dump(2), first.dump(2));
}

TEST_F(ApplyProjectTest, EmptyTurretsAreWrittenToTheirLibraries)
{
    state.toolTable.turret(1).addTool(tool(1, "old"));
    LatheProject p = LatheProject::fromLatheState(state, "Empty");
    p.tools.clear();
    p.toolsChannel2.clear();
    manager.applyProject(state, p);
    EXPECT_FALSE(state.toolTable.turret(1).hasTools());
    // Without the save the old library file would refill the turret on the next start.
    EXPECT_EQ(librarySaves, (std::vector<int>{1, 2}));
}

TEST_F(ApplyProjectTest, TurretAndOffsetRules)
{
    LatheProject p = LatheProject::fromLatheState(state, "Rules");
    p.tools = {tool(5, "a"), tool(5, "b")};
    p.toolsChannel2 = {tool(5, "a"), tool(5, "b"), tool(120, "c")};
    p.workOffsets = {{1, 1, 1}, {2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 5, 5}, {6, 6, 6}, {7, 7, 7}};
    p.activeWorkOffset = 56;
    p.workOffsets2.clear();
    p.activeWorkOffset2 = 59;
    manager.applyProject(state, p);

    const auto& t1 = state.toolTable.turret(1).tools();
    ASSERT_EQ(t1.size(), 2u);
    EXPECT_EQ(t1[0].toolNumber, 1);
    EXPECT_EQ(t1[0].name, "b");
    EXPECT_EQ(t1[1].toolNumber, 5);
    const auto& t2 = state.toolTable.turret(2).tools();
    ASSERT_EQ(t2.size(), 1u);
    EXPECT_EQ(t2[0].name, "b");
    const auto& o1 = state.rig(1).workOffsets;
    EXPECT_EQ(o1.offsets()[0].offset, (lathe::Point3{1, 1, 1}));
    EXPECT_EQ(o1.offsets()[1].offset, (lathe::Point3{}));
    EXPECT_EQ(o1.offsets()[5].offset, (lathe::Point3{6, 6, 6}));
    EXPECT_EQ(o1.active().number, 56);
    // An empty channel-2 list keeps channel 2's selection.
    EXPECT_EQ(state.rig(2).workOffsets.active().number, 54);
}

TEST_F(ApplyProjectTest, ADamagedProjectChangesNothing)
{
    setUpMachine(state);
    const Json before = state.toJson();
    const QString path = manager.fullProjectsDirectory() + QStringLiteral("/bad.cncproj");
    Json bad = LatheProject::fromLatheState(state, "bad").toJson();
    // Everything reads until the last tool of turret 2.
    bad["toolsChannel2"].push_back("not a tool");
    writeFile(path, QByteArray::fromStdString(bad.dump(2)));
    notified = 0;
    librarySaves.clear();
    EXPECT_FALSE(manager.loadFullProjectFile(path, state));
    EXPECT_EQ(state.toJson(), before);
    EXPECT_EQ(notified, 0);
    EXPECT_TRUE(librarySaves.empty());
    EXPECT_TRUE(logged("❌ Errore caricamento progetto: "));
}

TEST_F(ApplyProjectTest, NoSubSpindlePartRemovesTheOneMounted)
{
    setUpMachine(state);
    ASSERT_TRUE(state.subSpindleSide().part());
    LatheProject p = LatheProject::fromLatheState(state, "NoPart");
    p.workpiece2.diameter = 0.0;
    p.isInch = false;
    manager.applyProject(state, p);
    EXPECT_FALSE(state.subSpindleSide().part());
    EXPECT_EQ(state.unitSystem(), lathe::UnitSystem::metric);
    EXPECT_FALSE(state.workholding().chuckClamped()) << "captured as \"clamped\": false";
}
