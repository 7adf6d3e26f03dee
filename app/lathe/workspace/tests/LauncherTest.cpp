// The launcher on a fresh machine model: the tool library files, the
// configuration of a control and of the set-up wizard, and the wizard's tools
// joining the library instead of replacing it.

#include "app/lathe/machine/LatheState.h"
#include "app/lathe/view_settings/ViewSettings.h"
#include "app/lathe/workspace/ToolLibrary.h"
#include "app/lathe/workspace/TornioLauncher.h"
#include "app/lathe/workspace/tests/LatheOnManualClock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace dorvilex;
using namespace dorvilex::lathe;
using namespace dorvilex::lathe::workspace;

namespace {

// Drives a launcher against a real lathe state, tool library files in a temporary home and a clock
// that moves only when told, so file stamps can be compared as exact text. The tests plant a
// library file or a target, call onFirstFrame or applyConfig, then check the state and the JSON on
// disk. Launchers made by the fixture share its state, settings and libraries, so what one applies
// is still there for the next. Asset loading and dialect lookup are faked: the first records each
// path asked for, the second answers with a field the test sets.
struct LauncherFixture : test_support::LatheOnManualClock {
    core::Folders folders = prefs.home().folders();
    lathe::ViewSettings settings{prefs.store()};
    ToolLibraries libraries{state, folders, clock};
    std::vector<std::string> assetsRead;
    EngineDialect dialect = EngineDialect::fanuc;

