/*
 * Checks that a milling machine survives being written to JSON and read back, first as a bare map
 * and then through the preferences store with its separate height grid file. Most tests fill a
 * machine with furnish(), change the saved map or the files, restore into a machine and compare
 * whole toJson() results. Two levels of failure are kept apart: a damaged state is refused as a
 * whole and leaves the machine untouched, while an unusable grid file costs the cuts alone. All
 * stores and machines of a test share the fixture's manual clock.
 */
#include "app/milling/machine/MillingStatePersistence.h"
#include "app/milling/machine/tests/ControlSetup.h"
#include "app/milling/machine/tests/MillingFixture.h"
#include "tests/support/TempPreferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace dorvilex::milling {
namespace {

using Json = nlohmann::ordered_json;
using testing::expectPoint;

// Works on the map alone, with no file behind it. The furnished machine differs from a new one in
// many places, so a part that restoreFromJson() forgot would show up as a difference in the next
// toJson().
class Persistence : public testing::MillingFixture {
protected:
    // A machine with something in every part the map holds.
    void furnish(MillingState& s)
    {
        // The reset has to come first: it replaces the tool table, the stock and the axis
        // configuration, and would wipe out anything set before it. It leaves three tools, so the
        // upsert of number 7 below makes four.
        s.placement().resetSetup("G0 X10\nM30");
        MillingTool t = defaultMillingTools()[2];
        t.number = 7;
        t.segmentRadius = 44;
        s.toolManager().upsertTool(t);
        s.toolManager().prepareTool(2);
        s.toolManager().loadPendingTool();
        s.spindle().setGear(3);
        s.spindle().setFeedOverride(120);
        // The vector list counts from 0 and the selection from 1: entry 4 is the one that
        // selectExtended(5) makes active, and activeExt then reads 5.
        s.workOffsets().extended[4].vector = {1, 2, 3};
        s.workOffsets().selectExtended(5);
        s.placement().setWorkOffset(2, 10, 20, 30);
        s.placement().setBenchCenter(260, 210);
        MillingMachineConfig c = s.machineConfig();
        c.controlName = "KWM 5AX";
        c.axis4Letter = "B";
        s.placement().applyMachineConfig(c);
        s.placement().setRotaryCenter(1, 2, 250, 200, 110);
        s.setUnitSystem(MillingUnitSystem::inch);
        s.stock().setViseType(MillingViseType::hydraulic);
        s.machineStatus().setPieceCount(4);
        s.machineStatus().setWorkingTime(61234);
        s.axes().setAxes(12, 34, 56, 7, 8);
        s.workpiece().heightMap().cutSegment(nullptr, MillingToolType::endMill, 0, 6, 0, -20, 20, 0, 0, -3,
                                             -3);
        LateralCut cut{0, 0, 10, 0, -5, 5, 20, 0.1, 0, 0.995, -6, true};
        s.workpiece().addLateralCut(cut);
    }
};

TEST_F(Persistence, TheMapReadsBackIntoTheSameMachine)
{
    furnish(state);
    const Json saved = state.toJson();
    // The second machine starts from the defaults, so whatever matches afterwards came through the
    // map. The single checks that follow cover state derived on restore, such as the loaded tool
    // and the tool position, which the map comparison alone might not pin down.
    MillingState other(clock);
    other.restoreFromJson(saved);
    EXPECT_EQ(other.toJson(), saved);
    EXPECT_EQ(other.toolManager().activeToolNumber(), 2);
    EXPECT_TRUE(other.toolManager().toolLoaded());
    EXPECT_EQ(other.workOffsets().activeExt, 5);
    EXPECT_FALSE(other.awaitingRotaryCenter());
    EXPECT_EQ(other.toolPosition(), (ToolPose{12, 34, 56, 7, 8}));
    ASSERT_TRUE(other.workpiece().storedHeightMap());
    // The maps above hold the grid in its encoded form; this compares the decoded cells
    // themselves.
    EXPECT_EQ(other.workpiece().storedHeightMap()->heights(), state.workpiece().storedHeightMap()->heights());
}

TEST_F(Persistence, KeysAndNumbersAreWrittenAsTheFormatFixes)
{
    Json j = state.toJson();
    std::vector<std::string> keys;
    for (const auto& [k, v] : j.items())
        keys.push_back(k);
    // The comparison is on a list, so the order of the keys is fixed along with their names. A new
    // part added to the map has to be entered here at its place.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"spindle", "toolManager", "carousel", "machineState", "workpiece",
                                        "vise", "workOffsets", "machineConfig", "frameVersion", "unitSystem",
                                        "programCode", "rotaryCenter", "tiltPivot", "benchCenter", "axis"}));
    EXPECT_EQ(j["machineConfig"].size(), 26u);
    // The first 45 characters stop inside the 300.0 of travelZ. They are enough to fix the order
    // of the first keys and that whole numbers are written with a decimal point.
    EXPECT_EQ(j["machineConfig"].dump().substr(0, 45), R"({"travelX":500.0,"travelY":400.0,"travelZ":30)");
    EXPECT_EQ(j["carousel"]["pockets"].size(), 51u);
    // An unset rotary centre is written as null and not left out. The two differ on reading: a
    // missing key on a machine with an A axis leaves it waiting for a centre.
    EXPECT_TRUE(j["rotaryCenter"].is_null());
    EXPECT_FALSE(j["workpiece"].contains("heightMap")) << "an uncut stock stores no grid";
    // The top is −30.1 + 30 = −0.1. The test for an uncut stock has to allow for the rounding of a
    // cell height, or this untouched block would be saved with a full grid.
    state.stock().applyStock(100, 80, 30, -50, -40, -30.1);  // a top at Z −0.1, which no float holds exactly
    EXPECT_FALSE(state.toJson()["workpiece"].contains("heightMap")) << "still uncut";
    // Extended offsets that hold nothing are left out, so a new machine writes an empty list
    // although it has 48 of them, and no active entry is written while none is selected.
    EXPECT_EQ(j["workOffsets"]["extended"].size(), 0u);
    EXPECT_FALSE(j["workOffsets"].contains("activeExt"));
    EXPECT_EQ(j["vise"].dump(), R"({"type":"mechanical","jawWidth":125.0,"jawHeight":25.0})");
}

