#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/core/base/ChangeNotifier.h"
#include "app/lathe/machine/LatheAlarm.h"
#include "app/lathe/machine/LatheServices.h"

namespace dorvilex::core {
class Scheduler;
}

namespace dorvilex::lathe {

// Alarms, piece counters and clocks. Times are milliseconds from the
// injected scheduler (monotonic), durations in milliseconds. An error alarm
// leaves a breadcrumb through the machine's services.
class MachineStatus : public core::ChangeNotifier {
public:
    MachineStatus(core::Scheduler& scheduler, const LatheServices& services)
        : m_scheduler(&scheduler), m_services(&services)
    {
    }

    // Per channel (1 or 2): pieces made, and the cycle clock.
    int pieceCount(int channel) const { return m_channels[index(channel)].pieces; }
    std::int64_t cycleTimeMs(int channel) const { return m_channels[index(channel)].cycleTimeMs; }
    std::optional<std::int64_t> cycleStart(int channel) const
    {
        return m_channels[index(channel)].cycleStart;
    }
    std::int64_t totalWorkingTimeMs() const { return m_totalWorkingTimeMs; }
    std::optional<std::int64_t> lastMoveTime() const { return m_lastMoveTime; }

    const std::vector<LatheAlarm>& alarms() const { return m_alarms; }
    // Asked at every step of a run: counted as alarms come, not searched.
    bool hasErrorAlarm() const { return m_errorAlarms > 0; }

    // Drops an alarm whose displayCode is already listed (no notification).
    void addAlarm(const LatheAlarm& alarm);
    void raiseGeneric(const std::string& message);
    void clearAlarms();
    // Counters, clocks and alarms back to zero; no notification (the reset
    // that calls it notifies once).
    void resetCountersAndAlarms();

    void setTotalWorkingTime(std::int64_t ms);
    void setCycleTime(int channel, std::int64_t ms);
    void setPieceCount(int channel, int count);
    // Zero and notify; the cycle clock also forgets its start.
    void resetPieceCount(int channel) { setPieceCount(channel, 0); }
    void resetCycleTime(int channel);
    void countPiece(int channel);

    void startCycleClock(int channel);
    void updateCycleTime(int channel);
    // Adds the time since the previous call when it is below 2 s.
    void accumulateWorkingTime();

    void changed() { notifyListeners(); }

private:
    struct ChannelClock {
        int pieces = 0;
        std::int64_t cycleTimeMs = 0;
        std::optional<std::int64_t> cycleStart;
    };
    static std::size_t index(int channel) { return channel == 2 ? 1 : 0; }

    core::Scheduler* m_scheduler;
    const LatheServices* m_services;
    std::array<ChannelClock, 2> m_channels;
    std::int64_t m_totalWorkingTimeMs = 0;
    std::optional<std::int64_t> m_lastMoveTime;
    std::vector<LatheAlarm> m_alarms;
    std::size_t m_errorAlarms = 0;
};

}  // namespace dorvilex::lathe
