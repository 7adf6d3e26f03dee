#include "app/printer/runner/PrinterProgram.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace dorvilex::printer {
namespace {

struct Rig {
    core::ManualScheduler scheduler;
    PrinterMachine machine{scheduler};
    PrinterProgram program{scheduler};

    explicit Rig(const char* text, double speed = 1.0)
    {
        program.setSpeedFactor(speed);
        program.attachMachine(machine);
        program.load(text);
    }
    void ticks(int n) { scheduler.advance(core::Milliseconds(20 * n)); }
    // Ticks until the predicate holds; the count, or -1 past the limit.
    template <typename F>
    int ticksUntil(F&& done, int limit = 100000)
    {
        for (int i = 1; i <= limit; ++i) {
            ticks(1);
            if (done())
                return i;
        }
        return -1;
    }
};

TEST(PrinterRunner, MovesTakeTheirLengthOverTheFeed)
{
    for (const auto& [speed, expected] : {std::pair{1.0, 50}, std::pair{5.0, 10}}) {
        Rig r("G1 X10 F600", speed);
        ASSERT_TRUE(r.program.cycleStart());
        r.ticks(1);  // the step that starts the move
        ASSERT_TRUE(r.program.activeMove());
        EXPECT_EQ(r.ticksUntil([&] { return !r.program.activeMove(); }), expected) << speed;
        EXPECT_DOUBLE_EQ(r.machine.x(), 10.0);
    }
}

TEST(PrinterRunner, DwellsHoldForTheirTicks)
{
    for (const auto& [text, speed, expected] :
         {std::tuple{"G4 P500", 1.0, 25}, std::tuple{"G4 S1", 5.0, 10}}) {
        Rig r(text, speed);
        r.program.cycleStart();
        r.ticks(1);
        ASSERT_TRUE(r.program.waiting());
        EXPECT_EQ(r.ticksUntil([&] { return !r.program.waiting(); }), expected) << text;
    }
}

TEST(PrinterRunner, TemperatureWaitsEndOnTheNamedHeater)
{
    struct Case {
        const char* text;
        int minTicks, maxTicks;
    };
    // 22 to 198 at 4 °C/s: 44 s, 2200 ticks; extruder 1 to 208: 46.5 s.
    // The bed to 58 at 1 °C/s: 36 s, 1800 ticks. S0 is met at once.
    for (const Case c :
         {Case{"M109 S200", 2199, 2200}, Case{"M109 T1 S210", 2324, 2325}, Case{"M190 S60", 1799, 1800},
          Case{"M109 S0", 0, 1}, Case{"M190 S0", 0, 1}, Case{"M109 T1 S23", 0, 1}}) {
        Rig r(c.text);
        r.program.cycleStart();
        r.ticks(1);
        const int waited = r.program.waiting() ? r.ticksUntil([&] { return !r.program.waiting(); }) : 0;
        EXPECT_GE(waited, c.minTicks) << c.text;
        EXPECT_LE(waited, c.maxTicks) << c.text;
    }
}

TEST(PrinterRunner, CoolingWaitsFinishAfterAHotPrint)
{
    Rig r("M104 S200\nM140 S60\nM109 S200\nM190 S60\nM109 S0\nM190 S0\nG1 X1", 50.0);
    r.program.cycleStart();
    EXPECT_GT(r.ticksUntil([&] { return r.program.state() == PrinterExecState::completed; }), 0);
    EXPECT_EQ(r.machine.x(), 1.0);
    EXPECT_EQ(r.machine.parts(), 1);
}

TEST(PrinterRunner, PauseKeyTable)
{
    // The program's state follows the machine's through the listener.
    Rig r("G1 X100 F60");
    ASSERT_TRUE(r.program.cycleStart());
    r.ticks(2);
    r.program.pauseOrResume();
    EXPECT_EQ(r.machine.runState(), PrinterRunState::paused);
    EXPECT_EQ(r.program.state(), PrinterExecState::paused);
    const double x = r.machine.x();
    r.ticks(10);
    EXPECT_EQ(r.machine.x(), x);
    r.program.pauseOrResume();
    EXPECT_EQ(r.machine.runState(), PrinterRunState::running);
    EXPECT_EQ(r.program.state(), PrinterExecState::running);
    r.ticks(10);
    EXPECT_GT(r.machine.x(), x);
}

TEST(PrinterRunner, CycleStartTable)
{
    Rig r("G1 X100 F60");
    EXPECT_TRUE(r.program.cycleStart());
    EXPECT_FALSE(r.program.cycleStart());  // already running
    r.ticks(2);

    // The door pauses the run; cycle start is refused while it is open.
    r.machine.setDoorOpen(true);
    EXPECT_EQ(r.program.state(), PrinterExecState::paused);
    EXPECT_FALSE(r.program.cycleStart());
    EXPECT_EQ(r.program.state(), PrinterExecState::paused);
    r.machine.setDoorOpen(false);
    EXPECT_EQ(r.program.state(), PrinterExecState::paused);  // closing does not resume
    r.program.pauseOrResume();
    EXPECT_EQ(r.program.state(), PrinterExecState::running);

    // The E-stop stops the machine; releasing it does not resume.
    r.machine.setEstop(true);
    EXPECT_EQ(r.machine.runState(), PrinterRunState::idle);
    EXPECT_EQ(r.program.state(), PrinterExecState::paused);
    EXPECT_FALSE(r.program.cycleStart());
    r.machine.setEstop(false);
    EXPECT_EQ(r.program.state(), PrinterExecState::paused);
    EXPECT_TRUE(r.program.cycleStart());
    EXPECT_EQ(r.machine.runState(), PrinterRunState::running);

    // After completion it restarts at line 0 with the modal defaults.
    EXPECT_GT(r.ticksUntil([&] { return r.program.state() == PrinterExecState::completed; }), 0);
    EXPECT_EQ(r.machine.parts(), 1);
    EXPECT_TRUE(r.program.cycleStart());
    EXPECT_EQ(r.program.currentLine(), 0u);
    EXPECT_TRUE(r.program.clearSegments());
}

TEST(PrinterRunner, EndsErrorsAndPowerLoss)
{
    {
        Rig r("G1 X1\nM2\nG1 X50");
        r.program.cycleStart();
        EXPECT_GT(r.ticksUntil([&] { return r.program.state() == PrinterExecState::completed; }), 0);
        EXPECT_EQ(r.machine.x(), 1.0);
        EXPECT_EQ(r.machine.parts(), 1);
    }
    {
        Rig r("G4 P20\nT5\nG1 X50");
        r.program.cycleStart();
        EXPECT_GT(r.ticksUntil([&] { return r.program.state() == PrinterExecState::loaded; }, 100), 0);
        EXPECT_EQ(r.program.error(), "T5: estrusore inesistente (T0/T1)");
        EXPECT_EQ(r.machine.runState(), PrinterRunState::idle);
        EXPECT_EQ(r.program.currentLine(), 2u);
        EXPECT_EQ(r.machine.parts(), 0);
    }
    {
        Rig r("G1 X100 F600");
        r.program.cycleStart();
        r.ticks(5);
        ASSERT_TRUE(r.program.activeMove());
        r.machine.setPowerOn(false);
        EXPECT_FALSE(r.program.activeMove());
        const double x = r.machine.x();
        r.machine.setPowerOn(true);
        r.ticks(50);
        EXPECT_EQ(r.machine.x(), x);
    }
}

TEST(PrinterRunner, ExtrusionSegmentsTakeTheLayerHeight)
{
    Rig r("G1 X10 E1 F6000\nG1 Z0.2\nG1 Z2.2\nG1 Z1.2\nG1 X20 E2\nG1 E5 F300", 5.0);
    r.program.cycleStart();
    EXPECT_GT(r.ticksUntil([&] { return r.program.state() == PrinterExecState::completed; }), 0);
    const auto& segs = r.program.pendingSegments();
    ASSERT_GE(segs.size(), 2u);
    EXPECT_DOUBLE_EQ(segs.front().height, 0.3);
    EXPECT_DOUBLE_EQ(segs.front().width, 1.1);
    EXPECT_DOUBLE_EQ(segs.front().x0, 0.0);
    // The 2 mm hop and the move down keep 0.2; the E-only move adds nothing.
    EXPECT_DOUBLE_EQ(segs.back().height, 0.2);
    EXPECT_DOUBLE_EQ(segs.back().x1, 20.0);
    EXPECT_DOUBLE_EQ(segs.back().z1, 1.2);
    EXPECT_DOUBLE_EQ(r.machine.filamentUsed(), 5.0);
}

TEST(PrinterRunner, TheTickTimerGoesWithTheProgram)
{
    core::ManualScheduler s;
    PrinterMachine m(s);
    {
        PrinterProgram p(s);
        p.attachMachine(m);
        EXPECT_EQ(s.pendingCount(), 1u);
    }
    EXPECT_EQ(s.pendingCount(), 0u);
    EXPECT_FALSE(m.hasListeners());
}

TEST(PrinterRunner, LoadingSplitsLinesAndSetsTheState)
{
    core::ManualScheduler s;
    PrinterProgram p(s);
    p.load(" \n");
    EXPECT_EQ(p.state(), PrinterExecState::empty);
    EXPECT_EQ(p.lineCount(), 2u);
    p.load("G28");
    EXPECT_EQ(p.state(), PrinterExecState::loaded);
    EXPECT_EQ(p.lineCount(), 1u);
    p.load("G1 X1\r\nG1 X2\r\n");
    ASSERT_EQ(p.lineCount(), 3u);
    EXPECT_EQ(p.line(1), "G1 X2");
    EXPECT_EQ(p.line(2), "");
}

}  // namespace
}  // namespace dorvilex::printer