TEST_F(Persistence, OlderAndPartialMapsAreRepaired)
{
    {
        MillingState s(clock);
        s.placement().setBenchCenter(1, 2);
        // Only X is given, so Y and Z take their home values 0 and 300. The bench centre set just
        // before is absent from the map and must be cleared, not carried over. The work offset is
        // seated afresh: 60 for the vise seat plus 30 of stock gives Z 90.
        s.restoreFromJson(Json{{"frameVersion", 2}, {"axis", {{"x", 10}}}});
        EXPECT_EQ(s.axes().x(), 10);
        EXPECT_EQ(s.axes().z(), 300);
        EXPECT_EQ(s.toolPosition(), (ToolPose{10, 0, 300, 0, 0}));
        EXPECT_FALSE(s.benchCenter());
        EXPECT_TRUE(s.legacySetup());
        expectPoint(s.workOffsets().g54(), 250, 200, 90);
    }
    {
        MillingState s(clock);
        s.axes().setAxes(5, 5, 5);
        // There is no frame version here, which marks the older frame. A height of 40 with origin
        // −50 would put the top at −10; the restore moves the origin to −40 so the top lies at Z
        // 0. The grid was cut for the block at −50, no longer fits and is dropped.
        s.restoreFromJson(Json{{"workpiece",
                                {{"height", 40},
                                 {"originZ", -50},
                                 {"heightMap",
                                  [&] {
                                      HeightMap cut = HeightMap::forBlock(100, 80, 40, -50, -40, -50);
                                      // The cell must really be cut. An untouched grid is not
                                      // saved in any case, and the check for a missing heightMap
                                      // below would then pass without proving that the old grid
                                      // was dropped.
                                      cut.setCell(0, 0, -20);
                                      return cut.toJson();
                                  }()}}},
                               {"axis", {{"x", 10}}}});
        EXPECT_EQ(s.workpiece().originZ, -40) << "the older frame kept the top face at Z 0";
        EXPECT_FALSE(s.toJson()["workpiece"].contains("heightMap"))
            << "the grid of the old block is not saved";
        EXPECT_EQ(s.workpiece().heightMap().bottomZ(), -40);
        EXPECT_EQ(s.axes().x(), 0) << "without a frame version the axes go home";
        EXPECT_EQ(s.axes().z(), 300);
    }
    {
        MillingState s(clock);
        Json j = s.toJson();
        // All offsets at zero count as never set. G54 then goes to the middle of the 500 by 400
        // travel, and to Z 95: the hydraulic seat at 65 plus the 30 mm stock.
        for (auto& o : j["workOffsets"]["offsets"])
            o["x"] = o["y"] = o["z"] = 0.0;
        j["vise"]["type"] = "hydraulic";
        s.restoreFromJson(j);
        expectPoint(s.workOffsets().g54(), 250, 200, 95, "a zero G54 is seated at the travel centre");
    }
    // The same G54 Z of 30 is read in two ways. Without a vise entry the map comes from the old
    // frame, where the stock height was the default, so Z becomes 60 + 30 = 90. With a vise entry
    // the 30 is a value someone set and it stays.
    for (const bool withVise : {false, true}) {
        MillingState s(clock);
        Json j = s.toJson();
        j["workOffsets"]["offsets"][0]["z"] = 30.0;  // the stock height: the old frame's default
        if (!withVise)
            j.erase("vise");
        s.restoreFromJson(j);
        EXPECT_EQ(s.workOffsets().g54().z, withVise ? 30 : 90) << withVise;
    }
}