    // Returns a new launcher on each call. The callbacks capture the fixture and not the launcher,
    // so they stay valid after the return by value, for as long as the test runs.
    TornioLauncher launcher()
    {
        TornioLauncher::Env env{prefs.store(), clock, folders, {}, {}, {}, {}};
        // The text handed back contains the path, so a test can tell from the loaded program which
        // asset it came from.
        env.readAsset = [this](const std::string& path, std::string*) -> std::optional<std::string> {
            assetsRead.push_back(path);
            return std::string("; demo of ") + path;
        };
        // Reads the field when called, so a test that changes dialect also affects launchers
        // already built.
        env.dialectOf = [this](const std::string&, const std::string&) { return dialect; };
        return TornioLauncher(state, settings, libraries, env);
    }
    static LatheTool namedTool(int number, const std::string& name)
    {
        LatheTool t;
        t.toolNumber = number;
        t.name = name;
        return t;
    }
    // Parses into ordered_json because the plain json type sorts its keys, which would hide the
    // order in the file. EXPECT is used since ASSERT cannot stand in a function that returns a
    // value; if the open fails, parsing the empty text throws and the test still fails.
    nlohmann::ordered_json readJson(const QString& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return nlohmann::ordered_json::parse(f.readAll().toStdString());
    }
    // The wizard record is present but holds only its defaults, so each test fills in just the
    // fields it is about.
    LatheControlTarget wizardTarget()
    {
        LatheControlTarget t;
        t.brandName = "FANUC";
        t.controlName = "FANUC 0i-TF";
        t.wizard = LatheWizardConfig{};
        return t;
    }
};

TEST_F(LauncherFixture, LibraryFilesHaveTheirKeysInOrderCompactAndOnlyChannelTwoNamesItsChannel)
{
    Turret turret;
    turret.addTool(namedTool(3, "Sgrossatore"));
    ASSERT_TRUE(writeToolLibrary(turret, 1, folders, clock.now()));
    ASSERT_TRUE(writeToolLibrary(turret, 2, folders, clock.now()));
    const auto one = readJson(toolLibraryFile(folders, 1));
    const auto two = readJson(toolLibraryFile(folders, 2));
    std::vector<std::string> keys1, keys2;
    // Iterating an ordered_json gives the keys as they stand in the file, so the comparisons below
    // check order as well as presence.
    for (auto it = one.begin(); it != one.end(); ++it)
        keys1.push_back(it.key());
    for (auto it = two.begin(); it != two.end(); ++it)
        keys2.push_back(it.key());
    EXPECT_EQ(keys1, (std::vector<std::string>{"version", "lastModified", "toolTable"}));
    EXPECT_EQ(keys2, (std::vector<std::string>{"version", "channel", "lastModified", "toolTable"}));
    EXPECT_EQ(two["channel"], 2);
    // The manual clock starts at this moment and nothing here advances it, so the stamp is exact
    // to the millisecond.
    EXPECT_EQ(one["lastModified"], "2026-01-01T12:00:00.000");
    QFile raw(toolLibraryFile(folders, 1));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_FALSE(raw.readAll().contains('\n'));
    EXPECT_TRUE(toolLibraryFile(folders, 1).endsWith("/tornio_3d_config/tool_library.json"));
}

TEST_F(LauncherFixture, ReadingLeavesTheTurretAloneWhenMissingAndSetsAsideADamagedFile)
{
    Turret turret;
    turret.addTool(namedTool(1, "keep"));
    // A missing file counts as success: the read returns true and the turret keeps its one tool.
    EXPECT_TRUE(readToolLibraryFile(toolLibraryFile(folders, 1), turret, clock.now()));
    EXPECT_EQ(turret.tools().size(), 1u);

    // Opening a QFile for writing does not create missing directories, so the folder has to exist
    // first.
    QDir().mkpath(folders.documents + "/tornio_3d_config");
    QFile bad(toolLibraryFile(folders, 1));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("{\"toolTable\": [");
    // Closing flushes the cut-off text to disk before it is read back.
    bad.close();
    // Damage, unlike absence, returns false. The turret still keeps its tool, and the file moves
    // to a name ending in the clock's time, which leaves the normal path free.
    EXPECT_FALSE(readToolLibraryFile(toolLibraryFile(folders, 1), turret, clock.now()));
    EXPECT_EQ(turret.tools().size(), 1u);
    EXPECT_FALSE(QFile::exists(toolLibraryFile(folders, 1)));
    EXPECT_TRUE(QFile::exists(toolLibraryFile(folders, 1) + ".corrotto-20260101T120000"));
}

TEST_F(LauncherFixture, LibraryOneIsReadOncePerToolTableLibraryTwoEveryTime)
{
    Turret saved;
    saved.addTool(namedTool(1, "from file"));
    ASSERT_TRUE(writeToolLibrary(saved, 1, folders, clock.now()));
    ASSERT_TRUE(writeToolLibrary(saved, 2, folders, clock.now()));
    EXPECT_TRUE(libraries.loadLibrary(1));
    EXPECT_TRUE(state.toolTable.library1Loaded);
    // Tool 2 exists only in memory. A second real read of library 1 would bring back the file's
    // single tool, so a count of 2 after the next load shows that the library1Loaded flag stopped
    // it.
    state.toolTable.turret(1).addTool(namedTool(2, "added"));
    EXPECT_TRUE(libraries.loadLibrary(1));
    EXPECT_EQ(state.toolTable.turret(1).tools().size(), 2u);
    // Emptying the turret first means that the one tool found afterwards can only come from a new
    // read of the file.
    state.toolTable.turret(2).clear();
    EXPECT_TRUE(libraries.loadLibrary(2));
    EXPECT_EQ(state.toolTable.turret(2).tools().size(), 1u);
}

// The fault: the wizard's tools were added to an empty turret and saved, then
// the library was read over them, or the library file was overwritten with
// the wizard's tools alone.
TEST_F(LauncherFixture, WizardToolsJoinTheSavedLibraryAndBothStayInTheFile)
{
    Turret saved;
    saved.addTool(namedTool(1, "user tool"));
    ASSERT_TRUE(writeToolLibrary(saved, 1, folders, clock.now()));
    LatheControlTarget target = wizardTarget();
    // Slot 3 has no tool type and so yields no tool: one saved tool plus slots 1, 2 and 4 make the
    // 4 expected below. Slot 1 asks for the number the saved tool already holds.
    target.wizard->turretSlots = {{1, 1, ToolType::turning},
                                  {2, 2, ToolType::boring},
                                  {3, 3, std::nullopt},
                                  {4, 4, ToolType::grooving}};
    launcher().onFirstFrame(target);

    const Turret& t1 = state.toolTable.turret(1);
    ASSERT_EQ(t1.tools().size(), 4u);
    EXPECT_EQ(t1.tools()[0].name, "user tool");
    // Slot 1 was taken by the user's tool: the wizard's gets the first free number.
    std::vector<int> numbers;
    for (const LatheTool& t : t1.tools())
        numbers.push_back(t.toolNumber);
    // Exactly one tool may carry number 1; two would mean the wizard's tool was added without
    // checking the numbers in use.
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 1), 1);
    // Reading the file again shows that the joined list was also written back, with the user's
    // tool still first.
    const auto file = readJson(toolLibraryFile(folders, 1));
    EXPECT_EQ(file["toolTable"]["tools"].size(), 4u);
    EXPECT_EQ(file["toolTable"]["tools"][0]["name"], "user tool");
}