namespace dorvilex::printer {
namespace {

// A typed line moves the machine with the program loaded and stopped, homes
// it, and is refused while a cycle or a move runs, with the power off and
// with the E-stop pressed.
TEST(PrinterMdi, TypedLinesRunOnTheMachine)
{
    Rig r("G1 X100 F600");
    ASSERT_TRUE(r.program.runMdi("G1 X10 F3000"));
    ASSERT_TRUE(r.program.activeMove());
    EXPECT_EQ(r.program.state(), PrinterExecState::loaded);
    // 10 mm at 3000 mm/min is 0.2 s: ten ticks of 20 ms.
    EXPECT_EQ(r.ticksUntil([&] { return !r.program.activeMove(); }), 10);
    EXPECT_DOUBLE_EQ(r.machine.x(), 10.0);
    EXPECT_EQ(r.program.state(), PrinterExecState::loaded);

    r.machine.setPosition(50, 60, 70);
    ASSERT_TRUE(r.program.runMdi("G28"));
    EXPECT_TRUE(r.machine.homing());
    EXPECT_GT(r.ticksUntil([&] { return !r.machine.homing(); }), 0);
    EXPECT_TRUE(r.machine.homed());
    EXPECT_DOUBLE_EQ(r.machine.x(), 0.0);
    EXPECT_DOUBLE_EQ(r.machine.y(), 0.0);
    EXPECT_DOUBLE_EQ(r.machine.z(), 0.0);

    // Bad input: an extruder that does not exist fails and moves nothing.
    EXPECT_FALSE(r.program.runMdi("T7"));
    EXPECT_EQ(r.program.error(), "T7: estrusore inesistente (T0/T1)");
    EXPECT_EQ(r.program.state(), PrinterExecState::loaded);
    EXPECT_EQ(r.program.mdiHistory(), (std::deque<std::string>{"G1 X10 F3000", "G28", "T7"}));

    // The failure does not stick: the next good line runs and clears it
    // (20 mm from home at 3000 mm/min is 0.4 s: twenty ticks).
    ASSERT_TRUE(r.program.runMdi("G1 X20 F3000"));
    EXPECT_FALSE(r.program.error().has_value());
    EXPECT_EQ(r.ticksUntil([&] { return !r.program.activeMove(); }), 20);
    EXPECT_DOUBLE_EQ(r.machine.x(), 20.0);
}

TEST(PrinterMdi, RefusalTable)
{
    struct Case {
        const char* name;
        std::function<void(Rig&)> arrange;
        const char* notice;
    };
    const Case cases[] = {
        {"cycle running", [](Rig& r) { ASSERT_TRUE(r.program.cycleStart()); }, "MDI: ciclo in corso"},
        {"typed move active", [](Rig& r) { ASSERT_TRUE(r.program.runMdi("G1 Y200 F600")); },
         "MDI: ciclo in corso"},
        {"power off", [](Rig& r) { r.machine.setPowerOn(false); }, "MDI: macchina spenta"},
        {"E-stop", [](Rig& r) { r.machine.setEstop(true); }, "MDI: fungo premuto"},
    };
    for (const Case& c : cases) {
        Rig r("G1 X100 F600");
        c.arrange(r);
        const std::size_t before = r.program.mdiHistory().size();
        EXPECT_FALSE(r.program.runMdi("G1 X5 F3000")) << c.name;
        EXPECT_EQ(r.program.notice(), c.notice) << c.name;
        EXPECT_EQ(r.program.mdiHistory().size(), before) << c.name;
        r.ticks(2);
        EXPECT_NE(r.machine.x(), 5.0) << c.name;
    }
}

TEST(PrinterMdi, HistoryKeepsTheLastFifty)
{
    Rig r("");
    for (int i = 1; i <= 53; ++i)
        r.program.runMdi("M117 line " + std::to_string(i));
    ASSERT_EQ(r.program.mdiHistory().size(), 50u);
    EXPECT_EQ(r.program.mdiHistory().front(), "M117 line 4");
    EXPECT_EQ(r.program.mdiHistory().back(), "M117 line 53");
}

// The notices speak the language the screen hands the program.
TEST(PrinterMdi, RefusalsSpeakTheTranslatorsLanguage)
{
    Rig r("");
    r.program.setTranslator([](std::string_view key, const std::map<std::string, std::string>&) {
        return key == "marlin_mdi_estop" ? std::string("MDI: emergency stop pressed") : std::string(key);
    });
    r.machine.setEstop(true);
    EXPECT_FALSE(r.program.runMdi("G28"));
    EXPECT_EQ(r.program.notice(), "MDI: emergency stop pressed");
}

}  // namespace
}  // namespace dorvilex::printer
