#include "app/printer/view_sync/PrinterHmiPanel.h"

#include "app/printer/machine/PrinterMachine.h"
#include "app/printer/runner/PrinterProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dorvilex::printer {
namespace {

struct Rig {
    core::ManualScheduler clock;
    PrinterMachine machine{clock};
    PrinterProgram program{clock};
    std::vector<std::string> log;
    std::string editor;
    int editorLoads = 0;
    PrinterHmiPanel panel{program, [this](std::string_view l) { log.emplace_back(l); },
                          [this] {
                              if (editor.find_first_not_of(" \n\t") == std::string::npos)
                                  return false;
                              ++editorLoads;
                              program.load(editor);
                              return true;
                          }};
    Rig()
    {
        program.attachMachine(machine);
        panel.setMachine(&machine);
    }
};

TEST(PrinterHmiPanel, DoorActionTable)
{
    struct Case {
        bool power;
        bool before;
        std::map<std::string, std::string> params;
        bool after;
    };
    const Case cases[] = {
        {true, false, {{"open", "1"}}, true},
        {true, true, {{"open", "0"}}, false},
        {true, true, {{"open", "yes"}}, false},
        {true, false, {}, true},
        {true, true, {}, false},
        {false, false, {{"open", "1"}}, false},
        {false, false, {}, false},
    };
    for (const auto& c : cases) {
        Rig r;
        r.machine.setDoorOpen(c.before);
        r.machine.setPowerOn(c.power);
        r.panel.onPageAction("door", c.params);
        EXPECT_EQ(r.machine.doorOpen(), c.after);
    }
}

TEST(PrinterHmiPanel, KeyWithoutNameOnlyLogsAndUnknownActionsAreIgnored)
{
    Rig r;
    r.panel.onPageAction("panel-key", {});
    r.panel.onPageAction("explode", {{"name", "ESTOP"}});
    ASSERT_EQ(r.log, std::vector<std::string>{"[Pannello HMI] tasto "});
    EXPECT_FALSE(r.machine.estopPressed());
    r.panel.onPageAction("panel-key", {{"name", "SELF_DESTRUCT"}});
    EXPECT_EQ(r.log.back(), "[Pannello HMI] tasto SELF_DESTRUCT");

    // Without a machine nothing at all.
    r.panel.setMachine(nullptr);
    r.panel.onPageAction("panel-key", {{"name", "ESTOP"}});
    EXPECT_EQ(r.log.size(), 2u);
}

TEST(PrinterHmiPanel, ToggleKeysTable)
{
    struct Case {
        const char* key;
        bool (PrinterMachine::*flag)() const;
    };
    const Case cases[] = {
        {"MAIN_SWITCH", &PrinterMachine::powerOn},
        {"ESTOP", &PrinterMachine::estopPressed},
        {"LIGHT", &PrinterMachine::lightOn},
        {"DOOR", &PrinterMachine::doorOpen},
        {"DRYBOX_L", &PrinterMachine::dryboxLeftOpen},
        {"DRYBOX_R", &PrinterMachine::dryboxRightOpen},
        {"REAR_PANEL", &PrinterMachine::rearPanelOpen},
    };
    for (const auto& c : cases) {
        Rig r;
        const bool before = (r.machine.*c.flag)();
        r.panel.pressKey(c.key);
        EXPECT_NE((r.machine.*c.flag)(), before) << c.key;
        r.panel.pressKey(c.key);
        EXPECT_EQ((r.machine.*c.flag)(), before) << c.key;
    }
}

TEST(PrinterHmiPanel, FilamentPreheatHomeAndJog)
{
    Rig r;
    r.machine.selectTool(1);
    r.panel.pressKey("LOAD");
    EXPECT_TRUE(r.machine.filamentLoaded(1));
    EXPECT_FALSE(r.machine.filamentLoaded(0));
    r.panel.pressKey("UNLOAD");
    EXPECT_FALSE(r.machine.filamentLoaded(1));
    r.panel.pressKey("PREHEAT");
    EXPECT_EQ(r.machine.nozzleTarget(1), 200);
    EXPECT_EQ(r.machine.bedTarget(), 60);

    r.machine.setPosition(5, 795, 0);
    r.panel.pressKey("X_MINUS");
    r.panel.pressKey("Y_PLUS");
    r.panel.pressKey("Z_PLUS");
    EXPECT_EQ(r.machine.x(), 0);
    EXPECT_EQ(r.machine.y(), 800);
    EXPECT_EQ(r.machine.z(), 10);
    r.panel.pressKey("HOME");
    EXPECT_TRUE(r.machine.homing());
    r.panel.pressKey("Z_MINUS");
    EXPECT_FALSE(r.machine.homing());
    EXPECT_FALSE(r.machine.homed());
}

TEST(PrinterHmiPanel, CycleStartLoadsTheEditorOnlyWhenTheProgramIsEmpty)
{
    Rig r;
    r.panel.pressKey("CYCLE_START");
    EXPECT_EQ(r.editorLoads, 0);
    EXPECT_EQ(r.program.state(), PrinterExecState::empty);
    EXPECT_EQ(r.machine.runState(), PrinterRunState::idle);

    r.editor = "G1 X10 F600\n";
    r.panel.pressKey("CYCLE_START");
    EXPECT_EQ(r.editorLoads, 1);
    EXPECT_EQ(r.program.state(), PrinterExecState::running);

    // Door opened during the run: the machine pauses, the start is refused,
    // PAUSE resumes once the door is closed.
    r.panel.pressKey("DOOR");
    EXPECT_EQ(r.machine.runState(), PrinterRunState::paused);
    EXPECT_EQ(r.program.state(), PrinterExecState::paused);
    r.panel.pressKey("CYCLE_START");
    EXPECT_EQ(r.machine.runState(), PrinterRunState::paused);
    r.panel.pressKey("DOOR");
    r.panel.pressKey("PAUSE");
    EXPECT_EQ(r.machine.runState(), PrinterRunState::running);
    EXPECT_EQ(r.program.state(), PrinterExecState::running);
    EXPECT_EQ(r.editorLoads, 1);

    r.panel.pressKey("RESET");
    EXPECT_EQ(r.machine.runState(), PrinterRunState::idle);
    EXPECT_EQ(r.program.state(), PrinterExecState::loaded);
    EXPECT_EQ(r.program.currentLine(), 0u);
}

TEST(PrinterHmiPanel, MainSwitchOffDuringAPrintClearsEverything)
{
    Rig r;
    r.machine.setLightOn(true);
    r.machine.setFanPercent(80);
    r.machine.setBedTarget(60);
    r.machine.setLcdMessage("Strato 2");
    r.editor = "G1 X10 F600\n";
    r.panel.pressKey("CYCLE_START");
    r.panel.pressKey("MAIN_SWITCH");
    EXPECT_EQ(r.machine.runState(), PrinterRunState::idle);
    EXPECT_FALSE(r.machine.homed());
    EXPECT_EQ(r.machine.bedTarget(), 0);
    EXPECT_EQ(r.machine.fanPercent(), 0);
    EXPECT_FALSE(r.machine.lightOn());
    EXPECT_EQ(r.machine.lcdMessage(), "");
    r.panel.pressKey("MAIN_SWITCH");
    EXPECT_TRUE(r.machine.powerOn());
    EXPECT_EQ(r.machine.runState(), PrinterRunState::idle);
}

}  // namespace
}  // namespace dorvilex::printer
