// The workspace on a manual clock over a real machine, runner and
// preferences store: what it opens with, which engine runs, what it saves
// and when, and the panel's program actions.

#include "app/milling/workspace/MillingWorkspace.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/programs/DialectSniffer.h"
#include "app/milling/programs/MillingProgramStorage.h"
#include "app/milling/programs/StartPrograms.h"
#include "app/milling/runner/MillingProgramRunner.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempPreferences.h"
#include "tests/support/TestServices.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace dorvilex::milling {
namespace {

// One short program for each dialect that is told by its own words. The Sinumerik and Klartext
// texts also serve as programs that the ISO engine has to refuse.
const char* const kSiemensProgram = "%_N_PART_MPF\nG0 X10 Y10 Z5\nG1 Z-1 F100\nM30\n";
const char* const kKlartextProgram
    = "0 BEGIN PGM PART MM\n1 TOOL CALL 1 Z S2000\n2 L X+10 Y+10 FMAX\n3 END PGM PART MM\n";
const char* const kPalProgram = "%PAL\nG81 ZA-5\nG79 X10 Y10\nM30\n";

// One opening of the mill: its own machine and runner over the shared store,
// as every route makes them.
struct Opening {
    core::Scheduler& clock;
    MillingState state;
    MillingProgramRunner runner;
    std::string editor;
    std::vector<std::string> toasts;
    int refreshes = 0;
    bool cameraReset = false;
    // Declared last, so it is destroyed first: the machine, the runner and the fields its hooks
    // write to are still alive while it closes.
    std::unique_ptr<MillingWorkspace> ws;

