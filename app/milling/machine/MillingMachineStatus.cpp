/*
 * Keeps the machine's running status: alarms, cycle timer, working time, piece count, emergency
 * stop and spindle load. Times are differences of a monotonic clock, so setting the wall clock
 * does not disturb them. The load starts as volume removed by cuts, becomes a percentage in
 * spindleLoadPercent, is smoothed by SpindleLoadMeter and ends in setMachineLoad, which may raise
 * a warning. Most changes notify listeners, but the working time grows silently.
 */
#include "app/milling/machine/MillingMachineStatus.h"

#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace dorvilex::milling {

std::int64_t MillingMachineStatus::now() const { return m_clock->monotonicMs(); }

void MillingMachineStatus::raiseAlarm(const MillingAlarm& alarm)
{
    const std::string key = alarm.key();
    // An alarm whose key is already listed is dropped without a log line or notification. A new
    // error also ends the active cycle, while a warning leaves it going; the cycle timer is not
    // touched here.
    if (std::any_of(m_alarms.begin(), m_alarms.end(), [&](const MillingAlarm& a) { return a.key() == key; }))
        return;
    m_alarms.push_back(alarm);
    if (alarm.isError()) {
        m_cycleActive = false;
        m_services->breadcrumb("program.alarm");
    }
    core::debugLog("🚨 Allarme fresatrice: " + alarm.displayText());
    notifyListeners();
}

bool MillingMachineStatus::hasErrorAlarm() const
{
    return std::any_of(m_alarms.begin(), m_alarms.end(), [](const MillingAlarm& a) { return a.isError(); });
}

std::vector<std::string> MillingMachineStatus::alarmTexts() const
{
    std::vector<std::string> out;
    out.reserve(m_alarms.size());
    for (const MillingAlarm& a : m_alarms)
        out.push_back(a.displayText());
    return out;
}

void MillingMachineStatus::clearAlarms()
{
    m_alarms.clear();
    notifyListeners();
}

void MillingMachineStatus::setCycleActive()
{
    m_cycleActive = true;
    notifyListeners();
}

void MillingMachineStatus::clearCycleActive()
{
    m_cycleActive = false;
    notifyListeners();
}

void MillingMachineStatus::startCycleTimer()
{
    m_cycleStartedAt = now();
    m_cycleTimeMs = 0;
    notifyListeners();
}

void MillingMachineStatus::resumeCycleTimer()
{
    // The start is moved back by the time already counted. With 12000 ms on the timer and a clock
    // of 50000, it becomes 38000, so a tick at 50500 reads 12500. A timer already running is left
    // alone.
    if (!m_cycleStartedAt)
        m_cycleStartedAt = now() - m_cycleTimeMs;
}

void MillingMachineStatus::tickCycleTimer()
{
    if (!m_cycleStartedAt)
        return;
    const std::int64_t before = m_cycleTimeMs / 1000;
    m_cycleTimeMs = now() - *m_cycleStartedAt;
    // Listeners hear only of a new whole second: going from 1990 to 2010 ms notifies, from 2010 to
    // 2500 does not.
    if (m_cycleTimeMs / 1000 != before)
        notifyListeners();
}

void MillingMachineStatus::stopCycleTimer()
{
    if (!m_cycleStartedAt)
        return;
    // The final time is taken before the start is dropped, and stays readable so that
    // resumeCycleTimer can go on from it.
    m_cycleTimeMs = now() - *m_cycleStartedAt;
    m_cycleStartedAt.reset();
    notifyListeners();
}

void MillingMachineStatus::clearCycleTimer()
{
    m_cycleTimeMs = 0;
    m_cycleStartedAt.reset();
    notifyListeners();
}

void MillingMachineStatus::accumulateWorkingTime()
{
    const std::int64_t t = now();
    // Only gaps under two seconds count as continuous work. Calls at 0, 500 and 3000 ms add 500 in
    // all, since the last gap is 2500; the first call just sets the mark.
    if (m_lastCutAt && t - *m_lastCutAt < 2000)
        m_totalWorkingTimeMs += t - *m_lastCutAt;
    m_lastCutAt = t;
}

void MillingMachineStatus::setPieceCount(int n)
{
    m_pieceCount = n;
    notifyListeners();
}

void MillingMachineStatus::incrementPieceCount()
{
    ++m_pieceCount;
    notifyListeners();
}

