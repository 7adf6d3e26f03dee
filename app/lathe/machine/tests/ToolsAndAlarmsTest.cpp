/*
 * Checks how tool selection, work offsets, alarms and motor stops behave together in the lathe's
 * machine state. Plain tests work on single values such as a Turret or WorkOffsetTable, while the
 * fixture tests share a LatheState and a count of its notifications, and drive it through its
 * parts: tooling, status, alarms, guarding and drives. An alarm can arrive through state.alarms or
 * go straight into state.status, and several tests turn on how these two paths differ in stopping
 * motors. The last tests build LatheState objects with their own services, to show that translated
 * text and breadcrumbs stay with the model they belong to.
 */
#include "app/lathe/machine/DemoSetups.h"
#include "app/lathe/machine/tests/MachineFixture.h"
#include "tests/support/TestServices.h"

namespace dorvilex::lathe::testing {
namespace {

using ToolsTest = MachineTest;
using AlarmsTest = MachineTest;

TEST(TurretTest, EmptyTurretAnswersFreshDefaultTools)
{
    // An empty turret still answers tool number 1 and a complete default tool, so callers need no
    // special case for it. Comparing the JSON covers every written field at once.
    Turret t;
    EXPECT_EQ(t.currentToolNumber(), 1);
    const LatheTool a = t.currentTool();
    const LatheTool b = t.currentTool();
    EXPECT_EQ(a.toJson(), b.toJson());
    EXPECT_EQ(a.baseGeometryX, 45.0);
    EXPECT_EQ(a.baseGeometryZ, 85.0);
    // A LatheText without a translator returns the key itself, so this compares untranslated
    // names.
    EXPECT_EQ(a.name, LatheText{}("lathe.tl_roughExtName"));
}

TEST(TurretTest, AddToolTakesTheSmallestFreeNumberWhenItsOwnIsUnusable)
{
    // 0 and 100 are out of range and 2 is taken, so with 1, 2 and 4 in place each of them ends as
    // 3. The new tool lands at index 2, between 2 and 4, and is made active although it came in
    // inactive.
    for (int wanted : {0, 100, 2}) {
        Turret t;
        for (int n : {1, 2, 4}) {
            LatheTool tool;
            tool.toolNumber = n;
            ASSERT_EQ(t.addTool(tool), n);
        }
        LatheTool tool;
        tool.toolNumber = wanted;
        tool.isActive = false;
        EXPECT_EQ(t.addTool(tool), 3) << wanted;
        EXPECT_EQ(t.tools()[2].toolNumber, 3);
        EXPECT_TRUE(t.tools()[2].isActive);
    }
    Turret full;
    for (int n = 1; n <= 99; ++n) {
        LatheTool tool;
        tool.toolNumber = n;
        full.addTool(tool);
    }
    // With all 99 numbers taken there is no free one to fall back on, so the tool is refused and
    // the list stays as it was.
    EXPECT_EQ(full.addTool(LatheTool{}), -1);
    EXPECT_EQ(full.tools().size(), 99u);
}

TEST(TurretTest, FromJsonResetsAStaleIndex)
{
    Turret t;
    nlohmann::ordered_json j;
    j["tools"] = nlohmann::ordered_json::array();
    for (int n = 1; n <= 3; ++n) {
        LatheTool tool;
        tool.toolNumber = n;
        j["tools"].push_back(tool.toJson());
    }
    // An index past the end goes back to 0; it is not clamped to the last tool, which would be 2
    // here.
    j["currentToolIndex"] = 5;
    t.fromJson(j);
    EXPECT_EQ(t.tools().size(), 3u);
    EXPECT_EQ(t.currentToolIndex(), 0);
}

TEST(LatheToolTest, JsonRecordsTheCurrentOffsetsForTheCurrentMounting)
{
    LatheTool t;
    t.offsetX = 1;
    t.offsetY = 2;
    t.offsetZ = 3;
    t.glbToolId = "T1";
    t.holderType = HolderType::esternoRadiale;
    // A stale entry for the tool's own holder key. On writing, the current offsets 1, 2, 3 replace
    // it, so the file cannot disagree with itself.
    t.mountOffsets["T1@esternoRadiale"] = {9, 9, 9};
    const auto j = t.toJson();
    // Pins the number of keys in a record, so adding or dropping a field in toJson has to be
    // matched here.
    EXPECT_EQ(j.size(), 33u);
    EXPECT_EQ(j["mountOffsets"]["T1@esternoRadiale"], nlohmann::ordered_json::array({1.0, 2.0, 3.0}));
    EXPECT_EQ(LatheTool{}.holderKey(), "@frontaleEsterno");
    // The written record holds the base geometry, so reading it back does not mistake offsets 1
    // and 3 for geometry and migrate them, and a second write gives the same document.
    const LatheTool back = LatheTool::fromJson(j);
    EXPECT_EQ(back.toJson(), j);
    EXPECT_EQ(toolTypeLabelKey(ToolType::internalBoring), "toolType_internalBoring");
}

TEST(LatheToolTest, RotatingTools)
{
    struct Case {
        ToolType type;
        double pitch;
        bool rotating;
    };
    // The pitch decides for threadingInternal: with 1.5 the tool rotates, with 0 it does not. The
    // drilling and milling types rotate even at pitch 0, so each case sets the pitch instead of
    // relying on the default.
    for (auto c : {Case{ToolType::drilling, 0, true}, Case{ToolType::milling, 0, true},
                   Case{ToolType::torusMilling, 0, true}, Case{ToolType::threadMilling, 0, true},
                   Case{ToolType::threadingInternal, 1.5, true}, Case{ToolType::threadingInternal, 0, false},
                   Case{ToolType::turning, 0, false}, Case{ToolType::boring, 0, false}}) {
        LatheTool t;
        t.type = c.type;
        t.threadPitch = c.pitch;
        EXPECT_EQ(t.isRotating(), c.rotating) << valueName(c.type);
    }
}

TEST_F(ToolsTest, SelectToolOnChannelOneAlwaysStoresSavesAndNotifies)
{
    int saves = 0;
    state.saving.setSaveHandler([&] { ++saves; });
    LatheTool b = turningTool(3);
    b.bAngle = -90;
    state.toolTable.turret(1).addTool(turningTool(1));
    state.toolTable.turret(1).addTool(b);

    // Tool 7 is not in the turret, so the answer is false, yet the number is still stored, saved
    // and notified once. The return value tells whether the tool was found, not whether anything
    // changed.
    EXPECT_FALSE(state.tooling.selectTool(7));
    EXPECT_EQ(state.selectedToolNumber(), 7);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(notifications, 1);

    // Selecting a tool that exists also turns the B axis to its angle, brought into the positive
    // range: -90 + 360 = 270.
    EXPECT_TRUE(state.tooling.selectTool(3));
    EXPECT_EQ(state.bAxis.bAxisAngle, 270.0);
    EXPECT_EQ(state.toolTable.activeToolNumber(), 3);

    // On channel two a number that is not found causes no save, unlike the same call on channel
    // one.
    state.setActiveChannel(2);
    saves = 0;
    EXPECT_FALSE(state.tooling.selectTool(7));
    EXPECT_EQ(saves, 0);
    state.setActiveChannel(1);
    EXPECT_FALSE(state.notificationPending());
}

TEST(WorkOffsetTableTest, IgnoresUnknownNumbersAndIndexes)
{
    WorkOffsetTable t;
    EXPECT_EQ(t.active().name, "G54");
    // The number maps to an index counted from G54, so 57 gives 3. Number 60 and index 6 lie just
    // past the last entry, G59, and leave the choice at 3.
    t.selectByNumber(57);
    EXPECT_EQ(t.activeIndex(), 3);
    t.selectByNumber(60);
    t.setActiveIndex(6);
    EXPECT_EQ(t.activeIndex(), 3);
    // The write to index 6 is ignored. The write to index 0 goes to G54 although G57 is active, so
    // setting an offset does not depend on or move the selection.
    t.setOffsetAt(6, {1, 1, 1});
    t.setOffsetAt(0, {1, 2, 3});
    EXPECT_EQ(t.offsets()[0].offset, (Point3{1, 2, 3}));
    const auto j = t.toJson();
    // Comparing the dumped text checks the key order too, and that whole numbers are written as
    // 1.0 and not as 1.
    EXPECT_EQ(j["offsets"][0].dump(), R"({"name":"G54","code":54,"x":1.0,"y":2.0,"z":3.0})");
    EXPECT_EQ(j["activeIndex"], 3);
}

TEST(AlarmCodes, DisplayCodesFollowTheTable)
{
    struct Case {
        AlarmCode code;
        const char* text;
    };
    for (auto c :
         {Case{AlarmCode::chuckNotClamped, "PS0015"}, Case{AlarmCode::spindleGuardOpen, "PS0012"},
          Case{AlarmCode::collisionBushing, "SV0412"}, Case{AlarmCode::collisionSubSpindle, "SV0411"},
          Case{AlarmCode::wrongDialect, "PS0600"}, Case{AlarmCode::mainPowerOff, "SV0420"},
          Case{AlarmCode::deadToolContact, "SW0022"}, Case{AlarmCode::dangerousRapid, "SW0020"},
          Case{AlarmCode::subprogramStackOverflow, "SW0030"}, Case{AlarmCode::sequenceNotFound, "PS0014"},
          Case{AlarmCode::overtravel, "OT0001"}, Case{AlarmCode::subSpindleCrash, "SV0421"}}) {
        EXPECT_EQ(alarmCodeText(c.code), c.text) << valueName(c.code);
    }
    // The line number is shown in brackets when the alarm has one and left out entirely when it is
    // nullopt.
    const LatheAlarm withLine{AlarmCode::unknownGCode, "G123?", AlarmSeverity::warning, 12};
    EXPECT_EQ(withLine.toDisplayString(), "PS0003 G123? [riga 12]");
    const LatheAlarm noLine{AlarmCode::generic, "boom", AlarmSeverity::error, std::nullopt};
    EXPECT_EQ(noLine.toDisplayString(), "PS0010 boom");
    // For a generic alarm displayCode appends the message, since PS0010 alone would not tell one
    // such alarm from another.
    EXPECT_EQ(noLine.displayCode(), "PS0010:boom");
}

TEST_F(AlarmsTest, SameCodeAndMessageIsListedOnceWhateverTheLine)
{
    // Varies only the line, because code and message together decide whether an alarm is a
    // duplicate. The refused ones do not notify either, so the count stays at 1.
    auto unknownG = [](int line) {
        return LatheAlarm::make(LatheText{}, AlarmCode::unknownGCode, AlarmSeverity::warning,
                                "lathe.al_unknownG", {{"code", "G123"}}, line);
    };
    state.status.addAlarm(unknownG(3));
    state.status.addAlarm(unknownG(3));
    state.status.addAlarm(unknownG(9));
    EXPECT_EQ(state.status.alarms().size(), 1u);
    EXPECT_EQ(notifications, 1);
    // G124 differs only in an argument. Without a translator LatheText writes the arguments after
    // the key, so the message differs and the alarm is listed.
    state.status.addAlarm(LatheAlarm::make(LatheText{}, AlarmCode::unknownGCode, AlarmSeverity::warning,
                                           "lathe.al_unknownG", {{"code", "G124"}}, 3));
    EXPECT_EQ(state.status.alarms().size(), 2u);
}

TEST_F(AlarmsTest, ErrorsStopTheChannelOneMotorsWarningsDoNot)
{
    // Turns on motors and coolant for both channels, so each later check shows what a stop reached
    // and what it left running.
    auto runAll = [this] {
        state.spindle.isRotating = true;
        state.subSpindle.isRotating = true;
        state.liveTool.turret(1).isActive = true;
        state.liveTool.turret(2).isActive = true;
        state.coolant.isExternalOn = true;
        state.coolant.isSecondTurretOn = true;
    };
    runAll();
    // The warning is listed, which is why the final count is 2, but it stops nothing.
    state.alarms.raiseAlarm(LatheAlarm::make(LatheText{}, AlarmCode::dangerousRapid, AlarmSeverity::warning,
                                             "lathe.al_dangerousRapid"));
    EXPECT_TRUE(state.spindle.isRotating);

    // An error stops both spindles, the live tool of turret 1 and the external coolant. The live
    // tool of turret 2 and the second turret's coolant belong to the other channel and keep
    // running.
    state.alarms.raiseAlarm(LatheAlarm::chuckConflict(LatheText{}));
    EXPECT_FALSE(state.spindle.isRotating);
    EXPECT_FALSE(state.subSpindle.isRotating);
    EXPECT_FALSE(state.liveTool.turret(1).isActive);
    EXPECT_FALSE(state.coolant.isExternalOn);
    EXPECT_TRUE(state.liveTool.turret(2).isActive);
    EXPECT_TRUE(state.coolant.isSecondTurretOn);

    // A duplicate error still stops the motors.
    runAll();
    // The list refuses the repeat but the stop still happens, so stopping must not depend on the
    // alarm being new.
    state.alarms.raiseAlarm(LatheAlarm::chuckConflict(LatheText{}));
    EXPECT_FALSE(state.spindle.isRotating);
    EXPECT_EQ(state.status.alarms().size(), 2u);
}

TEST_F(AlarmsTest, WatcherStopsOnceForErrorsAddedWithoutRaise)
{
    state.spindle.isRotating = true;
    // This goes through status, not raiseAlarm. The spindle stops because the list went from
    // having no error to having one.
    state.status.raiseGeneric("lathe.mc_alarmEstop");
    EXPECT_FALSE(state.spindle.isRotating);
    state.spindle.isRotating = true;
    // An error already stands, so a second one added this way makes no new transition and the
    // restarted spindle keeps turning. raiseAlarm, by contrast, stops the motors each time.
    state.status.raiseGeneric("lathe.mc_alarmChuckOpen");
    EXPECT_TRUE(state.spindle.isRotating);
    // Emptying the list arms the watcher again, so the next error stops the spindle.
    state.status.clearAlarms();
    state.status.raiseGeneric("again");
    EXPECT_FALSE(state.spindle.isRotating);
}

// Whether an error alarm stands, after each change of the list: a warning
// is none, a refused duplicate adds none, a clear and a reset end it.
TEST_F(AlarmsTest, AnErrorAlarmStandsUntilTheListIsClearedOrReset)
{
    const LatheAlarm warning = LatheAlarm::make(LatheText{}, AlarmCode::dangerousRapid,
                                                AlarmSeverity::warning, "lathe.al_dangerousRapid");
    const LatheAlarm error = LatheAlarm::chuckConflict(LatheText{});
    enum class Change { addWarning, addError, clear, reset };
    struct Case {
        Change change;
        bool error;
        std::size_t listed;
    };
    // The rows are steps of one sequence on the same state, so their order matters and each count
    // builds on the row before. The second addError stays at 2 because it is a duplicate; after
    // the reset the same error is new again and gives 1.
    for (const Case& c :
         {Case{Change::addWarning, false, 1}, Case{Change::addError, true, 2},
          Case{Change::addError, true, 2}, Case{Change::clear, false, 0}, Case{Change::addWarning, false, 1},
          Case{Change::addError, true, 2}, Case{Change::reset, false, 0}, Case{Change::addError, true, 1},
          Case{Change::addError, true, 1}, Case{Change::clear, false, 0}}) {
        switch (c.change) {
        case Change::addWarning:
            state.status.addAlarm(warning);
            break;
        case Change::addError:
            state.status.addAlarm(error);
            break;
        case Change::clear:
            state.status.clearAlarms();
            break;
        case Change::reset:
            state.status.resetCountersAndAlarms();
            break;
        }
        EXPECT_EQ(state.status.hasErrorAlarm(), c.error) << static_cast<int>(c.change);
        EXPECT_EQ(state.status.alarms().size(), c.listed) << static_cast<int>(c.change);
    }
}

TEST_F(AlarmsTest, MainPowerOffRefusesAndChannelTwoEndStopsChannelTwo)
{
    state.guarding.setMainPower(false);
    // Set after the power goes off, so that the stop checked below comes from requireMainPower
    // itself.
    state.spindle.isRotating = true;
    EXPECT_FALSE(state.guarding.requireMainPower());
    EXPECT_FALSE(state.spindle.isRotating);
    ASSERT_EQ(state.status.alarms().size(), 1u);
    EXPECT_EQ(state.status.alarms()[0].code, AlarmCode::mainPowerOff);

    state.subSpindle.isRotating = true;
    state.liveTool.turret(1).isActive = true;
    state.liveTool.turret(2).isActive = true;
    // Reaches the sub-spindle and the live tool of turret 2 only; turret 1 belongs to channel one
    // and must keep running.
    state.drives.stopSubSpindleMotors();
    EXPECT_FALSE(state.subSpindle.isRotating);
    EXPECT_FALSE(state.liveTool.turret(2).isActive);
    EXPECT_TRUE(state.liveTool.turret(1).isActive);
}

TEST_F(AlarmsTest, StockHooksRaiseWithTheCurrentToolLabel)
{
    state.toolTable.turret(1).addTool(turningTool(4));
    // The label "T4: " comes from the turret's current tool, which is the one just added, and
    // 12.34 is shown with one decimal as 12.3.
    state.alarms.raiseBoringIntoSolid(12.34);
    state.alarms.raiseToolShankCollision(30, 25.25);
    ASSERT_EQ(state.status.alarms().size(), 2u);
    EXPECT_EQ(state.status.alarms()[0].message,
              LatheText{}("lathe.al_boringIntoSolid", {{"tool", "T4: "}, {"z", "12.3"}}));
    EXPECT_EQ(state.status.alarms()[1].message,
              LatheText{}("lathe.al_collisionShank", {{"depth", "30.0"}, {"capacity", "25.3"}}));
}

// Each machine model speaks through the services it was built with: two
// models never share a translator or a crash-report trail.
TEST(LatheServicesTest, EachModelTranslatesAndLeavesBreadcrumbsThroughItsOwnServices)
{
    core::ManualScheduler clock;
    struct Recorded {
        std::vector<std::string> breadcrumbs;
    };
    // The tag is captured by copy, because the parameter is gone once this lambda returns. The
    // trail is captured by reference and belongs to the caller, so it is declared before the
    // models that write to it.
    auto servicesFor = [](std::string tag, Recorded& into) {
        return LatheServices{
            .text = LatheText([tag](std::string_view key, const TextArgs& args) {
                // Builds text such as A(key name:value), so a result shows which model translated
                // it and with which arguments.
                std::string text = tag + "(" + std::string(key);
                for (const auto& [name, value] : args)
                    text += " " + name + ":" + value;
                return text + ")";
            }),
            .breadcrumbs = [&into](std::string_view action) { into.breadcrumbs.emplace_back(action); },
        };
    };
    Recorded trailA;
    Recorded trailB;
    LatheState a(clock, servicesFor("A", trailA));
    LatheState b(clock, servicesFor("B", trailB));

    EXPECT_EQ(a.toolTable.turret(1).currentTool().name, "A(lathe.tl_roughExtName)")
        << "empty turret's default tool";
    // The alarm's text is translated when it is made, through a.text(), so raising it later does
    // not change its language. The position 37.5 is passed on as 37.50.
    a.alarms.raiseAlarm(LatheAlarm::collisionChuck(a.text(), 37.5));
    EXPECT_EQ(a.status.alarms().at(0).message, "A(lathe.al_collisionChuck x:37.50)");
    a.toolTable.turret(1).addTool(LatheTool{});
    a.tooling.selectTool(1);
    // One entry for the raised alarm and one for the selection, in that order. Adding the tool
    // leaves none.
    EXPECT_EQ(trailA.breadcrumbs, (std::vector<std::string>{"program.alarm", "setup.tool"}));
    EXPECT_TRUE(trailB.breadcrumbs.empty());

    loadTwoAxisDemo(b, false);
    EXPECT_EQ(b.toolTable.turret(1).tools().at(0).name, "B(lathe.tlch_t2)") << "demo tool names";
    // A name missing from a file stays empty rather than taking a translated default.
    EXPECT_EQ(LatheTool::fromJson(nlohmann::ordered_json::object()).name, "")
        << "a file's tool has no default name";

    // Without services nothing is translated and nothing is recorded.
    LatheState plain(clock);
    plain.alarms.raiseAlarm(LatheAlarm::chuckConflict(plain.text()));
    EXPECT_EQ(plain.status.alarms().at(0).message, "lathe.al_chuckConflict");
    // The untranslated form puts the arguments after the key as name=value, in the order given, so
    // messages stay distinct without a translator.
    EXPECT_EQ(LatheText{}("lathe.al_overtravel", {{"axis", "X"}, {"limit", "5.0"}}),
              "lathe.al_overtravel axis=X limit=5.0");
}

// The application's services reach the lathe with the key, its arguments
// and the breadcrumb's name unchanged.
TEST(LatheServicesTest, TheApplicationServicesCarryKeysArgumentsAndBreadcrumbs)
{
    dorvilex::testing::TestServices app;
    // The translator is set before the lathe's services are made from the application, and it
    // marks its output with brackets to show that the text went through it.
    app.services().translator = [](const QString& key, const core::TrArgs& args) {
        QString text = "[" + key + "]";
        for (const auto& [name, value] : args)
            text += " " + name + "=" + value.text();
        return text;
    };
    const LatheServices lathe = latheServices(app);
    EXPECT_EQ(lathe.text("lathe.al_seqNotFound", {{"seq", "90"}}), "[lathe.al_seqNotFound] seq=90");
    // With no arguments nothing is appended, so the key comes back with only the brackets around
    // it.
    EXPECT_EQ(lathe.text("lathe.tlch_t2"), "[lathe.tlch_t2]");
    lathe.breadcrumb("program.start");
    EXPECT_EQ(app.breadcrumbs, QStringList{"program.start"});
}

}  // namespace
}  // namespace dorvilex::lathe::testing
