/*
 * Checks the operator panel's actions: preheat, jog, light, doors and filament flags. Besides the
 * resulting state, the tests count notifications, since a call that changes nothing must stay
 * silent. They also pin down which actions the power and the E-stop block.
 */
#include "app/printer/machine/PrinterMachine.h"

#include <gtest/gtest.h>

namespace dorvilex::printer {
namespace {

// Counts the machine's notifications. The callback captures this, so an instance must stay where
// it was built. notes is declared before sub and is therefore ready before the subscription
// starts.
struct Counted {
    explicit Counted(PrinterMachine& m) : sub(m, [this] { ++notes; }) {}
    int notes = 0;
    core::Subscription sub;
};

TEST(PrinterPanelOperations, PreheatTogglesBetweenTheDefaultsAndCold)
{
    core::ManualScheduler s;
    PrinterMachine m(s);
    m.togglePreheat();
    EXPECT_EQ(m.nozzleTarget(0), 200);
    // Only the active nozzle is heated; the other stays cold.
    EXPECT_EQ(m.nozzleTarget(1), 0);
    EXPECT_EQ(m.bedTarget(), 60);
    m.togglePreheat();
    EXPECT_EQ(m.nozzleTarget(0), 0);
    EXPECT_EQ(m.bedTarget(), 0);

    // Only a bed target (M140): the first press already clears everything.
    m.setBedTarget(50);
    // The inactive nozzle is heated as well, to show that the press clears every target and not
    // just the active tool's.
    m.setNozzleTarget(1, 180);
    m.togglePreheat();
    EXPECT_EQ(m.bedTarget(), 0);
    EXPECT_EQ(m.nozzleTarget(1), 0);

    m.selectTool(1);
    m.togglePreheat();
    EXPECT_EQ(m.nozzleTarget(1), 200);
    EXPECT_EQ(m.nozzleTarget(0), 0);

    m.setPowerOn(false);
    // With the power off the press is refused; otherwise all targets being 0 would make it heat.
    m.togglePreheat();
    EXPECT_EQ(m.bedTarget(), 0);
}

TEST(PrinterPanelOperations, JogTable)
{
    struct Case {
        PrinterAxis axis;
        double from;
        double delta;
        double moved;
        double end;
    };
    // The distance moved is what the travel leaves: from 795 a jog of 10 stops at 800 and returns
    // 5, and at the limit it returns 0.
    const Case cases[] = {
        {PrinterAxis::x, 5, -10, -5, 0},     {PrinterAxis::x, 0, -10, 0, 0},
        {PrinterAxis::y, 795, 10, 5, 800},   {PrinterAxis::z, 895, 10, 5, 900},
        {PrinterAxis::z, 100, -10, -10, 90}, {PrinterAxis::x, 800, 10, 0, 800},
    };
    for (const auto& c : cases) {
        core::ManualScheduler s;
        PrinterMachine m(s);
        m.setPosition(c.axis == PrinterAxis::x ? c.from : 0, c.axis == PrinterAxis::y ? c.from : 0,
                      c.axis == PrinterAxis::z ? c.from : 0);
        // Subscribed after setPosition, so that only the jog's own notification is counted.
        Counted n(m);
        EXPECT_DOUBLE_EQ(m.jog(c.axis, c.delta), c.moved) << c.from << " " << c.delta;
        const double at = c.axis == PrinterAxis::x ? m.x() : c.axis == PrinterAxis::y ? m.y() : m.z();
        EXPECT_DOUBLE_EQ(at, c.end);
        EXPECT_EQ(n.notes, c.moved == 0 ? 0 : 1);
    }
}

TEST(PrinterPanelOperations, JogRefusalsAndHomingStop)
{
    core::ManualScheduler s;
    PrinterMachine m(s);
    EXPECT_EQ(m.jogStep(), 10);
    m.setPosition(100, 100, 10);
    m.startHoming();
    ASSERT_TRUE(m.homing());
    // No tick has run yet, so Z still stands at 10 and the full distance is available. The jog
    // ends homing without marking the machine homed.
    EXPECT_EQ(m.jog(PrinterAxis::z, 10), 10);
    EXPECT_FALSE(m.homing());
    EXPECT_FALSE(m.homed());
    EXPECT_EQ(s.pendingCount(), 0u);

    m.setEstop(true);
    EXPECT_EQ(m.jog(PrinterAxis::x, 10), 0);
    // Released first, so that the next refusal comes from the power alone.
    m.setEstop(false);
    m.setPowerOn(false);
    EXPECT_EQ(m.jog(PrinterAxis::x, 10), 0);
    EXPECT_EQ(m.x(), 100);
}

TEST(PrinterPanelOperations, LightDoorsPanelAndFilament)
{
    core::ManualScheduler s;
    PrinterMachine m(s);
    Counted n(m);
    m.setLightOn(true);
    EXPECT_TRUE(m.lightOn());
    m.setLightOn(true);
    EXPECT_EQ(n.notes, 1);

    // Power off puts the light out; on again it is refused while off.
    m.setPowerOn(false);
    EXPECT_FALSE(m.lightOn());
    m.setLightOn(true);
    EXPECT_FALSE(m.lightOn());

    // These work with the power off and with the E-stop pressed.
    m.setEstop(true);
    m.setDryboxOpen(0, true);
    m.setDryboxOpen(1, true);
    m.setRearPanelOpen(true);
    // An index above 1 counts as the second extruder, so 5 sets the flag read back at 1.
    m.setFilamentLoaded(5, true);
    EXPECT_TRUE(m.dryboxLeftOpen());
    EXPECT_TRUE(m.dryboxRightOpen());
    EXPECT_TRUE(m.rearPanelOpen());
    EXPECT_TRUE(m.filamentLoaded(1));
    EXPECT_FALSE(m.filamentLoaded(0));
    // Repeating the same values must not notify; extruder 1 was already set through index 5.
    const int before = n.notes;
    m.setDryboxOpen(0, true);
    m.setRearPanelOpen(true);
    m.setFilamentLoaded(1, true);
    EXPECT_EQ(n.notes, before);
}

}  // namespace
}  // namespace dorvilex::printer