void MillingMachineStatus::setWorkingTime(std::int64_t ms)
{
    m_totalWorkingTimeMs = ms;
    notifyListeners();
}

void MillingMachineStatus::setMachineLoad(int percent)
{
    const int old = m_machineLoad;
    m_machineLoad = std::clamp(percent, 0, 100);
    // The warning comes only when the load rises across the threshold, not on each update spent
    // above it.
    if (old < kLoadWarningPercent && m_machineLoad >= kLoadWarningPercent)
        raiseAlarm(MillingAlarm::warning(
            m_services->text("fresa.al_spindleLoad", {{"_machineLoad", std::to_string(m_machineLoad)}})));
    notifyListeners();
}

void MillingMachineStatus::setEmergencyStop(bool pressed)
{
    if (m_emergencyStop == pressed)
        return;
    m_emergencyStop = pressed;
    notifyListeners();
}

double SmoothedValue::update(double target, double dtS)
{
    if (!(dtS > 0.0))
        return m_value;
    // The exponential step makes the result independent of the update rate: for a steady target,
    // two steps of 0.1 s end where one of 0.2 s does.
    m_value += (target - m_value) * (1.0 - std::exp(-dtS / kTimeConstantS));
    // An exponential approach never quite reaches 0, so a small remainder is cut off once the
    // target is 0.
    if (m_value < 0.05 && target == 0.0)
        m_value = 0.0;
    return m_value;
}

double specificCuttingEnergy(MillingMaterialType material)
{
    static constexpr std::pair<MillingMaterialType, double> energies[] = {
        {MillingMaterialType::steel, 2000.0},    {MillingMaterialType::stainless, 2400.0},
        {MillingMaterialType::titanium, 1900.0}, {MillingMaterialType::castIron, 1100.0},
        {MillingMaterialType::bronze, 1000.0},   {MillingMaterialType::copper, 1000.0},
        {MillingMaterialType::brass, 780.0},     {MillingMaterialType::aluminum, 700.0},
    };
    for (const auto& [metal, energy] : energies)
        if (metal == material)
            return energy;
    return 150.0;  // the plastics
}

double spindleLoadPercent(const SpindleLoadInputs& in, double removedVolume, double dtS)
{
    const double n = in.spindleRunning ? in.effectiveRpm : 0.0;
    if (!(n > 0.0))
        return 0.0;
    // Without a usable maximum speed the fraction is 0 and the idle load 1 %; otherwise idling
    // costs 1 to 5 %.
    const double f = in.maxSpindleRpm > 0.0 ? std::clamp(n / in.maxSpindleRpm, 0.0, 1.0) : 0.0;
    const double idle = 1.0 + 4.0 * f;
    if (!(dtS > 0.0) || !(removedVolume > 0.0))
        return idle;
    const double k = specificCuttingEnergy(in.material);
    // Volume per second times energy gives watts, set against the spindle's power. Steel at 1000
    // mm³ in 1 s is 2000 W, 2500 after the 0.8, or 22.7 % of 11 kW; idling at half speed adds 3.
    // The 0.5 kW floor prevents a division by zero. The result may pass 100.
    return idle
           + (removedVolume / dtS) * k * 0.001 / 0.8 / (std::max(in.spindlePowerKw, 0.5) * 1000.0) * 100.0;
}

void SpindleLoadMeter::update(const SpindleLoadInputs& in, double dtS, MillingMachineStatus& status)
{
    const double target = spindleLoadPercent(in, m_removedVolume, dtS);
    // The volume is spent once read, so each cut counts in one update only.
    m_removedVolume = 0.0;
    const double smoothed = m_smoother.update(target, dtS);
    // Held to a range that fits an int before the conversion. The comparison below uses the 0 ..
    // 100 value because that is what the status stores.
    const int percent = static_cast<int>(std::lround(std::clamp(smoothed, -1e6, 1e6)));
    if (std::clamp(percent, 0, 100) != status.machineLoad())
        status.setMachineLoad(percent);
}

void SpindleLoadMeter::reset(const SpindleLoadInputs& in, MillingMachineStatus& status)
{
    m_removedVolume = 0.0;
    m_smoother.reset();
    // With no volume left the target is the idle load, or 0 with the spindle stopped, and one 10 s
    // step moves towards it.
    update(in, 10.0, status);
}

}  // namespace dorvilex::milling