TEST_F(LauncherFixture, WizardSlotToolCarriesTheFixedGeometry)
{
    // The slot brings only two numbers and a tool type, so the insert, nose radius, overhang and
    // holder checked below have to be filled in by wizardSlotTool.
    const LatheTool t = wizardSlotTool({7, 7, ToolType::threadingExternal}, LatheText{});
    EXPECT_EQ(t.toolNumber, 7);
    EXPECT_EQ(t.type, ToolType::threadingExternal);
    EXPECT_EQ(t.insertShape, InsertShape::D);
    EXPECT_DOUBLE_EQ(t.noseRadius, 0.4);
    EXPECT_DOUBLE_EQ(t.inscribedDiameter, 9.525);
    EXPECT_DOUBLE_EQ(t.baseGeometryX, 0.0);
    EXPECT_DOUBLE_EQ(t.baseGeometryZ, 0.0);
    EXPECT_DOUBLE_EQ(t.sporgenza, 30.0);
    EXPECT_EQ(t.holderType, HolderType::frontaleEsterno);
}

TEST_F(LauncherFixture, WorkOffsetZFollowsTheMachineType)
{
    struct Case {
        WizardMachineType type;
        double rawLength, gripLength, bush, overhang;
        int code;
        double z;
    };
    // Raw length alone does not decide Z. From the first row to the third it shrinks from 80 to
    // 60, yet Z goes from -79 to -86, a step of 7 that matches the bush growing by 5 and the
    // overhang by 2. In the mandrinoTornio row Z is simply the negative of the raw length, 100.
    const Case cases[] = {
        {WizardMachineType::fantinaMobile, 80, 20, 25, 4, 55, -79.0},
        {WizardMachineType::mandrinoTornio, 100, 20, 25, 4, 54, -100.0},
        {WizardMachineType::fantinaMobileSemplice, 60, 20, 30, 6, 56, -86.0},
    };
    for (const Case& c : cases) {
        // A new state for each row keeps the offsets and active index of the previous row from
        // satisfying the checks.
        LatheState fresh(clock);
        lathe::ViewSettings vs(prefs.store());
        ToolLibraries libs(fresh, folders, clock);
        // No callbacks are assigned here, so applyConfig has to set the work offset without an
        // asset reader or a dialect lookup.
        TornioLauncher::Env env{prefs.store(), clock, folders, {}, {}, {}, {}};
        TornioLauncher l(fresh, vs, libs, env);
        LatheControlTarget t = wizardTarget();
        t.wizard->machineType = c.type;
        t.wizard->rawLength = c.rawLength;
        t.wizard->gripLength = c.gripLength;
        t.wizard->lunghezzaBussola = c.bush;
        t.wizard->sporgenzaBussola = c.overhang;
        t.wizard->workOffsetCode = c.code;
        l.applyConfig(t);
        const WorkOffset& active = fresh.activeWorkOffset();
        EXPECT_DOUBLE_EQ(active.offset.z, c.z) << static_cast<int>(c.type);
        EXPECT_DOUBLE_EQ(active.offset.x, 0.0);
        // Work offset codes count from 54 and the table from zero: 55 selects index 1, 54 index 0
        // and 56 index 2.
        EXPECT_EQ(fresh.rig(1).workOffsets.activeIndex(), c.code - 54);
    }
}

