/*
 * Checks the rules the machine status keeps for alarms, load, timers and counters, along with the
 * meter that feeds it the spindle load. The meter turns removed volume and spindle data into a
 * smoothed percentage and writes it to the status, which raises a warning when the load climbs
 * past 95. Time comes from a clock the tests advance by hand, so the expected milliseconds are
 * exact. The last test builds the state on the application's services instead of the fixture's.
 */
#include "app/milling/machine/tests/MillingFixture.h"
#include "tests/support/TestServices.h"

namespace dorvilex::milling {
namespace {

class Status : public testing::MillingFixture {
protected:
    std::vector<std::string> crumbs;
    // A second state on the same clock whose breadcrumb callback fills the list above, so only
    // alarms raised on this state are recorded there.
    MillingState crumbsState{clock,
                             MillingServices{{}, [this](std::string_view a) { crumbs.emplace_back(a); }}};
    MillingMachineStatus& status = state.machineStatus();

    // A spindle in aluminium with 12000 rpm as its maximum and 11 kW of power; only speed and
    // running vary.
    SpindleLoadInputs inputs(double rpm, bool running = true) const
    {
        return {running, rpm, 12000, 11, MillingMaterialType::aluminum};
    }
};

TEST_F(Status, AnAlarmIsListedOncePerCodeAndMessage)
{
    status.setCycleActive();
    status.raiseAlarm(MillingAlarm::warning("carico alto"));
    EXPECT_TRUE(status.cycleActive()) << "a warning leaves the cycle running";
    status.raiseAlarm(MillingAlarm::error("SV0414", "morsa"));
    status.raiseAlarm(MillingAlarm::error("SV0414", "morsa"));
    // The same message under another code is a separate alarm, while the exact repeat above is
    // dropped from both the list and the log.
    status.raiseAlarm(MillingAlarm::error("SV0413", "morsa"));
    status.raisePanelAlarm("morsa");
    EXPECT_FALSE(status.cycleActive());
    EXPECT_EQ(status.alarmTexts(), (std::vector<std::string>{"[WARN] carico alto", "[SV0414] morsa",
                                                             "[SV0413] morsa", "[ALM] morsa"}));
    EXPECT_EQ(countLines("🚨 Allarme fresatrice: [SV0414] morsa"), 1);
    EXPECT_TRUE(status.hasErrorAlarm());
    status.clearAlarms();
    EXPECT_FALSE(status.hasErrorAlarm());

    crumbsState.machineStatus().raiseAlarm(MillingAlarm::warning("w"));
    crumbsState.machineStatus().raiseAlarm(MillingAlarm::error("PS0014", "e"));
    // Only the error leaves a breadcrumb; the warning raised before it does not.
    EXPECT_EQ(crumbs, (std::vector<std::string>{"program.alarm"}));
}

TEST_F(Status, LoadWarningOnEachRiseAcross95Percent)
{
    // 96 crosses the limit and warns, 98 is still above it and stays silent, 80 falls below and
    // arms the warning again, and 97 gives the second one.
    for (int load : {90, 96, 98, 80, 97})
        status.setMachineLoad(load);
    ASSERT_EQ(status.alarms().size(), 2u);
    EXPECT_EQ(status.alarms()[0].code, "WARN");
    EXPECT_EQ(status.alarms()[0].message, "fresa.al_spindleLoad _machineLoad=96");
    EXPECT_EQ(status.alarms()[1].message, "fresa.al_spindleLoad _machineLoad=97");
    // Loads above 100 are clamped.
    status.setMachineLoad(250);
    EXPECT_EQ(status.machineLoad(), 100);
}

TEST_F(Status, SpindleLoadSettlesOnTheIdleShareOfTheSpeed)
{
    SpindleLoadMeter meter;
    meter.reset(inputs(6000, false), status);
    EXPECT_EQ(status.machineLoad(), 0);
    meter.reset(inputs(6000), status);
    // The idle share is 5 % at full speed, so 6000 of 12000 rpm gives 2.5, shown as 3.
    EXPECT_EQ(status.machineLoad(), 3) << "half the maximum speed without cutting";

    // Steel at full speed, 1 cm³ a second on 11 kW: 5 % idle + 2000·1000·1e-3/0.8/11000·100.
    const SpindleLoadInputs steel{true, 12000, 12000, 11, MillingMaterialType::steel};
    // 16 mm³ in 0.016 s is 1000 mm³ a second; at 2000 N/mm² that takes 2000 W, or 2500 W after
    // dividing by 0.8, which is 22.7 % of 11 kW and 27.7 % with the idle share.
    EXPECT_NEAR(spindleLoadPercent(steel, 16.0, 0.016), 5 + 2000.0 / 0.8 / 11000 * 100, 1e-9);
    // A zero time step must give the idle share and not a division by zero.
    EXPECT_EQ(spindleLoadPercent(steel, 0, 0), 5);
    // The display follows with a time constant of 0.25 s: after 0.25 s, 63 % of the way.
    meter.reset(inputs(0, false), status);
    for (int i = 0; i < 16; ++i) {  // 0.256 s
        // Volume is added before each update, because the update relates it to its own time step.
        meter.addRemovedVolume(16.0);
        meter.update(steel, 0.016, status);
    }
    const double target = 5 + 2000.0 / 0.8 / 11000 * 100;
    // About 17.8 is expected; the tolerance of 1 leaves room for the whole percentages the status
    // holds.
    EXPECT_NEAR(status.machineLoad(), target * (1 - std::exp(-0.256 / 0.25)), 1.0);
}

TEST(SmoothedValue, FollowsWithAQuarterSecondLagAndSnapsToZero)
{
    SmoothedValue v;
    EXPECT_EQ(v.update(100, 0), 0) << "no time, no change";
    EXPECT_NEAR(v.update(100, 0.25), 100 * (1 - std::exp(-1.0)), 1e-9);
    v.reset();
    // Ten seconds is forty time constants, so the value is practically at 0.051, just above the
    // snap limit.
    v.update(0.051, 10);
    EXPECT_NEAR(v.value(), 0.051, 1e-9);
    EXPECT_EQ(v.update(0, 0.01), 0) << "below 0.05 with a zero target";
    v.update(0.051, 10);
    // The value falls to about 0.049, below the limit, but is kept because the target is 0.01.
    EXPECT_GT(v.update(0.01, 0.01), 0.0) << "no snap while the target is not zero";
}

TEST_F(Status, WorkingTimeCountsOnlyMotionsCloseTogether)
{
    status.accumulateWorkingTime();
    clock.advance(core::Milliseconds(2500));
    // The gap of 2500 ms is too long to count, but this call still becomes the new reference, so
    // the next 1500 ms are counted alone.
    status.accumulateWorkingTime();
    EXPECT_EQ(status.totalWorkingTimeMs(), 0);
    clock.advance(core::Milliseconds(1500));
    status.accumulateWorkingTime();
    EXPECT_EQ(status.totalWorkingTimeMs(), 1500);
}

TEST_F(Status, CycleTimerResumesFromWhereItPaused)
{
    status.startCycleTimer();
    clock.advance(core::Milliseconds(12300));
    status.stopCycleTimer();
    EXPECT_EQ(status.cycleTimeMs(), 12300);
    clock.advance(core::Milliseconds(60000));  // paused
    status.resumeCycleTimer();
    clock.advance(core::Milliseconds(1000));
    notifications = 0;
    status.tickCycleTimer();
    // 12300 ms before the pause plus 1000 after it; the minute between them is left out.
    EXPECT_EQ(status.cycleTimeMs(), 13300);
    EXPECT_EQ(notifications, 1);
    clock.advance(core::Milliseconds(100));
    // 13400 ms is still second 13, so listeners are not notified again.
    status.tickCycleTimer();
    EXPECT_EQ(notifications, 1) << "the same whole second";
    status.clearCycleTimer();
    EXPECT_EQ(status.cycleTimeMs(), 0);
    EXPECT_FALSE(status.cycleStartedAt());
}

TEST_F(Status, PanelCountersAndEmergencyStop)
{
    status.incrementPieceCount();
    status.incrementPieceCount();
    EXPECT_EQ(status.pieceCount(), 2);
    status.resetPieceCount();
    EXPECT_EQ(status.pieceCount(), 0);
    notifications = 0;
    status.setEmergencyStop(true);
    // Setting the same value again must not notify.
    status.setEmergencyStop(true);
    EXPECT_EQ(notifications, 1);
    EXPECT_TRUE(status.emergencyStop());
}

// The application's services reach the model: its messages are translated
// with their arguments and error alarms leave a breadcrumb.
TEST(MillingServicesSmoke, AlarmsAreTranslatedThroughTheApplicationsServices)
{
    core::ScopedLogSink quiet([](std::string_view) {});
    dorvilex::testing::TestServices services;
    // Returns the key followed by each argument as name=value, so the alarm text shows that both
    // reached the translator.
    services.services().translator = [](const QString& key, const core::TrArgs& args) {
        QString text = key;
        for (const auto& [name, value] : args)
            text += QLatin1Char(' ') + name + QLatin1Char('=') + value.text();
        return text;
    };
    MillingState state(services.clock, millingServices(services));
    state.machineStatus().setMachineLoad(99);
    ASSERT_EQ(state.machineStatus().alarms().size(), 1u);
    EXPECT_EQ(state.machineStatus().alarms()[0].displayText(), "[WARN] fresa.al_spindleLoad _machineLoad=99");
    state.machineStatus().raisePanelAlarm("stop");
    // The load warning leaves no breadcrumb, so the single entry comes from the panel alarm.
    EXPECT_EQ(services.breadcrumbs, QStringList{QStringLiteral("program.alarm")});
}

}  // namespace
}  // namespace dorvilex::milling
