/*
 * Checks the machine's travel limits, homing and run states. Homing advances by ticks of a
 * hand-driven scheduler, so positions can be checked after each step. The scheduler is declared
 * before the machine in these tests because the machine cancels its timer there when it is
 * destroyed.
 */
#include "app/printer/machine/MarlinInterpreter.h"
#include "app/printer/machine/PrinterMachine.h"

#include <gtest/gtest.h>

#include <memory>

namespace dorvilex::printer {
namespace {

TEST(PrinterMachine, ClampsToTheTravel)
{
    core::ManualScheduler s;
    PrinterMachine m(s);
    m.setPosition(900, -5, 1000);
    EXPECT_EQ(m.x(), 800);
    EXPECT_EQ(m.y(), 0);
    EXPECT_EQ(m.z(), 900);
    EXPECT_EQ(clampPrinterAxis(PrinterAxis::x, std::nan("")), 0);
}

TEST(PrinterMachine, HomesIn33MsStepsXYFirstThenZ)
{
    core::ManualScheduler s;
    PrinterMachine m(s);
    m.setPosition(10, 3, 5);
    m.startHoming();
    ASSERT_TRUE(m.homing());
    s.advance(core::Milliseconds(33));
    // A tick moves X and Y by up to 6.6 mm: 10 becomes 3.4, while 3 stops at 0. Z waits until both
    // have arrived.
    EXPECT_NEAR(m.x(), 3.4, 1e-12);
    EXPECT_EQ(m.y(), 0);
    EXPECT_EQ(m.z(), 5);
    s.advance(core::Milliseconds(33));
    EXPECT_EQ(m.x(), 0);
    // 5 mm at 1.65 mm a step: 1.65, 3.3, 4.95, then the last 0.05.
    s.advance(core::Milliseconds(3 * 33));
    // Repeated subtraction of 1.65 is not exact in binary, hence the tolerance. The final step
    // lands on exactly 0.
    EXPECT_NEAR(m.z(), 0.05, 1e-9);
    EXPECT_FALSE(m.homed());
    s.advance(core::Milliseconds(33));
    EXPECT_EQ(m.z(), 0);
    EXPECT_TRUE(m.homed());
    EXPECT_FALSE(m.homing());
    EXPECT_EQ(s.pendingCount(), 0u);
}

TEST(PrinterMachine, G28WithAxisWordsHomesOnlyThoseAxes)
{
    struct Case {
        const char* line;
        double x, y, z;
    };
    for (const Case c : {Case{"G28 X0 Y0", 0, 0, 40}, Case{"G28 Z", 120, 80, 0}, Case{"G28", 0, 0, 0},
                         Case{"G28 X", 0, 80, 40}}) {
        core::ManualScheduler s;
        PrinterMachine m(s);
        MarlinModalState modal;
        MarlinInterpreter interp(m, modal);
        m.setPosition(120, 80, 40);
        // Executing the line only picks the axes and reports that homing is wanted; the motion
        // starts with startHoming below.
        ASSERT_TRUE(interp.execute(parseMarlinLine(c.line)).home);
        m.startHoming();
        // A hundred ticks are ample: the full G28 needs 19 for 120 mm of X, with Y alongside, then
        // 25 for 40 mm of Z.
        s.advance(core::Milliseconds(33 * 100));
        EXPECT_EQ(m.x(), c.x) << c.line;
        EXPECT_EQ(m.y(), c.y) << c.line;
        EXPECT_EQ(m.z(), c.z) << c.line;
        EXPECT_FALSE(m.homing()) << c.line;
    }
}

TEST(PrinterMachine, TheHomingTimerGoesWithTheMachine)
{
    core::ManualScheduler s;
    // Held by pointer so that the machine can go while the scheduler lives on.
    auto m = std::make_unique<PrinterMachine>(s);
    m->setPosition(400, 400, 400);
    m->startHoming();
    EXPECT_EQ(s.pendingCount(), 1u);
    m.reset();
    EXPECT_EQ(s.pendingCount(), 0u);
    // A tick after the machine went would touch freed memory (caught by ASan).
    s.advance(core::Milliseconds(1000));
}

TEST(PrinterMachine, HomingRefusalsAndStops)
{
    core::ManualScheduler s;
    PrinterMachine m(s);
    // Away from the origin, so that homing has a distance to cover and stays in progress until the
    // E-stop.
    m.setPosition(100, 0, 0);
    m.setDoorOpen(true);
    m.startHoming();
    EXPECT_FALSE(m.homing());
    m.setDoorOpen(false);
    m.startHoming();
    EXPECT_TRUE(m.homing());
    m.setEstop(true);
    EXPECT_FALSE(m.homing());
    EXPECT_EQ(s.pendingCount(), 0u);
}

TEST(PrinterMachine, RunStateTable)
{
    core::ManualScheduler s;
    PrinterMachine m(s);
    // Pausing has no effect without a run.
    m.togglePause();
    EXPECT_EQ(m.runState(), PrinterRunState::idle);
    ASSERT_TRUE(m.startRun());
    EXPECT_FALSE(m.startRun());
    // An open door pauses the run and blocks resuming. Closing it does not resume by itself; that
    // takes another togglePause.
    m.setDoorOpen(true);
    EXPECT_EQ(m.runState(), PrinterRunState::paused);
    m.togglePause();
    EXPECT_EQ(m.runState(), PrinterRunState::paused);
    m.setDoorOpen(false);
    EXPECT_EQ(m.runState(), PrinterRunState::paused);
    m.togglePause();
    EXPECT_EQ(m.runState(), PrinterRunState::running);
    m.setNozzleTarget(1, 200);
    // Power off ends even a running job, drops the heater targets and refuses a new start.
    m.setPowerOn(false);
    EXPECT_EQ(m.runState(), PrinterRunState::idle);
    EXPECT_EQ(m.nozzleTarget(1), 0);
    EXPECT_FALSE(m.startRun());
}

}  // namespace
}  // namespace dorvilex::printer