TEST_F(LauncherFixture, DialectChoosesTheDemoAndTheWizardProgramReplacesIt)
{
    dialect = EngineDialect::fanuc;
    // With no wizard record and the fanuc dialect, no demo is read and no startup program is
    // reported.
    LatheControlTarget fanuc;
    fanuc.brandName = "FANUC";
    fanuc.controlName = "FANUC 0i-TF";
    TornioLauncher plain = launcher();
    plain.applyConfig(fanuc);
    EXPECT_TRUE(assetsRead.empty());
    EXPECT_EQ(state.controlName(), std::optional<std::string>("0i-TF"));
    EXPECT_EQ(plain.startupProgram(), StartupProgram::none);

    dialect = EngineDialect::siemens;
    // The wizard record is there but its generatedGCode was never filled in, and that alone must
    // not suppress the demo.
    LatheControlTarget siemens = wizardTarget();
    siemens.brandName = "Siemens";
    siemens.controlName = "SINUMERIK 828D";
    TornioLauncher demo = launcher();
    demo.applyConfig(siemens);
    // The list spans all launchers of the test, so a single entry also confirms that the fanuc one
    // read nothing.
    EXPECT_EQ(assetsRead, (std::vector<std::string>{"assets/gcode_examples/demo_siemens_lathe.mpf"}));
    EXPECT_EQ(state.programText(1), "; demo of assets/gcode_examples/demo_siemens_lathe.mpf");
    // The workspace lets the control's stored programs win over either.
    EXPECT_EQ(demo.startupProgram(), StartupProgram::demo);
    siemens.wizard->generatedGCode = "G0 X50 Z2";
    // The state still holds the demo text from the launcher before, so this run shows the
    // generated program replacing a loaded one, while the dialect stays siemens.
    TornioLauncher wizard = launcher();
    wizard.applyConfig(siemens);
    EXPECT_EQ(state.programText(1), "G0 X50 Z2");
    EXPECT_EQ(wizard.startupProgram(), StartupProgram::wizard);
    EXPECT_EQ(state.programDialect(), std::optional<EngineDialect>(EngineDialect::siemens));
}

TEST_F(LauncherFixture, ModelNameDropsTheBrandAndItsSeparators)
{
    // The brand is matched without regard to case and the separators after it go too, so "fanuc-_
    // 31i" becomes "31i". A name that does not start with the brand is only trimmed, and an empty
    // brand removes nothing.
    const std::pair<std::pair<std::string, std::string>, std::string> cases[] = {
        {{"FANUC", "FANUC 0i-TF"}, "0i-TF"},
        {{"Fanuc", "fanuc-_ 31i"}, "31i"},
        {{"Siemens", "  SINUMERIK 828D "}, "SINUMERIK 828D"},
        {{"", "Okuma OSP"}, "Okuma OSP"},
    };
    for (const auto& [in, want] : cases) {
        LatheControlTarget t;
        t.brandName = in.first;
        t.controlName = in.second;
        EXPECT_EQ(t.modelName(), want) << in.second;
    }
}

TEST_F(LauncherFixture, FirstFrameAppliesTheViewSettingsDefaults)
{
    settings.defaultUnitSystem = cnc::UnitSystem::inch;
    settings.xIsDiametral = false;
    // No target is given: the view settings must reach the state even when there is no control to
    // configure.
    launcher().onFirstFrame(std::nullopt);
    EXPECT_EQ(state.unitSystem(), UnitSystem::inch);
    EXPECT_FALSE(state.xIsDiametral());
}

}  // namespace

