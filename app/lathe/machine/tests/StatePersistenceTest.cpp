/*
 * Checks that the lathe state survives being saved to and restored from the preferences store, and
 * that bad snapshots do no harm. Tests either write a hand-made JSON snapshot under the state key
 * and restore it, or save one state and restore it into another. A restore ends in one of three
 * ways: nothing stored, restored with defaults and clamping, or unusable, in which case the text
 * is set aside and the state is left alone. Later tests cover the delayed saving after changes and
 * the preferred control, which has a key of its own. The log and the scheduler come from the
 * shared fixture.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/core/base/PreferencesStore.h"
#include "app/lathe/machine/LatheStatePersistence.h"
#include "app/lathe/machine/tests/MachineFixture.h"

namespace dorvilex::lathe::testing {
namespace {

using Json = nlohmann::ordered_json;

// Gives each test an empty preferences file in a temporary folder of its own, so no snapshot or
// migration flag carries over between tests.
class StatePersistenceTest : public MachineTest {
protected:
    StatePersistenceTest()
        : prefs(dir.filePath(QStringLiteral("shared_preferences.json")), scheduler),
          persistence(prefs, scheduler)
    {
    }

    void store(const Json& snapshot) { storeText(snapshot.dump()); }
    // Writes the text as it is, without going through save(), so tests can plant broken JSON or
    // members that save() would not produce.
    void storeText(const std::string& text)
    {
        prefs.setString(QString::fromLatin1(LatheStatePersistence::kStateKey), QString::fromStdString(text));
    }

    QStringList quarantined() const
    {
        // Copies set aside land beside the preferences file, so listing the temporary folder finds
        // them.
        return QDir(dir.path()).entryList({QStringLiteral("lathe_state_v1.corrotto-*.json")}, QDir::Files);
    }

    // Declaration order matters: prefs is built from a path inside dir, and persistence from
    // prefs. Destruction runs the other way, so the folder goes last.
    QTemporaryDir dir;
    core::PreferencesStore prefs;
    LatheStatePersistence persistence;
};

TEST_F(StatePersistenceTest, NoSnapshotChangesNothing)
{
    // A missing snapshot is an outcome of its own and not an error, and the restoring flag must be
    // down again afterwards.
    EXPECT_FALSE(persistence.hasSavedState());
    const auto r = persistence.restore(state);
    EXPECT_EQ(r.outcome, LatheRestoreResult::Outcome::noSnapshot);
    EXPECT_TRUE(logged("LatheStatePersistence: Nessuno stato salvato trovato"));
    EXPECT_FALSE(state.isRestoring());
}

TEST_F(StatePersistenceTest, EmptySnapshotTakesEveryDefault)
{
    // These values are moved away from the defaults first. Otherwise a restore that skipped
    // missing members would pass unnoticed.
    state.bAxis.setAngle(30.0);
    state.motion.setToolPosition({10.0, 5.0, 0.0});
    state.tooling.setTurretSizes(40, 40);
    state.setProgramText(1, "G0 X0");
    state.mounting.setChuckOpennessPercent(50.0);
    store(Json::object());
    ASSERT_TRUE(persistence.restore(state).restored());
    EXPECT_TRUE(logged("LatheStatePersistence: Stato ripristinato con successo"));

    // A missing member does not mean "keep the current value": the position goes from (10, 5, 0)
    // back to its default, and the program text is emptied.
    EXPECT_EQ(state.rig(1).toolPosition, (Point3{230.0, 0.0, -891.0}));
    EXPECT_EQ(state.bAxis.bAxisAngle, 90.0);
    EXPECT_EQ(state.rig(1).turretSize, 12);
    EXPECT_EQ(state.rig(2).turretSize, 10);
    EXPECT_EQ(state.programText(1), "");
    EXPECT_EQ(state.workholding().chuckOpennessPercent(), -1.0);
    EXPECT_EQ(state.workholding().subJawKitIndex(), 2);
    EXPECT_EQ(state.rig(2).stock.gripLength, 30.0);
    EXPECT_EQ(state.slidingHeadstock.workingDistance, 400.0);
    EXPECT_EQ(state.slidingHeadstock.gripLength, 50.0);
    EXPECT_EQ(state.subSpindle.subSpindlePosition, 138.0);
    EXPECT_EQ(state.subSpindle.subSpindleXPosition, 380.0);
    // The migration flag is set even though the snapshot held no jaw kit to migrate.
    EXPECT_EQ(prefs.getBool(QStringLiteral("jaw_flat_default_migrated_v1")), true);
    EXPECT_FALSE(state.isRestoring());
}

// Each row: members of the snapshot, then what the state shows afterwards.
TEST_F(StatePersistenceTest, RestoreClampsAndMigratesMembers)
{
    // The name labels a failure, the members form the whole snapshot, and the check gets the state
    // after the restore. Members that are left out take their defaults, so a row names only what
    // it is about.
    struct Row {
        const char* name;
        Json members;
        std::function<void(LatheState&)> check;
    };
    const std::vector<Row> rows = {
        {"sub-spindle Z 348 is the old default",
         {{"subSpindlePosition", 348}},
         [](LatheState& s) { EXPECT_EQ(s.subSpindle.subSpindlePosition, 138.0); }},
        {"sub-spindle Z 0",
         {{"subSpindlePosition", 0}},
         [](LatheState& s) { EXPECT_EQ(s.subSpindle.subSpindlePosition, 138.0); }},
        {"sub-spindle Z 200",
         {{"subSpindlePosition", 200.0}},
         [](LatheState& s) { EXPECT_EQ(s.subSpindle.subSpindlePosition, 200.0); }},
        {"sub-spindle X below its range",
         {{"subSpindleXPosition", 10}},
         [](LatheState& s) { EXPECT_EQ(s.subSpindle.subSpindleXPosition, 20.0); }},
        {"sub-spindle X 0",
         {{"subSpindleXPosition", 0}},
         [](LatheState& s) { EXPECT_EQ(s.subSpindle.subSpindleXPosition, 380.0); }},
        {"unknown machine type keeps the current one",
         {{"machineType", 5}, {"pieceCount1", 7}},
         [](LatheState& s) {
             // An index beyond the known types is tolerated: the type set before the restore stays
             // and the other members still apply. A negative index, in contrast, makes the whole
             // snapshot unusable.
             EXPECT_EQ(s.machineType(), MachineType::fantinaMobileSemplice);
             EXPECT_EQ(s.status.pieceCount(1), 7);
         }},
        {"machine type by its stored index",
         {{"machineType", 1}, {"aAxisPosition", 120.0}},
         [](LatheState& s) {
             // Index 1 is the value that the round-trip test below finds in a saved snapshot for
             // this same type.
             EXPECT_EQ(s.machineType(), MachineType::fantinaMobile);
             EXPECT_EQ(s.slidingHeadstock.aAxisPosition, 120.0);
         }},
        {"control characters leave the programs",
         {{"channel1Code", "G0\fX1\t\r\nM30\x7f"},
          {"channel2Code", "A\x01"
                           "B"}},
         [](LatheState& s) {
             // Form feed, 0x01 and 0x7f are dropped, while tab, carriage return and line feed
             // stay. The "A\x01" literal above is split before the B because a hex escape would
             // otherwise take the B as one more digit.
             EXPECT_EQ(s.programText(1), "G0X1\t\r\nM30");
             EXPECT_EQ(s.programText(2), "AB");
         }},
        {"eight work offsets fill only six; a bad active index is ignored",
         {{"workOffsets", Json::array({{{"x", 1}},
                                       {{"z", -5.5}},
                                       Json::object(),
                                       Json::object(),
                                       Json::object(),
                                       {{"y", 6}},
                                       {{"x", 7}},
                                       {{"x", 8}}})},
          {"activeWorkOffsetIndex", 9}},
         [](LatheState& s) {
             // Coordinates left out of an entry read as 0. Entries seven and eight have no slot
             // and are dropped, so the sixth still holds y = 6. Index 9 is out of range, which
             // leaves the 3 set in the loop below.
             const auto& t = s.rig(1).workOffsets;
             EXPECT_EQ(t.offsets()[0].offset, (Point3{1, 0, 0}));
             EXPECT_EQ(t.offsets()[1].offset, (Point3{0, 0, -5.5}));
             EXPECT_EQ(t.offsets()[5].offset, (Point3{0, 6, 0}));
             EXPECT_EQ(t.offsets()[5].name, "G59");
             EXPECT_EQ(t.activeIndex(), 3);
         }},
        {"live tool off keeps the live tool as it was",
         {{"isLiveToolActive", false}, {"liveToolSpeed", 900}},
         [](LatheState& s) { EXPECT_EQ(s.liveTool.turret(1).speed, 0.0); }},
        {"live tool on",
         {{"isLiveToolActive", true}, {"liveToolSpeed", 20000}, {"liveToolDirection", false}},
         [](LatheState& s) {
             // The speed of 20000 is cut to the upper limit of 12000. In the row before, with the
             // tool off, the stored speed of 900 is not taken over at all.
             EXPECT_TRUE(s.liveTool.turret(1).isActive);
             EXPECT_EQ(s.liveTool.turret(1).speed, 12000.0);
             EXPECT_FALSE(s.liveTool.turret(1).isClockwise);
         }},
        {"turret sizes are clamped",
         {{"turretSizeChannel1", 0}, {"turretSizeChannel2", 150}},
         [](LatheState& s) {
             // Sizes are held between 1 and 99, so 0 becomes 1 and 150 becomes 99.
             EXPECT_EQ(s.rig(1).turretSize, 1);
             EXPECT_EQ(s.rig(2).turretSize, 99);
         }},
        {"stock and part 2",
         {{"workpieceDiameter", 60.0},
          {"workpieceLength", 120.0},
          {"materialType", 3},
          {"workpieceDiameter2", 40.0},
          {"workpieceLength2", 80.0},
          {"materialType2", 13}},
         [](LatheState& s) {
             // Snapshots hold diameters while the stock holds a radius, so 60 comes back as 30.
             EXPECT_EQ(s.rig(1).stock.radius, 30.0);
             EXPECT_EQ(s.rig(1).workpiece().length, 120.0);
             EXPECT_EQ(s.rig(1).stock.material, WorkpieceMaterialType::copper);
             ASSERT_TRUE(s.subSpindleSide().part());
             EXPECT_EQ(s.subSpindleSide().part()->length, 80.0);
             EXPECT_EQ(s.rig(2).stock.material, WorkpieceMaterialType::plasticBlack);
             // The machine type is not switched by the new stock.
             EXPECT_EQ(s.machineType(), MachineType::fantinaMobileSemplice);
         }},
        {"axis signs keep only true values as true",
         {{"axisSigns2", {{"radiale", false}, {"verticale", "yes"}}}},
         [](LatheState& s) {
             // The string "yes" is not the boolean true and so counts as negative. It does not
             // make the snapshot unusable.
             EXPECT_FALSE(s.isAxisPositive(2, "radiale"));
             EXPECT_FALSE(s.isAxisPositive(2, "verticale"));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        core::ManualScheduler clock;
        // A fresh state for each row keeps one row's values out of the next. The preferences are
        // shared, though, so the flag and the snapshot are reset below.
        LatheState fresh(clock);
        // A type of its own, to see whether the restore keeps it.
        fresh.config.setMachineType(MachineType::fantinaMobileSemplice);
        // The machine type just set narrows the X range, so the wide one is put back, with the
        // maximum passed first. The sub-spindle X rows expect 20 as the lower bound and 380 as the
        // default.
        fresh.subSpindle.setXLimits(380.0, 20.0);
        // Any valid index other than the default would do. It lets the work offset row see that a
        // bad stored index leaves the current one alone.
        fresh.rig(1).workOffsets.setActiveIndex(3);
        // The flag is written by the previous row's restore. Removing it lets every row start as a
        // first run.
        prefs.remove(QStringLiteral("jaw_flat_default_migrated_v1"));
        store(row.members);
        // Out-of-range and unknown values still count as a successful restore. Only malformed
        // snapshots do not.
        ASSERT_TRUE(persistence.restore(fresh).restored());
        row.check(fresh);
    }
}

TEST_F(StatePersistenceTest, JawKitMigrationRunsOnce)
{
    // Kit index 0 is stored in both places where it can occur, for the sub-spindle and inside the
    // jaw configuration. The first restore turns both into 2 and sets the flag.
    store({{"jawKitIndex2", 0}, {"jawConfiguration", {{"jawKitIndex", 0}}}});
    ASSERT_TRUE(persistence.restore(state).restored());
    EXPECT_EQ(state.workholding().subJawKitIndex(), 2);
    EXPECT_EQ(state.workholding().jawConfiguration().jawKitIndex, 2);
    EXPECT_EQ(prefs.getBool(QStringLiteral("jaw_flat_default_migrated_v1")), true);

    // After the migration a stored 0 is the operator's choice.
    ASSERT_TRUE(persistence.restore(state).restored());
    // The same snapshot is read a second time, still holding 0. With the flag set, the value now
    // passes through unchanged.
    EXPECT_EQ(state.workholding().subJawKitIndex(), 0);
    EXPECT_EQ(state.workholding().jawConfiguration().jawKitIndex, 0);
}

TEST_F(StatePersistenceTest, ControlNameDropsOnlyABrandName)
{
    // The brand is the one stored beside the name, if there is one. An empty expected value means
    // that no usable control name is left.
    struct Row {
        std::string stored;
        std::optional<std::string> brand;
        std::optional<std::string> expected;
    };
    // Without a brand, a known brand word is dropped only in its exact spelling: "Fanuc 0i-TF"
    // loses it and "FANUC 0i-TF" does not. With a brand given, case does not matter, as "Okuma"
    // against "OKUMA" shows. "Sinumerik" goes only when it is the brand, and names starting with
    // "Tornio" give no name at all.
    const std::vector<Row> rows = {
        {"Fanuc 0i-TF", std::nullopt, "0i-TF"},
        {"FANUC 0i-TF", std::nullopt, "FANUC 0i-TF"},
        {"  Siemens Sinumerik 828D ", std::nullopt, "Sinumerik 828D"},
        {"Sinumerik 828D", std::nullopt, "Sinumerik 828D"},
        {"Sinumerik 828D", "Sinumerik", "828D"},
        {"Okuma OSP-P300", "OKUMA", "OSP-P300"},
        {"Tornio", std::nullopt, std::nullopt},
        {"Tornio CNC", std::nullopt, std::nullopt},
        {"   ", std::nullopt, std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stored);
        EXPECT_EQ(LatheStatePersistence::restoredControlName(r.stored, r.brand), r.expected);
    }

    // When the stored name yields nothing, the current name NGC stays. The brand is still
    // replaced, here by none, because the snapshot has no brand member.
    state.config.setControl(std::string("Haas"), std::string("NGC"));
    store({{"controlName", "Tornio"}});
    ASSERT_TRUE(persistence.restore(state).restored());
    EXPECT_EQ(state.controlName(), std::optional<std::string>("NGC"));
    EXPECT_EQ(state.brandName(), std::nullopt);
}

TEST_F(StatePersistenceTest, UnusableSnapshotIsKeptAsideAndNothingApplied)
{
    // The error is a fragment looked for within the reported message, so a message may say more
    // than the row does.
    struct Row {
        const char* name;
        std::string text;
        const char* error;
    };
    // The row with the late wrong member has a valid piece count and program ahead of it. Neither
    // may reach the state, so the whole snapshot has to be checked before the first setter runs.
    const std::vector<Row> rows = {
        {"cut short", R"({"channel1Code": "O1\nG0 X1)", ""},
        {"not an object", R"([1, 2])", "not a JSON object"},
        {"a late member of the wrong type",
         R"({"pieceCount1": 4, "channel1Code": "G0", "tailstockType": "subSpindle"})",
         "\"tailstockType\" is not an integer"},
        {"a negative enum index", R"({"machineType": -1})", "\"machineType\" is not a non-negative index"},
        {"a work offset that is not an object", R"({"workOffsets": [{"x": 1}, 3]})",
         "\"workOffsets[1]\" is not an object"},
    };
    // Counts the copies across rows, since they pile up in the same folder.
    int kept = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        core::ManualScheduler clock;
        LatheState fresh(clock);
        // Both values differ from what the rows store, so a partly applied snapshot would show up
        // below.
        fresh.setProgramText(1, "MY PROGRAM");
        fresh.status.setPieceCount(1, 2);
        storeText(row.text);
        const auto r = persistence.restore(fresh);
        EXPECT_EQ(r.outcome, LatheRestoreResult::Outcome::unusable);
        EXPECT_NE(r.error.find(row.error), std::string::npos) << r.error;
        EXPECT_FALSE(fresh.isRestoring());
        // Nothing of it was applied.
        EXPECT_EQ(fresh.programText(1), "MY PROGRAM");
        EXPECT_EQ(fresh.status.pieceCount(1), 2);
        // The text is kept aside, byte for byte, and no longer under its key.
        ASSERT_FALSE(r.quarantinePath.isEmpty());
        // The scheduler is not advanced between rows, so the copies are made at the same moment.
        // The count still has to grow by one each time, which means their names must differ and no
        // copy replaces another.
        EXPECT_EQ(quarantined().size(), ++kept);
        QFile f(r.quarantinePath);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll().toStdString(), row.text);
        // The text is gone from its key once the copy exists, so the next restore does not meet
        // the same broken snapshot again.
        EXPECT_FALSE(persistence.hasSavedState());
        EXPECT_TRUE(logged("LatheStatePersistence: Errore nel ripristino: "));
    }
    EXPECT_TRUE(quarantined().first().startsWith(QStringLiteral("lathe_state_v1.corrotto-20260101T120000")));
}

TEST_F(StatePersistenceTest, SnapshotThatCannotBeKeptAsideIsNeverOverwritten)
{
    // A file stands where the folder of the copy would be: it cannot be written.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    core::PreferencesStore elsewhere(dir.filePath(QStringLiteral("blocker/prefs.json")), scheduler);
    // A persistence object of its own, bound to the store that cannot be written. The fixture's
    // one keeps working on the normal folder.
    LatheStatePersistence p(elsewhere, scheduler);
    // The store can still hand this text back from memory, so the restore finds it and fails on
    // its content.
    elsewhere.setString(QString::fromLatin1(LatheStatePersistence::kStateKey), QStringLiteral("{broken"));
    const auto r = p.restore(state);
    EXPECT_EQ(r.outcome, LatheRestoreResult::Outcome::unusable);
    // An empty path tells the caller that no copy was made. The text under the key is then the
    // last one left.
    EXPECT_TRUE(r.quarantinePath.isEmpty());
    // The refusal outlasts the restore: a later save through the same object returns false and
    // leaves the broken text in place.
    EXPECT_FALSE(p.save(state));
    EXPECT_EQ(elsewhere.getString(QString::fromLatin1(LatheStatePersistence::kStateKey)),
              QStringLiteral("{broken"));
}

TEST_F(StatePersistenceTest, SaveAndRestoreRoundTrip)
{
    core::ManualScheduler clock;
    LatheState source(clock);
    source.mounting.setTailstockType(TailstockType::subSpindle);
    source.config.setMachineType(MachineType::fantinaMobile);
    // Values are picked to differ from the defaults, so a member lost on the way shows up as its
    // default after the restore.
    source.mounting.setWorkpiece(42.0, 150.0, tubeOptions(12.0));
    source.mounting.setSubSpindlePart(stockOf(15.0, 60.0, 25.0));
    source.tooling.setTurretSizes(24, 8);
    source.toolTable.turret(1).addTool(turningTool(1));
    source.toolTable.turret(1).addTool(turningTool(7));
    source.tooling.selectTool(7);
    source.setProgramText(1, "O1\nG0 X10\nM30");
    source.setProgramText(2, "O2\nM30");
    source.status.setPieceCount(2, 5);
    source.status.setCycleTime(1, 83000);
    source.rig(1).workOffsets.setOffsetAt(2, {1.0, 2.0, -300.0});
    source.rig(1).workOffsets.setActiveIndex(2);
    source.config.setAxisSigns(2, {{"radiale", false}});
    source.config.setControl(std::string("FANUC"), std::string("Fanuc 0i-TF"));
    ASSERT_TRUE(persistence.save(source));
    EXPECT_TRUE(logged("LatheStatePersistence: Stato salvato con successo"));
    ASSERT_TRUE(persistence.lastSaveTime());
    EXPECT_EQ(*persistence.lastSaveTime(), scheduler.now());

    // Looks at the raw JSON as well, because a round trip alone would not notice if the stored
    // form changed. Part 2 was given by its radius of 15 and is stored as diameter 30, and the
    // offset at index 2 carries code 56, as in G56.
    const Json saved = Json::parse(prefs.getString(QStringLiteral("lathe_state_v1"))->toStdString());
    EXPECT_EQ(saved["machineType"], 1);
    EXPECT_EQ(saved["tailstockType"], 2);
    EXPECT_EQ(saved["workpieceDiameter"], 42.0);
    EXPECT_EQ(saved["workpieceDiameter2"], 30.0);
    EXPECT_EQ(saved["workOffsets"][2]["code"], 56);

    // The receiving state gets the same tools before the restore, so that number 7 is there to be
    // selected.
    state.toolTable.turret(1).addTool(turningTool(1));
    state.toolTable.turret(1).addTool(turningTool(7));
    ASSERT_TRUE(persistence.restore(state).restored());
    EXPECT_EQ(state.machineType(), MachineType::fantinaMobile);
    EXPECT_EQ(state.workholding().tailstockType(), TailstockType::subSpindle);
    // The stored diameter of 42 comes back as a radius of 21.
    EXPECT_EQ(state.rig(1).stock.radius, 21.0);
    EXPECT_TRUE(state.rig(1).stock.tubular);
    EXPECT_EQ(state.rig(1).stock.innerDiameter, 12.0);
    ASSERT_TRUE(state.subSpindleSide().part());
    EXPECT_EQ(state.rig(2).stock.gripLength, 25.0);
    EXPECT_EQ(state.rig(1).turretSize, 24);
    EXPECT_EQ(state.toolTable.turret(1).currentToolNumber(), 7);
    EXPECT_EQ(state.programText(1), "O1\nG0 X10\nM30");
    EXPECT_EQ(state.programText(2), "O2\nM30");
    EXPECT_EQ(state.status.pieceCount(2), 5);
    EXPECT_EQ(state.status.cycleTimeMs(1), 83000);
    EXPECT_EQ(state.rig(1).workOffsets.activeIndex(), 2);
    EXPECT_EQ(state.rig(1).workOffsets.offsets()[2].offset, (Point3{1.0, 2.0, -300.0}));
    EXPECT_FALSE(state.isAxisPositive(2, "radiale"));
    // The control was set as "Fanuc 0i-TF" with brand FANUC. The restore drops the repeated brand
    // from the name and keeps it as the brand.
    EXPECT_EQ(state.controlName(), std::optional<std::string>("0i-TF"));
    EXPECT_EQ(state.brandName(), std::optional<std::string>("FANUC"));
}

// What the workholding page changes at once comes back after a restart.
TEST_F(StatePersistenceTest, WorkholdingChangesRoundTrip)
{
    core::ManualScheduler clock;
    LatheState source(clock);
    source.mounting.setWorkpiece(60.0, 100.0);
    // Profile points are pairs of Z and radius. The outer one makes the stock 90 long with radius
    // 35, in place of the 100 and 30 set before. The bore runs from radius 9 to 11 and is expected
    // as diameter 20, twice the mean.
    source.mounting.applyBlankProfile({{0.0, 35.0}, {90.0, 35.0}}, {{0.0, 9.0}, {90.0, 11.0}});
    source.mounting.setSubSpindlePart(stockOf(15.0, 60.0, 25.0));
    source.mounting.setChuckGripDiameter(Spindle::sub, 28.0);
    source.mounting.setSubJawKitIndex(4);
    // Boring starts at diameter 50, then the soft kit call sets kit 3 with 62. The later values
    // are the ones that must come back, with no boring active.
    source.jawBoring.startJawBoring(JawBoreMode::external, 50.0, 40.0, 80.0, 0.0);
    source.jawBoring.setSoftJawKit(3, 62.0);
    // Removed last, so that the snapshot has no part 2 but still has something to remember about
    // it.
    source.mounting.removeSubSpindlePart();
    ASSERT_TRUE(persistence.save(source));
    const Json saved = Json::parse(prefs.getString(QStringLiteral("lathe_state_v1"))->toStdString());
    // The diameter of the missing part is saved as 0, while the last mounted size, 30 by 60, is
    // kept in members of its own.
    EXPECT_EQ(saved["lastMountDiam2"], 30.0);
    EXPECT_EQ(saved["lastMountLen2"], 60.0);
    EXPECT_EQ(saved["workpieceDiameter2"], 0.0);

    ASSERT_TRUE(persistence.restore(state).restored());
    EXPECT_EQ(state.rig(1).stock.radius, 35.0);
    EXPECT_EQ(state.rig(1).stock.length, 90.0);
    EXPECT_TRUE(state.rig(1).stock.tubular);
    EXPECT_EQ(state.rig(1).stock.innerDiameter, 20.0);
    const JawConfiguration& jaws = state.workholding().jawConfiguration();
    EXPECT_EQ(jaws.type, JawType::soft);
    EXPECT_EQ(jaws.boredDiameterMM, 62.0);
    EXPECT_EQ(jaws.jawKitIndex, 3);
    EXPECT_FALSE(state.workholding().softJawBoringActive());
    EXPECT_EQ(state.workholding().subJawKitIndex(), 4);
    // The chuck's grip diameter outlives the part it was set for.
    EXPECT_EQ(state.workholding().gripDiameter(Spindle::sub), 28.0);
    EXPECT_FALSE(state.subSpindleSide().part());
    EXPECT_EQ(state.subSpindleSide().lastMountDiameter(), 30.0);
    EXPECT_EQ(state.subSpindleSide().lastMountLength(), 60.0);
}

// Saved while channel 2 was the active channel: "currentToolNumber" holds
// turret 2's tool, which must not become turret 1's on the way back.
TEST_F(StatePersistenceTest, ToolsOfBothTurretsComeBackOnTheirOwnChannel)
{
    // Equips a state with tools, both for the source and for the states restored into. The two
    // turrets share no tool number, so a number sent to the wrong turret would find no tool there.
    auto fill = [this](LatheState& s) {
        s.mounting.setTailstockType(TailstockType::subSpindle);
        for (int n : {1, 3})
            s.toolTable.turret(1).addTool(turningTool(n));
        for (int n : {2, 5})
            s.toolTable.turret(2).addTool(turningTool(n));
    };
    core::ManualScheduler clock;
    LatheState source(clock);
    fill(source);
    // Selecting works on the active channel, so 3 goes to turret 1 and, after the switch, 5 goes
    // to turret 2.
    source.tooling.selectTool(3);
    source.setActiveChannel(2);
    source.tooling.selectTool(5);
    ASSERT_TRUE(persistence.save(source));
    const Json saved = Json::parse(prefs.getString(QStringLiteral("lathe_state_v1"))->toStdString());
    // Both members hold 5, so neither of them tells turret 1's tool. The 3 expected after the
    // restore has to come from a further member.
    EXPECT_EQ(saved["currentToolNumber"], 5);
    EXPECT_EQ(saved["currentToolNumber2"], 5);

    fill(state);
    ASSERT_TRUE(persistence.restore(state).restored());
    EXPECT_EQ(state.toolTable.turret(1).currentToolNumber(), 3);
    EXPECT_EQ(state.toolTable.turret(2).currentToolNumber(), 5);
    // Bringing back the tools must not move the slide.
    EXPECT_EQ(state.rig(1).toolPosition, (Point3{230.0, 0.0, -891.0}));

    // A record of an older save, without turret 1's own member, keeps its meaning.
    core::ManualScheduler clock2;
    LatheState older(clock2);
    fill(older);
    // Lacking that further member, "currentToolNumber" is taken as turret 1's tool: 3 goes to
    // turret 1 and 2 to turret 2.
    store({{"currentToolNumber", 3}, {"currentToolNumber2", 2}});
    ASSERT_TRUE(persistence.restore(older).restored());
    EXPECT_EQ(older.toolTable.turret(1).currentToolNumber(), 3);
    EXPECT_EQ(older.toolTable.turret(2).currentToolNumber(), 2);
}

TEST_F(StatePersistenceTest, SavesOfABurstAreWrittenOnceAndNotWhileRestoring)
{
    persistence.attach(state);
    int saves = 0;
    // Saves are counted by their success line in the log, so changing that message would leave
    // this count at 0.
    core::ScopedLogSink count([&](std::string_view line) {
        if (line == "LatheStatePersistence: Stato salvato con successo")
            ++saves;
    });
    state.toolTable.turret(1).addTool(turningTool(1));
    state.toolTable.turret(1).addTool(turningTool(2));
    // Alternates between tools 1 and 2 so that the selection keeps changing. The clock stands
    // still meanwhile, so the whole burst falls within one delay.
    for (int i = 0; i < 50; ++i)
        state.tooling.selectTool(1 + i % 2);
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(persistence.savePending());
    // Once the delay has passed, the two added tools and the fifty selections end up in a single
    // write.
    scheduler.advance(LatheStatePersistence::kSaveDelay);
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(persistence.savePending());

    // The restore replays through the setters without saving.
    store({{"currentToolNumber", 2}, {"mcsDisplay", true}});
    // The object is still attached, so the setters called by the restore could ask for a save.
    // None may be pending afterwards, or the restore would write back what it has just read.
    ASSERT_TRUE(persistence.restore(state).restored());
    EXPECT_FALSE(persistence.savePending());

    state.tooling.selectTool(1);
    // Writes the pending change at once, without advancing the clock, which brings the count to 2.
    persistence.flush();
    EXPECT_EQ(saves, 2);
    // After detaching, a further tool change no longer schedules anything.
    persistence.detach();
    state.tooling.selectTool(2);
    EXPECT_FALSE(persistence.savePending());
}

TEST_F(StatePersistenceTest, PreferredControlAndTurretSizes)
{
    EXPECT_FALSE(persistence.loadPreferredControl());
    // The preferred control is kept under its own key, apart from the state snapshot, so it can be
    // loaded when no snapshot exists.
    persistence.savePreferredControl(std::string("SIEMENS"), std::string("828D"));
    EXPECT_TRUE(
        logged("LatheStatePersistence: Preferenza controllo salvata — controlName=828D, brandName=SIEMENS"));
    persistence.applyPreferredControl(state);
    EXPECT_EQ(state.controlName(), std::optional<std::string>("828D"));
    EXPECT_EQ(state.brandName(), std::optional<std::string>("SIEMENS"));

    // Broken text under this key is logged and reads as no preference. The caller gets an empty
    // result to handle and not an exception.
    prefs.setString(QString::fromLatin1(LatheStatePersistence::kPreferredControlKey),
                    QStringLiteral("{oops"));
    EXPECT_FALSE(persistence.loadPreferredControl());
    EXPECT_TRUE(logged("LatheStatePersistence: Errore caricamento preferenza controllo: "));

    // The second argument is the fallback size. No snapshot is stored yet, so both turrets take
    // 12.
    persistence.restoreTurretSizes(state, 12);
    EXPECT_EQ(state.rig(1).turretSize, 12);
    EXPECT_EQ(state.rig(2).turretSize, 12);
    store({{"turretSizeChannel1", 16}});
    // The fallback works per turret: channel 1 finds its stored 16, while channel 2 has no member
    // and takes 6.
    persistence.restoreTurretSizes(state, 6);
    EXPECT_EQ(state.rig(1).turretSize, 16);
    EXPECT_EQ(state.rig(2).turretSize, 6);
}

}  // namespace
}  // namespace dorvilex::lathe::testing
