#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/core/base/ChangeNotifier.h"
#include "app/lathe/machine/LatheAlarm.h"

namespace dorvilex::core {
class Scheduler;
}

namespace dorvilex::lathe {

// Alarms, piece counters and clocks. Times are milliseconds from the
// injected scheduler (monotonic), durations in milliseconds.
class MachineStatus : public core::ChangeNotifier {
public:
    explicit MachineStatus(core::Scheduler& scheduler) : m_scheduler(&scheduler) {}

    int pieceCount1 = 0;
    int pieceCount2 = 0;
    std::int64_t cycleTime1Ms = 0;
    std::int64_t cycleTime2Ms = 0;
    std::int64_t totalWorkingTimeMs = 0;
    std::optional<std::int64_t> cycleStart1;
    std::optional<std::int64_t> cycleStart2;
    std::optional<std::int64_t> lastMoveTime;

    const std::vector<LatheAlarm>& alarms() const { return m_alarms; }
    bool hasErrorAlarm() const;

    // Drops an alarm whose displayCode is already listed (no notification).
    void addAlarm(const LatheAlarm& alarm);
    void raiseGeneric(const std::string& message);
    void clearAlarms();

    void setTotalWorkingTime(std::int64_t ms);
    void setCycleTime1(std::int64_t ms);
    void setPieceCount1(int count);

    void startCycleClock(int channel);
    void updateCycleTime(int channel);
    // Adds the time since the previous call when it is below 2 s.
    void accumulateWorkingTime();

    void changed() { notifyListeners(); }

private:
    core::Scheduler* m_scheduler;
    std::vector<LatheAlarm> m_alarms;
};

}  // namespace dorvilex::lathe