TEST_F(Persistence, ValuesOutsideTheirRangesReadAsDefaultsOrAreIgnored)
{
    // Each patch is a small partial map restored on a new machine, and its check looks at what
    // became of the odd value. None of these maps may make the restore throw.
    struct Case {
        const char* what;
        Json patch;
        std::function<void(const MillingState&)> check;
    };
    // Out-of-range values are treated in different ways. A table diameter of 40 is raised to 100
    // and one of 900 is lowered to 500, but −1 is not clamped to the lower bound and gives 430. A
    // pocket list is taken only with exactly 51 entries; one with 50 is ignored as a whole.
    const std::vector<Case> cases = {
        {"inch", {{"unitSystem", 1}}, [](auto& m) { EXPECT_EQ(m.unitSystem(), MillingUnitSystem::inch); }},
        {"unknown units",
         {{"unitSystem", 7}},
         [](auto& m) { EXPECT_EQ(m.unitSystem(), MillingUnitSystem::metric); }},
        {"50 pockets",
         {{"carousel", {{"pockets", Json(std::vector<int>(50, 0))}}}},
         [](auto& m) { EXPECT_EQ(m.toolManager().pockets()[9], 9); }},
        {"51 pockets",
         {{"carousel", {{"pockets", Json(std::vector<int>(51, 3))}, {"active", 3}}}},
         [](auto& m) {
             EXPECT_EQ(m.toolManager().pockets()[9], 3);
             EXPECT_EQ(m.toolManager().activeToolNumber(), 3);
             // The map names the active tool without saying that it is loaded, so the number comes
             // back but the tool does not count as being in the spindle.
             EXPECT_FALSE(m.toolManager().toolLoaded());
         }},
        {"extended codes",
         {{"workOffsets",
           {{"offsets", Json::array()},
            {"extended",
             {{{"name", "x"}, {"code", 5449}, {"x", 1}},
              {{"name", "x"}, {"code", 5400}, {"x", 1}},
              {{"name", "x"}, {"code", 5402}, {"x", 4}},
              "skipped"}},
            {"activeExt", 49}}}},
         [](auto& m) {
             // Valid codes run from 5401 to 5448 and the code alone decides the slot: 5402 lands
             // at index 1. The stored name is ignored and built again from the number, and the
             // entry that is not a map is passed over.
             EXPECT_EQ(m.workOffsets().extended[1].vector.x, 4);
             EXPECT_EQ(m.workOffsets().extended[1].name, "G54.1 P2");
             // The neighbours 5449 and 5400 are discarded, not clamped: had 5449 been pulled back
             // to the last slot, X here would be 1.
             EXPECT_EQ(m.workOffsets().extended[47].vector.x, 0);
             EXPECT_FALSE(m.workOffsets().activeExt);
         }},
        {"active extended 0",
         {{"workOffsets", {{"offsets", Json::array()}, {"activeExt", 0}}}},
         [](auto& m) { EXPECT_FALSE(m.workOffsets().activeExt); }},
        {"small table",
         {{"machineConfig", {{"rotaryTableDiameter", 40}}}},
         [](auto& m) { EXPECT_EQ(m.machineConfig().rotaryTableDiameter, 100); }},
        {"large table",
         {{"machineConfig", {{"rotaryTableDiameter", 900}}}},
         [](auto& m) { EXPECT_EQ(m.machineConfig().rotaryTableDiameter, 500); }},
        {"negative table",
         {{"machineConfig", {{"rotaryTableDiameter", -1}}}},
         [](auto& m) { EXPECT_EQ(m.machineConfig().rotaryTableDiameter, 430); }},
        {"axis letters",
         {{"machineConfig", {{"axis4Letter", " b "}, {"axis5Letter", "AB"}, {"axisXLetter", "1"}}}},
         [](auto& m) {
             EXPECT_EQ(m.machineConfig().axis4Letter, "B");
             EXPECT_EQ(m.machineConfig().axis5Letter, "A");
             EXPECT_EQ(m.machineConfig().axisXLetter, "X");
         }},
        {"unknown origin and vise",
         {{"machineConfig", {{"machineOrigin", "middle"}}}, {"vise", {{"type", "glue"}}}},
         [](auto& m) {
             EXPECT_EQ(m.machineConfig().machineOrigin, MillingMachineOrigin::frontLeft);
             EXPECT_EQ(m.vise().type, MillingViseType::mechanical);
         }},
        {"rotary centre without A axis",
         {{"rotaryCenter", nullptr}},
         [](auto& m) { EXPECT_FALSE(m.awaitingRotaryCenter()); }},
        {"no rotary centre key, A axis",
         {{"machineConfig", {{"hasAAxis", true}}}},
         [](auto& m) { EXPECT_TRUE(m.awaitingRotaryCenter()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new machine for each case, so that no value restored by one patch can satisfy the
        // check of the next.
        MillingState m(clock);
        m.restoreFromJson(c.patch);
        c.check(m);
    }
}

TEST_F(Persistence, AGridThatDoesNotFitItsStockIsDroppedSilently)
{
    state.workpiece().heightMap().cutSegment(nullptr, MillingToolType::endMill, 0, 5, 0, 0, 0, 0, 0, -2, -2);
    Json j = state.toJson();
    // A difference of 0.001 mm against the 100 mm stock is enough to reject the grid. Dropping it
    // raises no error, unlike the damaged grids in the next test.
    j["workpiece"]["heightMap"]["width"] = 99.999;
    MillingState other(clock);
    other.restoreFromJson(j);
    // Either answer is accepted: no stored grid, or a stored one with nothing removed. The height
    // of 0 below confirms that the stock shows its uncut top.
    EXPECT_FALSE(other.workpiece().storedHeightMap()
                 && other.workpiece().storedHeightMap()->removedVolume() > 0);
    EXPECT_EQ(other.workpiece().heightMap().heightAt(0, 0), 0);
}

// A damaged map changes nothing at all: not the tool table, not the stock.
TEST_F(Persistence, ADamagedMapLeavesTheMachineAsItWas)
{
    furnish(state);
    const Json before = state.toJson();
    Json truncatedGrid = before;
    // The reference edits the text in place. With half of the characters gone, the grid no longer
    // holds the cells that its nx and ny announce.
    std::string& z = truncatedGrid["workpiece"]["heightMap"]["z"].get_ref<std::string&>();
    z.resize(z.size() / 2);
    Json hugeGrid = before;
    // This announces 10^12 cells, so the dimensions have to be refused before memory is taken for
    // them.
    hugeGrid["workpiece"]["heightMap"]["nx"] = 1000000;
    hugeGrid["workpiece"]["heightMap"]["ny"] = 1000000;
    // Merges the patch into an otherwise valid part, so the bad value is the only thing wrong with
    // it. The helper after it swaps the whole part instead, which is how a required key can go
    // missing.
    auto patched = [&](const char* part, const Json& patch) {
        Json j = before;
        j[part].update(patch);
        return j;
    };
    auto replaced = [&](const char* part, const Json& value) {
        Json j = before;
        j[part] = value;
        return j;
    };
    Json badToolList = before;
    badToolList["toolManager"].push_back("not a tool");
    Json textInNumber = before;
    textInNumber["toolManager"][1]["diameter"] = "12";
    Json toolWithoutNumber = before;
    toolWithoutNumber["toolManager"][0].erase("number");

    // These are errors of structure or type, or codes with no fallback, and they stop the restore.
    // The line is drawn key by key: unit system 7 at the top level reads as metric, but 3 inside
    // machineConfig is refused, and an active extended offset of 49 is ignored while an
    // activeIndex of 9 is refused.
    const std::vector<std::pair<const char*, Json>> cases = {
        {"truncated grid", truncatedGrid},
        {"huge grid", hugeGrid},
        {"tool entry not a map", badToolList},
        {"text for a number", textInNumber},
        {"tool without a number", toolWithoutNumber},
        {"tool type past the list", replaced("toolManager", Json::array({{{"number", 1}, {"type", 12}}}))},
        {"tool change type 5", patched("machineConfig", {{"toolChangeType", 5}})},
        {"units 3 in the configuration", patched("machineConfig", {{"unitSystem", 3}})},
        {"offsets without their list", replaced("workOffsets", {{"activeIndex", 1}})},
        {"active offset 9", patched("workOffsets", {{"activeIndex", 9}})},
        {"gear as text", patched("spindle", {{"gear", "3"}})},
        {"stock width as text", patched("workpiece", {{"width", "wide"}})},
        {"axis as text", patched("axis", {{"x", "12"}})},
        {"pocket as text",
         [&] {
             Json j = before;
             j["carousel"]["pockets"][4] = "T4";
             return j;
         }()},
        {"not a map", Json::array({1, 2})},
    };
    for (const auto& [what, map] : cases) {
        // The JSON library's own exceptions do not derive from std::runtime_error. A type error
        // that escaped from it untranslated would fail this check, so callers can rely on one
        // exception type.
        EXPECT_THROW(state.restoreFromJson(map), std::runtime_error) << what;
        // The same machine goes through all the cases. Comparing it after each one shows that a
        // map which fails late, for example in the axis part, has not already changed the tools or
        // the stock.
        EXPECT_EQ(state.toJson(), before) << what;
    }
}

TEST_F(Persistence, OldControlNamesBecomeTheModelWithItsAxes)
{
    struct Case {
        const char* stored;
        bool a, b;
        const char* expected;
    };
    // The flags choose the model for a name that is not kept: none set gives 3AX, one gives 4AX,
    // both give 5AX. A name that already states its model is left alone even when the flags
    // disagree, as with 4AX and both flags set, and so is the unrelated name in the last case.
    for (const Case& c : {Case{"KWM", true, true, "KWM 5AX"}, Case{"Vexmor", false, false, "KWM 3AX"},
                          Case{"", true, false, "KWM 4AX"}, Case{"KWM 4AX", true, true, "KWM 4AX"},
                          Case{"0i-MF", false, false, "0i-MF"}}) {
        MillingState s(clock);
        testing::setControl(s, c.stored, c.a, c.b);
        MillingStatePersistence::migrateControlName(s);
        EXPECT_EQ(s.machineConfig().controlName, c.expected) << c.stored;
    }
}

// Adds a preferences file in a temporary folder and a persistence on top of it. The grid files lie
// in the same folder as the preferences file, so the helpers find them by listing that folder.
class PreferenceStore : public Persistence {
protected:
    ::dorvilex::testing::TempPreferences prefs{clock};
    // Declared after prefs because it is built on that store.
    MillingStatePersistence persistence{prefs.store(), clock};

    QString folder() { return QFileInfo(prefs.store().filePath()).absolutePath(); }
    QStringList asideFiles(const QString& pattern)
    {
        return QDir(folder()).entryList({pattern}, QDir::Files);
    }
    // The grid files a state may name (kept-aside ones are not among them).
    QStringList gridFiles()
    {
        // The pattern also matches grids that were set aside, since their names start the same
        // way; these are filtered out so that a count of one means one live grid.
        QStringList names = asideFiles(QStringLiteral("milling_state_v1.heightmap*.json"));
        names.removeIf([](const QString& n) { return n.contains(QLatin1String(".corrotto-")); });
        return names;
    }
};

TEST_F(PreferenceStore, TheGridLivesBesideTheStateAndComesBack)
{
    MillingState fresh(clock);
    // An empty store is a normal first start with an outcome of its own, distinct from a state
    // that exists but cannot be used.
    EXPECT_EQ(persistence.restore(fresh).outcome, MillingRestoreResult::Outcome::noSnapshot);
    EXPECT_EQ(countLines("MillingStatePersistence: nessuno stato salvato"), 1);

    furnish(state);
    ASSERT_TRUE(persistence.save(state));
    const auto text = prefs.store().getString(QString::fromLatin1(MillingStatePersistence::kStateKey));
    ASSERT_TRUE(text);
    // A size limit stands in for looking inside the text: a grid written inline would push the
    // state well past it.
    EXPECT_LT(text->size(), 20000) << "the grid is not in the preferences";
    EXPECT_TRUE(QFile::exists(persistence.gridFilePath()));
    EXPECT_TRUE(persistence.lastSaveTime());

    MillingState other(clock);
    ASSERT_TRUE(persistence.restore(other).restored());
    EXPECT_EQ(other.toJson(), state.toJson());
    EXPECT_EQ(countLines("MillingStatePersistence: ripristinato"), 1);

    // The next start: the preferences file read from disk, a new persistence.
    ASSERT_TRUE(prefs.store().flush());
    core::PreferencesStore reread(prefs.store().filePath(), clock);
    ASSERT_TRUE(reread.load());
    // Neither this persistence nor its store has seen the save, so the grid can be found only
    // through the reference in the state on disk.
    MillingStatePersistence later(reread, clock);
    MillingState restarted(clock);
    ASSERT_TRUE(later.restore(restarted).restored());
    EXPECT_EQ(restarted.toJson(), state.toJson());

    // An uncut stock takes its grid file away.
    state.clearCuts();
    ASSERT_TRUE(persistence.save(state));
    EXPECT_FALSE(QFile::exists(persistence.gridFilePath()));
    EXPECT_EQ(gridFiles(), QStringList());
}

// Each save writes a grid under a new name before the state that names it,
// puts the state on disk at once and only then removes the grid it replaced:
// whatever moment a save is cut short, the state on disk names a grid on disk.
TEST_F(PreferenceStore, EachSaveLeavesOnDiskOneStateAndTheGridItNames)
{
    furnish(state);
    QStringList seen;
    for (int round = 0; round < 3; ++round) {
        // Each round cuts somewhere else: the first coordinate goes −30, −20, −10 and the last two
        // arguments −5, −6, −7. The grid therefore differs every time and has to be written again.
        state.workpiece().heightMap().cutSegment(nullptr, MillingToolType::endMill, 0, 6, -30 + 10 * round,
                                                 -10, 20, -30 + 10 * round, 10, -5 - round, -5 - round);
        ASSERT_TRUE(persistence.save(state));
        // Nothing in this test advances the manual clock, so a write left for later would still be
        // pending here.
        EXPECT_FALSE(prefs.store().hasPendingWrite()) << "a save is on disk when it answers";
        const QStringList files = gridFiles();
        ASSERT_EQ(files.size(), 1) << files.join(',').toStdString();
        EXPECT_FALSE(seen.contains(files[0])) << "a changed grid takes a new name";
        seen << files[0];
        EXPECT_EQ(persistence.gridFilePath(), folder() + QLatin1Char('/') + files[0]);

        // A second store reads the file itself. Asking the first one would only show what it holds
        // in memory.
        core::PreferencesStore reread(prefs.store().filePath(), clock);
        ASSERT_TRUE(reread.load());
        const Json saved = Json::parse(reread.getString("milling_state_v1")->toStdString());
        // The state holds the bare file name without a folder, so the reference stays valid when
        // the whole folder is moved.
        EXPECT_EQ(saved["workpiece"]["heightMapFile"]["file"], files[0].toStdString());
        MillingStatePersistence later(reread, clock);
        MillingState restarted(clock);
        ASSERT_TRUE(later.restore(restarted).restored());
        EXPECT_EQ(restarted.toJson(), state.toJson());
    }
    // An unchanged grid is not written again.
    const QFileInfo before(persistence.gridFilePath());
    // Changes the state but not the grid, so the save has something new to write while the grid
    // file must keep its name.
    state.spindle().setGear(2);
    ASSERT_TRUE(persistence.save(state));
    EXPECT_EQ(gridFiles(), QStringList{before.fileName()});
}

// The layout of earlier versions: one grid file of a fixed name.
TEST_F(PreferenceStore, AStateOfTheEarlierLayoutRestoresWithItsCutsAndMovesToTheNewOne)
{
    furnish(state);
    ASSERT_TRUE(persistence.save(state));
    Json saved = Json::parse(prefs.store().getString("milling_state_v1")->toStdString());
    ASSERT_TRUE(QFile::rename(persistence.gridFilePath(), folder() + "/milling_state_v1.heightmap.json"));
    // Replaces the whole reference, so nothing but the file name is left in it, as in the earlier
    // layout.
    saved["workpiece"]["heightMapFile"] = Json{{"file", "milling_state_v1.heightmap.json"}};
    prefs.store().setString("milling_state_v1", QString::fromStdString(saved.dump()));

    MillingStatePersistence later(prefs.store(), clock);
    MillingState restored(clock);
    const MillingRestoreResult r = later.restore(restored);
    ASSERT_TRUE(r.restored());
    EXPECT_TRUE(r.gridKeptAside.isEmpty());
    EXPECT_EQ(restored.toJson(), state.toJson());
    ASSERT_TRUE(later.save(restored));
    const QStringList files = gridFiles();
    // The pattern of gridFiles() matches the fixed name as well as the new ones. One remaining
    // file therefore means that the save also removed the grid under the old name.
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith("milling_state_v1.heightmap-")) << files[0].toStdString();
    MillingState again(clock);
    ASSERT_TRUE(MillingStatePersistence(prefs.store(), clock).restore(again).restored());
    EXPECT_EQ(again.toJson(), state.toJson());
}

// A grid that cannot be used is never dropped without a word: the rest of the
// state comes back, the stock starts uncut, the grid file is kept aside and
// the restore says where. A name that is not ours is not even opened.
TEST_F(PreferenceStore, AGridThatDoesNotFitItsStockIsKeptAsideAndSaidSo)
{
    furnish(state);
    ASSERT_TRUE(persistence.save(state));
    // Taken now, because the restore below moves the file away and the name is needed again to put
    // a copy back.
    const QString gridName = QFileInfo(persistence.gridFilePath()).fileName();
    QFile original(persistence.gridFilePath());
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray gridBytes = original.readAll();
    original.close();
    const Json good = Json::parse(prefs.store().getString("milling_state_v1")->toStdString());

    // The stock of the next version with the grid of this one, as two files saved at two moments gave.
    Json misfit = good;
    // The grid was cut for the 100 mm wide stock of the reset setup, so a width of 120 makes the
    // two disagree while each is still valid by itself.
    misfit["workpiece"]["width"] = 120.0;
    prefs.store().setString("milling_state_v1", QString::fromStdString(misfit.dump()));
    MillingState restored(clock);
    const MillingRestoreResult r = MillingStatePersistence(prefs.store(), clock).restore(restored);
    ASSERT_TRUE(r.restored());
    ASSERT_FALSE(r.gridKeptAside.isEmpty());
    EXPECT_TRUE(QFileInfo(r.gridKeptAside).fileName().startsWith("milling_state_v1.heightmap.corrotto-"));
    QFile aside(r.gridKeptAside);
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), gridBytes);
    EXPECT_EQ(restored.workpiece().width, 120.0);
    EXPECT_EQ(restored.workpiece().heightMap().removedVolume(), 0);
    // Lateral cuts are stored in the state and not in the grid, so they survive its loss.
    EXPECT_EQ(restored.workpiece().lateralCuts().size(), 1u) << "the rest of the state comes back";
    EXPECT_EQ(
        countLines("MillingStatePersistence: griglia del grezzo non adatta al grezzo, messa da parte: "), 1);

    // A reference outside our own names reads nothing.
    ASSERT_TRUE(QFile::copy(r.gridKeptAside, folder() + "/" + gridName));
    // The names lead out of the folder, give an absolute path, end in a slash or double the dash.
    // In each case the restore succeeds with an uncut stock.
    for (const char* name : {"../milling_state_v1.heightmap-1.json", "/etc/passwd",
                             "milling_state_v1.heightmap-1.json/", "milling_state_v1.heightmap--1.json"}) {
        Json hostile = good;
        hostile["workpiece"]["heightMapFile"]["file"] = name;
        prefs.store().setString("milling_state_v1", QString::fromStdString(hostile.dump()));
        MillingState other(clock);
        const MillingRestoreResult h = MillingStatePersistence(prefs.store(), clock).restore(other);
        ASSERT_TRUE(h.restored()) << name;
        // No path is reported, because a reference that is refused by its name leaves no file to
        // set aside.
        EXPECT_TRUE(h.gridKeptAside.isEmpty()) << name;
        EXPECT_EQ(other.workpiece().heightMap().removedVolume(), 0) << name;
    }
}