    Opening(core::PreferencesStore& prefs, core::Scheduler& c,
            std::optional<MillingControlSelection> selection = {}, MillingProgramStorage* storage = nullptr)
        : clock(c), state(c), runner(c)
    {
        // The runner gets its machine before the workspace is built over both of them.
        runner.attach(state);
        // The hooks left out here, such as machineReady and engineChanged, stay unset, which the
        // workspace has to cope with. Those set below capture this, so an Opening must stay where
        // it was built.
        MillingWorkspaceHooks hooks;
        hooks.editorText = [this] { return editor; };
        hooks.showProgram = [this](const std::string& t) { editor = t; };
        hooks.refresh = [this] { ++refreshes; };
        hooks.toast = [this](const std::string& key, core::Milliseconds, core::MessageKind) {
            toasts.push_back(key);
        };
        // Returns the key itself, so alarm messages can be compared with translation keys whatever
        // the language.
        hooks.translate = [](std::string_view key) { return std::string(key); };
        hooks.resetCamera = [this] { cameraReset = true; };
        hooks.log = [](std::string_view) {};
        ws = std::make_unique<MillingWorkspace>(
            prefs, c, state, runner,
            MillingWorkspaceSetup{std::move(selection), dorvilex::testing::sourceRoot() + "/assets", storage},
            hooks);
        // Runs inside the constructor, so a test finds the editor filled and the engine chosen as
        // soon as the Opening exists.
        ws->initialise();
    }
    void edit(const std::string& text)
    {
        // The text has to be in place before the call: onProgramEdited takes no argument and can
        // only read the program back through the editorText hook.
        editor = text;
        ws->onProgramEdited();
    }
    bool has(const std::string& key) const
    {
        return std::find(toasts.begin(), toasts.end(), key) != toasts.end();
    }
    void cut()
    {
        // One cut made directly in the height map without running a program, so tests about
        // clearing do not depend on the runner.
        state.workpiece().heightMap().cutSegment(nullptr, MillingToolType::endMill, 0, 6, 0, -20, 20, 0, 0,
                                                 -3, -3);
    }
    double removed() { return state.workpiece().heightMap().removedVolume(); }
};

// The store outlives the openings within one test, so a later Opening sees what an earlier one
// saved. The clock is declared first because the store is built on it.
class Workspace : public ::testing::Test {
protected:
    core::ManualScheduler clock;
    testing::TempPreferences prefs{clock};
};

// The saved programs follow the machine of the open workspace, and a
// control's first opening puts its demo, with the demo's own set-up, into
// that control's folder once: a user who deletes it does not get it back.
TEST_F(Workspace, TheSavedProgramsFollowTheOpenMachineAndAControlIsSeededOnce)
{
    dorvilex::testing::TestServices services;
    MillingProgramStorage storage{services};
    const MillingControlSelection heidenhain{"HEIDENHAIN", "HEIDENHAIN TNC 640"};
    // Kept outside the block because the file's path is needed after the first workspace has
    // closed.
    std::vector<StoredMillingProgram> seeded;
    {
        Opening o(prefs.store(), clock, heidenhain, &storage);
        // The folder is named after the control without its brand: "HEIDENHAIN TNC 640" becomes
        // "TNC 640".
        EXPECT_EQ(storage.defaultFolder(), "HEIDENHAIN/TNC 640");
        seeded = storage.listPrograms();
        ASSERT_EQ(seeded.size(), 1u);
        EXPECT_TRUE(seeded[0].description.startsWith(QStringLiteral("Dorvilex demo ")));
        EXPECT_TRUE(seeded[0].hasState);
        const std::optional<std::string> code = storage.loadCodeAt(seeded[0].path);
        ASSERT_TRUE(code);
        EXPECT_EQ(sniffMillingDialect(QString::fromStdString(*code)), cnc::EngineDialect::heidenhain);

        // The machine changes under the open workspace: so does the folder.
        MillingMachineConfig config = o.state.machineConfig();
        config.controlName = "TNC 620";
        o.state.placement().applyMachineConfig(config);
        EXPECT_EQ(storage.defaultFolder(), "HEIDENHAIN/TNC 620");
    }
    EXPECT_EQ(storage.defaultFolder(), MillingProgramStorage::kMakerFolder) << "cleared at closing";
    // Stands for the user deleting the demo. The preferences are left as they are, so the next
    // opening must go by what they remember and not by the empty folder.
    ASSERT_TRUE(QFile::remove(seeded[0].path));
    {
        Opening again(prefs.store(), clock, heidenhain, &storage);
        EXPECT_TRUE(storage.listPrograms(std::string("HEIDENHAIN/TNC 640")).empty());
    }
    // A plain opening, the maker's own machine, seeds nothing.
    testing::TempPreferences fresh{clock};
    // The fresh store matters: over the first one, a plain opening would come up with the
    // HEIDENHAIN control remembered there.
    Opening plain(fresh.store(), clock, std::nullopt, &storage);
    EXPECT_EQ(storage.defaultFolder(), "VEXMOR/KWM 3AX") << "a fresh machine has three axes";
    EXPECT_TRUE(storage.listPrograms().empty());
}

TEST_F(Workspace, AFirstOpeningShowsTheSampleAndWritesNothingUntilTheModelChanges)
{
    Opening o(prefs.store(), clock);
    EXPECT_EQ(o.editor, millingSampleProgram().toStdString());
    EXPECT_FALSE(o.ws->rightPanelCollapsed());
    EXPECT_TRUE(o.ws->sound().enabled());
    EXPECT_DOUBLE_EQ(o.ws->sound().volume(), 0.7);
    EXPECT_EQ(o.runner.interpreter().dialect(), cnc::EngineDialect::fanuc);
    // Longer than the autosave delay of 2 s, so a save started by the opening itself would have
    // shown by now.
    clock.advance(core::Milliseconds(5000));
    EXPECT_FALSE(prefs.store().contains(QStringLiteral("milling_state_v1")));

    // Ten changes 1 s apart: one save, 2 s after the last one.
    for (int i = 0; i < 10; ++i) {
        // Each change starts the delay again, so gaps of 1 s keep it from running out. The last
        // change is followed by 1 s in the loop and 1 s after it, which makes the full 2 s.
        o.state.stock().setWorkpieceSize(100 + i, 80, 30);
        clock.advance(core::Milliseconds(1000));
        EXPECT_FALSE(prefs.store().contains(QStringLiteral("milling_last_save"))) << i;
    }
    clock.advance(core::Milliseconds(1000));
    EXPECT_TRUE(prefs.store().contains(QStringLiteral("milling_last_save")));
}

TEST_F(Workspace, APlainOpeningAfterASiemensOneRunsTheSiemensEngineAndKeepsItsProgram)
{
    {
        Opening siemens(prefs.store(), clock, MillingControlSelection{"SIEMENS", "SIEMENS 840D sl"});
        EXPECT_EQ(siemens.state.machineConfig().controlName, "840D sl");
        EXPECT_EQ(siemens.runner.interpreter().dialect(), cnc::EngineDialect::siemens);
        // The clock does not move before the block ends, so this program reaches the store through
        // the closing save and not the autosave.
        siemens.edit(kSiemensProgram);
    }
    // The temporary workspace lives to the end of this statement, and the result is returned by
    // value. Its own closing must also leave the remembered control and program intact for the
    // opening below.
    const auto preferred = Opening(prefs.store(), clock).ws->loadPreferredControl();
    ASSERT_TRUE(preferred);
    EXPECT_EQ(preferred->brandName, "SIEMENS");
    EXPECT_EQ(preferred->controlName, "840D sl");

    // No selection is given, so the brand, the engine and the program can only come from the
    // store.
    Opening plain(prefs.store(), clock);
    EXPECT_EQ(plain.state.brandName(), "SIEMENS");
    EXPECT_EQ(plain.runner.interpreter().dialect(), cnc::EngineDialect::siemens);
    EXPECT_EQ(plain.editor, kSiemensProgram);
    // The alarm list staying empty shows that the engine really runs Sinumerik; the ISO engine
    // answers the same text with an alarm.
    EXPECT_TRUE(plain.ws->loadEditorIntoMemory());
    EXPECT_TRUE(plain.state.machineStatus().alarms().empty());
}

TEST_F(Workspace, TheEngineFollowsAControlChangedWhileOpen)
{
    Opening o(prefs.store(), clock);
    ASSERT_EQ(o.runner.interpreter().dialect(), cnc::EngineDialect::fanuc);
    // Brand and control name change in two steps, and the clock is not advanced, so the engine has
    // to be replaced within the change notice itself.
    o.state.setBrandName(std::string("HEIDENHAIN"));
    MillingMachineConfig config = o.state.machineConfig();
    config.controlName = "TNC 640";
    o.state.placement().applyMachineConfig(config);
    EXPECT_EQ(o.runner.interpreter().dialect(), cnc::EngineDialect::heidenhain);
    EXPECT_EQ(o.ws->dialect(), cnc::EngineDialect::heidenhain);
}

// The controls whose programs the ISO sniffing did not know keep the
// user's program and set-up at the next opening.
TEST_F(Workspace, HeidenhainAndPalControlsKeepTheRestoredProgramAndSetUp)
{
    struct Case {
        MillingControlSelection selection;
        const char* program;
        cnc::EngineDialect dialect;
    };
    const Case cases[] = {
        {{"HEIDENHAIN", "HEIDENHAIN TNC 640"}, kKlartextProgram, cnc::EngineDialect::heidenhain},
        {{"PAL", "PAL CNC-FRÄSMASCHINE"}, kPalProgram, cnc::EngineDialect::pal},
    };
    // Both cases share the store, so the PAL opening starts over a saved Klartext program and must
    // still end up with its own.
    for (const Case& c : cases) {
        // Checked first because a restored program is kept only when its sniffed dialect matches
        // the engine; a wrong answer here would explain every failure below.
        ASSERT_EQ(sniffMillingDialect(QString::fromUtf8(c.program)), c.dialect) << c.program;
        {
            Opening first(prefs.store(), clock, c.selection);
            ASSERT_EQ(first.runner.interpreter().dialect(), c.dialect) << c.program;
            first.edit(c.program);
            first.state.stock().setWorkpieceSize(123, 77, 41);
            // Past the 2 s delay, so the program and the stock have been autosaved before the
            // closing save comes.
            clock.advance(core::Milliseconds(2500));
        }
        Opening again(prefs.store(), clock, c.selection);
        EXPECT_EQ(again.editor, c.program);
        EXPECT_EQ(again.state.programCode(), c.program);
        EXPECT_DOUBLE_EQ(again.state.workpiece().width, 123) << c.program;
        EXPECT_DOUBLE_EQ(again.state.workpiece().depth, 77) << c.program;
    }
}

TEST_F(Workspace, AControlOfAnotherDialectReplacesTheStoredProgramWithItsStartProgram)
{
    {
        Opening iso(prefs.store(), clock, MillingControlSelection{"FANUC", "FANUC 31i-B"});
        iso.edit("O2\nG0 X1\nM30\n");
    }
    Opening same(prefs.store(), clock, MillingControlSelection{"FANUC", "FANUC 31i-B"});
    EXPECT_EQ(same.editor, "O2\nG0 X1\nM30\n");
    // This workspace stays in scope while the next one opens over the same store. Closing it now
    // ends its listeners, so it cannot save over what the other one does.
    same.ws->close();
    Opening other(prefs.store(), clock, MillingControlSelection{"SIEMENS", "840D sl"});
    // Only checks that the stored program was replaced by something; the wording of the start
    // program is free to change.
    EXPECT_NE(other.editor, "O2\nG0 X1\nM30\n");
    EXPECT_FALSE(other.editor.empty());
}

TEST_F(Workspace, MemTakesTheEditorAndClearsTheCutsOnlyWhenTheRunnerTookIt)
{
    Opening o(prefs.store(), clock);
    o.cut();
    const double cut = o.removed();
    ASSERT_GT(cut, 0.0);

    // Blanks and line ends alone count as no program, and the user gets a notice instead of an
    // alarm.
    o.editor = "   \n";
    EXPECT_FALSE(o.ws->loadEditorIntoMemory());
    EXPECT_TRUE(o.has("fresa.mm_noProgramInEdit"));

    // A Sinumerik text on the ISO engine: refused with its alarm, nothing cleared.
    o.editor = kSiemensProgram;
    EXPECT_FALSE(o.ws->loadEditorIntoMemory());
    ASSERT_EQ(o.state.machineStatus().alarms().size(), 1u);
    EXPECT_EQ(o.state.machineStatus().alarms()[0].code, "PS0600");
    EXPECT_EQ(o.state.machineStatus().alarms()[0].message, "fresa.pe_wrongDialectSinumerik");
    // The cuts must survive a refusal, so they may be cleared only after the runner has taken the
    // program.
    EXPECT_DOUBLE_EQ(o.removed(), cut);
    EXPECT_FALSE(o.has("fresa.mm_programInMemory"));
    o.state.machineStatus().clearAlarms();

    // The long moves back and forth keep the program running past the 64 ms used below.
    o.editor = "G0 X0 Y0 Z50\nG0 X100\nG0 X0\nG0 X100\nM30\n";
    EXPECT_TRUE(o.ws->loadEditorIntoMemory());
    EXPECT_TRUE(o.has("fresa.mm_programInMemory"));
    EXPECT_DOUBLE_EQ(o.removed(), 0.0);

    // While it runs, a second MEM neither loads nor wipes the running workpiece.
    o.runner.start();
    clock.advance(core::Milliseconds(64));
    ASSERT_EQ(o.runner.state(), cnc::ExecutionState::running);
    o.cut();
    const double running = o.removed();
    // The success notice of the first load is still in the list and would hide whether the refused
    // one reported success.
    o.toasts.clear();
    o.editor = "G0 X5\nM30\n";
    EXPECT_FALSE(o.ws->loadEditorIntoMemory());
    EXPECT_DOUBLE_EQ(o.removed(), running);
    // The five lines of the first program; the refused text has only two, so the count shows which
    // one is in memory.
    EXPECT_EQ(o.runner.lines().size(), 5u);
    EXPECT_FALSE(o.has("fresa.mm_programInMemory"));
}

TEST_F(Workspace, AChosenProgramIsReportedLoadedOnlyWhenItWas)
{
    Opening o(prefs.store(), clock);
    // A plain first opening runs the ISO engine, so a Klartext program is refused with an alarm.
    EXPECT_FALSE(o.ws->onProgramLoaded(kKlartextProgram));
    EXPECT_FALSE(o.has("fresa.mm_programLoaded"));
    // Uses at(0), which throws when no alarm was raised, so the test fails cleanly instead of
    // reading past an empty list.
    EXPECT_EQ(o.state.machineStatus().alarms().at(0).message, "fresa.pe_wrongDialectKlartext");
    // The editor shows it, so the user sees what was refused.
    EXPECT_EQ(o.editor, kKlartextProgram);

    // Empty and blank lines are not counted: four lines of text give two in the runner.
    EXPECT_TRUE(o.ws->onProgramLoaded("G0 X1\n\n   \nG0 X2\n"));
    EXPECT_TRUE(o.has("fresa.mm_programLoaded"));
    EXPECT_EQ(o.runner.lines().size(), 2u);

    // The clock is not advanced: a program that has just been started already counts as busy.
    o.runner.start();
    o.toasts.clear();
    EXPECT_FALSE(o.ws->onProgramLoaded("G0 X3\n"));
    EXPECT_FALSE(o.has("fresa.mm_programLoaded"));
    EXPECT_TRUE(o.has("fresa.mm_programBusy"));
}

TEST_F(Workspace, ResetPressesStepThroughThreeLevelsWithinTenSeconds)
{
    Opening o(prefs.store(), clock);
    o.cut();
    // (gap before the press in ms, the count after it, what it did)
    struct Press {
        int gapMs;
        int count;
        bool cleared;
        bool camera;
    };
    // The third press ends the series, so the count returns to 0 and the next press is 1 again.
    // After 12 s a new series starts, but 10.9 s still continues the old one, because the window
    // of 10 is compared in whole seconds. The third press leaves the cut made just before it.
    const Press presses[] = {
        {0, 1, false, false},    {2000, 2, true, false},   {2000, 0, false, true},
        {2000, 1, false, false}, {12000, 1, false, false}, {10900, 2, true, false},
    };
    for (const Press& p : presses) {
        // A new cut before each press, so an empty removed volume can only be the work of that
        // press.
        o.cut();
        o.cameraReset = false;
        clock.advance(core::Milliseconds(p.gapMs));
        o.ws->reset();
        EXPECT_EQ(o.ws->resetPressCount(), p.count) << p.gapMs;
        EXPECT_EQ(o.removed() == 0.0, p.cleared) << p.gapMs;
        EXPECT_EQ(o.cameraReset, p.camera) << p.gapMs;
    }
}

TEST_F(Workspace, TheEmergencyStopHaltsEverythingAndItsReleaseClearsAllAlarms)
{
    Opening o(prefs.store(), clock);
    ASSERT_TRUE(o.ws->loadProgram("G0 X0 Y0 Z50\nS1000 M3\nM8\nG0 X100\nG0 X0\nM30\n"));
    o.runner.start();
    clock.advance(core::Milliseconds(200));
    // An alarm that has nothing to do with the stop, there to show that the release clears the
    // whole list and not only the stop's own entry.
    o.state.machineStatus().raiseAlarm(MillingAlarm::error("WARN", "earlier"));
    o.ws->onEmergencyStop(true);
    EXPECT_NE(o.runner.state(), cnc::ExecutionState::running);
    EXPECT_FALSE(o.state.spindle().running());
    // The stop's alarm is added after the earlier one, so it is the last in the list.
    EXPECT_EQ(o.state.machineStatus().alarms().back().code, "ALM");
    o.ws->onEmergencyStop(false);
    EXPECT_TRUE(o.state.machineStatus().alarms().empty());
}

TEST_F(Workspace, ThePanelTabFoldsOnAFarOrFastDragAndTheFoldIsRemembered)
{
    // (start folded, drag px, release speed px/s, folded after)
    const std::tuple<bool, double, double, bool> drags[] = {
        {false, 30, 0, false}, {false, 41, 0, true},    {false, 0, 600, true},
        {true, -41, 0, false}, {true, 10, -600, false}, {true, 50, -600, true},
    };
    for (const auto& [folded, dx, speed, after] : drags) {
        Opening o(prefs.store(), clock);
        // Sets the starting fold explicitly, because each new opening comes up with the fold the
        // row before it left in the store.
        o.ws->setRightPanelCollapsed(folded);
        o.ws->beginPanelDrag();
        // Two halves, to show that the steps add up: 41 px arrives as 20.5 twice, and neither
        // passes 40 alone.
        o.ws->updatePanelDrag(dx / 2);
        o.ws->updatePanelDrag(dx / 2);
        o.ws->endPanelDrag(speed);
        EXPECT_EQ(o.ws->rightPanelCollapsed(), after) << dx << " " << speed;
        // Opened while the first workspace is still open, so the fold must be written when the
        // drag ends and not at closing.
        Opening next(prefs.store(), clock);
        EXPECT_EQ(next.ws->rightPanelCollapsed(), after);
    }
}

TEST_F(Workspace, MenuEntriesChooseTheSetupPageAndUnfoldThePanel)
{
    Opening o(prefs.store(), clock);
    o.ws->onMenuEntry("tools");
    EXPECT_EQ(o.ws->activeSetupPanel(), "tools");
    EXPECT_TRUE(o.ws->menuEntrySelected("tools"));
    // Choosing the entry that is already active takes the setup page away again.
    o.ws->onMenuEntry("tools");
    EXPECT_FALSE(o.ws->activeSetupPanel());

    o.ws->setRightPanelCollapsed(true);
    o.ws->onMenuEntry("vises");
    EXPECT_EQ(o.ws->activeSetupPanel(), "vises");
    EXPECT_FALSE(o.ws->rightPanelCollapsed());
    o.ws->setRightPanelCollapsed(true);
    // An entry without a setup page of its own still unfolds the panel, and it drops the page
    // chosen before.
    o.ws->onMenuEntry("home_fresa");
    EXPECT_FALSE(o.ws->activeSetupPanel());
    EXPECT_FALSE(o.ws->rightPanelCollapsed());
}

TEST_F(Workspace, SoundSettingsHoldTheVolumeBetweenNoneAndFull)
{
    Opening o(prefs.store(), clock);
    std::vector<double> heard;
    // The listener receives the volume already held within 0 to 1: 1.4 arrives as 1.0 and -0.2 as
    // 0.0.
    o.ws->sound().listener = [&](bool, double v) { heard.push_back(v); };
    o.ws->sound().setVolume(1.4);
    o.ws->sound().setVolume(-0.2);
    EXPECT_EQ(heard, (std::vector<double>{1.0, 0.0}));
    EXPECT_EQ(prefs.store().getDouble(QStringLiteral("fresa_master_volume")), 0.0);
    // A volume of 0 is a real setting: after load() it must not turn back into the default of 0.7.
    o.ws->sound().load();
    EXPECT_DOUBLE_EQ(o.ws->sound().volume(), 0.0);
}

TEST_F(Workspace, ClosingAndPausingSave)
{
    Opening o(prefs.store(), clock);
    // Saves at once: the clock has not moved, so no delay can have run out.
    o.ws->onApplicationInactive();
    const auto first = prefs.store().getString(QStringLiteral("milling_last_save"));
    ASSERT_TRUE(first);
    // Changed without advancing the clock, so the 150 can reach the store only through the save in
    // close().
    o.state.stock().setWorkpieceSize(150, 80, 30);
    o.ws->close();
    EXPECT_NE(prefs.store().getString(QStringLiteral("milling_state_v1"))->indexOf(QStringLiteral("150")),
              -1);
}

// Cuts saved under one stock and restored under another are not lost in silence.
TEST_F(Workspace, AnOpeningWhoseSavedCutsDoNotFitTheStockSaysSo)
{
    {
        Opening o(prefs.store(), clock);
        o.cut();
        o.ws->close();
    }
    auto saved = nlohmann::ordered_json::parse(prefs.store().getString("milling_state_v1")->toStdString());
    // Only the stock's depth is altered; the saved cuts still belong to the old size and no longer
    // fit. The block above has ended, so no closing save can overwrite this edit.
    saved["workpiece"]["depth"] = 90.0;
    prefs.store().setString("milling_state_v1", QString::fromStdString(saved.dump()));
    Opening again(prefs.store(), clock);
    EXPECT_TRUE(again.has("fresa.mm_gridKeptAside"));
    EXPECT_DOUBLE_EQ(again.removed(), 0.0);
    // The opening before it has not closed and no time has passed, so the notice must be settled
    // during that opening itself and not by a later save.
    Opening third(prefs.store(), clock);
    EXPECT_FALSE(third.has("fresa.mm_gridKeptAside")) << "said once";
}

TEST(ControlName, TheBrandInFrontIsTakenAway)
{
    // The brand is matched without regard to case or to blanks around it, and the separators
    // behind it go too: "Fanuc - 30i" leaves "30i" and "SIEMENS_840D" leaves "840D". With no brand
    // given, or one the control does not begin with, the name stays whole.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"FANUC", "FANUC 31i-B", "31i-B"},
        {"FANUC", "FANUC 0i-MF", "0i-MF"},
        {"", "FANUC 0i-MF", "FANUC 0i-MF"},
        {"Siemens", "SIEMENS_840D", "840D"},
        {"HAAS", "NGC", "NGC"},
        {" fanuc ", "Fanuc - 30i", "30i"},
    };
    for (const auto& [brand, control, name] : cases)
        EXPECT_EQ(MillingWorkspace::controlNameOf(brand, control), name) << control;
}

}  // namespace
}  // namespace dorvilex::milling
