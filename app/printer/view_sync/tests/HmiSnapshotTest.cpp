#include "app/printer/view_sync/PrinterHmiSnapshot.h"

#include "app/printer/machine/PrinterMachine.h"
#include "app/printer/runner/PrinterProgram.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace dorvilex::printer {
namespace {

TEST(PrinterHmiSnapshot, StatusIsTheFirstThatHolds)
{
    struct Case {
        const char* name;
        std::function<void(PrinterMachine&)> arrange;
        const char* status;
    };
    const Case cases[] = {
        {"fresh", [](PrinterMachine&) {}, "NOT HOMED"},
        {"homed", [](PrinterMachine& m) { m.startHoming(); }, "READY"},
        {"homing",
         [](PrinterMachine& m) {
             m.setPosition(10, 0, 0);
             m.startHoming();
         },
         "HOMING"},
        {"running", [](PrinterMachine& m) { m.startRun(); }, "PRINTING"},
        {"paused",
         [](PrinterMachine& m) {
             m.startRun();
             m.togglePause();
         },
         "PAUSED"},
        {"door while paused",
         [](PrinterMachine& m) {
             m.startRun();
             m.setDoorOpen(true);
         },
         "DOOR"},
        {"door while idle", [](PrinterMachine& m) { m.setDoorOpen(true); }, "NOT HOMED"},
        {"estop",
         [](PrinterMachine& m) {
             m.startRun();
             m.setEstop(true);
         },
         "ESTOP"},
        {"off with everything else",
         [](PrinterMachine& m) {
             m.startRun();
             m.setDoorOpen(true);
             m.setEstop(true);
             m.setPowerOn(false);
         },
         "OFF"},
    };
    for (const auto& c : cases) {
        core::ManualScheduler s;
        PrinterMachine m(s);
        c.arrange(m);
        EXPECT_EQ(printerHmiSnapshot(m, nullptr)["status"], c.status) << c.name;
    }
}

TEST(PrinterHmiSnapshot, KeysInOrderRoundedHalvesAwayFromZero)
{
    core::ManualScheduler s;
    PrinterMachine m(s);
    PrinterProgram p(s);
    p.load("G28\nG1 X10\nM2");
    m.setPosition(0.0625, 12.5, 0.0004);
    m.setE(-0.0625);
    m.setNozzleTemperature(0, 22.5);
    m.setNozzleTarget(1, 210.4);
    m.setBedTemperature(59.5);
    m.setFanPercent(128.0 / 255.0 * 100.0);
    m.setLcdMessage("Strato 3");
    m.addRunTime(89.5);
    const std::string expected
        = R"({"x":0.063,"y":12.5,"z":0.0,"e":-0.063,"t0":23,"t0t":0,"t1":22,)"
          R"("t1t":210,"bed":60,"bedt":0,"tool":0,"fan":50,"line":0,"total":3,)"
          R"("status":"NOT HOMED","parts":0,"cycleSec":90,"totalSec":90,"msg":"Strato 3"})";
    EXPECT_EQ(printerHmiSnapshot(m, &p).dump(), expected);
}

}  // namespace
}  // namespace dorvilex::printer
