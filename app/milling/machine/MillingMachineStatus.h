#pragma once

#include "app/cnc/types/AlarmSeverity.h"
#include "app/core/base/ChangeNotifier.h"
#include "app/milling/machine/MillingTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dorvilex::core {
class Scheduler;
}

namespace dorvilex::milling {

using MillingAlarmSeverity = cnc::AlarmSeverity;

struct MillingAlarm {
    std::string code;  // "SV0414", "SW0020", "PS0014", "ALM", "WARN", …
    std::string message;  // translated, arguments filled in
    MillingAlarmSeverity severity = MillingAlarmSeverity::error;

    // "[" code "] " message
    std::string displayText() const { return "[" + code + "] " + message; }
    // code ":" message: two alarms with the same key are one.
    std::string key() const { return code + ":" + message; }
    bool isError() const { return severity == MillingAlarmSeverity::error; }
    static MillingAlarm error(std::string code, std::string message)
    {
        return {std::move(code), std::move(message), MillingAlarmSeverity::error};
    }
    static MillingAlarm warning(std::string message)
    {
        return {"WARN", std::move(message), MillingAlarmSeverity::warning};
    }
};

// The machine's condition as the panel shows it: alarms, cycle lamp and
// timer, pieces, working time and spindle load. Times come from the
// scheduler's monotonic clock, durations in milliseconds.
class MillingMachineStatus : public core::ChangeNotifier {
public:
    static constexpr int kLoadWarningPercent = 95;

    MillingMachineStatus(core::Scheduler& clock, const MillingServices& services)
        : m_clock(&clock), m_services(&services)
    {
    }

    bool cycleActive() const { return m_cycleActive; }
    int pieceCount() const { return m_pieceCount; }
    std::int64_t cycleTimeMs() const { return m_cycleTimeMs; }
    std::int64_t totalWorkingTimeMs() const { return m_totalWorkingTimeMs; }
    std::optional<std::int64_t> cycleStartedAt() const { return m_cycleStartedAt; }
    std::optional<std::int64_t> lastCutAt() const { return m_lastCutAt; }
    int machineLoad() const { return m_machineLoad; }
    const std::vector<MillingAlarm>& alarms() const { return m_alarms; }
    bool emergencyStop() const { return m_emergencyStop; }

    // Adds the alarm unless one with the same key is listed; an error puts the cycle lamp out.
    void raiseAlarm(const MillingAlarm& alarm);
    // An error alarm "ALM" of the panel with that message.
    void raisePanelAlarm(const std::string& message) { raiseAlarm(MillingAlarm::error("ALM", message)); }
    bool hasErrorAlarm() const;
    std::vector<std::string> alarmTexts() const;
    void clearAlarms();

    void setCycleActive();
    void clearCycleActive();
    void startCycleTimer();
    // After a pause: goes on from the frozen time. No notification.
    void resumeCycleTimer();
    // Notifies only when the whole seconds changed.
    void tickCycleTimer();
    void stopCycleTimer();
    // A program completed: the timer is zero and stopped.
    void clearCycleTimer();
    void resetCycleTime() { clearCycleTimer(); }
    // Each motion that counts as work adds the time since the last one when below 2 s.
    void accumulateWorkingTime();

    void setPieceCount(int n);
    void incrementPieceCount();
    void resetPieceCount() { setPieceCount(0); }
    void setWorkingTime(std::int64_t ms);
    // Held to 0..100; crossing 95 % raises the load warning.
    void setMachineLoad(int percent);
    // Notifies only when the flag changes.
    void setEmergencyStop(bool pressed);

    // Restore: counters without notifications (the state notifies once).
    void restoreCounters(int pieceCount, std::int64_t workingTimeMs)
    {
        m_pieceCount = pieceCount;
        m_totalWorkingTimeMs = workingTimeMs;
    }
    void changed() { notifyListeners(); }

private:
    std::int64_t now() const;

    core::Scheduler* m_clock;
    const MillingServices* m_services;
    bool m_cycleActive = false;
    int m_pieceCount = 0;
    std::int64_t m_cycleTimeMs = 0;
    std::int64_t m_totalWorkingTimeMs = 0;
    std::optional<std::int64_t> m_cycleStartedAt;
    std::optional<std::int64_t> m_lastCutAt;
    int m_machineLoad = 0;
    std::vector<MillingAlarm> m_alarms;
    bool m_emergencyStop = false;
};

// A value that follows its target with a first-order lag of 0.25 s.
class SmoothedValue {
public:
    static constexpr double kTimeConstantS = 0.25;

    double value() const { return m_value; }
    double update(double target, double dtS);
    void reset() { m_value = 0.0; }

private:
    double m_value = 0.0;
};

// Specific cutting energy of a stock material, for the load estimate.
double specificCuttingEnergy(MillingMaterialType material);

struct SpindleLoadInputs {
    bool spindleRunning = false;
    double effectiveRpm = 0.0;
    double maxSpindleRpm = 0.0;
    double spindlePowerKw = 0.0;
    MillingMaterialType material = MillingMaterialType::aluminum;
};

// The load in percent before smoothing: the idle share of the speed plus the
// power that removing `removedVolume` mm³ in `dtS` seconds takes.
double spindleLoadPercent(const SpindleLoadInputs& in, double removedVolume, double dtS);

// What the runner keeps for the load display: the volume removed since the
// last update and the smoothing.
class SpindleLoadMeter {
public:
    void addRemovedVolume(double mm3) { m_removedVolume += mm3; }
    double removedVolume() const { return m_removedVolume; }
    // One update of the display, every 16 ms while the machine moves.
    void update(const SpindleLoadInputs& in, double dtS, MillingMachineStatus& status);
    // On pause and stop: the display settles at once on the idle load.
    void reset(const SpindleLoadInputs& in, MillingMachineStatus& status);

private:
    double m_removedVolume = 0.0;
    SmoothedValue m_smoother;
};

}  // namespace dorvilex::milling