TEST_F(PreferenceStore, ADamagedGridFileCostsOnlyTheCuts)
{
    furnish(state);
    ASSERT_TRUE(persistence.save(state));
    QFile grid(persistence.gridFilePath());
    ASSERT_TRUE(grid.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // This parses as JSON, so the refusal has to come from the grid reader. The same dimensions
    // inside the state itself make the whole restore fail; in the separate file they cost the cuts
    // and nothing else.
    grid.write(R"({"nx": 1000000, "ny": 1000000, "z": ""})");
    grid.close();

    MillingState other(clock);
    ASSERT_TRUE(persistence.restore(other).restored());
    EXPECT_EQ(other.toolManager().toolTable().size(), 4u);
    EXPECT_EQ(other.workpiece().heightMap().removedVolume(), 0);
    EXPECT_EQ(asideFiles(QStringLiteral("milling_state_v1.heightmap.corrotto-*.json")).size(), 1);
}

TEST_F(PreferenceStore, AHostileStateIsKeptAsideAndTheMachineKeepsItsSetUp)
{
    furnish(state);
    const Json before = state.toJson();
    Json hostile = before;
    // The first tool is valid and the second has text for its number. A restore that applied
    // entries as it read them would already have replaced the tool table before it met the error.
    hostile["toolManager"] = Json::array({{{"number", 1}}, {{"number", "2"}}});
    const std::string text = hostile.dump();
    prefs.store().setString(QString::fromLatin1(MillingStatePersistence::kStateKey),
                            QString::fromStdString(text));

    const MillingRestoreResult r = persistence.restore(state);
    EXPECT_EQ(r.outcome, MillingRestoreResult::Outcome::unusable);
    EXPECT_EQ(state.toJson(), before);
    // The entry is taken out of the store once its text is kept aside, so the next restore does
    // not meet the same unusable state again.
    EXPECT_FALSE(prefs.store().contains(QString::fromLatin1(MillingStatePersistence::kStateKey)));
    const QStringList aside = asideFiles(QStringLiteral("milling_state_v1.corrotto-*.json"));
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(r.quarantinePath, folder() + QLatin1Char('/') + aside[0]);
    QFile kept(r.quarantinePath);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The text is kept exactly as it was stored, so it can still be examined or repaired by hand.
    EXPECT_EQ(kept.readAll().toStdString(), text);
    EXPECT_EQ(countLines("MillingStatePersistence: errore ripristino — "), 1);

    // Text that is not JSON at all goes the same way.
    prefs.store().setString(QString::fromLatin1(MillingStatePersistence::kStateKey),
                            QStringLiteral("{\"spindle\":"));
    EXPECT_EQ(persistence.restore(state).outcome, MillingRestoreResult::Outcome::unusable);
    EXPECT_EQ(state.toJson(), before);
}

}  // namespace
}  // namespace dorvilex::milling