// The wizard's answer reaches the lathe as its JSON text: every field the
// launcher applies comes across, tool kinds by their index.
TEST_F(LauncherFixture, TheWizardsAnswerTextBecomesTheLaunchersRecord)
{
    // Inside a raw string literal \n stays a backslash and an n, so it is the JSON parser that
    // turns it into the line breaks expected further down. The null members and the empty second
    // slot list must not make the reading fail.
    const std::string text
        = R"({"axisCount":3,"axes":[{"name":"X","function":"radiale","isPositive":true,"minLimit":-1000.0,"maxLimit":1000.0},)"
          R"({"name":"Z","function":"longitudinale","isPositive":false,"minLimit":-1000.0,"maxLimit":1000.0},)"
          R"({"name":"C","function":"rotazione_mandrino","isPositive":true,"minLimit":-1000.0,"maxLimit":1000.0}],)"
          R"("hasLiveTooling":true,"tailstockType":2,"machineType":1,"drawingImagePath":null,"notes":null,)"
          R"("generatedGCode":"G0 X40 Z2\nM30\n","generatedGCodeChannel2":"O0001.02\nM30\n","rawDiameter":42.0,)"
          R"("rawLength":80.0,"isSolid":false,"rawInnerDiameter":12.5,"turretSlots":[{"position":3,"corrector":3,)"
          R"("toolType":7,"description":null}],"turretSlotsChannel2":[],"gripLength":12.5,"workingDistance":50.0,)"
          R"("lunghezzaBussola":30.0,"margineBussola":5.0,"sporgenzaBussola":6.0,"workOffsetCode":57,)"
          R"("machineProfileId":null,"maxToolsChannel1":12,"maxToolsChannel2":0,"createdAt":"2026-03-01T09:30:00.000"})";
    const core::Result<LatheWizardConfig> w = wizardConfigFromText(text);
    // Stops the test on failure, since the lines below dereference the result.
    ASSERT_TRUE(w) << w.error();
    EXPECT_EQ(w->machineType, WizardMachineType::fantinaMobile);
    EXPECT_EQ(w->axisCount, 3);
    ASSERT_EQ(w->axes.size(), 3u);
    EXPECT_EQ(w->axes[2].name, "C");
    EXPECT_FALSE(w->axes[1].isPositive);
    EXPECT_TRUE(w->hasLiveTooling);
    // Enumerations travel as plain indexes: tailstockType 2 arrives as subSpindle, machineType 1
    // as fantinaMobile and toolType 7 as drilling. Reordering one of these enums would change the
    // meaning of the same text.
    EXPECT_EQ(w->tailstockType, TailstockType::subSpindle);
    EXPECT_DOUBLE_EQ(w->rawDiameter, 42.0);
    EXPECT_DOUBLE_EQ(w->rawLength, 80.0);
    EXPECT_FALSE(w->isSolid);
    EXPECT_DOUBLE_EQ(w->rawInnerDiameter, 12.5);
    EXPECT_DOUBLE_EQ(w->gripLength, 12.5);
    EXPECT_DOUBLE_EQ(w->lunghezzaBussola, 30.0);
    EXPECT_DOUBLE_EQ(w->margineBussola, 5.0);
    EXPECT_DOUBLE_EQ(w->sporgenzaBussola, 6.0);
    EXPECT_EQ(w->workOffsetCode, 57);
    EXPECT_EQ(w->generatedGCode, "G0 X40 Z2\nM30\n");
    EXPECT_EQ(w->generatedGCodeChannel2, "O0001.02\nM30\n");
    ASSERT_EQ(w->turretSlots.size(), 1u);
    EXPECT_EQ(w->turretSlots[0].slotNumber, 3);
    EXPECT_EQ(w->turretSlots[0].toolType, std::optional<ToolType>(ToolType::drilling));

    EXPECT_FALSE(wizardConfigFromText("{not json"));
    // Well-formed JSON is not enough: an object with none of the wizard's fields is refused as
    // well.
    EXPECT_FALSE(wizardConfigFromText(R"({"spindles":1})"));
}
